// Byte streams: numbers, texts and buffers written into a caller's byte
// buffer and read back, every value lightly scrambled so the bytes are not
// readable as they stand.
//
// Each call takes a cursor (advanced past what it wrote or read) and the
// number of bytes left after the cursor, and returns the stream bytes it
// used, or 0 on failure. A call that fails leaves the cursor where it was.
//
// Forms: int 4 bytes (each byte XORed with a fixed byte of its own);
// string and buffer: an int n (length + 1, 0 for NULL) then n scrambled
// bytes; wide string: an int n then 2n scrambled bytes; bytes: n scrambled
// bytes. A block of n bytes is scrambled with `jiami`, keyed by n.
#pragma once

#include "platform/core/core.h"

// Scrambles or unscrambles (its own inverse) n bytes in place.
void jiami(void* block, int n);

int SaveInt(char*& cursor, int left, int value);
int LoadInt(const char*& cursor, int left, int& value);
int SaveFloat(char*& cursor, int left, float value);
int LoadFloat(const char*& cursor, int left, float& value);
int SaveIntW(char*& cursor, int left, int value);
int LoadIntW(const char*& cursor, int left, int& value);

// `text` may be NULL (stored as length 0).
int SaveStr(char*& cursor, int left, const char* text);
// Reads into `text` of `size` bytes; when `text` is NULL a buffer of exactly
// the stored length is allocated with new[] (the caller deletes it; stored
// lengths above 65536 are refused). An empty stored text gives "" (or
// leaves NULL). The result is always terminated.
int LoadStr(const char*& cursor, int left, char*& text, int size);
int SaveStrW(char*& cursor, int left, const WCHAR* text);
// As LoadStr, sizes in 16-bit characters.
int LoadStrW(const char*& cursor, int left, WCHAR*& text, int size);

// `data` of `size` bytes; NULL data is stored as length 0.
int SaveBuffer(char*& cursor, int left, const void* data, int size);
// Reads size + 1 stored bytes (the data and its zero byte): `data` must hold
// them, so `size` is at least the stored length.
int LoadBuffer(const char*& cursor, int left, void* data, int size);

// Raw runs of n bytes, scrambled; n is not stored.
int SaveBytes(char*& cursor, int left, const void* data, int n);
int LoadBytes(const char*& cursor, int left, void* data, int n);

int GetSaveSizeInt();
int GetSaveSizeStr(const char* text);
int GetSaveSizeStrW(const WCHAR* text);
int GetSaveSizeBuffer(const void* data, int size);

// n rounded up to a multiple of 256 (n itself when it is one or negative).
int strfixlength(int n);

// Length of a NUL-terminated wide text.
int ORV_WStrLen(const WCHAR* text);
