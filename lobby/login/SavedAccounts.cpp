/*
 * Keeps the saved-account list and its file. LoadAccounts empties both the list and the current
 * account, then SerializeAccounts reads the version, the count, the current account and the list
 * through LoadAccount. Each name area is unscrambled with the fixed mask, then each digest area
 * with the mask and the recovered name as key. SaveAccounts narrows the file to its owner, then
 * writes the same layout through StoreAccount and Scramble. RememberAccount and SelectByName
 * change memory only, so they reach the file only when SaveAccounts runs afterwards.
 */
#include "lobby/login/SavedAccounts.h"

#include <cstdio>
#include <cstring>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "base/OrvFile.h"
#include "lobby/core/LobbyData.h"

namespace {

const char kSavedAccountsSource[] = ".\\LoginDlg";
const char kAccountsFile[] = "data\\UN.dat";

// The fixed mask of both areas: a linear congruential sequence, so that
// the file is no plain text; it hides nothing from anyone with this code.
struct SMask {
  BYTE bytes[SSavedAccount::kAreaSize];
  SMask() {
    // The same seed in every run gives the same mask, so one run reads back what another wrote.
    DWORD state = 0x4F52564Cu;
    for (BYTE& b : bytes) {
      state = state * 1103515245u + 12345u;
      b = static_cast<BYTE>(state >> 16);
    }
  }
};

const SMask& Mask() {
  static const SMask mask;
  return mask;
}

// The digest area's key byte at `index`: the name's bytes, repeated.
BYTE NameKey(const char* name, size_t index) {
  // Capped at 127 bytes like the stored name, so the key repeats over exactly the name the reader
  // gets back; an empty name uses the constant key byte instead. Example: for name "ab", index 5
  // is keyed with name[5 % 2], the byte 'b'.
  const size_t length = strnlen(name, SSavedAccount::kAreaSize - 1);
  return length == 0 ? 0x5A : static_cast<BYTE>(name[index % length]);
}

// Both areas as they are stored. The name's tail is random, so two files
// of the same accounts differ; the reader stops at the name's NUL.
void Scramble(const SSavedAccount& account, BYTE* nameArea, BYTE* digestArea) {
  const int size = SSavedAccount::kAreaSize;
  const int length = static_cast<int>(strnlen(account.szName, size - 1));
  std::memcpy(nameArea, account.szName, static_cast<size_t>(length));
  nameArea[length] = 0;
  // Fills from just past the NUL up to the byte before the last; a 127-byte name leaves nothing to
  // fill.
  for (int i = length + 1; i < size - 1; ++i) nameArea[i] = static_cast<BYTE>(rand() & 0xFF);
  nameArea[size - 1] = 0;
  // A digest is kept only when the player asked for it.
  BYTE digest[SSavedAccount::kAreaSize] = {};
  // With the flag clear the area is all zeros before masking, so what is stored is only the mask
  // and the name key.
  if (account.nSavePsw != 0) std::memcpy(digest, account.byPswMD5, SSavedAccount::kDigestSize);
  for (int i = 0; i < size; ++i) {
    // The key comes from the plain name, not from the scrambled area, so Unscramble has to recover
    // the name before it can recover the digest.
    digestArea[i] = static_cast<BYTE>(digest[i] ^ Mask().bytes[i] ^ NameKey(account.szName, static_cast<size_t>(i)));
    nameArea[i] = static_cast<BYTE>(nameArea[i] ^ Mask().bytes[i]);
  }
}

void Unscramble(SSavedAccount& account, const BYTE* nameArea, const BYTE* digestArea) {
  const int size = SSavedAccount::kAreaSize;
  for (int i = 0; i < size; ++i) account.szName[i] = static_cast<char>(nameArea[i] ^ Mask().bytes[i]);
  account.szName[size - 1] = '\0';
  // The random tail of the name area is no part of the name.
  const size_t length = strlen(account.szName);
  // Clearing the random tail before any key byte is taken makes NameKey see the same name that
  // Scramble used.
  std::memset(account.szName + length, 0, static_cast<size_t>(size) - length);
  for (int i = 0; i < size; ++i)
    account.byPswMD5[i] =
        static_cast<BYTE>(digestArea[i] ^ Mask().bytes[i] ^ NameKey(account.szName, static_cast<size_t>(i)));
  // Only the digest's 36 bytes mean anything.
  std::memset(account.byPswMD5 + SSavedAccount::kDigestSize, 0, size - SSavedAccount::kDigestSize);
}

void StoreAccount(COrvArchive& ar, const SSavedAccount& account) {
  BYTE nameArea[SSavedAccount::kAreaSize];
  BYTE digestArea[SSavedAccount::kAreaSize];
  Scramble(account, nameArea, digestArea);
  ar << account.nServerIndex << account.nSecondIndex << account.nSavePsw;
  ar.Write(nameArea, sizeof nameArea);
  ar.Write(digestArea, sizeof digestArea);
}

// False when the input ran out.
bool LoadAccount(COrvArchive& ar, SSavedAccount& account) {
  BYTE nameArea[SSavedAccount::kAreaSize];
  BYTE digestArea[SSavedAccount::kAreaSize];
  ar >> account.nServerIndex >> account.nSecondIndex >> account.nSavePsw;
  ar.Read(nameArea, sizeof nameArea);
  ar.Read(digestArea, sizeof digestArea);
  // Checked once, after all five reads; Unscramble runs only on complete areas.
  if (ar.IsShort()) return false;
  Unscramble(account, nameArea, digestArea);
  return true;
}

}  // namespace

void SSavedAccount::Clear() {
  std::memset(szName, 0, sizeof szName);
  std::memset(byPswMD5, 0, sizeof byPswMD5);
  nServerIndex = 0;
  nSecondIndex = 1;
  nSavePsw = 0;
}

CString SSavedAccount::GetName() const { return CString(szName, static_cast<int>(strnlen(szName, kAreaSize))); }

CSavedAccounts::CSavedAccounts() = default;

CString CSavedAccounts::GetPath() const {
  if (!m_strPath.IsEmpty()) return m_strPath;
  const CString folder = g_pLobbyData != nullptr ? g_pLobbyData->m_strProgramFolder : CString(".\\");
  return folder + kAccountsFile;
}

void CSavedAccounts::Empty() {
  m_Accounts.clear();
  m_Current.Clear();
}

int CSavedAccounts::LoadAccounts() {
  Empty();
  COrvFile file;
  // A file that cannot be opened counts as having no saved accounts and gives 1, with the list
  // already emptied.
  if (FAILED(file.Open(GetPath(), COrvFile::modeRead))) return 1;
  int result;
  {
    COrvArchive ar(&file, COrvArchive::load);
    result = SerializeAccounts(ar);
  }
  file.Close();
  // Any result other than 1 is a damage code; DeleteAccountsFile then empties memory again and
  // removes the file.
  if (result != 1) {
    OutputWarning(kLogWarning, kSavedAccountsSource, __LINE__, "帐号记录文件已损坏<%d>，已删除：%s", result, GetPath().GetString());
    DeleteAccountsFile();
  }
  return result;
}

int CSavedAccounts::SaveAccounts() {
  const CString path = GetPath();
  // Created (or narrowed) to its owner before anything is written.
  if (!platform::MakeFileOwnerOnly(path.str())) {
    OutputError(kLogError, kSavedAccountsSource, __LINE__, "无法写入帐号记录文件：%s", path.GetString());
    return 0;
  }
  COrvFile file;
  if (FAILED(file.Open(path, COrvFile::modeWrite))) {
    OutputError(kLogError, kSavedAccountsSource, __LINE__, "无法写入帐号记录文件：%s", path.GetString());
    return 0;
  }
  {
    COrvArchive ar(&file, COrvArchive::store);
    SerializeAccounts(ar);
    ar.Flush();
  }
  file.Close();
  return 1;
}

int CSavedAccounts::SerializeAccounts(COrvArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<int>(kVersion) << static_cast<int>(m_Accounts.size());
    StoreAccount(ar, m_Current);
    for (const SSavedAccount& account : m_Accounts) StoreAccount(ar, account);
    return 1;
  }
  int version = 0;
  // Read unsigned, so a negative count arrives as a huge value and fails the kMaxAccounts test
  // before any memory is allocated for it.
  DWORD count = 0;
  ar >> version >> count;
  if (ar.IsShort()) return kTruncated;
  if (version != kVersion && version != kOldVersion) return kBadVersion;
  if (count > static_cast<DWORD>(kMaxAccounts)) return kTooMany;
  // Read into locals and swapped in only at the end, so a failed read leaves m_Current and
  // m_Accounts as they were.
  SSavedAccount current;
  if (!LoadAccount(ar, current)) return kTruncated;
  std::vector<SSavedAccount> accounts(count);
  for (SSavedAccount& account : accounts)
    if (!LoadAccount(ar, account)) return kTruncated;
  m_Current = current;
  m_Accounts.swap(accounts);
  return 1;
}

void CSavedAccounts::DeleteAccountsFile() {
  Empty();
  std::remove(platform::MapPath(GetPath().str()).c_str());
}

void CSavedAccounts::RememberAccount(const char* name, const BYTE* digest, int serverIndex, int secondIndex,
                                     int savePsw) {
  // Cleared first, so a shorter name leaves no old bytes behind and a null digest stores zeros.
  m_Current.Clear();
  ORV_SafeStrCpy(m_Current.szName, sizeof m_Current.szName, name);
  if (digest != nullptr) std::memcpy(m_Current.byPswMD5, digest, SSavedAccount::kDigestSize);
  m_Current.nServerIndex = serverIndex;
  m_Current.nSecondIndex = secondIndex;
  m_Current.nSavePsw = savePsw;
  // The match ignores letter case and replaces the entry in place, keeping its position; the
  // stored spelling becomes this login's.
  for (SSavedAccount& account : m_Accounts) {
    if (account.GetName().CompareNoCase(m_Current.szName) == 0) {
      account = m_Current;
      return;
    }
  }
  m_Accounts.push_back(m_Current);
}

int CSavedAccounts::SelectByName(const char* name) {
  for (const SSavedAccount& account : m_Accounts) {
    // A null name matches nothing, so the current account is cleared and 0 is returned.
    if (name != nullptr && account.GetName().CompareNoCase(name) == 0) {
      m_Current = account;
      return 1;
    }
  }
  m_Current.Clear();
  return 0;
}
