/*
 * Keeps the player's prop records in a vector with at most one entry per id, each found by linear
 * search. AddItem overwrites or appends, and the count methods change dwCount in place. UseItem
 * only asks the server, leaving the count to the server's answer. A static instance claims
 * g_pUserDataMng when it is constructed.
 */
#include "lobby/core/UserDataMng.h"

#include "base/ERString.h"
#include "lobby/core/CLyPlayer.h"

CUserDataMng* g_pUserDataMng = nullptr;

namespace {

// The lobby's one inventory, there from the start of the run.
CUserDataMng g_UserDataMng;

// Reads the unsigned count as signed, so counts from 0x80000000 upward count as none left.
int Count(const SBaseItem& item) { return static_cast<int>(item.dwCount); }

}  // namespace

CUserDataMng::CUserDataMng() {
  // Only the first instance claims the pointer; later ones stay unregistered.
  if (g_pUserDataMng == nullptr) g_pUserDataMng = this;
}

CUserDataMng::~CUserDataMng() {
  // Clears the pointer only while it still names this instance.
  if (g_pUserDataMng == this) g_pUserDataMng = nullptr;
}

SBaseItem* CUserDataMng::FindItem(DWORD itemID) {
  for (SBaseItem& item : m_Items)
    if (item.dwItemID == itemID) return &item;
  return nullptr;
}

int CUserDataMng::UpdateItem(const SBaseItem& item) {
  SBaseItem* found = FindItem(item.dwItemID);
  if (found == nullptr) return 0;
  *found = item;
  return 1;
}

void CUserDataMng::ClearItems() { m_Items.clear(); }

int CUserDataMng::AddItem(const SBaseItem& item) {
  if (item.dwItemID == kNoItem) return 0;
  // A known id is overwritten whole, count included: this replaces counts rather than adding to
  // them.
  if (UpdateItem(item) == 0) m_Items.push_back(item);
  return 1;
}

int CUserDataMng::DecreaseItem(DWORD itemID) {
  SBaseItem* found = FindItem(itemID);
  if (found == nullptr || Count(*found) <= 0) return 0;
  // Reached only with a positive count, so this method never takes a count below zero.
  found->dwCount -= 1;
  return 1;
}

int CUserDataMng::ReceiveItem(SBaseItem item) { return AddItemCount(item, 1); }

int CUserDataMng::AddItemCount(SBaseItem item, DWORD count) {
  if (item.dwItemID == kNoItem) return 0;
  // The copy's own count is discarded: a new record starts at `count`, and an existing one gains
  // it (2 plus 3 gives 5).
  item.dwCount = count;
  SBaseItem* found = FindItem(item.dwItemID);
  if (found != nullptr)
    found->dwCount += count;
  else
    m_Items.push_back(item);
  return 1;
}

int CUserDataMng::UseItem(DWORD itemID, const char* text) {
  if (itemID == kNoItem) return 0;
  const SBaseItem* found = FindItem(itemID);
  if (found == nullptr || Count(*found) <= 0) return 0;
  SUseItem use;
  use.Clear();
  use.sItem.dwItemID = itemID;
  // Only the broadcast prop carries text, cut to szText's size; every other field stays as Clear
  // left it.
  if (itemID == ITEM_ID_QIANLI && text != nullptr) ORV_SafeStrCpy(use.sAdd.szText, sizeof use.sAdd.szText, text);
  // 1 only when SendToServer returns non-zero.
  return SendToServer(CMD_USE_ITEM, ORV_SERVER_LOBBY, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &use,
                      sizeof use) != 0
             ? 1
             : 0;
}
