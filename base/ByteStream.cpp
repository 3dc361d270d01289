/*
 * Writes numbers, texts and buffers into a caller's byte buffer and reads them back, each call
 * moving a cursor past what it used and checking it against the bytes left after the cursor. Ints
 * pass through PutInt and GetInt, which XOR each little-endian byte with its own kIntMask byte.
 * Texts and buffers go out through SaveBlock and come in through PeekLength, so a length prefix is
 * checked against the bytes left before anything is copied. Every block body is run through jiami,
 * which undoes itself, so the same call scrambles on save and unscrambles on load.
 */
#include "base/ByteStream.h"

#include <cstring>

namespace {

// Constants of the stream format, shared by writer and reader.
constexpr BYTE kIntMask[4] = {0x5A, 0xC3, 0x96, 0x3C};
constexpr BYTE kBlockKey = 0x37;
// Stored lengths above this are refused when the reader allocates.
constexpr int kMaxAllocatedText = 65536;

// Byte i always carries bits 8i to 8i+7, whatever the host's byte order, and is masked with the
// same kIntMask index GetInt uses, so the two functions are exact inverses.
void PutInt(char* p, int value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(static_cast<BYTE>(v >> (8 * i)) ^ kIntMask[i]);
}

int GetInt(const char* p) {
  uint32_t v = 0;
  // The unsigned detour keeps the shifts defined, and the final cast gives back the stored bit
  // pattern, negative values included.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<BYTE>(p[i]) ^ kIntMask[i]) << (8 * i);
  return static_cast<int>(v);
}

// Reads a stored length and checks its n units of `unit` bytes follow.
// Returns false (cursor untouched) when the stream is too short.
bool PeekLength(const char* cursor, int left, int unit, int& n) {
  // Fewer than 4 bytes cannot hold the length itself, so the call fails before reading anything.
  if (left < 4) return false;
  n = GetInt(cursor);
  // A zero or negative length means a NULL or empty value with no body, so no body bytes are
  // required; callers then consume only the 4-byte prefix.
  if (n < 1) return true;
  // The product and the subtraction run in 64 bits, so an n near INT32_MAX with unit 2 cannot wrap
  // to a small value and pass the check.
  return static_cast<int64_t>(n) * unit <= static_cast<int64_t>(left) - 4;
}

// Writes a length-prefixed block: the int n, then `bytes` bytes of which
// the first `copy` come from `data` and the rest are zero, scrambled.
int SaveBlock(char*& cursor, int left, int n, const void* data, int bytes, int copy) {
  // The whole block is refused before anything is written, so buffer and cursor stay untouched on
  // failure; the 64-bit compare keeps left - 4 from going negative in int.
  if (left < 4 || static_cast<int64_t>(bytes) > static_cast<int64_t>(left) - 4) return 0;
  PutInt(cursor, n);
  char* block = cursor + 4;
  if (copy > 0) memcpy(block, data, static_cast<size_t>(copy));
  // Pads the bytes after `copy` with zeros; SaveBuffer uses this to store its extra zero byte
  // (copy = size, bytes = size + 1).
  if (bytes > copy) memset(block + copy, 0, static_cast<size_t>(bytes - copy));
  // Only the body is scrambled, keyed by its byte count, so the reader must unscramble with that
  // same count; the prefix has its own int masking.
  jiami(block, bytes);
  cursor += 4 + bytes;
  return 4 + bytes;
}

}  // namespace

int ORV_WStrLen(const WCHAR* text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// XORs byte i with the low byte of n - i - kBlockKey, so the key depends on both the position and
// the total length; applying it twice with the same n restores the bytes.
void jiami(void* block, int n) {
  BYTE* p = static_cast<BYTE*>(block);
  for (int i = 0; i < n; ++i) p[i] ^= static_cast<BYTE>(n - i - kBlockKey);
}

int SaveInt(char*& cursor, int left, int value) {
  if (cursor == nullptr || left < 4) return 0;
  PutInt(cursor, value);
  cursor += 4;
  return 4;
}

int LoadInt(const char*& cursor, int left, int& value) {
  if (cursor == nullptr || left < 4) return 0;
  value = GetInt(cursor);
  cursor += 4;
  return 4;
}

int SaveFloat(char*& cursor, int left, float value) {
  int bits;
  // The float's bits are copied, not its value converted, so LoadFloat gets back exactly the same
  // bit pattern.
  memcpy(&bits, &value, 4);
  return SaveInt(cursor, left, bits);
}

int LoadFloat(const char*& cursor, int left, float& value) {
  int bits = 0;
  const int r = LoadInt(cursor, left, bits);
  // The value is written only on success, so a failed read leaves the caller's float as it was.
  if (r != 0) memcpy(&value, &bits, 4);
  return r;
}

int SaveIntW(char*& cursor, int left, int value) { return SaveInt(cursor, left, value); }
int LoadIntW(const char*& cursor, int left, int& value) { return LoadInt(cursor, left, value); }

int SaveStr(char*& cursor, int left, const char* text) {
  if (cursor == nullptr) return 0;
  if (text == nullptr) return SaveInt(cursor, left, 0);
  const size_t len = strlen(text);
  // Refuses lengths where adding the terminator would overflow the int prefix.
  if (len >= static_cast<size_t>(INT32_MAX)) return 0;
  const int n = static_cast<int>(len) + 1;
  // n counts the terminator, so "ab" is stored as the int 3 followed by three scrambled bytes.
  return SaveBlock(cursor, left, n, text, n, n);
}

int LoadStr(const char*& cursor, int left, char*& text, int size) {
  if (cursor == nullptr) return 0;
  int n = 0;
  if (left < 4) return 0;
  // A caller's buffer is given an empty text before any other check, so after a stored length of
  // 0, or a failure after this point, it still holds a terminated text.
  if (text != nullptr && size > 0) text[0] = '\0';
  if (!PeekLength(cursor, left, 1, n)) return 0;
  if (n < 1) {
    cursor += 4;
    return 4;
  }
  if (text == nullptr) {
    // Only a buffer allocated here is capped; a caller's buffer takes any stored length up to
    // `size`.
    if (n > kMaxAllocatedText) return 0;
    text = new char[static_cast<size_t>(n)];
  } else if (n > size) {
    return 0;
  }
  memcpy(text, cursor + 4, static_cast<size_t>(n));
  // Unscrambles in the destination, keyed by the stored n, just as SaveBlock keyed it.
  jiami(text, n);
  text[n - 1] = '\0';  // a hostile stream may omit the terminator
  cursor += 4 + n;
  return 4 + n;
}

int SaveStrW(char*& cursor, int left, const WCHAR* text) {
  if (cursor == nullptr) return 0;
  if (text == nullptr) return SaveInt(cursor, left, 0);
  const int n = ORV_WStrLen(text) + 1;
  // n * 2 is both the byte count and the size SaveBlock checks, so it must fit in an int.
  if (n > INT32_MAX / 2) return 0;
  return SaveBlock(cursor, left, n, text, n * 2, n * 2);
}

int LoadStrW(const char*& cursor, int left, WCHAR*& text, int size) {
  if (cursor == nullptr) return 0;
  int n = 0;
  if (left < 4) return 0;
  if (text != nullptr && size > 0) text[0] = 0;
  if (!PeekLength(cursor, left, 2, n)) return 0;
  if (n < 1) {
    cursor += 4;
    return 4;
  }
  if (text == nullptr) {
    if (n > kMaxAllocatedText) return 0;
    text = new WCHAR[static_cast<size_t>(n)];
  } else if (n > size) {
    return 0;
  }
  const int bytes = n * 2;
  char* raw = reinterpret_cast<char*>(text);
  memcpy(raw, cursor + 4, static_cast<size_t>(bytes));
  jiami(raw, bytes);
  text[n - 1] = 0;
  cursor += 4 + bytes;
  return 4 + bytes;
}

int SaveBuffer(char*& cursor, int left, const void* data, int size) {
  if (cursor == nullptr || size < 0) return 0;
  if (data == nullptr) return SaveInt(cursor, left, 0);
  // size + 1 would overflow; the extra byte is the zero that SaveBlock appends.
  if (size == INT32_MAX) return 0;
  const int n = size + 1;
  return SaveBlock(cursor, left, n, data, n, size);
}

int LoadBuffer(const char*& cursor, int left, void* data, int size) {
  if (cursor == nullptr) return 0;
  int n = 0;
  // Everything is checked before the destination is touched.
  if (!PeekLength(cursor, left, 1, n)) return 0;
  if (n < 1) {
    cursor += 4;
    return 4;
  }
  // The destination must hold all n stored bytes, the data plus its zero byte; NULL data is
  // refused only when a body follows.
  if (data == nullptr || n > size) return 0;
  memcpy(data, cursor + 4, static_cast<size_t>(n));
  jiami(data, n);
  cursor += 4 + n;
  return 4 + n;
}

int SaveBytes(char*& cursor, int left, const void* data, int n) {
  if (cursor == nullptr || data == nullptr || n < 1 || n > left) return 0;
  // No length is stored, so the reader must pass this same n, both to know how much to read and to
  // key the unscrambling.
  memmove(cursor, data, static_cast<size_t>(n));
  jiami(cursor, n);
  cursor += n;
  return n;
}

int LoadBytes(const char*& cursor, int left, void* data, int n) {
  if (cursor == nullptr || data == nullptr || n < 1 || n > left) return 0;
  memmove(data, cursor, static_cast<size_t>(n));
  jiami(data, n);
  cursor += n;
  return n;
}

int GetSaveSizeInt() { return 4; }

// Matches SaveStr: 4 prefix bytes plus the text and its terminator, so "ab" needs 7 bytes.
int GetSaveSizeStr(const char* text) { return text == nullptr ? 4 : 4 + static_cast<int>(strlen(text)) + 1; }

int GetSaveSizeStrW(const WCHAR* text) { return text == nullptr ? 4 : 4 + (ORV_WStrLen(text) + 1) * 2; }

// Counts the extra zero byte SaveBuffer stores after the data.
int GetSaveSizeBuffer(const void* data, int size) { return data == nullptr ? 4 : 4 + size + 1; }

int strfixlength(int n) {
  if (n <= 0 || n % 256 == 0) return n;
  // The addition runs in 64 bits; for example 300 gives (300 + 255) / 256 * 256 = 512.
  return static_cast<int>((static_cast<int64_t>(n) + 255) / 256 * 256);
}
