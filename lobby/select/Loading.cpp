#include "lobby/select/Loading.h"

CLoading::CLoading() {
  // The skin's [Shape] Size gives the real size.
  SetTemplate(WS_POPUP, 0, "Loading", {0, 0, 240, 80});
}

BOOL CLoading::Create(CWnd* parent) { return CreateIndirect(&m_Template, parent); }

BOOL CLoading::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  LoadSkin(GetSkinFolder(), kSkinFile);
  CenterWindow();
  return TRUE;
}
