// The player's props (道具) as the lobby server reported them: at most one
// record per item id, in the order they arrived. The item list (1012)
// replaces it; used, given, received and bought props change counts
// (1013-1016). Counts are read as signed numbers: a count of 0 or less
// means none left.
//
// The lobby keeps one inventory for the whole run, whether or not a room
// is shown, so a prop message that arrives before the room exists is not
// lost: the room reads the inventory when it needs it.
#pragma once

#include <vector>

#include "base/OrvNetMsgStruct.h"

// Item id of the room-wide broadcast prop "千里传音".
constexpr DWORD ITEM_ID_QIANLI = 1008;
// Item id of the prop that clears a negative score "回天符".
constexpr DWORD ITEM_ID_HUITIAN = 1007;

class CUserDataMng {
 public:
  // An item id that is never stored.
  static constexpr DWORD kNoItem = 0xFFFFFFFFu;

  // The first one made becomes g_pUserDataMng.
  CUserDataMng();
  ~CUserDataMng();
  CUserDataMng(const CUserDataMng&) = delete;
  CUserDataMng& operator=(const CUserDataMng&) = delete;

  SBaseItem* FindItem(DWORD itemID);
  // Overwrites the record of the same id whole: 1, or 0 when there is none.
  int UpdateItem(const SBaseItem& item);
  void ClearItems();
  // Overwrites the record of the same id or appends a copy: 1; 0 for id -1.
  int AddItem(const SBaseItem& item);
  // One fewer: 1 when the record exists with a count above 0, else 0.
  int DecreaseItem(DWORD itemID);
  // One more, or a new record of count 1: 1; 0 for id -1.
  int ReceiveItem(SBaseItem item);
  // `count` more, or a new record of that count: 1; 0 for id -1.
  int AddItemCount(SBaseItem item, DWORD count);
  // Asks the lobby server to use a prop (4008 with an SUseItem): 1 when
  // sent; 0 for id -1, a prop the player lacks or has none left of. The
  // broadcast prop carries `text` (the room's broadcast text, at most 99
  // bytes). The count changes when the server answers (1013).
  int UseItem(DWORD itemID, const char* text = nullptr);

  const std::vector<SBaseItem>& GetItems() const { return m_Items; }

 private:
  std::vector<SBaseItem> m_Items;
};

// The lobby's inventory.
extern CUserDataMng* g_pUserDataMng;
