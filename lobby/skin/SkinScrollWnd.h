// Skinned scroll bars for a control that has system ones (a list, tree,
// edit or rich edit).
//
// AttachSkinScrollBars wraps the control in a frame window at the
// control's place, with the control's id and border. Inside the frame, a
// clipping child "LIMIT" holds the control, whose client area is widened
// so that its own bars lie in the strip "LIMIT" cuts off; two skinned bars
// (ids 100 and 101) stand where the system bars were. The bars' commands
// go to the control; the control's scroll information comes back to the
// bars whenever it paints, after each command and every 500 ms.
//
// The control keeps its own object and notifications: what it tells its
// parent ("LIMIT") goes on to the frame's parent, the dialog it was made
// in, as before. Destroying the control gives it back to that parent and
// destroys and deletes the frame; destroying the dialog takes the frame
// with it.
#pragma once

#include "lobby/skin/SkinScrollBar.h"

constexpr UINT kSkinScrollHorzId = 100;
constexpr UINT kSkinScrollVertId = 101;
constexpr UINT kSkinScrollLimitId = 200;
constexpr UINT kSkinScrollSyncTimer = 100;
// Posted by the control when its bars change: wParam has a vertical bar,
// lParam the bar is on the left.
constexpr UINT WM_SKINSCROLL_LAYOUT = WM_USER + 100;

enum ENUM_SKIN_SCROLL_CORNER {
  SKIN_CORNER_NONE = 0,
  SKIN_CORNER_LEFT = 1,   // bottom left: bars on the left
  SKIN_CORNER_RIGHT = 2,  // bottom right
};

// The clipping window: passes the control's notifications on to the
// frame's parent.
class CSkinScrollLimit : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CSkinScrollWnd : public CWnd {
 public:
  CSkinScrollWnd();
  ~CSkinScrollWnd() override;

  // Takes the control over with the bar bitmap (which stays the caller's);
  // FALSE when the control or the frame's windows cannot be had.
  BOOL AttachTo(CWnd* control, HBITMAP bitmap);

  int GetBarWidth() const { return m_nScrollWid; }
  int GetCornerMode() const { return m_nAngleType; }
  BOOL IsForwarding() const { return m_bOp; }
  HWND GetControl() const { return m_hControl; }

  CSkinScrollBar m_sbHorz;
  CSkinScrollBar m_sbVert;
  CSkinScrollLimit m_wndLimit;

 protected:
  afx_msg LRESULT OnLayoutClip(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  friend LRESULT SkinScrollControlProc(HWND, UINT, WPARAM, LPARAM);
  friend CSkinScrollWnd* AttachSkinScrollBars(CWnd*, HBITMAP);

  // Passes a bar's command to the control and reads its bar back.
  void Forward(UINT message, UINT code, UINT pos, CScrollBar* bar);
  // Copies the control's range, page and position of one direction to
  // the skin bar when any differs (and then enables the bar only when the
  // range reaches the page), or `always`, as after a command.
  void SyncBar(int bar, bool always);
  // The control's WM_NCCALCSIZE: widens its client area and places the bars.
  void OnControlNcCalcSize(NCCALCSIZE_PARAMS* params, const RECT& window);
  // The control's WM_DESTROY.
  void OnControlDestroy();

  int m_nScrollWid;
  HBITMAP m_hBmp;
  BOOL m_bOp;
  int m_nAngleType;
  WNDPROC m_funOldProc;
  HWND m_hControl;
  BOOL m_bAutoDelete;
  BOOL m_bDestroying;
};

// Wraps `control` in a new frame with skinned bars drawn from `bitmap`:
// the frame, or NULL.
CSkinScrollWnd* AttachSkinScrollBars(CWnd* control, HBITMAP bitmap);

// The window procedure a taken-over control runs under.
LRESULT SkinScrollControlProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
