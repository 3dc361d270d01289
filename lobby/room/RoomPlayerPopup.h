// The room's side of the player information pop-up: a double click on a
// player-list row fills the pop-up (CPlayerInfoDlg) with the face and the
// five texts of that row's player and shows it beside the list, its client
// area 340 × 180, its right edge at the list's left edge and its top at
// the row's top but no lower than the list's bottom allows, brought to the
// top without staying topmost and without taking the focus.
//
// The pop-up window and the face library are the room's: this class gets
// the window, how to fill it and how to find a face picture.
#pragma once

#include <functional>

#include "lobby/room/PlayerInfo.h"
#include "platform/afx/afx.h"

class CRoomPlayerPopup {
 public:
  // Fills the pop-up: the face (not owned; NULL none) and the five texts.
  using SetInfoFn = std::function<void(HBITMAP face, const CString texts[5])>;
  // The big face picture of a face index (NULL none).
  using FaceFn = std::function<HBITMAP(int faceIndex)>;

  CRoomPlayerPopup(CWnd* popup, SetInfoFn setInfo, FaceFn face);

  // The double click on a row: the row's user record, table (0xFFFF none)
  // and state text, the login mode, the number of faces, the level name
  // of his score, the list's window and the row's top (screen
  // coordinates). FALSE without a pop-up window.
  BOOL Show(const SSToCUserData& user, WORD table, const CString& statusText, BYTE loginMode, int faceCount,
            const CString& levelName, const CRect& list, int rowTop);

  const SPlayerInfoView& GetView() const { return m_View; }

 private:
  CWnd* m_pPopup;
  SetInfoFn m_SetInfo;
  FaceFn m_Face;
  SPlayerInfoView m_View;
};
