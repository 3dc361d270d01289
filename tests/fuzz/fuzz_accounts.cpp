// The saved-accounts file "data\UN.dat" read from untrusted bytes: a read
// that succeeds yields terminated names and at most 1000 accounts; one
// that fails leaves nothing.
#include <cstdint>
#include <cstring>

#include "base/OrvArchive.h"
#include "base/OrvMemoryFile.h"
#include "lobby/login/SavedAccounts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  COrvMemoryFile file;
  if (FAILED(file.Create(data, static_cast<DWORD>(size), 4096))) return 0;
  CSavedAccounts accounts;
  int result;
  {
    COrvArchive ar(&file, COrvArchive::load);
    result = accounts.SerializeAccounts(ar);
  }
  if (result != 1) {
    if (!accounts.GetAccounts().empty()) __builtin_trap();
    return 0;
  }
  if (accounts.GetAccounts().size() > CSavedAccounts::kMaxAccounts) __builtin_trap();
  for (const SSavedAccount& account : accounts.GetAccounts())
    if (memchr(account.szName, 0, sizeof account.szName) == nullptr) __builtin_trap();
  return 0;
}
