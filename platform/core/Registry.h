// The registry calls the lobby makes, on a small store of our own: the file
// "registry.ini" in the user's configuration folder (UserFolders.h), with
// one section per key, named by its root and path
// ("[HKEY_LOCAL_MACHINE\Software\Example]"), and one line per string
// value ("Name=text"; the key's default value is "@=text"). Key and value
// names match without regard to ASCII case. Every change rewrites the file
// atomically under a lock, so processes that share the store never see half
// a change, and lines the store does not understand are kept as they are.
//
// Only string values exist. Values and names cannot hold line breaks, and
// value names cannot hold '=', start with '[' or be "@": such calls fail with
// ERROR_INVALID_PARAMETER rather than corrupt the store.
//
// The machine and user roots both live in this one per-user store. The
// classes root (COM registrations) has nothing to serve on this platform:
// creating keys and setting values there succeeds without storing anything,
// and nothing is ever found there.
//
// Limits: string values only; one store per user for both roots.
// Depends on: the configuration folder (UserFolders.h); file locks.
#pragma once

#include <string>
#include <vector>

#include "platform/core/LastError.h"
#include "platform/core/WinTypes.h"

typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u));

// Access rights of an opened key: reading needs KEY_QUERY_VALUE, setting
// needs KEY_SET_VALUE.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Each returns ERROR_SUCCESS or an error code. `subKey` is a path below
// `key` ('\' separates; NULL or "" is the key itself).
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR className, DWORD options, REGSAM desired,
                    void* security, PHKEY result, LPDWORD disposition);
// The value `valueName` (NULL or "": the default value) as REG_SZ text with
// its terminating zero. `*dataSize` is the buffer's size on entry and the
// value's size on return; a buffer too small gives ERROR_MORE_DATA and
// nothing copied; `data` NULL asks only the size.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
// Sets a REG_SZ value: the text of `data` up to its first zero or
// `dataSize` bytes, whichever comes first.
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegCloseKey(HKEY key);

namespace platform {

// Operating-system path of the store, "" when the configuration folder is
// not usable.
std::string RegistryFile();

// The store's text as lines, read and changed in place.
class RegistryDocument {
 public:
  explicit RegistryDocument(const std::string& text);
  std::string Text() const;

  // `key` is a full path with its root: "HKEY_CURRENT_USER\Software\X".
  // A key exists when it has a section or a key below it does.
  bool HasKey(const std::string& key) const;
  bool GetValue(const std::string& key, const std::string& name, std::string* value) const;
  void AddKey(const std::string& key);
  void SetValue(const std::string& key, const std::string& name, const std::string& value);

 private:
  // Line index of the key's section header, or -1.
  int FindSection(const std::string& key) const;
  // Line index of the value in the section that starts at `section`, or -1.
  int FindValue(int section, const std::string& name) const;

  std::vector<std::string> lines_;
};

}  // namespace platform
