// The room's player list: columns and texts, rows and their records, the
// pinned user, sorting and the wheel.
//
// [SECTION] Columns, texts and the comparison
// [SECTION] Rows
// [SECTION] Sorting and messages
#include "lobby/skin/PlayerListCtrl.h"

#include <algorithm>
#include <cstring>
#include <utility>

const char kPlayerDefaultLevel[] = "学徒";

namespace {

struct SColumn {
  const char* heading;
  int width;
};
const SColumn kColumns[kPlayerColumnCount] = {
    {"", 18},     {"ID", 60},   {"昵称", 80}, {"功力", 60}, {"功夫", 80}, {"网速", 60},       {"胜率", 60},
    {"断线率", 60}, {"赢", 60}, {"输", 60},   {"和", 60},   {"状态", 60}, {"在线时间", 100},
};

template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Columns, texts and the comparison
// ---------------------------------------------------------------------------

CString GetPlayerColumnName(int column) {
  if (column < 0 || column >= kPlayerColumnCount) return CString("错误列");
  return CString(kColumns[column].heading);
}

CString GetPlayerStatusText(BYTE state, BYTE seated) {
  switch (state) {
    case 4: return CString(seated == 1 ? "坐下" : "旁观");
    case 5: return CString("同意游戏");
    case 6: return CString("正在游戏");
    default: return CString();
  }
}

const SUserPointData& GetPlayerPoints(const SPlayerListRow& row, BYTE loginMode) {
  return loginMode == 2 ? row.sUser.sPointA : row.sUser.sPointB;
}

int ComparePlayers(int column, BOOL ascending, DWORD pinnedUser, const SPlayerListRow* a, const SPlayerListRow* b,
                   BYTE loginMode) {
  if (a == nullptr || b == nullptr) return 0;
  // The pinned player stays on top in both directions; compared with
  // himself he is equal, as every row is.
  const bool aPinned = a->sUser.dwUserID == pinnedUser, bPinned = b->sUser.dwUserID == pinnedUser;
  if (aPinned && bPinned) return 0;
  if (aPinned) return -1;
  if (bPinned) return 1;
  if (!ascending) std::swap(a, b);
  const SUserPointData& pa = GetPlayerPoints(*a, loginMode);
  const SUserPointData& pb = GetPlayerPoints(*b, loginMode);
  // Every key is compared, never subtracted, so large values cannot wrap.
  switch (column) {
    case 0: return Order(a->sUser.nFaceID, b->sUser.nFaceID);
    case 1: return Order(a->sUser.dwUserID, b->sUser.dwUserID);
    case 2: {
      // Bounded by the field: the same answer as comparing the fields'
      // texts, without copying them for every pair.
      const int c = std::strncmp(a->sUser.szNickName, b->sUser.szNickName, sizeof a->sUser.szNickName);
      return Order(c, 0);
    }
    case 3:
    case 4: {
      // The difference truncated toward zero: scores less than 1 apart
      // are equal.
      const double d = pa.dScore - pb.dScore;
      return d >= 1.0 ? 1 : (d <= -1.0 ? -1 : 0);
    }
    case 5: return Order(a->sUser.wNetSpeed, b->sUser.wNetSpeed);
    case 6: return Order(pa.GetWinRate(), pb.GetWinRate());
    case 7: return Order(pa.GetBreakRate(), pb.GetBreakRate());
    case 8: return Order(pa.nWinCount, pb.nWinCount);
    case 9: return Order(pa.nLoseCount, pb.nLoseCount);
    case 10: return Order(pa.nDrawCount, pb.nDrawCount);
    case 11: return Order(a->byState, b->byState);
    case 12: return Order(a->sUser.dwOnlineTime, b->sUser.dwOnlineTime);
    default: return 0;
  }
}

CString CPlayerListCtrl::GetPlayerCellText(const SPlayerListRow& row, int column) const {
  const SUserPointData& p = GetPlayerPoints(row, m_byLoginMode);
  CString text;
  switch (column) {
    case 1: text.Format("%d", static_cast<int>(row.sUser.dwUserID)); break;
    case 2: text = ORV_FieldText(row.sUser.szNickName); break;
    case 3: text.Format("%.1f", p.dScore); break;
    case 4: text = m_fnLevelName ? m_fnLevelName(p.dScore) : CString(kPlayerDefaultLevel); break;
    case 5: text.Format("%d", static_cast<int>(row.sUser.wNetSpeed)); break;
    case 6: text.Format("%d%%", p.GetWinRate()); break;
    case 7: text.Format("%d%%", p.GetBreakRate()); break;
    case 8: text.Format("%d", p.nWinCount); break;
    case 9: text.Format("%d", p.nLoseCount); break;
    case 10: text.Format("%d", p.nDrawCount); break;
    case 11: text = GetPlayerStatusText(row.byState, row.bySeated); break;
    case 12:
      text.Format("%d天%d小时", static_cast<int>(row.sUser.dwOnlineTime / 86400),
                  static_cast<int>(row.sUser.dwOnlineTime % 86400 / 3600));
      break;
    default: break;
  }
  return text;
}

// ---------------------------------------------------------------------------
// [SECTION] Rows
// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPlayerListCtrl, CListCtrlEx)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, &CPlayerListCtrl::OnColumnClick)
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CPlayerListCtrl::CPlayerListCtrl()
    : m_nSortCol(-1),
      m_bSortAsc(TRUE),
      m_dwPinnedUser(kNoPinnedUser),
      m_byLoginMode(2),
      m_nFaceCount(0),
      m_hWheelTarget(nullptr) {}

CPlayerListCtrl::~CPlayerListCtrl() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) RemoveAllPlayers();
  FreeRows();
}

void CPlayerListCtrl::SetFaceCount(int faceCount) {
  m_nFaceCount = faceCount;
  if (m_hWnd != nullptr) {
    RebuildFaceList();
    Invalidate(FALSE);
  }
}

int CPlayerListCtrl::FaceOf(const SPlayerListRow& record) const {
  const int face = record.sUser.nFaceID;
  // The index comes from the server: one past the face settings' count
  // wraps round to a face they have; a negative one has no face.
  if (m_nFaceCount <= 0 || face < 0) return -1;
  return face % m_nFaceCount;
}

void CPlayerListCtrl::TakeHeader() {
  if (m_HeaderCtrl.m_hWnd != nullptr || m_hWnd == nullptr) return;
  const auto header = reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0));
  if (header != nullptr) m_HeaderCtrl.SubclassWindow(header);
}

void CPlayerListCtrl::PreSubclassWindow() {
  CListCtrlEx::PreSubclassWindow();
  TakeHeader();  // a list made from a dialog table has its header already
}

int CPlayerListCtrl::OnCreate(LPCREATESTRUCT cs) {
  const int result = CListCtrlEx::OnCreate(cs);
  TakeHeader();
  return result;
}

int CPlayerListCtrl::InsertColumns() {
  for (int c = 0; c < kPlayerColumnCount; ++c) InsertColumn(c, kColumns[c].heading, LVCFMT_LEFT, kColumns[c].width);
  return 1;
}

int CPlayerListCtrl::FindPlayerRow(DWORD userID) const {
  const auto it = m_RowByUser.find(userID);
  return it == m_RowByUser.end() ? -1 : it->second->row;
}

const SPlayerListRow* CPlayerListCtrl::GetRowRecord(int row) const {
  return reinterpret_cast<const SPlayerListRow*>(GetItemData(row));
}

void CPlayerListCtrl::SetCells(int row, const SPlayerListRow& record) {
  for (int c = 1; c < kPlayerColumnCount; ++c) SetItemText(row, c, GetPlayerCellText(record, c));
}

void CPlayerListCtrl::RenumberFrom(int from) {
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < m_Rows.size(); ++i) {
    m_Rows[i]->row = static_cast<int>(i);
    m_FaceList[i].nRow = static_cast<int>(i);
  }
}

void CPlayerListCtrl::RebuildFaceList() {
  m_FaceList.clear();
  m_FaceList.reserve(m_Rows.size());
  for (const SRowSlot* slot : m_Rows) m_FaceList.push_back(SFaceEntry{slot->record.sUser.dwUserID, slot->row, FaceOf(slot->record)});
}

int CPlayerListCtrl::AddOrUpdatePlayer(const SPlayerListRow& record, BOOL pin) {
  if (m_hWnd == nullptr) return 0;
  const DWORD id = record.sUser.dwUserID;
  if (pin) m_dwPinnedUser = id;
  const int existing = FindPlayerRow(id);
  if (existing >= 0) return UpdatePlayer(record, existing);
  const int count = static_cast<int>(m_Rows.size());
  int at = count;
  if (pin) {
    at = 0;
  } else if (m_nSortCol >= 0) {
    // The first row the new one does not come after: rows updated since
    // the last sort may stand out of order, so no halving search.
    for (int row = 0; row < count; ++row) {
      if (ComparePlayers(m_nSortCol, m_bSortAsc, m_dwPinnedUser, &record, &m_Rows[static_cast<size_t>(row)]->record,
                         m_byLoginMode) <= 0) {
        at = row;
        break;
      }
    }
  }
  auto* slot = new SRowSlot{record, at};
  const int row = InsertItem(LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE, at, "", 0, 0, FaceOf(record),
                             reinterpret_cast<LPARAM>(&slot->record));
  if (row < 0 || row > count) {
    if (row >= 0) DeleteItem(row);
    delete slot;
    return 0;
  }
  slot->row = row;
  m_Rows.insert(m_Rows.begin() + row, slot);
  m_FaceList.insert(m_FaceList.begin() + row, SFaceEntry{id, row, FaceOf(record)});
  m_RowByUser[id] = slot;
  RenumberFrom(row + 1);
  SetCells(row, slot->record);
  return 1;
}

int CPlayerListCtrl::UpdatePlayer(const SPlayerListRow& record, int row) {
  if (m_hWnd == nullptr) return 0;
  if (row < 0 || row >= static_cast<int>(m_Rows.size())) row = FindPlayerRow(record.sUser.dwUserID);
  if (row < 0) return 0;
  SRowSlot* slot = m_Rows[static_cast<size_t>(row)];
  // A row given by number may hold another user: his entry by user id
  // moves with the record.
  const DWORD was = slot->record.sUser.dwUserID, now = record.sUser.dwUserID;
  if (was != now) {
    const auto other = m_RowByUser.find(now);
    if (other != m_RowByUser.end() && other->second != slot) return 0;
    m_RowByUser.erase(was);
    m_RowByUser[now] = slot;
  }
  slot->record = record;
  m_FaceList[static_cast<size_t>(row)] = SFaceEntry{now, row, FaceOf(record)};
  SetCells(row, record);
  CRect cell;
  if (GetSubItemRect(row, 0, LVIR_BOUNDS, cell)) InvalidateRect(&cell, FALSE);
  return 1;
}

int CPlayerListCtrl::RemovePlayer(DWORD userID) {
  const int row = FindPlayerRow(userID);
  if (row < 0) return 0;
  SRowSlot* slot = m_Rows[static_cast<size_t>(row)];
  if (m_hWnd != nullptr) {
    SetItemData(row, 0);
    DeleteItem(row);
  }
  m_RowByUser.erase(userID);
  m_Rows.erase(m_Rows.begin() + row);
  m_FaceList.erase(m_FaceList.begin() + row);
  RenumberFrom(row);
  delete slot;
  return 1;
}

void CPlayerListCtrl::FreeRows() {
  for (SRowSlot* slot : m_Rows) delete slot;
  m_Rows.clear();
  m_RowByUser.clear();
  m_FaceList.clear();
}

void CPlayerListCtrl::RemoveAllPlayers() {
  if (m_hWnd != nullptr) {
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row) SetItemData(row, 0);
    DeleteAllItems();
  }
  FreeRows();
}

// ---------------------------------------------------------------------------
// [SECTION] Sorting and messages
// ---------------------------------------------------------------------------

int CPlayerListCtrl::ComparePlayersCallback(LPARAM a, LPARAM b, LPARAM list) {
  const auto* self = reinterpret_cast<const CPlayerListCtrl*>(list);
  if (self == nullptr) return 0;
  return ComparePlayers(self->m_nSortCol, self->m_bSortAsc, self->m_dwPinnedUser,
                        reinterpret_cast<const SPlayerListRow*>(a), reinterpret_cast<const SPlayerListRow*>(b),
                        self->m_byLoginMode);
}

void CPlayerListCtrl::SortAgain() {
  if (m_hWnd == nullptr) return;
  // The list's sort only looks at the sign of each answer and takes every
  // row once, so even answers that contradict each other (scores that are
  // "equal" to their neighbours but not to each other) leave every row in
  // the list.
  SortItems(&CPlayerListCtrl::ComparePlayersCallback, reinterpret_cast<DWORD_PTR>(this));
  // Once per sort, the rows take their new places from the list.
  const int count = GetItemCount();
  if (count == static_cast<int>(m_Rows.size())) {
    for (int row = 0; row < count; ++row) {
      auto* slot = reinterpret_cast<SRowSlot*>(GetItemData(row));
      if (slot == nullptr) continue;
      slot->row = row;
      m_Rows[static_cast<size_t>(row)] = slot;
    }
  }
  RebuildFaceList();
}

void CPlayerListCtrl::SortByColumn(int column) {
  if (column == m_nSortCol) {
    m_bSortAsc = !m_bSortAsc;
  } else {
    m_nSortCol = column;
    m_bSortAsc = TRUE;
  }
  if (m_HeaderCtrl.m_hWnd != nullptr) m_HeaderCtrl.SetSortArrow(m_nSortCol, m_bSortAsc);
  SortAgain();
}

void CPlayerListCtrl::OnColumnClick(NMHDR* header, LRESULT* result) {
  const auto* nm = reinterpret_cast<const NMLISTVIEW*>(header);
  if (nm != nullptr) SortByColumn(nm->iSubItem);
  *result = 0;
}

BOOL CPlayerListCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // The wheel scrolls the room's tables, never the list.
  HWND target = m_hWheelTarget != nullptr ? m_hWheelTarget : ::GetAncestor(m_hWnd, GA_ROOT);
  if (target != nullptr && target != m_hWnd && ::IsWindow(target)) {
    ::SendMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), MAKELPARAM(point.x, point.y));
  }
  return TRUE;
}

void CPlayerListCtrl::OnDestroy() {
  RemoveAllPlayers();
  CListCtrlEx::OnDestroy();
}
