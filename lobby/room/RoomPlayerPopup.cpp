/*
 * Fills and shows the room's player pop-up beside the player list; the window, its filling and the
 * face lookup come from the constructor, and Show keeps the view it built for GetView.
 */
#include "lobby/room/RoomPlayerPopup.h"

CRoomPlayerPopup::CRoomPlayerPopup(CWnd* popup, SetInfoFn setInfo, FaceFn face)
    : m_pPopup(popup), m_SetInfo(std::move(setInfo)), m_Face(std::move(face)) {}

BOOL CRoomPlayerPopup::Show(const SSToCUserData& user, WORD table, const CString& statusText, BYTE loginMode,
                            int faceCount, const CString& levelName, const CRect& list, int rowTop) {
  if (m_pPopup == nullptr || m_pPopup->m_hWnd == nullptr) return FALSE;
  m_View = BuildPlayerInfo(user, table, loginMode, levelName, statusText, faceCount);
  // A negative face index or no face lookup leaves the pop-up without a picture.
  HBITMAP face = m_View.nFaceIndex >= 0 && m_Face ? m_Face(m_View.nFaceIndex) : nullptr;
  if (m_SetInfo) m_SetInfo(face, m_View.strText);
  CRect window, client;
  m_pPopup->GetWindowRect(&window);
  m_pPopup->GetClientRect(&client);
  // The border size, the window less its client area, lets the placement size the whole window
  // from the client area it wants.
  const CRect place =
      PlacePlayerInfo(list, rowTop, CSize(window.Width() - client.Width(), window.Height() - client.Height()));
  m_pPopup->SetWindowPos(&CWnd::wndTopMost, place.left, place.top, place.Width(), place.Height(), SWP_NOACTIVATE);
  // Raising it as topmost and then dropping that brings the pop-up to the front without keeping it
  // above other windows.
  m_pPopup->SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_pPopup->ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}
