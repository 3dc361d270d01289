/*
 * Builds the result panel and keeps its picture controls pointed at pictures it owns. Build reads
 * the layout file through LoadParameters first, so the rectangles and pictures exist before
 * InitResult makes each row's mark and cells and before the final and game picture controls are
 * made. LoadParameters gives back the old pictures before making new ones, then repoints every
 * control through ShowPictures. ReleasePics detaches every control before giving the pictures
 * back, and it runs from Release and from the destructor.
 */
#include "gamesdk/CtrlResultWnd.h"

#include <algorithm>
#include <string>

#include "base/WinIniFile.h"
#include "gamesdk/CtrlPic.h"
#include "gamesdk/GameResTable.h"

namespace {

const char kIniName[] = "resultwnd.ini";
const BYTE kResultWndFrameType = 2;

// Sections of the layout file, by kind.
const BYTE kTextSection = 1;
const BYTE kCloseSection = 2;
const BYTE kMeSection = 3;
const BYTE kFinalSection = 4;
const BYTE kGameSection = 5;

// Result picture kinds.
const BYTE kMePicKind = 0;
const BYTE kGamePicKind = 1;
const BYTE kFirstFinalPicKind = 2;

// Every rectangle of the file comes in here, bounded to what a screen
// holds: the window adds its own corner to each.
CRect ReadRect(const CWinIniFile& ini, const CString& section, const std::string& key) {
  return ini.LoadScreenRect(section.GetString(), key.c_str(), CRect(0, 0, 0, 0));
}

// IndexKey(2) gives Rect[2]; the text section uses two indexes, as in Rect[1][3].
std::string IndexKey(int i) { return "Rect[" + std::to_string(i) + "]"; }

// A control that only shows a picture: it never takes the pointer and
// starts hidden.
void MakePictureCtrl(CControlBase& ctrl, DWORD id, CRect rect, CBaseWnd* father, COrvPic* pic) {
  if (!ctrl.Build(id, "", rect, father, WND_LAYER_3)) return;
  ctrl.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  ctrl.SetBgPicMode(1);
  ctrl.SetBgPic(pic, FALSE);
  ctrl.SetShowWindowType(1);
}

}  // namespace

CCtrlResultWnd::CCtrlResultWnd() = default;

CCtrlResultWnd::~CCtrlResultWnd() {
  for (SRow& row : m_Row) {
    row.pMe.reset();
    row.pCells.reset();
  }
  ReleasePics();
}

void CCtrlResultWnd::ReleasePics() {
  // Nothing may show a picture once it is given back.
  for (SRow& row : m_Row) {
    if (row.pMe) row.pMe->SetBgPic(static_cast<COrvPic*>(nullptr), FALSE);
  }
  m_FinalPic.SetBgPic(static_cast<COrvPic*>(nullptr), FALSE);
  m_GamePic[0].SetBgPic(static_cast<COrvPic*>(nullptr), FALSE);
  ReleaseCtrlPics(m_pMePic);
  ReleaseCtrlPics(m_pFinalPic);
  ReleaseCtrlPic(m_pGamePic);
}

void CCtrlResultWnd::ShowPictures() {
  for (int i = 0; i < kRows; ++i) {
    if (m_Row[i].pMe) m_Row[i].pMe->SetBgPic(m_pMePic[i], FALSE);
  }
  // The final control shows whichever picture OpenFinalPic last chose, so a reload keeps that
  // choice.
  m_FinalPic.SetBgPic(m_pFinalPic[m_nFinalKind], FALSE);
  m_GamePic[0].SetBgPic(m_pGamePic, FALSE);
}

BOOL CCtrlResultWnd::Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer) {
  SetHaveCloseBt2(FALSE);
  CRect rect(point.x, point.y, point.x + kWidth, point.y + kHeight);
  if (!CCtrlChildWnd::Build(id, rect, father, layer, kResultWndFrameType)) return 0;
  // Without a resource manager, the file is looked for as resultwnd.ini alone.
  const CString folder = CResMng::m_pResMng != nullptr ? CResMng::m_pResMng->GetResPathName() : CString("");
  LoadParameters((folder + kIniName).GetString());
  for (int row = 0; row < kRows; ++row) InitResult(row, kColumns);
  m_nFinalKind = 0;
  // Final picture 0 sits at rectangle 0; OpenFinalPic swaps the picture but never the rectangle.
  MakePictureCtrl(m_FinalPic, kFinalPicId, m_rcFinal[0], this, m_pFinalPic[0]);
  MakePictureCtrl(m_GamePic[0], kGamePicId, m_rcGamePic, this, m_pGamePic);
  SetShowWindowType(1);
  // The close button moves to the top-left corner of the file's close rectangle.
  m_btClose.MoveToXY(m_rcClose.TopLeft());
  return 1;
}

void CCtrlResultWnd::LoadParameters(const char* path) {
  CWinIniFile ini;
  // A failed read returns before anything is released, so the earlier rectangles and pictures
  // stay.
  if (static_cast<int32_t>(ini.Init(path, 1)) < 0) return;
  // Pictures already made are given back first; whatever showed them shows
  // the new ones below.
  ReleasePics();

  const CString text = GetResultWndIniSection(kTextSection);
  for (int i = 0; i < kRows; ++i) {
    for (int j = 0; j < kColumns; ++j) {
      m_rcText[i][j] = ReadRect(ini, text, "Rect[" + std::to_string(i) + "][" + std::to_string(j) + "]");
    }
  }
  const CString me = GetResultWndIniSection(kMeSection);
  for (int i = 0; i < kRows; ++i) {
    m_rcMe[i] = ReadRect(ini, me, IndexKey(i));
    // Every row's mark uses the same picture id, with a separate BuildCtrlPic call per row.
    m_pMePic[i] = BuildCtrlPic(GetResultPicID(kMePicKind));
  }
  const CString finalSection = GetResultWndIniSection(kFinalSection);
  for (int i = 0; i < kFinalPics; ++i) {
    m_rcFinal[i] = ReadRect(ini, finalSection, IndexKey(i));
    m_pFinalPic[i] = BuildCtrlPic(GetResultPicID(static_cast<BYTE>(kFirstFinalPicKind + i)));
  }
  m_rcGamePic = ReadRect(ini, GetResultWndIniSection(kGameSection), IndexKey(0));
  m_pGamePic = BuildCtrlPic(GetResultPicID(kGamePicKind));
  m_rcClose = ReadRect(ini, GetResultWndIniSection(kCloseSection), "Rect");
  ShowPictures();
}

void CCtrlResultWnd::InitResult(int row, int count) {
  if (!RowOk(row)) return;
  // Cells take the text rectangles of their row, five at most.
  count = std::clamp(count, 0, kColumns);
  SRow& r = m_Row[row];
  r.pMe = std::make_unique<CControlBase>();
  // Making a row again frees its old mark and cells first, through the unique pointers.
  r.pCells = std::make_unique<CControlBase[]>(static_cast<size_t>(count));
  r.nCount = count;

  // For row r with n cells, the mark's id is r(2n + 1) + 21 and the cells' ids are r(2n + 2) + 22
  // + i. With n = 5, row 1 gets mark 32 and cells 34 to 38, after row 0's 21 and 22 to 26.
  MakePictureCtrl(*r.pMe, static_cast<DWORD>(row * (2 * count + 1) + 21), m_rcMe[row], this, m_pMePic[row]);
  for (int i = 0; i < count; ++i) {
    CControlBase& cell = r.pCells[i];
    if (!cell.Build(static_cast<DWORD>(row * (2 * count + 2) + 22 + i), "", m_rcText[row][i], this, WND_LAYER_3)) {
      continue;
    }
    // Cells never take the pointer and start hidden; cell 0 gets the name colour.
    cell.ModifyAttr(0, WND_ATTR_MOUSE);
    cell.SetShowWindowType(1);
    cell.InitShowName(TRUE, i == 0 ? kNameColor : kCellColor, 0);
  }
}

CControlBase* CCtrlResultWnd::GetMark(int row) { return RowOk(row) ? m_Row[row].pMe.get() : nullptr; }

CControlBase* CCtrlResultWnd::GetCell(int row, int column) {
  if (!RowOk(row) || column < 0 || column >= m_Row[row].nCount) return nullptr;
  return &m_Row[row].pCells[column];
}

void CCtrlResultWnd::OpenResultWnd(const char*, const char*, const char*, const char*, const char*) {
  SetShowWindowType(0);
}

void CCtrlResultWnd::OpenMe(int row) {
  for (SRow& r : m_Row) {
    if (r.pMe) r.pMe->SetShowWindowType(1);
  }
  // Every mark is hidden first, so at most one shows.
  if (CControlBase* mark = GetMark(row)) mark->SetShowWindowType(0);
}

void CCtrlResultWnd::OpenFinalPic(int kind) {
  if (kind == -1) {
    m_FinalPic.SetShowWindowType(1);
  } else if (kind >= 0 && kind < kFinalPics) {
    m_nFinalKind = kind;
    m_FinalPic.SetBgPic(m_pFinalPic[kind], FALSE);
    m_FinalPic.SetShowWindowType(0);
  }
}

void CCtrlResultWnd::OpenGamePic(int index, BOOL show) {
  if (index >= 0 && index < kGamePics) m_GamePic[index].SetShowWindowType(show ? 0 : 1);
}

void CCtrlResultWnd::OpenPerson(int row, int count) {
  if (!RowOk(row)) return;
  count = std::min(count, m_Row[row].nCount);
  // The count is cut to the row's cell count; a negative count shows none.
  for (int i = 0; i < count; ++i) m_Row[row].pCells[i].SetShowWindowType(0);
}

void CCtrlResultWnd::SetText(int row, int column, const char* text, DWORD colour) {
  CControlBase* cell = GetCell(row, column);
  if (cell == nullptr) return;
  cell->SetFontColor(colour);
  cell->SetName(text, TRUE);
}

BOOL CCtrlResultWnd::Release() {
  ReleasePics();
  return CControlBase::Release();
}
