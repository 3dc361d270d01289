/*
 * Finds a module's version in an ELF note named "ORV" of type 1, whose descriptor holds four
 * little-endian 16-bit words and then three NUL-terminated texts. ORV_GetModuleVersion reads the
 * note from a file on disk: it takes the PT_NOTE ranges, or else the SHT_NOTE ranges, and scans
 * them with bounded reads. The printing and text functions instead look through the modules loaded
 * in the process, found with dl_iterate_phdr, and scan their mapped note segments in place. A
 * module is matched by exact path when a folder is given, and otherwise by name stem. SFileVersion
 * converts its four words to and from a dotted text.
 */
#include "base/FileVersion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/ERString.h"

namespace {

// The version note: name "ORV", type 1.
constexpr char kNoteName[] = "ORV";
constexpr uint32_t kNoteType = 1;
// Notes larger than this are not ours; a file's note segments are read
// only up to it.
constexpr uint64_t kMaxNoteBytes = 64 * 1024;
// The most read from one file across all its note ranges: 16 × 64 KiB = 1 MiB.
constexpr uint64_t kMaxScanBytes = 16 * kMaxNoteBytes;

struct ModuleVersion {
  WORD words[4] = {0, 0, 0, 0};  // a, b, c, d
  std::string internalName;
  std::string productName;
  std::string comments;
};

// Assembles bytes in little-endian order whatever the host order or alignment. p[3] is widened
// before the 24-bit shift so the top bit does not land in an int's sign.
uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The next NUL-terminated text of [p, end), or "" when none is left.
std::string NextText(const BYTE*& p, const BYTE* end) {
  // Searches only up to `end`. With no NUL left, it consumes the rest and gives "", so later calls
  // give "" too. A tail "abc\0de" gives "abc", then "".
  const BYTE* nul = static_cast<const BYTE*>(memchr(p, 0, static_cast<size_t>(end - p)));
  if (nul == nullptr) {
    p = end;
    return std::string();
  }
  std::string text(reinterpret_cast<const char*>(p), static_cast<size_t>(nul - p));
  p = nul + 1;
  return text;
}

// Looks through a run of ELF notes for ours; every size is checked
// against the run.
bool ScanNotes(const BYTE* data, size_t size, ModuleVersion* out) {
  // Each note is a 12-byte header (name size, descriptor size, type), then the name and the
  // descriptor, each padded to 4 bytes. Every test has the form "x > size - pos", so no addition
  // can wrap, and pos never passes size.
  size_t pos = 0;
  while (size - pos >= 12) {
    const uint32_t nameSize = Le32(data + pos);
    const uint32_t descSize = Le32(data + pos + 4);
    const uint32_t type = Le32(data + pos + 8);
    pos += 12;
    // Done in 64 bits so that a size near 2^32 does not wrap when 3 is added. A descSize of 10
    // pads to 12.
    const uint64_t namePadded = (static_cast<uint64_t>(nameSize) + 3) & ~3ull;
    const uint64_t descPadded = (static_cast<uint64_t>(descSize) + 3) & ~3ull;
    if (namePadded > size - pos) return false;
    const BYTE* name = data + pos;
    pos += static_cast<size_t>(namePadded);
    // Our note needs only its unpadded descriptor, so it can end the run without padding; the
    // padding is checked only when moving past a note.
    if (descSize > size - pos) return false;
    const BYTE* desc = data + pos;
    // sizeof(kNoteName) is 4, including the NUL, so the name must be exactly "ORV" with its
    // terminator.
    if (type == kNoteType && nameSize == sizeof(kNoteName) && memcmp(name, kNoteName, sizeof(kNoteName)) == 0 &&
        descSize >= 8) {
      for (int i = 0; i < 4; ++i) out->words[i] = Le16(desc + 2 * i);
      const BYTE* p = desc + 8;
      const BYTE* end = desc + descSize;
      out->internalName = NextText(p, end);
      out->productName = NextText(p, end);
      out->comments = NextText(p, end);
      return true;
    }
    if (descPadded > size - pos) return false;
    pos += static_cast<size_t>(descPadded);
  }
  return false;
}

// Reads `size` bytes at `offset` of the file; false when they are not all
// there.
bool ReadAt(FILE* f, uint64_t offset, void* buffer, size_t size) {
  // A short read or a failed seek both give false.
  if (fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return fread(buffer, 1, size, f) == size;
}

struct Segment {
  uint64_t offset;
  uint64_t size;
};

// The file ranges that may hold notes: PT_NOTE segments, else SHT_NOTE
// sections. ELF of either class, little-endian only.
template <typename Ehdr, typename Phdr, typename Shdr>
std::vector<Segment> NoteRanges(FILE* f) {
  std::vector<Segment> ranges;
  Ehdr eh;
  if (!ReadAt(f, 0, &eh, sizeof(eh))) return ranges;
  // Entries are read only when their declared size matches the struct, and the count is capped.
  // Section headers are consulted only when no PT_NOTE segment was found, as in a file without
  // program headers.
  if (eh.e_phentsize == sizeof(Phdr) && eh.e_phnum < 4096) {
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
      Phdr ph;
      // A header that cannot be read ends the loop; the ranges already found are kept.
      if (!ReadAt(f, eh.e_phoff + static_cast<uint64_t>(i) * sizeof(Phdr), &ph, sizeof(ph))) break;
      if (ph.p_type == PT_NOTE) ranges.push_back({ph.p_offset, ph.p_filesz});
    }
  }
  if (ranges.empty() && eh.e_shentsize == sizeof(Shdr) && eh.e_shnum < 65535) {
    for (unsigned i = 0; i < eh.e_shnum; ++i) {
      Shdr sh;
      if (!ReadAt(f, eh.e_shoff + static_cast<uint64_t>(i) * sizeof(Shdr), &sh, sizeof(sh))) break;
      if (sh.sh_type == SHT_NOTE) ranges.push_back({sh.sh_offset, sh.sh_size});
    }
  }
  return ranges;
}

bool VersionOfFile(const std::string& osPath, ModuleVersion* out) {
  // A module is a regular file; a pipe would wait for a writer for ever.
  platform::RegularFileResult result = platform::RegularFileResult::kOk;
  FILE* f = platform::OpenRegularFile(osPath, nullptr, &result);
  if (f == nullptr) return false;
  unsigned char ident[EI_NIDENT];
  bool found = false;
  // Only little-endian ELF is read, since Le32 and Le16 assume that order. A class other than 32
  // or 64 bits leaves no ranges, so the result is false.
  if (ReadAt(f, 0, ident, sizeof(ident)) && memcmp(ident, ELFMAG, SELFMAG) == 0 && ident[EI_DATA] == ELFDATA2LSB) {
    std::vector<Segment> ranges;
    if (ident[EI_CLASS] == ELFCLASS64) ranges = NoteRanges<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr>(f);
    if (ident[EI_CLASS] == ELFCLASS32) ranges = NoteRanges<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr>(f);
    std::vector<BYTE> bytes;
    // Many headers may name one range: what is read in all is bounded too.
    uint64_t budget = kMaxScanBytes;
    for (const Segment& r : ranges) {
      // An empty range, one too large, or one past the remaining budget is skipped, not ended on,
      // so later smaller ranges are still read. Sixteen 64 KiB ranges use up the whole budget.
      if (r.size == 0 || r.size > kMaxNoteBytes || r.size > budget) continue;
      budget -= r.size;
      bytes.resize(static_cast<size_t>(r.size));
      // The first range that holds our note wins.
      if (ReadAt(f, r.offset, bytes.data(), bytes.size()) && ScanNotes(bytes.data(), bytes.size(), out)) {
        found = true;
        break;
      }
    }
  }
  fclose(f);
  return found;
}

// A loaded module: its file and its version note when it has one.
struct LoadedModule {
  std::string path;  // operating-system path
  bool hasVersion = false;
  ModuleVersion version;
};

std::string ProgramPath() {
  char buf[4096];
  // readlink does not add a NUL; the length comes from its result. An error gives "".
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

std::vector<LoadedModule> LoadedModules() {
  std::vector<LoadedModule> modules;
  // One entry is made for each loaded object, in the order dl_iterate_phdr reports them; returning
  // 0 keeps the walk going.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* list = static_cast<std::vector<LoadedModule>*>(data);
        LoadedModule m;
        // Only the first reported object without a name takes the program's own path. Later
        // unnamed objects keep an empty path, and the lookups skip them.
        m.path = (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') ? info->dlpi_name
                 : list->empty()                                            ? ProgramPath()
                                                                            : std::string();
        for (int i = 0; i < info->dlpi_phnum && !m.hasVersion; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_NOTE) continue;
          // The notes are read in place in the mapped image: dlpi_addr is added to the segment's
          // address, over its memory size.
          const BYTE* start = reinterpret_cast<const BYTE*>(info->dlpi_addr + ph.p_vaddr);
          m.hasVersion = ScanNotes(start, ph.p_memsz, &m.version);
        }
        list->push_back(m);
        return 0;
      },
      &modules);
  return modules;
}

// A module name without folder and extension, and without the "lib" that
// shared libraries carry here: "OrvBase.dll" and "libOrvBase.so" are both
// "orvbase".
std::string Stem(const std::string& name) {
  // "/usr/lib/libOrvBase.so.1" also gives "orvbase". ".so" counts only at the end or before a '.',
  // and "lib" is stripped only in that case. Only ASCII capitals are folded, so bytes of
  // double-byte text are left as they are.
  std::string base = name;
  const size_t sep = base.find_last_of("\\/");
  if (sep != std::string::npos) base = base.substr(sep + 1);
  const size_t so = base.find(".so");
  if (so != std::string::npos && (so + 3 == base.size() || base[so + 3] == '.')) {
    base = base.substr(0, so);
    if (base.compare(0, 3, "lib") == 0) base = base.substr(3);
  } else {
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
  }
  for (char& c : base) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return base;
}

bool FindLoadedModule(const char* module, LoadedModule* out) {
  if (module == nullptr || module[0] == '\0') return false;
  const std::string asGiven = module;
  const std::string mapped = platform::MapPath(asGiven);
  const bool hasFolder = platform::GbkFindChar(module, '\\') != nullptr || asGiven.find('/') != std::string::npos;
  for (const LoadedModule& m : LoadedModules()) {
    if (m.path.empty()) continue;
    // With a folder, the path must match either as given or after MapPath. Without one, stems are
    // compared, so "OrvBase.dll" finds "libOrvBase.so". The first match wins.
    const bool match = hasFolder ? (m.path == asGiven || m.path == mapped) : (Stem(m.path) == Stem(asGiven));
    if (match) {
      *out = m;
      return true;
    }
  }
  return false;
}

std::string OrStar(const std::string& text) { return text.empty() ? "*" : text; }

std::string VersionText(const ModuleVersion& v) {
  char buf[64];
  // The precision pads with zeros: 1, 2, 3, 4 gives "1.02.0003.0004".
  snprintf(buf, sizeof(buf), "%.1d.%.2d.%.4d.%.4d", v.words[0], v.words[1], v.words[2], v.words[3]);
  return buf;
}

std::string TimeText(const std::string& path) {
  struct stat st;
  std::tm tm{};
  // If stat fails, tm stays zeroed and prints as "1900-01-00 00:00:00".
  if (stat(path.c_str(), &st) == 0) {
    const time_t t = st.st_mtime;
    localtime_r(&t, &tm);
  }
  char buf[64];
  snprintf(buf, sizeof(buf), "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
           tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// The text of one module for ORV_GetModuleVerA/W.
bool ModuleText(const char* module, int full, std::string* text) {
  LoadedModule m;
  if (!FindLoadedModule(module, &m) || !m.hasVersion) return false;
  *text = OrStar(m.version.internalName) + "\t" + VersionText(m.version);
  if (full) {
    *text += "\t" + TimeText(m.path) + "\t" + OrStar(m.version.productName) + "\t" + OrStar(m.version.comments);
  }
  return true;
}

template <typename Ch>
void PrintTo(Ch* buffer, const SFileVersion& v) {
  char text[64];
  // Ordered minor, major, revision, build, with a trailing tab: wMinor 1, wMajor 2, wRevision 3
  // and wBuild 4 give "1.02.0003.0004\t". The text is ASCII, so copying it character by character
  // fills narrow and wide buffers alike.
  snprintf(text, sizeof(text), "%.1d.%.2d.%.4d.%.4d\t", v.wMinor, v.wMajor, v.wRevision, v.wBuild);
  size_t i = 0;
  for (; text[i] != '\0'; ++i) buffer[i] = static_cast<Ch>(text[i]);
  buffer[i] = 0;
}

// Up to four numbers: "w1.w0.w3.w2"; each of the first three must be
// followed by '.', else reading stops there.
template <typename Ch>
void FillFrom(SFileVersion& v, const Ch* text) {
  v.wMajor = v.wMinor = v.wBuild = v.wRevision = 0;
  if (text == nullptr) return;
  char copy[256];
  size_t n = 0;
  for (; n < sizeof(copy) - 1 && text[n] != 0; ++n) {
    // At most 255 characters are kept, and anything outside printable ASCII, wide characters
    // included, becomes a space.
    copy[n] = (text[n] >= 0x20 && text[n] < 0x7F) ? static_cast<char>(text[n]) : ' ';
  }
  copy[n] = '\0';
  WORD numbers[4] = {0, 0, 0, 0};
  const char* p = copy;
  int taken = 0;
  for (; taken < 3; ++taken) {
    const char* dot = strchr(p, '.');
    if (dot == nullptr) break;
    // Each piece is converted by atoi and then cut to 16 bits: 70000 becomes 4464.
    numbers[taken] = static_cast<WORD>(atoi(std::string(p, static_cast<size_t>(dot - p)).c_str()));
    p = dot + 1;
  }
  // The fourth number is read only after three dots. "1.2" gives wMinor 1 and all else 0, because
  // the piece after the last dot is read only in the fourth place.
  if (taken == 3) numbers[3] = static_cast<WORD>(atoi(p));
  v.wMinor = numbers[0];
  v.wMajor = numbers[1];
  v.wRevision = numbers[2];
  v.wBuild = numbers[3];
}

}  // namespace

void SFileVersion::Print(char* buffer) const {
  if (buffer != nullptr) PrintTo(buffer, *this);
}

void SFileVersion::Print(WCHAR* buffer) const {
  if (buffer != nullptr) PrintTo(buffer, *this);
}

void SFileVersion::Print() const {
  char text[64];
  PrintTo(text, *this);
  // Written with its trailing tab and no newline.
  fputs(text, stdout);
}

void SFileVersion::FillFromString(const char* text) { FillFrom(*this, text); }

void SFileVersion::FillFromString(const WCHAR* text) { FillFrom(*this, text); }

HRESULT ORV_GetModuleVersion(SFileVersion* version, const char* path) {
  if (version == nullptr || path == nullptr) return E_FAIL;
  ModuleVersion v;
  if (!VersionOfFile(platform::MapPath(path), &v)) return E_FAIL;
  // Words a, b, c, d go to major, minor, build and revision. Print then shows them as b.a.d.c,
  // while VersionText shows a.b.c.d.
  version->wMajor = v.words[0];
  version->wMinor = v.words[1];
  version->wBuild = v.words[2];
  version->wRevision = v.words[3];
  return S_OK;
}

HRESULT ORV_PrintFileVer(const char* module) {
  LoadedModule m;
  // A module that is not found fails silently; a found module without the note prints "Cannot get"
  // with its path.
  if (!FindLoadedModule(module, &m)) return E_FAIL;
  if (!m.hasVersion) {
    printf("Cannot get [%s]\n", m.path.c_str());
    return E_FAIL;
  }
  printf("%s\t%s\t%s\t%s\t%s\n", OrStar(m.version.internalName).c_str(), VersionText(m.version).c_str(),
         TimeText(m.path).c_str(), OrStar(m.version.productName).c_str(), OrStar(m.version.comments).c_str());
  return S_OK;
}

HRESULT ORV_PrintAllModule() {
  int listed = 0;
  for (const LoadedModule& m : LoadedModules()) {
    struct stat st;
    if (m.path.empty() || stat(m.path.c_str(), &st) != 0) continue;  // the kernel's own, not a file
    // Each path holds a '/', so ORV_PrintFileVer matches it exactly, walking the loaded modules
    // again. S_OK is returned when any module was listed, even one without a note.
    ORV_PrintFileVer(m.path.c_str());
    ++listed;
  }
  return listed > 0 ? S_OK : E_FAIL;
}

HRESULT ORV_GetModuleVerA(char* buffer, DWORD& size, const char* module, int full) {
  // The buffer is cleared to `size` bytes first, and `size` itself is left unchanged. A text of 14
  // characters needs a size of at least 15. With a NULL buffer, the call only tests the fit.
  if (buffer != nullptr) memset(buffer, 0, size);
  std::string text;
  if (!ModuleText(module, full, &text)) return E_FAIL;
  if (text.size() + 1 > size) return E_FAIL;
  if (buffer != nullptr) memcpy(buffer, text.c_str(), text.size() + 1);
  return S_OK;
}

HRESULT ORV_GetModuleVerW(WCHAR* buffer, DWORD& size, const WCHAR* module, int full) {
  // The module name goes to GBK for the lookup, and the text comes back as UTF-16; `size` counts
  // WCHARs, the terminator included.
  if (buffer != nullptr) memset(buffer, 0, static_cast<size_t>(size) * sizeof(WCHAR));
  if (module == nullptr) return E_FAIL;
  std::string text;
  if (!ModuleText(platform::Utf16ToGbk(module).c_str(), full, &text)) return E_FAIL;
  const std::u16string wide = platform::GbkToUtf16(text);
  if (wide.size() + 1 > size) return E_FAIL;
  if (buffer != nullptr) memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  return S_OK;
}
