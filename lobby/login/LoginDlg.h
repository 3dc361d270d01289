// The login dialog, the first window the player sees: it lists the servers
// of "data\ServerList.txt" and the saved accounts of "data\UN.dat", takes
// the user name and password and, when asked, a SOCKS5 proxy, connects to
// the tree server (type 0) and sends the login request 6901. The answer
// (3901) comes back through ILoginSink::OnLoginResult: a success keeps the
// account and the own record and hands over to game selection (LobbyState
// 2, IDOK); "too old" downloads the new lobby (CDownloadDlg) and hands it
// to the updater (LobbyState 0); any other answer shows its text. The
// dialog also tests a proxy (6801, answered by 3801) and performs the
// automatic login given on the command line (modes 1 and 2).
//
// Where no one can answer (the lobby without a display, its message boxes
// on the standard error), a dialog waiting for the player would wait for
// ever: it ends instead, IDABORT with LobbyState 0, and says why on the
// standard error, when it opens without an automatic login and when the
// automatic login fails (refused, unanswered, not connected, an update
// declined).
//
// The root loop runs it with DoModal; tests make it with Create and drive
// it as a modeless window. Either way the dialog registers itself as
// g_LobbySinks.pLogin while its window exists.
//
// Server list: a text table, row 0 its header; every further row is one
// server: column 1 its name, column 2 its IPv4 address, column 3 its port.
// Entry k of the list stands for row k + 1, for the login and for the
// proxy test alike. An address or port that does not parse fails the
// connection with "连接服务器失败！" rather than connecting anywhere.
//
// The proxy test: its connection is released as soon as its answer comes
// or the player changes the server or the proxy settings, so that the next
// login builds its connection with the settings it is given.
//
// [SECTION] Helpers      the digest and the automatic login
// [SECTION] CLoginDlg    the dialog
#pragma once

#include "base/ExcelTextTable.h"
#include "base/OrvNetMsgStruct.h"
#include "lobby/core/LobbySinks.h"
#include "lobby/core/MessageBox.h"
#include "lobby/login/CmdLineLogin.h"
#include "lobby/login/SavedAccounts.h"
#include "lobby/skin/SkinDialog.h"

// [SECTION] Helpers

// The password digest as the login record carries it: the MD5 digest of
// the password's bytes as 32 lower-case hex digits, then zeros to fill the
// 36-byte field. `digest` holds 36 bytes.
void GetMD5Data(char* digest, const char* password, int length);

// The automatic login of the command line (mode 1: the password as typed,
// 2: the stored digest; any other mode is none).
using SAutoLogin = SCmdLineLogin;

// Control ids.
enum {
  IDC_LOGIN_BT_CLEARSAVE = 1016,
  IDC_LOGIN_BT_FORGETPSW = 1006,
  IDC_LOGIN_BT_FREEMODE = 1007,
  IDC_LOGIN_COM_USERNAME = 1008,
  IDC_LOGIN_EDIT_PASSWORD = 1009,
  IDC_LOGIN_BT_APPLY = 1010,
  IDC_LOGIN_BT_MONEY = 1011,
  IDC_LOGIN_BT_VIP = 1012,
  IDC_LOGIN_STATUS = 1013,
  IDC_LOGIN_BT_WEB = 1014,
  IDC_LOGIN_BT_BBS = 1015,
  IDC_LOGIN_BT_AG_TEST = 1017,
  IDC_LOGIN_COM_SERVER = 1030,
  IDC_LOGIN_BT_NETSET = 1031,
  IDC_LOGIN_BT_SAVEPSW = 1032,
  IDC_LOGIN_BT_NETSET2 = 1033,
  IDC_LOGIN_EDIT_AG_ADDRESS = 1034,
  IDC_LOGIN_EDIT_AG_USERNAME = 1035,
  IDC_LOGIN_EDIT_AG_PORT = 1036,
  IDC_LOGIN_EDIT_AG_PSW = 1037,
  IDC_LOGIN_AD = 1039,
  IDC_LOGIN_SECOND_LIST = 1040,
  IDC_LOGIN_STC_SERVER = 1050,
  IDC_LOGIN_BT_MONEYMODE = 1051,
  IDC_LOGIN_BT_USEAGENT = 1052,
  IDC_LOGIN_STC_USERNAME = 1054,
  IDC_LOGIN_STC_PSW = 1057,
  IDC_LOGIN_STC_AG_ADDRESS = 1058,
  IDC_LOGIN_STC_AG_USERNAME = 1059,
  IDC_LOGIN_STC_AG_PORT = 1061,
  IDC_LOGIN_STC_AG_PSW = 1062,
};

// The server chosen by name that always goes through the built-in proxy.
extern const char kBuiltInProxyServer[];  // "电信服务器"
// The longest user name, in bytes.
constexpr int kLoginNameMax = 12;
// A login not answered within this time is given up (the connection stays).
constexpr DWORD kLoginTimeoutMs = 30000;

// [SECTION] CLoginDlg

class CLoginDlg : public CSkinDialog, public ILoginSink {
 public:
  enum { IDD = 137 };

  explicit CLoginDlg(CWnd* parent = nullptr);
  ~CLoginDlg() override;

  // Set before the dialog opens; it acts on it once, when it opens.
  void SetAutoLogin(const SAutoLogin& login) { m_AutoLogin = login; }

  // Modal, for the root loop: IDOK after a login (LobbyState 2), IDCANCEL
  // when the player quits or the lobby updates itself, IDABORT when a
  // login is needed and no one can give it (LobbyState 0 for both).
  INT_PTR DoModal() override;
  // Modeless, for tests: the window is made and initialised.
  BOOL Create(CWnd* parent = nullptr);
  using CSkinDialog::Create;
  // How the last run ended: IDOK, IDCANCEL, or -1 while it runs.
  int GetEndResult() const { return m_nModalResult; }

  // ILoginSink.
  bool IsWindowReady() const override;
  bool IsAwaitingLoginAnswer() const override { return m_bLoginPending || m_bLateAnswer; }
  void OnLoginResult(DWORD userID, WORD success, short code, const SSToCLoginData_Rt& body) override;
  bool IsProxyTestPending() const override { return m_bProxyTestPending; }
  void ClearProxyTestPending() override;

  void LoadServerList();
  void LoginToServer();
  void TestProxy();
  void DeleteAccountsFile();
  void OpenProxyPanel();
  void CloseProxyPanel();

  // State, for the tests and the root loop.
  BOOL IsLoginPending() const { return m_bLoginPending; }
  BOOL IsDownloading() const { return m_bDownloading; }
  BOOL IsProxyPanelOpen() const { return m_bProxyPanelOpen; }
  BOOL IsPasswordTyped() const { return m_bPasswordTyped; }
  BYTE GetLoginMode() const { return m_byLoginMode; }
  void SetLoginMode(BYTE mode) { m_byLoginMode = mode; }
  CSavedAccounts& GetAccounts() { return m_Accounts; }
  // The record of the last login request.
  const SCToSLoginData& GetLastRequest() const { return m_LastRequest; }
  // The tree server of the last login or proxy test.
  const CString& GetServerAddress() const { return m_strServerAddress; }
  int GetServerPort() const { return m_nServerPort; }
  // The text of a control.
  CString GetText(int id) const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();
  afx_msg void OnLoginClicked();
  afx_msg void OnQuitClicked();
  afx_msg void OnTestProxyClicked();
  afx_msg void OnClearSaveClicked();
  afx_msg void OnNetSetClicked();
  afx_msg void OnNetSet2Clicked();
  afx_msg void OnUseProxyClicked();
  afx_msg void OnServerChanged();
  afx_msg void OnUserSelected();
  afx_msg void OnUserEdited();
  afx_msg void OnPasswordChanged();
  afx_msg void OnProxyFieldChanged();
  afx_msg void OnSavePswClicked();
  afx_msg void OnForgetPswClicked();
  afx_msg void OnApplyClicked();
  afx_msg void OnMoneyClicked();
  afx_msg void OnVipClicked();
  afx_msg void OnWebClicked();
  afx_msg void OnBbsClicked();

  DECLARE_MESSAGE_MAP()

 private:
  void BindSkin();
  void ShowAccount();
  void FillUserList();
  void RunAutoLogin();
  void LoadProxyFields();
  void EnableProxyFields(BOOL enable);
  void ShowProxyPanel(BOOL show);
  void SetStatus(const char* text);
  // A message box of the dialog; its text is kept as the last problem.
  int Box(const char* text, int type = LOBBY_MB_OK, const char* caption = "");
  // Ends the dialog (IDABORT) when no one can answer it and no login is
  // under way, with the reason on the standard error.
  void EndIfNoOneCanAnswer();
  void TakeLoginResult(DWORD userID, WORD success, short code, const SSToCLoginData_Rt& body);
  // The user-name and password checks, then the server entry: FALSE (the
  // message shown) when one fails.
  BOOL CheckInputs(CString* name, CString* password, int* entry);
  // Address and port of a server-list row: FALSE when either does not
  // parse.
  BOOL GetServerRow(int row, CString* address, int* port, int* networkAddress);
  // The dialog's proxy into the connection manager and the lobby data.
  BOOL UseDialogProxy();
  // Connects the tree server: FALSE (the message shown) when it fails.
  BOOL ConnectTree(int networkAddress, int port);
  // Releases the proxy test's connection and forgets the test.
  void DropProxyTest();
  void UpdateLobby(const SSToCLoginData_Rt& body);
  void EndLogin(int result);
  CString ReadWebAddress(const char* key, const char* page) const;

  SAutoLogin m_AutoLogin;
  CExcelTextTable m_ServerList;
  int m_nServerRows;
  CSavedAccounts m_Accounts;
  SCToSLoginData m_LastRequest;
  CString m_strServerAddress;
  int m_nServerPort;

  BOOL m_bReady;
  BOOL m_bLoginPending;
  BOOL m_bLateAnswer;  // timed out, but a late answer is still taken
  DWORD m_dwLoginStart;
  BOOL m_bProxyTestPending;
  BOOL m_bAutoLoginTried;  // this opening's automatic login was sent or failed on its way
  CString m_strLastBox;
  BOOL m_bFocusOnce;
  BOOL m_bDownloading;
  BOOL m_bProxyPanelOpen;
  BOOL m_bPasswordTyped;
  BOOL m_bFilling;  // the dialog itself is writing the controls
  BYTE m_byLoginMode;
  char m_szPswMD5[SSavedAccount::kDigestSize];
  CString m_strLoginName;

  CSkinButton m_btLogin, m_btQuit, m_btClear, m_btForget, m_btApply, m_btMoney, m_btVip, m_btWeb, m_btBbs;
  CSkinButton m_btNetSet, m_btNetSet2, m_btTest, m_chkSavePsw, m_chkUseProxy;
  CSkinStatic m_stcServer, m_stcUser, m_stcPsw, m_stcAgAddress, m_stcAgUser, m_stcAgPort, m_stcAgPsw;
  CComboBox m_cbServer, m_cbUser, m_cbSecond;
  CEdit m_edPassword, m_edAgAddress, m_edAgPort, m_edAgUser, m_edAgPsw;
};
