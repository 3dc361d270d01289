// The small splash shown while the game-selection window initialises: its
// skin ("Skin_Loading.ini") and nothing else.
#pragma once

#include "lobby/skin/SkinDialog.h"

class CLoading : public CSkinDialog {
 public:
  enum { IDD = 140 };
  static constexpr char kSkinFile[] = "Skin_Loading.ini";

  CLoading();
  // Modeless, hidden until shown.
  BOOL Create(CWnd* parent);
  using CSkinDialog::Create;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
};
