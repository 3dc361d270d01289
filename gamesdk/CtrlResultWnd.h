// CCtrlResultWnd: the 410 x 420 end-of-game result panel, a framed panel
// of frame type 2 with a close button. It holds four rows (one a player) of
// up to five text cells and a mark for the own row, one final picture that
// shows one of three results, and a game picture. Where each of them lies
// comes from "resultwnd.ini" in the resource folder, from the sections of
// the game being played (GetResultWndIniSection); a missing file, section
// or key leaves an empty rectangle.
//
// Built hidden, everything in it hidden; the game program fills the cells,
// shows rows, marks and pictures, then opens the panel. Rows, columns and
// indexes outside the panel's are ignored.
#pragma once

#include <memory>

#include "gamesdk/CtrlChildWnd.h"

class COrvPic;

class CCtrlResultWnd : public CCtrlChildWnd {
 public:
  static constexpr int kRows = 4;
  static constexpr int kColumns = 5;
  static constexpr int kFinalPics = 3;
  static constexpr int kGamePics = 1;
  static constexpr int kWidth = 410;
  static constexpr int kHeight = 420;
  static constexpr DWORD kFinalPicId = 19;
  static constexpr DWORD kGamePicId = 18;
  // Colours of a row's first cell (the name) and of the others.
  static constexpr DWORD kNameColor = 0xFF39FB62;
  static constexpr DWORD kCellColor = 0xFFFFFF50;

  CCtrlResultWnd();
  ~CCtrlResultWnd() override;
  CCtrlResultWnd(const CCtrlResultWnd&) = delete;
  CCtrlResultWnd& operator=(const CCtrlResultWnd&) = delete;

  BOOL Release() override;

  // `point` is the top-left corner in the father's coordinates.
  BOOL Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer);

  // Reads the rectangles and makes the pictures; a file that cannot be
  // read changes nothing. Called by Build.
  void LoadParameters(const char* path);
  // (Re)makes row `row` (0..3) with `count` cells (at most 5). Called by
  // Build with 5.
  void InitResult(int row, int count);

  // Shows the panel; the texts are not used.
  void OpenResultWnd(const char* text1, const char* text2, const char* text3, const char* text4,
                     const char* text5);
  // Shows the mark of `row` alone (none for a row outside 0..3).
  void OpenMe(int row);
  // 0..2 shows that final picture, -1 hides it, anything else is ignored.
  void OpenFinalPic(int kind);
  void OpenGamePic(int index, BOOL show);
  // Shows cells 0 to count - 1 of `row`; hides none.
  void OpenPerson(int row, int count);
  // Sets a cell's text and colour; shown when the cell is.
  void SetText(int row, int column, const char* text, DWORD colour);

  // For the game program's own checks and for tests.
  CControlBase* GetMark(int row);
  CControlBase* GetCell(int row, int column);
  CControlBase& GetFinalPicCtrl() { return m_FinalPic; }
  CControlBase& GetGamePicCtrl() { return m_GamePic[0]; }

 private:
  struct SRow {
    std::unique_ptr<CControlBase> pMe;
    std::unique_ptr<CControlBase[]> pCells;
    int nCount = 0;
  };

  static bool RowOk(int row) { return row >= 0 && row < kRows; }
  // Points each picture control at the picture it stands for.
  void ShowPictures();
  void ReleasePics();

  SRow m_Row[kRows];
  CRect m_rcText[kRows][kColumns];
  CRect m_rcMe[kRows];
  COrvPic* m_pMePic[kRows] = {};
  COrvPic* m_pFinalPic[kFinalPics] = {};
  CRect m_rcFinal[kFinalPics];
  COrvPic* m_pGamePic = nullptr;
  CRect m_rcGamePic;
  CRect m_rcClose;
  CControlBase m_FinalPic;
  CControlBase m_GamePic[kGamePics];
  int m_nFinalKind = 0;  // which final picture the control shows
};
