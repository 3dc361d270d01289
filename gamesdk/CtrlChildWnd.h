// CCtrlChildWnd: a framed panel of a game scene. Its background picture is
// stretched over it; up to nine frame parts lie on it (1 top, 2 bottom,
// 3 left, 4 right edge, 5 top-left, 6 top-right, 7 bottom-left,
// 8 bottom-right corner, 9 centre picture), child ids 2 to 10, taken from
// the game's frame table by frame type. A close button (child 1) and a
// second button (child 10) both hide the panel; pressing the left button on
// the panel's own area and moving drags it.
//
// Events on a panel stay there: nothing is passed to its father.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlButton.h"

class CCtrlChildWnd : public CControlBase {
 public:
  static constexpr DWORD kCloseBtId = 1;
  static constexpr DWORD kCloseBt2Id = 10;
  static constexpr int kFrameParts = 10;  // part 0 is the panel's own background

  CCtrlChildWnd();
  ~CCtrlChildWnd() override;
  CCtrlChildWnd(const CCtrlChildWnd&) = delete;
  CCtrlChildWnd& operator=(const CCtrlChildWnd&) = delete;

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  // Which buttons the next Build makes: the close button (default on) and
  // the second button (default off).
  void SetHaveCloseBt(BOOL have) { m_bHaveCloseBt = have; }
  void SetHaveCloseBt2(BOOL have) { m_bHaveCloseBt2 = have; }

  // `rect` in the father's coordinates. 0 only when the node cannot be
  // built; missing pictures and buttons are left out.
  BOOL Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE frameType);

  // Fits the frame parts to the panel's rectangle; call it after changing
  // the rectangle.
  void UpdateSize();
  void ShowCloseBt(BOOL show);

  CCtrlButton& GetCloseBt() { return m_btClose; }
  CCtrlButton& GetCloseBt2() { return m_btClose2; }

 protected:
  // The animation id of part `part` (0 the background, 1..9 the frame) of
  // a frame type: by default the current game's frame table.
  virtual int GetFramePicID(BYTE frameType, BYTE part) const;

  BOOL m_bHaveCloseBt = 1;
  BOOL m_bHaveCloseBt2 = 0;
  CCtrlButton m_btClose;
  CCtrlButton m_btClose2;
  CControlBase m_Frame[kFrameParts];

 private:
  BOOL InitFrame(BYTE frameType);
  // Part `part` drawn again at `size`; it keeps its picture when that
  // cannot be done.
  void RemakeFramePic(int part, CSize size);
};
