// The room's side of the props (道具): the props it lists for its props bar
// with their counts, the checks before a prop is used, and what the room
// shows once a prop was used. The bar, the inventory (UserDataMng.h) and
// the broadcast dialogs are the room's to wire; what the logic needs of
// them is IRoomPropsUi.
//
// The props the room lists come from "Skin_Item.ini" in the skin folder:
// [Total] ItemNum, and [Item<i>] ItemID for i from 0. Count changes for an
// id the room does not list tell the bar -1.
#pragma once

#include <deque>
#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "base/WinIniFile.h"
#include "lobby/link/GameLaunch.h"
#include "lobby/skin/FileBounds.h"
#include "platform/core/core.h"

// Texts of prop use.
extern const char kItemGameRunningText[];     // "请先退出游戏！"
extern const char kItemErrorCaption[];        // "错误"
extern const char kItemUseCaption[];          // "使用道具"
extern const char kHuiTianNotNeededText[];    // "您的分数不需要清零"
extern const char kHuiTianAskText[];          // "回天符可以使您的收费区分数变零.你要使用回天符吗？"
extern const char kHuiTianFreeAreaText[];     // "免费区的分数不可以清零"
extern const char kQianLiAskText[];           // "千里传音可以让房间内的玩家听到您的声音.你要使用千里传音吗？"
extern const char kHuiTianDoneText[];         // "清零成功"
extern const char kHuiTianDoneCaption[];      // "成功"

// One prop the room lists.
struct RoomItem {
  DWORD dwItemID = 0xFFFFFFFFu;
  CString strName;
  DWORD dwValue = 0;  // the item's first value after its flag
  int nCount = 0;
  BYTE byFlag = 255;
};

// Reads a props list file: the ids of [Item0] ItemID, [Item1] ItemID...
// (0 for an entry without one), as many as [Total] ItemNum says. False,
// logged, with `ids` emptied, when the count is missing or outside 0 to
// CRoomProps::kMaxItems: the list is refused, never looped over, and the
// room goes on without props.
bool ReadRoomItemIds(const CWinIniFile& ini, std::vector<DWORD>* ids);

// The props bar and the broadcast dialogs.
class IRoomPropsUi {
 public:
  virtual ~IRoomPropsUi() = default;
  // The bar shows `count` for the prop (-1: the room does not list it).
  virtual void SetPropBarCount(DWORD itemID, int count) = 0;
  // Runs the broadcast input dialog modally; it calls UseRoomItem with the
  // text when confirmed.
  virtual void RunBroadcastInput() = 0;
  // The broadcast popup starts taking texts off the queue.
  virtual void StartBroadcastPolling() = 0;
  // The room's window, which owns the props' boxes; NULL without one.
  virtual HWND GetBoxOwner() const = 0;
};

class CRoomProps {
 public:
  // The most props the list file may name.
  static constexpr int kMaxItems = kMaxFileEntries;

  CRoomProps(CGameLaunch* game, IRoomPropsUi* ui);

  // Reads "Skin_Item.ini" (the old list is dropped): the number of props,
  // or -1 when the file cannot be read or names no count.
  int LoadItemList(const CString& skinFolder);
  int LoadItemList(const CWinIniFile& ini);
  const std::vector<RoomItem>& GetItems() const { return m_Items; }
  // The props list (1012): every entry of the item's id takes its count,
  // flag, first value after the flag and name; whether the room lists it.
  bool UpdateRoomItem(const SBaseItem& item);

  // Before a prop is used: 1 to go on, 0 to stop (with its box). While a
  // game runs, "请先退出游戏！"; 回天符 (1007) needs a negative score in the
  // paid area (login mode 2) and the player's yes; 千里传音 (1008) the
  // player's yes.
  int ConfirmItemUse(DWORD itemID, BYTE loginMode, const SSToCUserData& self);
  // After ConfirmItemUse: 1008 opens the broadcast input; any other prop
  // is used (unless a game runs).
  void StartItemUse(DWORD itemID);
  // Uses a prop with its text (the broadcast input's): 1 when the request
  // was sent.
  int UseRoomItem(DWORD itemID, const char* text = nullptr);

  // Count changes: the count the bar now shows, -1 for a prop not listed.
  int DecreaseItemCount(DWORD itemID, int count);
  int IncreaseItemCount(DWORD itemID, int count);
  int ItemGiven(DWORD itemID) { return DecreaseItemCount(itemID, 1); }
  int ItemReceived(DWORD itemID) { return IncreaseItemCount(itemID, 1); }

  // A prop was used: 1007 shows "清零成功"; 1008 queues the broadcast line.
  void OnPropMessage(DWORD itemID, const CString& text);
  // The broadcast lines waiting for the popup, oldest first.
  std::deque<CString>& GetBroadcastQueue() { return m_Broadcasts; }

 private:
  int ChangeCount(DWORD itemID, int delta);

  CGameLaunch* m_pGame;
  IRoomPropsUi* m_pUi;
  std::vector<RoomItem> m_Items;
  std::deque<CString> m_Broadcasts;
};
