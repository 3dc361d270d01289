/*
 * A skinned loading window built from an empty in-memory template, created modeless, then skinned
 * from its skin file and centred when it initialises.
 */
#include "lobby/Loading.h"

CLoading::CLoading() {
  // The skin's [Shape] Size gives the real size.
  m_Template = DLGTEMPLATE{WS_POPUP, 0, "Loading", {0, 0, 240, 80}, nullptr, 0, nullptr, 0};
  m_lpDialogTemplate = &m_Template;
}

BOOL CLoading::Create(CWnd* parent) { return CreateIndirect(&m_Template, parent); }

BOOL CLoading::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  LoadSkin(GetSkinFolder(), kSkinFile);
  CenterWindow();
  return TRUE;
}
