// Module versions: the four words a program reports to the servers, and
// the version texts printed for diagnosis.
//
// A module's version lives in an ELF note that the build writes (cmake:
// orv_module_version): note name "ORV", type 1, descriptor = four u16
// words a, b, c, d of the version a.b.c.d, then the NUL-terminated texts
// InternalName, ProductName and Comments. A module without the note has no
// version.
#pragma once

#include <cstddef>

#include "platform/core/core.h"

#pragma pack(push, 1)

// Filled from version a.b.c.d as a, b, c, d in words 0 to 3; this order
// travels in the login record. The text form lists word 1, word 0, word 3,
// word 2: the default prints "1.00.0000.0000\t".
struct SFileVersion {
  WORD wMajor;     // word 0: a
  WORD wMinor;     // word 1: b
  WORD wBuild;     // word 2: c
  WORD wRevision;  // word 3: d

  SFileVersion() { Clear(); }
  void Clear() {
    wMajor = 0;
    wMinor = 1;
    wBuild = 0;
    wRevision = 0;
  }

  // Write the text form into `buffer` (at least 32 characters; nothing for
  // NULL), or to the standard output.
  void Print(char* buffer) const;
  void Print(WCHAR* buffer) const;
  void Print() const;
  // Reads "w1.w0.w3.w2"; numbers up to a missing '.' are taken, the rest
  // stay 0 (a text without '.' leaves all four 0).
  void FillFromString(const char* text);
  void FillFromString(const WCHAR* text);
};

#pragma pack(pop)

static_assert(sizeof(SFileVersion) == 8, "four words on the wire");
static_assert(offsetof(SFileVersion, wMinor) == 2 && offsetof(SFileVersion, wRevision) == 6, "layout");

// The version of the module file at `path`: S_OK; E_FAIL (record unchanged)
// for NULL arguments, a file that cannot be read or has no version, and
// anything but a regular file (a pipe or a device is refused at once).
HRESULT ORV_GetModuleVersion(SFileVersion* version, const char* path);

// Prints one line for the loaded module named `module` (a path, a file
// name, or a name such as "OrvBase" or "OrvBase.dll"): InternalName, the
// version a.bb.cccc.dddd, the file's modification time, ProductName and
// Comments, TAB-separated ("*" for a missing text).
HRESULT ORV_PrintFileVer(const char* module);
// ORV_PrintFileVer for every module of the process; E_FAIL when none.
HRESULT ORV_PrintAllModule();
// The same texts into `buffer` of `size` characters (InternalName and the
// version; with `full` also the time, ProductName and Comments); E_FAIL
// when the module is not loaded, has no version or the text does not fit.
HRESULT ORV_GetModuleVerA(char* buffer, DWORD& size, const char* module, int full);
HRESULT ORV_GetModuleVerW(WCHAR* buffer, DWORD& size, const WCHAR* module, int full);
