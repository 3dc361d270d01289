// The accounts that logged in successfully, kept in "data\UN.dat" below the
// program folder, and the one the login dialog shows (the current
// account).
//
// File: all integers 32-bit little-endian, no padding:
//   version (1001; 1000 is read too), N (at most 1000), the current
//   account, then N accounts in list order. An account is its server
//   index, second index and remember-password flag, then its 128-byte name
//   area and 128-byte digest area, both scrambled: the name area with a
//   fixed mask, the digest area with the mask and the name's bytes as a
//   key. The bytes after a name are random before scrambling, and the
//   area's last byte is 0. The file is 276 + 268 N bytes.
//
// The password digest is written only for accounts whose remember-password
// flag is set; the others keep a zero digest area (scrambled like any),
// so the file never holds a digest the player did not ask to keep. The
// file is readable and writable by its owner only.
//
// A file of another version, with too many accounts, or shorter than it
// announces is damaged: the list and the current account are emptied and
// the file is deleted, without a word to the player.
#pragma once

#include <vector>

#include "base/OrvArchive.h"
#include "platform/core/core.h"

// One saved account in memory.
struct SSavedAccount {
  static constexpr int kAreaSize = 128;
  static constexpr int kDigestSize = 36;

  char szName[kAreaSize];       // zero-terminated, at most 127 bytes
  BYTE byPswMD5[kAreaSize];     // the 36-byte digest, then zeros
  int nServerIndex;             // entry of the server list
  int nSecondIndex;             // the login dialog's hidden list selection
  int nSavePsw;                 // 0 or 1: the player asked to remember the password

  SSavedAccount() { Clear(); }
  // Both areas zero, server index 0, second index 1, flag 0.
  void Clear();
  CString GetName() const;
};

class CSavedAccounts {
 public:
  static constexpr int kVersion = 1001;
  static constexpr int kOldVersion = 1000;
  static constexpr int kMaxAccounts = 1000;
  // Results of SerializeAccounts besides 1.
  static constexpr int kBadVersion = -1;
  static constexpr int kTooMany = -2;
  static constexpr int kTruncated = -3;

  CSavedAccounts();

  // The file (system path); "data\UN.dat" below the program folder of the
  // lobby data when never set.
  void SetPath(const CString& path) { m_strPath = path; }
  CString GetPath() const;

  // Empties the list and the current account, then reads the file when it
  // exists. 1 when read or missing; a damaged file is deleted and gives
  // its SerializeAccounts result.
  int LoadAccounts();
  // Writes the whole file anew. 1, or 0 when it cannot be written.
  int SaveAccounts();
  // Reads or writes the layout above, by the archive's direction: 1,
  // kBadVersion, kTooMany or kTruncated (reading only).
  int SerializeAccounts(COrvArchive& ar);
  // Empties the list and the current account and deletes the file.
  void DeleteAccountsFile();

  // The current account becomes this login's (name, 36-byte digest,
  // server entry, hidden list selection, remember flag), and is written
  // over the listed account of the same name (ignoring letter case) or
  // appended.
  void RememberAccount(const char* name, const BYTE* digest, int serverIndex, int secondIndex, int savePsw);
  // The account of this name (ignoring letter case) becomes the current
  // account: 1; with none the current account is cleared: 0.
  int SelectByName(const char* name);

  const std::vector<SSavedAccount>& GetAccounts() const { return m_Accounts; }
  SSavedAccount& GetCurrent() { return m_Current; }
  const SSavedAccount& GetCurrent() const { return m_Current; }

 private:
  void Empty();

  CString m_strPath;
  std::vector<SSavedAccount> m_Accounts;
  SSavedAccount m_Current;
};
