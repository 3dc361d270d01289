/*
 * Keeps the room's list of props and their counts, checks whether a prop may be used, and reacts
 * when the server reports a prop as used. LoadItemList builds entries that hold only ids from the
 * list file. UpdateRoomItem then fills them from server records, and ChangeCount adjusts their
 * counts and reports each change to the bar through IRoomPropsUi. Use goes in order:
 * ConfirmItemUse, then StartItemUse, then either UseRoomItem directly or the broadcast input
 * calling it. Broadcast lines from OnPropMessage wait in a queue that the popup drains.
 */
#include "lobby/room/RoomProps.h"

#include "base/ErrorLogSystem.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/UserDataMng.h"
#include "lobby/room/SeatRules.h"

const char kItemGameRunningText[] = "请先退出游戏！";
const char kItemErrorCaption[] = "错误";
const char kItemUseCaption[] = "使用道具";
const char kHuiTianNotNeededText[] = "您的分数不需要清零";
const char kHuiTianAskText[] = "回天符可以使您的收费区分数变零.你要使用回天符吗？";
const char kHuiTianFreeAreaText[] = "免费区的分数不可以清零";
const char kQianLiAskText[] = "千里传音可以让房间内的玩家听到您的声音.你要使用千里传音吗？";
const char kHuiTianDoneText[] = "清零成功";
const char kHuiTianDoneCaption[] = "成功";

namespace {

const char kRoomPropsSource[] = ".\\RoomDlg";

}  // namespace

// Whatever happens, `ids` starts empty, so a refused list leaves the caller with no ids. Each id
// is read separately, so a missing [Item<i>] gives 0 in that slot and the list keeps its length.
bool ReadRoomItemIds(const CWinIniFile& ini, std::vector<DWORD>* ids) {
  ids->clear();
  bool beyond = false;
  // -1 is the default for a missing key. The caller must tell it apart from a bounded count,
  // because the bounds start at 0.
  const int count = ini.LoadBoundedInt("Total", "ItemNum", -1, 0, CRoomProps::kMaxItems, &beyond, "道具列表");
  if (beyond) return false;  // the reader logged it
  if (count < 0) {
    OutputWarning(kLogWarning, kRoomPropsSource, __LINE__, "道具列表缺少[Total] ItemNum，不予采用：%s", ini.GetPath());
    return false;
  }
  for (int i = 0; i < count; ++i) {
    char section[32];
    snprintf(section, sizeof section, "Item%d", i);
    ids->push_back(ini.LoadProfileDWord(section, "ItemID", 0));
  }
  return true;
}

// Later methods dereference both pointers without a null check, so the game and the UI must
// outlive this object.
CRoomProps::CRoomProps(CGameLaunch* game, IRoomPropsUi* ui) : m_pGame(game), m_pUi(ui) {}

// The folder is joined to the file name as it stands, so it must end in a separator:
// "skins\\Blue\\" gives "skins\\Blue\\Skin_Item.ini". The list is cleared first, so an unreadable
// file leaves no props.
int CRoomProps::LoadItemList(const CString& skinFolder) {
  m_Items.clear();
  CWinIniFile ini;
  if (FAILED(ini.Init(skinFolder + "Skin_Item.ini", 1))) {
    OutputWarning(kLogWarning, kRoomPropsSource, __LINE__, "无法读取道具列表：%sSkin_Item.ini", skinFolder.GetString());
    return -1;
  }
  return LoadItemList(ini);
}

int CRoomProps::LoadItemList(const CWinIniFile& ini) {
  // Each new entry keeps its defaults (count 0, flag 255, empty name) until UpdateRoomItem fills
  // it from the server.
  m_Items.clear();
  std::vector<DWORD> ids;
  if (!ReadRoomItemIds(ini, &ids)) return -1;
  for (DWORD id : ids) {
    RoomItem item;
    item.dwItemID = id;
    m_Items.push_back(item);
  }
  return static_cast<int>(m_Items.size());
}

// This walks the whole list without stopping, so every entry that repeats the id gets the same
// values.
bool CRoomProps::UpdateRoomItem(const SBaseItem& item) {
  bool listed = false;
  for (RoomItem& entry : m_Items) {
    if (entry.dwItemID != item.dwItemID) continue;
    entry.nCount = static_cast<int>(item.dwCount);
    entry.byFlag = item.byFlag;
    entry.dwValue = item.dwValue3;
    entry.strName = ORV_FieldText(item.szName);
    listed = true;
  }
  return listed;
}

// The running-game check comes before the per-item rules, so even an ask-only prop is refused
// while a game runs. Ids with no rule of their own pass with 1 and no box.
int CRoomProps::ConfirmItemUse(DWORD itemID, BYTE loginMode, const SSToCUserData& self) {
  if (m_pGame->IsGameRunning()) {
    ShowMessageBox(m_pUi->GetBoxOwner(), kItemGameRunningText, "", LOBBY_MB_OK);
    return 0;
  }
  if (itemID == ITEM_ID_HUITIAN) {
    if (loginMode != 2) {
      ShowMessageBox(m_pUi->GetBoxOwner(), kHuiTianFreeAreaText, kItemErrorCaption, LOBBY_MB_OK);
      return 0;
    }
    // A score of 0 or above is refused. For example, -5 goes on to the question.
    if (GetOwnScore(self, loginMode) >= 0) {
      ShowMessageBox(m_pUi->GetBoxOwner(), kHuiTianNotNeededText, kItemErrorCaption, LOBBY_MB_OK);
      return 0;
    }
    return ShowMessageBox(m_pUi->GetBoxOwner(), kHuiTianAskText, kItemUseCaption, LOBBY_MB_YESNO) == IDYES ? 1 : 0;
  }
  if (itemID == ITEM_ID_QIANLI) {
    return ShowMessageBox(m_pUi->GetBoxOwner(), kQianLiAskText, kItemUseCaption, LOBBY_MB_YESNO) == IDYES ? 1 : 0;
  }
  return 1;
}

// Any id other than 千里传音 goes straight to UseRoomItem with no text.
void CRoomProps::StartItemUse(DWORD itemID) {
  if (itemID == ITEM_ID_QIANLI) {
    m_pUi->RunBroadcastInput();
    return;
  }
  UseRoomItem(itemID);
}

// The running-game check is repeated because the broadcast input calls this after its own modal
// dialog. Without an inventory manager, the result is 0.
int CRoomProps::UseRoomItem(DWORD itemID, const char* text) {
  if (m_pGame->IsGameRunning()) {
    ShowMessageBox(m_pUi->GetBoxOwner(), kItemGameRunningText, "", LOBBY_MB_OK);
    return 0;
  }
  return g_pUserDataMng != nullptr ? g_pUserDataMng->UseItem(itemID, text) : 0;
}

// Only the first entry with the id changes, because of the break. The bar is told the new count,
// or -1 when the id is not listed.
int CRoomProps::ChangeCount(DWORD itemID, int delta) {
  int shown = -1;
  for (RoomItem& entry : m_Items) {
    if (entry.dwItemID != itemID) continue;
    // Counts come from the server: wrap rather than overflow.
    entry.nCount = static_cast<int>(static_cast<unsigned>(entry.nCount) + static_cast<unsigned>(delta));
    shown = entry.nCount;
    break;
  }
  m_pUi->SetPropBarCount(itemID, shown);
  return shown;
}

int CRoomProps::DecreaseItemCount(DWORD itemID, int count) { return ChangeCount(itemID, -count); }

int CRoomProps::IncreaseItemCount(DWORD itemID, int count) { return ChangeCount(itemID, count); }

// Ids other than 1007 and 1008 are ignored. The line is queued before polling starts, so the popup
// finds it at once.
void CRoomProps::OnPropMessage(DWORD itemID, const CString& text) {
  if (itemID == ITEM_ID_HUITIAN) {
    ShowMessageBox(m_pUi->GetBoxOwner(), kHuiTianDoneText, kHuiTianDoneCaption, LOBBY_MB_OK);
  } else if (itemID == ITEM_ID_QIANLI) {
    m_Broadcasts.push_back(text);
    m_pUi->StartBroadcastPolling();
  }
}
