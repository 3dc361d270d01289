/*
 * Gives the lobby protocol records their start values and moves the five archive records field by
 * field through a COrvArchive, whose IsStoring decides whether each Serialize writes or reads.
 * Reads take fixed text fields whole and terminate them at their last byte. They cut counts and
 * name lengths that exceed their arrays while still consuming the excess bytes, and report through
 * Done whether the input held every byte. Writing returns 1 unless a record's kind or type byte is
 * one Serialize does not know.
 */
#include "base/OrvNetMsgStruct.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "base/ERString.h"
#include "base/OrvArchive.h"

namespace {

// A fixed-size text field read whole; its last byte is always a
// terminator afterwards, so a peer's full field cannot run past it.
template <size_t N>
void LoadText(COrvArchive& ar, char (&field)[N]) {
  // The whole field is read even when the text is shorter, matching StoreText, which sends it
  // whole.
  ar.Read(field, N);
  field[N - 1] = '\0';
}

template <size_t N>
void StoreText(COrvArchive& ar, const char (&field)[N]) {
  // The bytes after the terminator travel too, so the reader can always take a fixed size.
  ar.Write(field, N);
}

// A block of bytes (statistics, version) moved whole in either direction.
void Block(COrvArchive& ar, void* data, UINT size) {
  // The block travels as its in-memory bytes, which the packed layout keeps identical on both
  // sides.
  if (ar.IsStoring()) {
    ar.Write(data, size);
  } else {
    ar.Read(data, size);
  }
}

// Result of a Serialize that got through: when reading, whether the input
// held every byte.
int Done(const COrvArchive& ar) { return ar.IsShort() ? 0 : 1; }

}  // namespace

// ---------------------------------------------------------------------------
// Users and statistics

void SUserPointData::Clear() {
  dScore = 0.0;
  nPlayCount = nWinCount = nLoseCount = nDrawCount = nBreakCount = 0;
}

// The product is taken in 64 bits so nWinCount * 100 cannot overflow an int: 7 wins of 9 games
// gives 700 / 9 = 77.
int SUserPointData::GetWinRate() const { return nPlayCount == 0 ? 0 : static_cast<int>(static_cast<int64_t>(nWinCount) * 100 / nPlayCount); }

int SUserPointData::GetBreakRate() const {
  return nPlayCount == 0 ? 0 : static_cast<int>(static_cast<int64_t>(nBreakCount) * 100 / nPlayCount);
}

void SSToCUserData::Clear() {
  dwUserID = 0xFFFFFFFFu;
  memset(szNickName, 0, sizeof(szNickName));
  nFaceID = -1;
  dwOnlineTime = 0;
  nExp = 0;
  sPointA.Clear();
  sPointB.Clear();
  dwValue = 0;
  memset(byFlag, 0, sizeof(byFlag));
  wNetSpeed = 0;
}

// ---------------------------------------------------------------------------
// Login

void SCToSLoginData::Clear() {
  // Zeroes every field, including the user name and password digest, before the non-zero defaults
  // are set; sVersion.Clear then applies the version's own defaults.
  memset(static_cast<void*>(this), 0, sizeof(*this));
  dwUserID = 0xFFFFFFFFu;
  wRoomID = 0xFFFF;
  wGameID = 0xFFFF;
  sVersion.Clear();
  byLoginMode = 2;
  dwIntroID = 0xFFFFFFFFu;
}

void SSToCLoginData_Rt::Clear() {
  memset(szDownPath, 0, sizeof(szDownPath));
  memset(szUpdateFile, 0, sizeof(szUpdateFile));
  sUser.Clear();
  wRoomID = 0;
  memset(byUnused, 0, sizeof(byUnused));
}

void SSToCDownPath::Clear() { memset(this, 0, sizeof(*this)); }

void SCToSCutReConnect::Clear() {
  wServerType = 0xFFFF;
  dwGlobalID = 0xFFFFFFFFu;
  dwReserved = 0xFFFFFFFFu;
}

void SSToCCutReConnect::Clear() {
  dwServerType = 0;
  wUnused = 0;
}

// ---------------------------------------------------------------------------
// Rooms, seats and notices

void SCToSTablePsw::Clear() { memset(this, 0, sizeof(*this)); }

void SSToCFindSeat::Clear() {
  wUnused1 = 0xFFFF;
  wUnused2 = 0xFFFF;
  wTable = 0;
  wSeat = 0;
}

void SSToCMessagebox::Clear() { memset(this, 0, sizeof(*this)); }

void SSToCTableFan::Clear() { memset(this, 0, sizeof(*this)); }

// ---------------------------------------------------------------------------
// Chat

void SChatData::Clear() {
  dwSenderID = 0xFFFFFFFFu;
  memset(szNickName, 0, sizeof(szNickName));
  wRoute[0] = wRoute[1] = wRoute[2] = 0xFFFF;
  byRoute = 0;
  dwRouteID = 0xFFFFFFFFu;
  wChatType = 0;
  memset(szText, 0, sizeof(szText));
  dwTargetID = 0xFFFFFFFFu;
}

// The copy is bounded by the size of szText, so a longer text is cut.
void SChatData::SetText(const char* text) { ORV_SafeStrCpy(szText, sizeof(szText), text); }

// ---------------------------------------------------------------------------
// Props and level titles

void SBaseItem::Clear() {
  dwItemID = 0xFFFFFFFFu;
  memset(szName, 0, sizeof(szName));
  dwCount = dwValue1 = dwValue2 = 0;
  byFlag = 1;
  dwValue3 = dwValue4 = 0;
  u64Value = 0;
}

int SBaseItem::Serialize(COrvArchive& ar) {
  if (ar.IsStoring()) {
    // strnlen stops at 31, so the length written never exceeds kMaxNameLength. Only the name's
    // bytes follow, without a terminator.
    const WORD length = static_cast<WORD>(strnlen(szName, kMaxNameLength));
    ar << dwItemID << length;
    ar.Write(szName, length);
    ar << dwCount << dwValue1 << dwValue2 << byFlag << dwValue3 << dwValue4 << u64Value;
    return 1;
  }
  dwItemID = ar.Load<DWORD>();
  const WORD length = ar.Load<WORD>();
  // A longer name than the field holds is cut; its excess is read and
  // dropped so the next value stays aligned.
  const UINT kept = length < kMaxNameLength ? length : kMaxNameLength;
  ar.Read(szName, kept);
  // kept is at most 31, so the terminator always lands inside the 32-byte field.
  szName[kept] = '\0';
  char excess[64];
  // For example, length 40 keeps 31 bytes and reads the other 9 into excess. Input that runs short
  // ends the loop early, and Done then reports 0.
  for (UINT left = length - kept; left > 0 && !ar.IsShort();) {
    const UINT n = left < sizeof(excess) ? left : static_cast<UINT>(sizeof(excess));
    ar.Read(excess, n);
    left -= n;
  }
  dwCount = ar.Load<DWORD>();
  dwValue1 = ar.Load<DWORD>();
  dwValue2 = ar.Load<DWORD>();
  byFlag = ar.Load<BYTE>();
  dwValue3 = ar.Load<DWORD>();
  dwValue4 = ar.Load<DWORD>();
  u64Value = ar.Load<ULONGLONG>();
  return Done(ar);
}

void SUseItem_Add::Clear() { memset(szText, 0, sizeof(szText)); }

void SUseItem::Clear() {
  sItem.Clear();
  sAdd.Clear();
}

void SGiveItem::Clear() {
  sItem.Clear();
  dwOtherUserID = 0xFFFFFFFFu;
}

void SGiveItemToAll::Clear() {
  sItem.Clear();
  dwValue1 = dwValue2 = 0xFFFFFFFFu;
}

void SBuyItem::Clear() {
  dwItemID = 0xFFFFFFFFu;
  dwValue[0] = dwValue[1] = dwValue[2] = 0;
}

void SHaveItem::Clear() {
  for (int i = 0; i < kMaxItems; ++i) {
    dwItemID[i] = 0xFFFFFFFFu;
    dwCount[i] = 0;
    u64Value[i] = 0;
  }
}

void SLevelCodeData::Clear() {
  dwLevelID = 0xFFFFFFFFu;
  memset(szTitle, 0, sizeof(szTitle));
  nScore = 0;
  nValue = 0;
  fRate = 1.0f;
  byFlag = 1;
}

int SLevelCodeData::Serialize(COrvArchive& ar) {
  if (ar.IsStoring()) {
    // Only 42 bytes travel: the id, the 30-byte title and two ints. fRate and byFlag keep their
    // values in both directions.
    ar << dwLevelID;
    StoreText(ar, szTitle);
    ar << nScore << nValue;
    return 1;
  }
  dwLevelID = ar.Load<DWORD>();
  LoadText(ar, szTitle);
  nScore = ar.Load<int>();
  nValue = ar.Load<int>();
  return Done(ar);
}

void SLoginSaveData::Clear() {
  // The first value starts at 1 and the other five at 0.
  nValue[0] = 1;
  for (int i = 1; i < 6; ++i) nValue[i] = 0;
}

void SLoginSaveData::ToString(char* text, int size) const {
  // snprintf cuts the text to size - 1 bytes and always terminates it.
  if (text == nullptr || size < 1) return;
  snprintf(text, static_cast<size_t>(size), "%d,%d,%d,%d,%d,%d", nValue[0], nValue[1], nValue[2], nValue[3],
           nValue[4], nValue[5]);
}

void SLoginSaveData::ToData(const char* text) {
  if (text == nullptr) return;
  int v[6];
  // The current values are copied in first because sscanf stops at the first field that does not
  // parse; that field and the ones after it keep their values.
  for (int i = 0; i < 6; ++i) v[i] = nValue[i];
  sscanf(text, "%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  for (int i = 0; i < 6; ++i) nValue[i] = v[i];
}

// ---------------------------------------------------------------------------
// Records kept for the servers

void SChangeBlyCoinData::Clear() {
  // Zeroes the texts and numbers, then sets the non-zero defaults.
  memset(static_cast<void*>(this), 0, sizeof(*this));
  wValue = 0xFFFF;
  byKind = 2;
  dwUserID = 0xFFFFFFFFu;
}

void SChangePointData::Clear() {
  memset(static_cast<void*>(this), 0, sizeof(*this));
  wValue = 0xFFFF;
  byKind = 2;
  dwUserID = 0xFFFFFFFFu;
}

void SUserOnlineData::Clear() {
  memset(static_cast<void*>(this), 0, sizeof(*this));
  dwUserID = 0xFFFFFFFFu;
}

void SServerCharacterData::Clear() {
  dwValue1 = 0xFFFFFFFFu;
  dwValue2 = 0xFFFFFFFFu;
  byValue1 = 0;
  sUser.Clear();
  wRoomID = 0xFFFF;
  wValue = 0xFFFF;
  wTable = 0;
  wSeat = 0;
  byValue2 = 0;
  byValue3 = 0;
  byLoginMode = 2;
  byValue4 = 0;
  byValue5 = 1;
  u64MacAddr = 0;
  byIntroType = 0;
  dwIntroID = 0xFFFFFFFFu;
  byValue6 = 0;
  memset(szTablePsw, 0, sizeof(szTablePsw));
  dwFan = 0;
}

// ---------------------------------------------------------------------------
// Archive records

void SSToCRoomTreeData::Clear() {
  // Zeroed first, so every field not set below starts at 0, the server-side values included. Only
  // the third element of dwServerValue6 starts at 0xFFFFFFFF.
  memset(static_cast<void*>(this), 0, sizeof(*this));
  byKind = 1;
  fRate = 1.0f;
  wGameID = 0xFFFF;
  sVersion.Clear();
  dwGameNumber = 0xFFFFFFFFu;
  nServerValue4 = INT_MIN;
  dwServerValue6[2] = 0xFFFFFFFFu;
}

int SSToCRoomTreeData::Serialize(COrvArchive& ar) {
  // The kind and node id always travel first, before the kind is checked.
  const bool storing = ar.IsStoring();
  if (storing) {
    ar << byKind << wNodeID;
  } else {
    byKind = ar.Load<BYTE>();
    wNodeID = ar.Load<WORD>();
  }
  // Kind 2 carries only the player count; the tree fields keep their values.
  if (byKind == 2) {
    if (storing) {
      ar << dwPlayers;
      return 1;
    }
    dwPlayers = ar.Load<DWORD>();
    return Done(ar);
  }
  // Any other kind returns 0 after the three leading bytes, and nothing more is read or written.
  if (byKind != 1) return 0;

  if (storing) {
    ar << byNodeType << wParentID << wDepth;
    StoreText(ar, szName);
    ar << dwGameNumber << byValue1 << byValue2 << wValue << byLoginMode << byAutoSeat << byLaunchValue;
  } else {
    byNodeType = ar.Load<BYTE>();
    wParentID = ar.Load<WORD>();
    wDepth = ar.Load<WORD>();
    LoadText(ar, szName);
    dwGameNumber = ar.Load<DWORD>();
    byValue1 = ar.Load<BYTE>();
    byValue2 = ar.Load<BYTE>();
    wValue = ar.Load<WORD>();
    byLoginMode = ar.Load<BYTE>();
    byAutoSeat = ar.Load<BYTE>();
    byLaunchValue = ar.Load<BYTE>();
  }
  // A node type above 4 returns 0 after the common fields. Type 0 carries nothing more, type 1
  // carries its text, and types 2 to 4 carry the server address, version, counts and program name.
  if (byNodeType > 4) return 0;
  if (byNodeType == 1) {
    if (storing) {
      StoreText(ar, szText);
    } else {
      LoadText(ar, szText);
    }
  } else if (byNodeType != 0) {
    if (storing) {
      ar << wGameID << dwServerIP << wServerPort;
      Block(ar, &sVersion, sizeof(sVersion));
      ar << dwPlayers << dwCapacity;
      StoreText(ar, szGameName);
    } else {
      wGameID = ar.Load<WORD>();
      dwServerIP = ar.Load<DWORD>();
      wServerPort = ar.Load<WORD>();
      Block(ar, &sVersion, sizeof(sVersion));
      dwPlayers = ar.Load<DWORD>();
      dwCapacity = ar.Load<DWORD>();
      LoadText(ar, szGameName);
    }
  }
  return storing ? 1 : Done(ar);
}

void SSToCTableStateData::Clear() {
  wTableID = 0;
  bySeatCount = 0;
  byPlayerCount = 0;
  // Every seat starts empty with 0xFFFFFFFF, and the score range starts as the whole int range.
  for (int i = 0; i < kMaxSeats; ++i) dwUserID[i] = 0xFFFFFFFFu;
  byValue = 0;
  memset(byFan, 0, sizeof(byFan));
  byNegative = 0;
  nMinScore = INT_MIN;
  nMaxScore = INT_MAX;
  byHasPsw = 0;
  memset(szPsw, 0, sizeof(szPsw));
}

int SSToCTableStateData::Serialize(COrvArchive& ar) {
  if (ar.IsStoring()) {
    // The count is cut to 8 so the loop never runs past dwUserID, and the reader then loops over
    // the same count that was written.
    const BYTE seats = static_cast<BYTE>(GetSeatCount());
    ar << wTableID << seats << byPlayerCount;
    for (int i = 0; i < seats; ++i) ar << dwUserID[i];
    ar << byValue << byNegative;
    ar.Write(byFan, sizeof(byFan));
    ar << nMinScore << nMaxScore << byHasPsw;
    if (byHasPsw != 0) StoreText(ar, szPsw);
    return 1;
  }
  wTableID = ar.Load<WORD>();
  const BYTE seats = ar.Load<BYTE>();
  byPlayerCount = ar.Load<BYTE>();
  // Seats beyond the array are read and dropped; the count is cut to it.
  for (int i = 0; i < seats && !ar.IsShort(); ++i) {
    const DWORD id = ar.Load<DWORD>();
    if (i < kMaxSeats) dwUserID[i] = id;
  }
  bySeatCount = seats > kMaxSeats ? static_cast<BYTE>(kMaxSeats) : seats;
  byValue = ar.Load<BYTE>();
  byNegative = ar.Load<BYTE>();
  ar.Read(byFan, sizeof(byFan));
  nMinScore = ar.Load<int>();
  nMaxScore = ar.Load<int>();
  byHasPsw = ar.Load<BYTE>();
  // The password travels only when the flag is non-zero; otherwise szPsw keeps its value.
  if (byHasPsw != 0) LoadText(ar, szPsw);
  return Done(ar);
}

void SSToCUserStateData::Clear() {
  byChangeType = 0;
  sUser.Clear();
  byUserState = 1;
  wPosition = 0xFFFF;
  wTable = 0xFFFF;
  wSeat = 0xFFFF;
  byValue = 0;
}

int SSToCUserStateData::Serialize(COrvArchive& ar) {
  const bool storing = ar.IsStoring();
  if (storing) {
    ar << byChangeType << sUser.dwUserID;
  } else {
    byChangeType = ar.Load<BYTE>();
    sUser.dwUserID = ar.Load<DWORD>();
  }
  // A type above 4 returns 0 after the type and user id.
  if (byChangeType > 4) return 0;

  // Place, state and statistics, each as the change types send them.
  auto place = [&] {
    if (storing) {
      ar << byUserState << wTable << wSeat << byValue << wPosition;
    } else {
      byUserState = ar.Load<BYTE>();
      wTable = ar.Load<WORD>();
      wSeat = ar.Load<WORD>();
      byValue = ar.Load<BYTE>();
      wPosition = ar.Load<WORD>();
    }
  };
  // Sends the net speed, then both statistics blocks as their raw 28 bytes each, then dwValue.
  auto statistics = [&] {
    if (storing) {
      ar << sUser.wNetSpeed;
    } else {
      sUser.wNetSpeed = ar.Load<WORD>();
    }
    Block(ar, &sUser.sPointA, sizeof(sUser.sPointA));
    Block(ar, &sUser.sPointB, sizeof(sUser.sPointB));
    if (storing) {
      ar << sUser.dwValue;
    } else {
      sUser.dwValue = ar.Load<DWORD>();
    }
  };

  // The order of these groups is the wire format. Types 0 and 1 send the profile, statistics,
  // byFlag[3], the place, then byFlag[0] and byFlag[1]. Type 2 sends the place, type 3 sends the
  // place then statistics, and type 4 sends statistics only.
  switch (byChangeType) {
    case 0:
    case 1:
      if (storing) {
        StoreText(ar, sUser.szNickName);
        ar << sUser.nFaceID << sUser.dwOnlineTime << sUser.nExp;
      } else {
        LoadText(ar, sUser.szNickName);
        sUser.nFaceID = ar.Load<int>();
        sUser.dwOnlineTime = ar.Load<DWORD>();
        sUser.nExp = ar.Load<int>();
      }
      statistics();
      if (storing) {
        ar << sUser.byFlag[3];
      } else {
        sUser.byFlag[3] = ar.Load<BYTE>();
      }
      place();
      if (storing) {
        ar << sUser.byFlag[0] << sUser.byFlag[1];
      } else {
        sUser.byFlag[0] = ar.Load<BYTE>();
        sUser.byFlag[1] = ar.Load<BYTE>();
      }
      break;
    case 2:
      place();
      break;
    case 3:
      place();
      statistics();
      break;
    case 4:
      statistics();
      break;
  }
  return storing ? 1 : Done(ar);
}
