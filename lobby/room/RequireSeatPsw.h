// The password prompt of a seat at a table with a password. OK keeps the
// typed text and closes with IDOK; Cancel closes with IDCANCEL. The text
// is masked while typed and never logged.
#pragma once

#include "lobby/room/SeatInputDlg.h"

class CRequireSeatPsw : public CSeatPasswordDlg {
 public:
  enum { IDD = 162 };
  static constexpr char kCaption[] = "座位密码";
  static constexpr char kSkinFile[] = "Skin_Require_Seat_Psw.ini";
  static constexpr char kLabel[] = "您选择的座位需要密码，请输入：";
  // A table's password field holds 11 bytes and its end: a longer text
  // could match no table.
  static constexpr int kEditLimit = 11;

  explicit CRequireSeatPsw(CWnd* parent = nullptr);

  // Runs the prompt modally: IDOK with the typed text in `typed`, or
  // IDCANCEL (the seat rules' way of asking).
  static int Ask(CWnd* parent, CString* typed);

  const CString& GetPassword() const { return m_strPassword; }

 protected:
  void OnOK() override;

 private:
  CString m_strPassword;
};
