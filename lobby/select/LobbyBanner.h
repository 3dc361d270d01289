// The banner across the top of game selection and the room, which both
// wear it alike: the caption strip (106 pixels high; the windows drag by
// it), the logo (hidden), the lobby's version, six page buttons (冲值 主页
// 论坛 QQ 个人资料 商城; the shop's hidden) and the window buttons (minimise,
// the hidden 口, close). Its controls have the same ids in both windows'
// resources and the same skin sections in both skins.
//
// A window subclasses and dresses the banner's statics (SkinStatics), its
// buttons with its own (the table from Buttons, then the window's own
// button style), hides the unused ones (HideUnused) and places it with the
// rest of its layout (Layout). A movable window is dragged by the banner
// (BeginDrag, Drag, EndDrag): a left press in it begins, each mouse move
// puts the window where the cursor keeps its offset, the release or the
// mouse leaving ends.
#pragma once

#include <vector>

#include "lobby/skin/SkinDialog.h"

class CLobbyBanner {
 public:
  enum {
    IDC_CAPTION = 1033,
    IDC_LOGO = 1083,
    IDC_VERSION = 1085,
    IDC_MONEY = 1043,
    IDC_FRONT_PAGE = 1007,
    IDC_BBS = 1008,
    IDC_QQ = 1086,
    IDC_CHANGE_PI = 1087,
    IDC_SHOP = 1010,
    IDC_WIN_MIN = 1092,
    IDC_WIN_CHANGE = 1094,
    IDC_WIN_CLOSE = 1095,
  };
  static constexpr int kHeight = 106;

  // A skinned button of a window: the control, its id and skin section.
  struct SButtonSkin {
    CSkinButton* control;
    UINT id;
    const char* section;
  };

  // The banner's buttons: the six page buttons, then minimise, 口, close.
  std::vector<SButtonSkin> Buttons();
  // The version static shows the lobby program's own version
  // ("%d.%d.%d.%d"), which also follows "碧澜苑 - " in the window's title;
  // a program without a version shows none.
  void ShowVersion(CSkinDialog* dialog);
  // The caption strip and the logo get their pictures (the logo sized as
  // `logoSizeMode` says) and no title; the version its font, from the
  // top-left corner.
  void SkinStatics(CSkinDialog* dialog, BYTE logoSizeMode);
  void HideUnused();
  // Places the banner in a client area `clientWidth` wide.
  void Layout(int clientWidth);

  // A left press at `point` (client coordinates) of `window`: true when it
  // began a drag (the window is movable and the press is in the banner).
  bool BeginDrag(CWnd* window, CPoint point, bool movable);
  bool IsDragging() const { return m_bDragging; }
  // A mouse move while dragging: the window, `width` × `height`, follows.
  void Drag(CWnd* window, CPoint point, int width, int height);
  void EndDrag(CWnd* window);

  CSkinStatic m_stcCaption, m_stcLogo, m_stcVersion;
  CSkinButton m_btMoney, m_btFrontPage, m_btBbs, m_btQQ, m_btChangePI, m_btShop, m_btMin, m_btChange, m_btClose;

 private:
  bool m_bDragging = false;
  CPoint m_ptDragOffset;
};
