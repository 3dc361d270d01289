// The login dialog (see LoginDlg.h).
//
// [SECTION] Helpers
// [SECTION] Template and message map
// [SECTION] Opening
// [SECTION] Logging in
// [SECTION] The answer
// [SECTION] The proxy
// [SECTION] Timers, quitting and the other controls
#include "lobby/login/LoginDlg.h"

#include <arpa/inet.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "base/FileVersion.h"
#include "base/OrvNetMsgHelper.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/MessageBox.h"
#include "lobby/download/DownloadDlg.h"
#include "lobby/download/DownloadMonitor.h"
#include "lobby/login/UpdaterHandOff.h"

// ---------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------

const char kBuiltInProxyServer[] = "电信服务器";

namespace {

// The source tag that every OutputError call in this file passes, so its log lines can be told
// apart from those of other files.
const char kLoginDlgSource[] = ".\\LoginDlg";
// The answer that says the lobby is too old.
constexpr short kLoginNeedsUpdate = -1111;
// The server list's bounds: rows (with the header) and columns.
constexpr int kServerListRows = 50;
// Row 0 of the server table is its header. Columns 1, 2 and 3 are read below as the entry's name,
// its address and its port.
constexpr int kServerListCols = 4;
// What the password box shows for a stored digest.
const char kStoredPassword[] = "********";
// Without a skin the proxy panel grows the window by this much.
constexpr int kPlainPanelHeight = 130;

// kTimerSecond fires every 1000 ms and checks the login timeout. kTimerFocus polls every 30 ms
// until the password box can take the focus once.
enum { kTimerSecond = 0, kTimerFocus = 1 };

// Prefers the folder held in the lobby data. Without one, it derives the folder from this module's
// path. The zeroed buffer keeps the text terminated when the call writes nothing.
CString LoginDlgProgramFolder() {
  if (g_pLobbyData != nullptr && !g_pLobbyData->m_strProgramFolder.IsEmpty()) return g_pLobbyData->m_strProgramFolder;
  char program[1024] = {};
  GetModuleFileName(nullptr, program, sizeof program);
  return GetProgramFolderOf(program);
}

// Lets the dialog run without the global lobby data. Writes then land in a function-local static
// that nothing outside this file reads.
CLobbyData& LobbyData() {
  static CLobbyData fallback;
  return g_pLobbyData != nullptr ? *g_pLobbyData : fallback;
}

// An IPv4 address in network byte order, as the connection manager takes
// it: FALSE for anything that is not a dotted address.
BOOL ParseAddress(const char* text, int* address) {
  in_addr parsed{};
  if (text == nullptr || inet_pton(AF_INET, text, &parsed) != 1) return FALSE;
  *address = static_cast<int>(parsed.s_addr);
  return TRUE;
}

// Accepts 1 through 65535. The -1 that GetServerRow starts with, 0, and 70000 all fail.
BOOL ValidPort(long long port) { return port > 0 && port <= 65535; }

// Releases the tree server's connection with whatever was still queued
// for it, so that the next connection starts clean.
void ReleaseTree() {
  // The connection goes first, then the requests still queued for it, so none of them is sent on
  // the next connection.
  GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_TREE);
  GetLobbyPlayer()->DropQueuedRequests(ORV_SERVER_TREE);
}

}  // namespace

// Hex-encodes the 16-byte MD5 of the first `length` bytes into digest[0..31] in lowercase. Each
// byte gives two characters, for example 0xA7 gives 'a','7'. A negative length is hashed as 0
// bytes.
void GetMD5Data(char* digest, const char* password, int length) {
  // The buffer is cleared first, so a failed digest leaves no bytes from an earlier password
  // behind.
  std::memset(digest, 0, SSavedAccount::kDigestSize);
  unsigned char md[EVP_MAX_MD_SIZE] = {};
  unsigned int size = 0;
  if (EVP_Digest(password, static_cast<size_t>(std::max(length, 0)), md, &size, EVP_md5(), nullptr) != 1 ||
      size != 16) {
    OutputError(kLogError, kLoginDlgSource, __LINE__, "密码摘要计算失败");
    return;
  }
  static const char kHex[] = "0123456789abcdef";
  for (unsigned int i = 0; i < size; ++i) {
    digest[2 * i] = kHex[md[i] >> 4];
    digest[2 * i + 1] = kHex[md[i] & 15];
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Template and message map
// ---------------------------------------------------------------------------

namespace {

constexpr DWORD kTab = WS_TABSTOP;
// Owner-drawn, so the skin paints these buttons; the text in the template is only their label.
constexpr DWORD kLoginDlgButton = WS_VISIBLE | kTab | BS_OWNERDRAW;
constexpr DWORD kCheck = WS_VISIBLE | kTab | BS_AUTOCHECKBOX;
// The panel styles lack WS_VISIBLE, so the proxy panel's controls start hidden until
// ShowProxyPanel shows them.
constexpr DWORD kPanelButton = kTab | BS_OWNERDRAW;
constexpr DWORD kPanelCheck = kTab | BS_AUTOCHECKBOX;
constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | kTab | ES_AUTOHSCROLL;
constexpr DWORD kPanelEdit = WS_BORDER | kTab | ES_AUTOHSCROLL;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;

// Places in the client area; the skin moves every control to its section.
const DLGITEM kLoginItems[] = {
    {"Static", IDC_LOGIN_STC_SERVER, kLabel, 0, "服务器", {30, 32, 90, 50}},
    {"ComboBox", IDC_LOGIN_COM_SERVER, WS_VISIBLE | kTab | CBS_DROPDOWNLIST, 0, "", {96, 28, 296, 188}},
    {"Static", IDC_LOGIN_STC_USERNAME, kLabel, 0, "用户名", {30, 64, 90, 82}},
    {"ComboBox", IDC_LOGIN_COM_USERNAME, WS_VISIBLE | kTab | CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL, 0,
     "", {96, 60, 296, 220}},
    {"Static", IDC_LOGIN_STC_PSW, kLabel, 0, "密　码", {30, 96, 90, 114}},
    {"Edit", IDC_LOGIN_EDIT_PASSWORD, kEdit | ES_PASSWORD, 0, "", {96, 92, 296, 114}},
    {"Button", IDC_LOGIN_BT_SAVEPSW, kCheck, 0, " 记住密码 ", {96, 122, 186, 142}},
    {"Button", IDC_LOGIN_BT_FORGETPSW, kLoginDlgButton, 0, "忘记密码", {192, 122, 252, 142}},
    {"Button", IDC_LOGIN_BT_CLEARSAVE, kLoginDlgButton, 0, "清除记录", {258, 122, 318, 142}},
    {"Button", IDC_LOGIN_BT_MONEYMODE, kLoginDlgButton | BS_DEFPUSHBUTTON, 0, "竞技模式", {66, 156, 166, 188}},
    {"Button", IDC_LOGIN_BT_FREEMODE, kLoginDlgButton, 0, "休闲模式", {186, 156, 286, 188}},
    {"Button", IDC_LOGIN_BT_APPLY, kLoginDlgButton, 0, "注册帐号", {16, 204, 76, 224}},
    {"Button", IDC_LOGIN_BT_MONEY, kLoginDlgButton, 0, "帐号充值", {78, 204, 138, 224}},
    {"Button", IDC_LOGIN_BT_VIP, kLoginDlgButton, 0, "VIP", {140, 204, 200, 224}},
    {"Button", IDC_LOGIN_BT_WEB, kLoginDlgButton, 0, "官方网站", {202, 204, 262, 224}},
    {"Button", IDC_LOGIN_BT_BBS, kLoginDlgButton, 0, "游戏论坛", {264, 204, 324, 224}},
    {"Static", IDC_LOGIN_STATUS, SS_LEFT, 0, "", {16, 236, 230, 254}},
    {"Button", IDC_LOGIN_BT_NETSET, kLoginDlgButton, 0, "网络设置", {246, 236, 342, 256}},
    {"Button", IDC_LOGIN_BT_NETSET2, kPanelButton, 0, "网络设置", {246, 236, 342, 256}},
    {"Static", IDC_LOGIN_AD, SS_LEFT, 0, "广告位", {0, 0, 10, 10}},
    {"ComboBox", IDC_LOGIN_SECOND_LIST, CBS_DROPDOWNLIST, 0, "", {0, 0, 10, 60}},
    {"Button", IDC_LOGIN_BT_USEAGENT, kPanelCheck, 0, "使用代理", {16, 270, 116, 290}},
    {"Static", IDC_LOGIN_STC_AG_ADDRESS, SS_LEFT, 0, "IP地址", {16, 300, 66, 318}},
    {"Edit", IDC_LOGIN_EDIT_AG_ADDRESS, kPanelEdit, 0, "", {68, 298, 188, 320}},
    {"Static", IDC_LOGIN_STC_AG_PORT, SS_LEFT, 0, "端口", {200, 300, 240, 318}},
    {"Edit", IDC_LOGIN_EDIT_AG_PORT, kPanelEdit | ES_NUMBER, 0, "", {242, 298, 322, 320}},
    {"Static", IDC_LOGIN_STC_AG_USERNAME, SS_LEFT, 0, "用户名", {16, 332, 66, 350}},
    {"Edit", IDC_LOGIN_EDIT_AG_USERNAME, kPanelEdit, 0, "", {68, 330, 188, 352}},
    {"Static", IDC_LOGIN_STC_AG_PSW, SS_LEFT, 0, "密码", {200, 332, 240, 350}},
    {"Edit", IDC_LOGIN_EDIT_AG_PSW, kPanelEdit | ES_PASSWORD, 0, "", {242, 330, 322, 352}},
    {"Button", IDC_LOGIN_BT_AG_TEST, kPanelButton, 0, "测试", {262, 360, 322, 380}},
};

// The proxy panel's controls, shown and hidden together.
const UINT kPanelIds[] = {IDC_LOGIN_BT_USEAGENT,     IDC_LOGIN_STC_AG_ADDRESS, IDC_LOGIN_EDIT_AG_ADDRESS,
                          IDC_LOGIN_STC_AG_PORT,     IDC_LOGIN_EDIT_AG_PORT,   IDC_LOGIN_STC_AG_USERNAME,
                          IDC_LOGIN_EDIT_AG_USERNAME, IDC_LOGIN_STC_AG_PSW,    IDC_LOGIN_EDIT_AG_PSW,
                          IDC_LOGIN_BT_AG_TEST};
// The ones the use-proxy check enables.
const UINT kProxyFieldIds[] = {IDC_LOGIN_STC_AG_ADDRESS,  IDC_LOGIN_EDIT_AG_ADDRESS, IDC_LOGIN_STC_AG_PORT,
                               IDC_LOGIN_EDIT_AG_PORT,    IDC_LOGIN_STC_AG_USERNAME, IDC_LOGIN_EDIT_AG_USERNAME,
                               IDC_LOGIN_STC_AG_PSW,      IDC_LOGIN_EDIT_AG_PSW,     IDC_LOGIN_BT_AG_TEST};

}  // namespace

// The 竞技模式 button logs in and the 休闲模式 button goes to OnQuitClicked. All four proxy edits share
// OnProxyFieldChanged.
BEGIN_MESSAGE_MAP(CLoginDlg, CSkinDialog)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_LOGIN_BT_MONEYMODE, &CLoginDlg::OnLoginClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_FREEMODE, &CLoginDlg::OnQuitClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_AG_TEST, &CLoginDlg::OnTestProxyClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_CLEARSAVE, &CLoginDlg::OnClearSaveClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_NETSET, &CLoginDlg::OnNetSetClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_NETSET2, &CLoginDlg::OnNetSet2Clicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_USEAGENT, &CLoginDlg::OnUseProxyClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_SAVEPSW, &CLoginDlg::OnSavePswClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_FORGETPSW, &CLoginDlg::OnForgetPswClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_APPLY, &CLoginDlg::OnApplyClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_MONEY, &CLoginDlg::OnMoneyClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_VIP, &CLoginDlg::OnVipClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_WEB, &CLoginDlg::OnWebClicked)
  ON_BN_CLICKED(IDC_LOGIN_BT_BBS, &CLoginDlg::OnBbsClicked)
  ON_CONTROL(CBN_SELCHANGE, IDC_LOGIN_COM_SERVER, &CLoginDlg::OnServerChanged)
  ON_CONTROL(CBN_SELCHANGE, IDC_LOGIN_COM_USERNAME, &CLoginDlg::OnUserSelected)
  ON_CONTROL(CBN_EDITCHANGE, IDC_LOGIN_COM_USERNAME, &CLoginDlg::OnUserEdited)
  ON_EN_CHANGE(IDC_LOGIN_EDIT_PASSWORD, &CLoginDlg::OnPasswordChanged)
  ON_EN_CHANGE(IDC_LOGIN_EDIT_AG_ADDRESS, &CLoginDlg::OnProxyFieldChanged)
  ON_EN_CHANGE(IDC_LOGIN_EDIT_AG_PORT, &CLoginDlg::OnProxyFieldChanged)
  ON_EN_CHANGE(IDC_LOGIN_EDIT_AG_USERNAME, &CLoginDlg::OnProxyFieldChanged)
  ON_EN_CHANGE(IDC_LOGIN_EDIT_AG_PSW, &CLoginDlg::OnProxyFieldChanged)
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg(CWnd* parent)
    : CSkinDialog(IDD, parent),
      m_ServerList(kServerListRows, kServerListCols),
      m_nServerRows(0),
      m_nServerPort(-1),
      m_bReady(FALSE),
      m_bLoginPending(FALSE),
      m_bLateAnswer(FALSE),
      m_dwLoginStart(0),
      m_bProxyTestPending(FALSE),
      m_bAutoLoginTried(FALSE),
      m_bFocusOnce(TRUE),
      m_bDownloading(FALSE),
      m_bProxyPanelOpen(FALSE),
      m_bPasswordTyped(TRUE),
      m_bFilling(FALSE),
      m_byLoginMode(2),
      m_szPswMD5{} {
  // The window is 266 high, so the proxy panel's rows, which start at 270, lie outside it until
  // OpenProxyPanel enlarges it.
  SetTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, "碧澜苑 - 登陆", {160, 100, 160 + 352, 100 + 266}, kLoginItems);
  m_pParentWnd = parent;
}

// The global sink is cleared only while it still points here, so another dialog's registration
// survives this one's destruction.
CLoginDlg::~CLoginDlg() {
  if (g_LobbySinks.pLogin == this) g_LobbySinks.pLogin = nullptr;
  if (m_hWnd != nullptr) DestroyWindow();
}

// Re-arms the one-time password focus for each modal showing.
INT_PTR CLoginDlg::DoModal() {
  m_bFocusOnce = TRUE;
  return CSkinDialog::DoModal();
}

// The modeless path builds the window from the template that the constructor set up. The result
// starts at -1 until EndLogin sets one.
BOOL CLoginDlg::Create(CWnd* parent) {
  m_nModalResult = -1;
  m_bFocusOnce = TRUE;
  return CreateIndirect(&m_Template, parent);
}

// m_bReady is set at the end of OnInitDialog and cleared by EndLogin and OnDestroy.
bool CLoginDlg::IsWindowReady() const { return m_bReady && m_hWnd != nullptr; }

// The flags are cleared before the dialog ends, so the timer and EndIfNoOneCanAnswer stop treating
// a login as in flight.
void CLoginDlg::EndLogin(int result) {
  m_bReady = FALSE;
  m_bLoginPending = FALSE;
  m_bLateAnswer = FALSE;
  EndDialog(result);
}

// The text is kept so that EndIfNoOneCanAnswer can quote the last box shown as the reason an
// automatic login failed.
int CLoginDlg::Box(const char* text, int type, const char* caption) {
  m_strLastBox = text;
  return ShowMessageBox(m_hWnd, text, caption, type);
}

// Acts only when NoOneCanAnswer holds, the window is ready, and no login or download is under way;
// a pending answer or download could still change the outcome.
void CLoginDlg::EndIfNoOneCanAnswer() {
  if (!NoOneCanAnswer() || !IsWindowReady() || m_bLoginPending || m_bDownloading) return;
  CString reason = "no automatic login was given";
  // How the reason is chosen: an attempted login quotes the last box. Mode 1 or 2 with an empty
  // name or password was never attempted, so it gets the "lacks" text. Any other mode keeps the
  // default text.
  if (m_bAutoLoginTried) {
    reason = "the automatic login failed";
    if (!m_strLastBox.IsEmpty()) reason += ": " + m_strLastBox;
  } else if (m_AutoLogin.nMode == 1 || m_AutoLogin.nMode == 2) {
    reason = "the automatic login lacks a user name or a password";
  }
  OutputError(kLogError, kLoginDlgSource, __LINE__, "无人可以登录，大厅结束：%s", reason.GetString());
  PrintToTerminal("OrvLobby: " + reason + "; without a display no one can log in by hand, so the lobby ends.");
  // Sets the quit state before ending with IDABORT, so the shell does not go on to game selection.
  GetLobbyShell().SetLobbyState(LOBBY_STATE_QUIT);
  EndLogin(IDABORT);
}

CString CLoginDlg::GetText(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

void CLoginDlg::SetStatus(const char* text) { SetDlgItemText(IDC_LOGIN_STATUS, text); }

// ---------------------------------------------------------------------------
// [SECTION] Opening
// ---------------------------------------------------------------------------

BOOL CLoginDlg::OnInitDialog() {
  // The base class creates the controls first; everything below needs them.
  CSkinDialog::OnInitDialog();
  // Registers this dialog as the sink that receives the login answer, which is delivered through
  // OnLoginResult.
  g_LobbySinks.pLogin = this;
  m_nModalResult = -1;
  m_bLoginPending = FALSE;
  m_bLateAnswer = FALSE;
  m_bProxyTestPending = FALSE;
  m_bProxyPanelOpen = FALSE;
  BindSkin();
  SetTimer(kTimerSecond, 1000, nullptr);
  SetTimer(kTimerFocus, 30, nullptr);
  // The server list loads before ShowAccount, because ShowAccount selects the account's server
  // index among the combo's entries.
  LoadServerList();
  m_Accounts.LoadAccounts();
  ShowAccount();
  // FillUserList runs after ShowAccount: resetting the list empties the name box, and FillUserList
  // writes the current account's name back.
  FillUserList();
  // The proxy fields come before the automatic login, so that it goes
  // through the player's proxy as a login by hand would.
  LoadProxyFields();
  // Ready before the automatic login, so a failure inside it can end the lobby through
  // EndIfNoOneCanAnswer.
  m_bReady = TRUE;
  // Boxes shown while loading, such as a missing server list, are not to be quoted as the
  // automatic login's failure.
  m_strLastBox.Empty();
  RunAutoLogin();
  EndIfNoOneCanAnswer();
  return TRUE;
}

// Every control is subclassed before LoadSkin, so the skin's fonts, bitmaps and places reach the
// member wrappers.
void CLoginDlg::BindSkin() {
  m_btLogin.SubclassDlgItem(IDC_LOGIN_BT_MONEYMODE, this);
  m_btQuit.SubclassDlgItem(IDC_LOGIN_BT_FREEMODE, this);
  m_btClear.SubclassDlgItem(IDC_LOGIN_BT_CLEARSAVE, this);
  m_btForget.SubclassDlgItem(IDC_LOGIN_BT_FORGETPSW, this);
  m_btApply.SubclassDlgItem(IDC_LOGIN_BT_APPLY, this);
  m_btMoney.SubclassDlgItem(IDC_LOGIN_BT_MONEY, this);
  m_btVip.SubclassDlgItem(IDC_LOGIN_BT_VIP, this);
  m_btWeb.SubclassDlgItem(IDC_LOGIN_BT_WEB, this);
  m_btBbs.SubclassDlgItem(IDC_LOGIN_BT_BBS, this);
  m_btNetSet.SubclassDlgItem(IDC_LOGIN_BT_NETSET, this);
  m_btNetSet2.SubclassDlgItem(IDC_LOGIN_BT_NETSET2, this);
  m_btTest.SubclassDlgItem(IDC_LOGIN_BT_AG_TEST, this);
  m_chkSavePsw.SubclassDlgItem(IDC_LOGIN_BT_SAVEPSW, this);
  m_chkUseProxy.SubclassDlgItem(IDC_LOGIN_BT_USEAGENT, this);
  m_stcServer.SubclassDlgItem(IDC_LOGIN_STC_SERVER, this);
  m_stcUser.SubclassDlgItem(IDC_LOGIN_STC_USERNAME, this);
  m_stcPsw.SubclassDlgItem(IDC_LOGIN_STC_PSW, this);
  m_stcAgAddress.SubclassDlgItem(IDC_LOGIN_STC_AG_ADDRESS, this);
  m_stcAgUser.SubclassDlgItem(IDC_LOGIN_STC_AG_USERNAME, this);
  m_stcAgPort.SubclassDlgItem(IDC_LOGIN_STC_AG_PORT, this);
  m_stcAgPsw.SubclassDlgItem(IDC_LOGIN_STC_AG_PSW, this);
  m_cbServer.SubclassDlgItem(IDC_LOGIN_COM_SERVER, this);
  m_cbUser.SubclassDlgItem(IDC_LOGIN_COM_USERNAME, this);
  m_cbSecond.SubclassDlgItem(IDC_LOGIN_SECOND_LIST, this);
  m_edPassword.SubclassDlgItem(IDC_LOGIN_EDIT_PASSWORD, this);
  m_edAgAddress.SubclassDlgItem(IDC_LOGIN_EDIT_AG_ADDRESS, this);
  m_edAgPort.SubclassDlgItem(IDC_LOGIN_EDIT_AG_PORT, this);
  m_edAgUser.SubclassDlgItem(IDC_LOGIN_EDIT_AG_USERNAME, this);
  m_edAgPsw.SubclassDlgItem(IDC_LOGIN_EDIT_AG_PSW, this);
  // The limit binds typing only. Text set by code can still be longer, which is why CheckInputs
  // checks the length again.
  m_cbUser.LimitText(kLoginNameMax);

  LoadSkin(GetSkinFolder(), "Skin_Login.ini");
  // Ordinary buttons take the default font. Clear, forget and the two checks take their own font
  // sections below.
  for (CSkinButton* b : {&m_btVip, &m_btApply, &m_btMoney, &m_btWeb, &m_btBbs, &m_btNetSet, &m_btNetSet2,
                         &m_btLogin, &m_btQuit, &m_btTest})
    ApplyDefaultButtonFont(b, -1);
  ApplyButtonFont(&m_btClear, "BT_Def_Font2", -1);
  ApplyButtonFont(&m_btForget, "BT_Def_Font2", -1);
  ApplyButtonFont(&m_chkSavePsw, "Chk_Def", -1);
  ApplyButtonFont(&m_chkUseProxy, "Chk_Def2", -1);
  const std::pair<CSkinButton*, const char*> buttons[] = {
      {&m_btLogin, "BT_MONEYMODE"}, {&m_btQuit, "BT_FREEMODE"},   {&m_btClear, "BT_CLEARSAVE"},
      {&m_btForget, "BT_FORGETPSW"}, {&m_btApply, "BT_APPLY"},    {&m_btMoney, "BT_MONEY"},
      {&m_btVip, "BT_VIP"},         {&m_btWeb, "BT_WEB"},          {&m_btBbs, "BT_BBS"},
      {&m_btNetSet, "BT_NETSET"},   {&m_btNetSet2, "BT_NETSET2"}, {&m_btTest, "BT_AG_TEST"},
      {&m_chkSavePsw, "Chk_Def"},   {&m_chkUseProxy, "Chk_Def2"}};
  // The layouts first: they keep the template's size, which the bitmaps
  // would otherwise replace with their own.
  m_chkSavePsw.SetImageLeftLayout();
  m_chkUseProxy.SetImageLeftLayout();
  m_btNetSet.SetImageRightLayout();
  m_btNetSet2.SetImageRightLayout();
  for (const auto& b : buttons) ApplyButtonBitmaps(b.first, b.second, -1);
  for (CSkinStatic* s : {&m_stcAgAddress, &m_stcAgUser, &m_stcAgPort, &m_stcAgPsw}) ApplyStaticFont(s, "Stc_Font_Def");
  for (CSkinStatic* s : {&m_stcServer, &m_stcUser, &m_stcPsw}) ApplyDefaultStaticFont(s);
  // All seven labels draw their titles from the top-left corner.
  for (CSkinStatic* s : {&m_stcServer, &m_stcUser, &m_stcPsw, &m_stcAgAddress, &m_stcAgUser, &m_stcAgPort, &m_stcAgPsw})
    s->m_byTitleAlign = SKIN_TITLE_TOP_LEFT;

  // As a person reads them: each label before its field, row by row, the
  // proxy panel below the rest.
  const SSkinPlace places[] = {
      {&m_stcServer, "STC_SERVER"},         {&m_cbServer, "COM_SERVER"},         {&m_stcUser, "STC_USERNAME"},
      {&m_cbUser, "COM_USERNAME"},          {&m_stcPsw, "STC_PSW"},              {&m_edPassword, "EDIT_PASSWORD"},
      {&m_chkSavePsw, "BT_SAVEPSW"},        {&m_btForget, "BT_FORGETPSW"},       {&m_btClear, "BT_CLEARSAVE"},
      {&m_btLogin, "BT_MONEYMODE"},         {&m_btQuit, "BT_FREEMODE"},          {&m_btApply, "BT_APPLY"},
      {&m_btMoney, "BT_MONEY"},             {&m_btVip, "BT_VIP"},                {&m_btWeb, "BT_WEB"},
      {&m_btBbs, "BT_BBS"},                 {&m_btNetSet, "BT_NETSET"},          {&m_btNetSet2, "BT_NETSET2"},
      {&m_chkUseProxy, "BT_USEAGENT"},      {&m_stcAgAddress, "STC_AG_ADDRESS"}, {&m_edAgAddress, "EDIT_AG_ADDRESS"},
      {&m_stcAgPort, "STC_AG_PORT"},        {&m_edAgPort, "EDIT_AG_PORT"},       {&m_stcAgUser, "STC_AG_USERNAME"},
      {&m_edAgUser, "EDIT_AG_USERNAME"},    {&m_stcAgPsw, "STC_AG_PSW"},         {&m_edAgPsw, "EDIT_AG_PSW"},
      {&m_btTest, "BT_AG_TEST"}};
  PlaceInReadingOrder(places);
  // The level page is not offered from here.
  m_btVip.EnableWindow(FALSE);
  // The panel starts hidden and its fields disabled. LoadProxyFields later enables the fields when
  // the saved setting uses a proxy.
  ShowProxyPanel(FALSE);
  EnableProxyFields(FALSE);
}

void CLoginDlg::LoadServerList() {
  // Combo, table and row count are reset before reading, so a failed read leaves no entries. With
  // 0 rows, CheckInputs rejects every server.
  m_cbServer.ResetContent();
  m_ServerList = CExcelTextTable(kServerListRows, kServerListCols);
  m_nServerRows = 0;
  const CString path = LoginDlgProgramFolder() + "data\\ServerList.txt";
  if (!m_ServerList.ReadExcelTable(path, -1, -1)) {
    CString text;
    text.Format("找不到服务器列表配置文件(%s)", path.GetString());
    Box(text);
    return;
  }
  // Clamped to the table's row capacity. Row 0 is the header, so combo entry i stands for table
  // row i+1. For example, a 4-line file gives entries 0 to 2 and a row count of 4.
  m_nServerRows = std::min(m_ServerList.GetNumLines(), kServerListRows);
  for (int row = 1; row < m_nServerRows; ++row) {
    char name[256] = {};
    m_ServerList.Get(row, 1, name, sizeof name, "");
    m_cbServer.AddString(name);
  }
  // On an empty list this leaves no selection.
  m_cbServer.SetCurSel(0);
}

// Shows the current saved account. m_bFilling stops OnPasswordChanged and OnUserEdited from
// treating this text as the player's typing.
void CLoginDlg::ShowAccount() {
  const SSavedAccount& account = m_Accounts.GetCurrent();
  m_bFilling = TRUE;
  // A saved index at or beyond the list's count clears the selection instead of pointing past the
  // end.
  m_cbServer.SetCurSel(account.nServerIndex < m_cbServer.GetCount() ? account.nServerIndex : -1);
  m_cbSecond.SetCurSel(account.nSecondIndex);
  m_chkSavePsw.SetCheck(account.nSavePsw != 0, TRUE);
  m_cbUser.SetWindowText(account.szName);
  // A saved password shows only a mask and marks the password as not typed, so LoginToServer sends
  // the stored digest rather than hashing the mask.
  if (account.nSavePsw != 0) {
    m_edPassword.SetWindowText(kStoredPassword);
    m_bPasswordTyped = FALSE;
  } else {
    m_edPassword.SetWindowText("");
  }
  m_bFilling = FALSE;
}

// Rebuilds the name list from every saved account.
void CLoginDlg::FillUserList() {
  m_cbUser.ResetContent();
  for (const SSavedAccount& account : m_Accounts.GetAccounts()) m_cbUser.AddString(account.szName);
  // The list's reset empties the edit part too.
  m_bFilling = TRUE;
  m_cbUser.SetWindowText(m_Accounts.GetCurrent().szName);
  m_bFilling = FALSE;
}

// Runs only for mode 1 (password text) or mode 2 (digest). Any other mode leaves the dialog as the
// player last saw it.
void CLoginDlg::RunAutoLogin() {
  const SAutoLogin& login = m_AutoLogin;
  m_bAutoLoginTried = FALSE;
  if (login.nMode != 1 && login.nMode != 2) return;
  m_bFilling = TRUE;
  // The command line names no server: the second entry is taken.
  m_cbServer.SetCurSel(m_cbServer.GetCount() > 1 ? 1 : -1);
  m_cbUser.SetWindowText(login.strUserName);
  // A missing name or password clears the password box and leaves m_bAutoLoginTried FALSE, so
  // EndIfNoOneCanAnswer reports the missing field.
  if (login.strUserName.IsEmpty() || login.strPassword.IsEmpty()) {
    m_edPassword.SetWindowText("");
  } else if (login.nMode == 1) {
    m_edPassword.SetWindowText(login.strPassword);
    m_bPasswordTyped = TRUE;
  } else {
    // Mode 2 writes the given digest text into the current account's stored digest. It is cut to
    // kDigestSize bytes and zero-padded, so LoginToServer copies exactly these bytes.
    BYTE* digest = m_Accounts.GetCurrent().byPswMD5;
    std::memset(digest, 0, SSavedAccount::kDigestSize);
    std::memcpy(digest, login.strPassword.GetString(),
                std::min<size_t>(SSavedAccount::kDigestSize, static_cast<size_t>(login.strPassword.GetLength())));
    m_edPassword.SetWindowText(kStoredPassword);
    m_bPasswordTyped = FALSE;
  }
  m_bFilling = FALSE;
  if (login.strUserName.IsEmpty() || login.strPassword.IsEmpty()) return;
  m_bAutoLoginTried = TRUE;
  // Marked as tried before the attempt, so any failure box it shows becomes the quoted reason.
  LoginToServer();
}

// ---------------------------------------------------------------------------
// [SECTION] Logging in
// ---------------------------------------------------------------------------

BOOL CLoginDlg::CheckInputs(CString* name, CString* password, int* entry) {
  *name = GetText(IDC_LOGIN_COM_USERNAME);
  name->Trim();
  *password = GetText(IDC_LOGIN_EDIT_PASSWORD);
  *entry = m_cbServer.GetCurSel();
  const char* problem = nullptr;
  if (name->IsEmpty()) {
    problem = "请填写用户名！";
  } else if (name->GetLength() > kLoginNameMax) {
    problem = "用户名字数过多！";
  } else if (password->IsEmpty()) {
    problem = "请填写密码！";
  } else if (*entry < 0 || *entry + 1 >= m_nServerRows) {
    problem = "请选择服务器！";
  }
  if (problem == nullptr) return TRUE;
  Box(problem);
  return FALSE;
}

BOOL CLoginDlg::GetServerRow(int row, CString* address, int* port, int* networkAddress) {
  char text[256] = {};
  m_ServerList.Get(row, 2, text, sizeof text, "");
  *address = text;
  address->Trim();
  LONGLONG value = -1;
  m_ServerList.Get(row, 3, value, -1);
  *port = ValidPort(value) ? static_cast<int>(value) : -1;
  return ParseAddress(*address, networkAddress) && ValidPort(value);
}

// Only a result of 1 from BuildByServerType counts as connected. Any other result drops the queued
// tree requests and tells the player.
BOOL CLoginDlg::ConnectTree(int networkAddress, int port) {
  CNetClientMng* manager = GetLobbyNetMng();
  manager->ResetProxyPara();
  if (manager->BuildByServerType(ORV_SERVER_TREE, networkAddress, port) != 1) {
    GetLobbyPlayer()->DropQueuedRequests(ORV_SERVER_TREE);
    SetStatus("");
    Box("连接服务器失败！");
    return FALSE;
  }
  return TRUE;
}

void CLoginDlg::LoginToServer() {
  // A second press while a request is out sends nothing; TakeLoginResult or the timeout clears the
  // flag.
  if (m_bLoginPending) return;
  if (m_bDownloading) {
    Box("正在下载新版本！");
    return;
  }
  m_byLoginMode = 2;
  CString name, password;
  int entry = -1;
  if (!CheckInputs(&name, &password, &entry)) return;
  // An unanswered proxy test would otherwise release the connection this
  // login is about to use.
  DropProxyTest();

  int address = 0;
  // Unusable server rows are not refused yet; the proxy setup below still runs and is applied, and
  // the connection step refuses them.
  BOOL usable = GetServerRow(entry + 1, &m_strServerAddress, &m_nServerPort, &address);
  OutputError(kLogError, kLoginDlgSource, __LINE__, "我登的服务器地址%s", m_strServerAddress.GetString());

  CLobbyData& data = LobbyData();
  SCToSLoginData login;
  login.dwUserID = 0xFFFFFFFF;
  ORV_SafeStrCpy(login.szUserName, sizeof login.szUserName, name);
  // Typed text is hashed. Otherwise the stored digest is sent as it is, because the box holds only
  // the mask.
  if (m_bPasswordTyped) {
    GetMD5Data(login.szPswMD5, password, password.GetLength());
  } else {
    std::memcpy(login.szPswMD5, m_Accounts.GetCurrent().byPswMD5, sizeof login.szPswMD5);
  }
  login.byReserved = 0;
  login.byLoginMode = m_byLoginMode;
  char program[1024] = {};
  if (GetModuleFileName(nullptr, program, sizeof program) > 0) ORV_GetModuleVersion(&login.sVersion, program);
  login.u64MacAddr = static_cast<ULONGLONG>(GetMyMacAddress());
  login.byIntroType = data.m_byIntroType;
  login.dwIntroID = static_cast<DWORD>(data.m_nIntroID);
  // The name and digest just sent are kept, in the lobby data and in the dialog, so
  // TakeLoginResult remembers the account with exactly what the server accepted.
  data.m_strUserName = name;
  std::memcpy(data.m_szPswMD5, login.szPswMD5, sizeof data.m_szPswMD5);
  m_strLoginName = name;
  std::memcpy(m_szPswMD5, login.szPswMD5, sizeof m_szPswMD5);
  m_LastRequest = login;

  CNetClientMng* manager = GetLobbyNetMng();
  CString server;
  m_cbServer.GetLBText(entry, server);
  // The built-in entry goes through the lobby data's own proxy and turns off the player's proxy
  // setting.
  if (server == kBuiltInProxyServer) {
    int proxy = 0;
    usable = usable && ParseAddress(data.m_strOurProxyIP, &proxy) && ValidPort(data.m_nOurProxyPort);
    manager->SetProxyPara(proxy, data.m_nOurProxyPort);
    manager->SetProxyAuth(data.m_strOurProxyUser, data.m_strOurProxyPsw);
    manager->m_bUseProxy = 1;
    data.m_nUseOurProxy = 1;
    data.m_nUseProxy = 0;
  } else if (m_chkUseProxy.GetCheck()) {
    // UseDialogProxy is called first, so its settings are applied and recorded even when the
    // server row is unusable.
    usable = UseDialogProxy() && usable;
  } else {
    manager->m_bUseProxy = 0;
    data.m_nUseProxy = 0;
    data.m_nUseOurProxy = 0;
  }

  // An existing tree connection is reused, and only a new connection saves the proxy
  // configuration.
  if (!manager->IsBuildByServerType(ORV_SERVER_TREE)) {
    SetStatus("正在连接大厅服务器...");
    if (!usable) {
      // Never a connection to whatever an unreadable address turns into.
      OutputError(kLogError, kLoginDlgSource, __LINE__, "服务器或代理地址无效：%s:%d", m_strServerAddress.GetString(),
                  m_nServerPort);
      SetStatus("");
      Box("连接服务器失败！");
      return;
    }
    if (!ConnectTree(address, m_nServerPort)) return;
    SaveProxyConfig(&data);
  }
  SetStatus("正在登陆大厅服务器...");
  SendToServer(CMD_TREE_LOGIN, ORV_SERVER_TREE, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &login,
               sizeof login);
  // The time the request was sent, compared by the one-second timer against kLoginTimeoutMs.
  m_dwLoginStart = GetTickCount();
  m_bLoginPending = TRUE;
  m_bLateAnswer = FALSE;
}

// ---------------------------------------------------------------------------
// [SECTION] The answer
// ---------------------------------------------------------------------------

void CLoginDlg::OnLoginResult(DWORD userID, WORD success, short code, const SSToCLoginData_Rt& body) {
  // Ending the lobby is checked after every answer, so a failed automatic login without a display
  // does not wait forever.
  TakeLoginResult(userID, success, code, body);
  EndIfNoOneCanAnswer();
}

void CLoginDlg::TakeLoginResult(DWORD userID, WORD success, short code, const SSToCLoginData_Rt& body) {
  // Any answer, even one after the timeout, ends the wait.
  m_bLoginPending = FALSE;
  m_bLateAnswer = FALSE;
  CLobbyData& data = LobbyData();
  data.m_strDownURL = ORV_FieldText(body.szDownPath);
  OutputError(kLogError, kLoginDlgSource, __LINE__, "服务器传回下载地址%s", data.m_strDownURL.GetString());
  SetStatus("");

  if (success != 0) {
    data.m_dwUserID = userID;
    // Remembers the account under the name and digest that were sent, with the server and
    // second-list selections and the save check as they stand now.
    m_Accounts.RememberAccount(m_strLoginName, reinterpret_cast<const BYTE*>(m_szPswMD5), m_cbServer.GetCurSel(),
                               m_cbSecond.GetCurSel(), m_chkSavePsw.GetCheck() ? 1 : 0);
    m_Accounts.SaveAccounts();
    data.m_UserData = body.sUser;
    GetLobbyShell().SetLobbyState(LOBBY_STATE_GAME_SELECT);
    EndLogin(IDOK);
    return;
  }

  if (code == kLoginNeedsUpdate) {
    // Declining keeps the dialog open and the tree connection up.
    if (Box("您的大厅版本需要更新，否则无法进入游戏！您是否要下载最新的游戏大厅？", LOBBY_MB_YESNO) != IDYES)
      return;
    // While set, logging in and quitting are refused and EndIfNoOneCanAnswer waits.
    m_bDownloading = TRUE;
    const CString folder = LoginDlgProgramFolder();
    SDownloadRequest request;
    if (!BuildLobbyUpdateRequest(data.m_strDownURL, body.szUpdateFile, sizeof body.szUpdateFile, folder, &request)) {
      Box(kDownloadFailedText, LOBBY_MB_OK, kDownloadErrorCaption);
    } else {
      // Modal to the login: nothing here is pressed while it downloads.
      CDownloadDlg download(this);
      download.SetRequest(request);
      // The updater is started only for a file that arrived whole and
      // signed; if it cannot start, the player stays here with the reason.
      if (download.DoModal() == IDOK && HandOffToUpdater(folder, request.strFileName)) {
        m_bDownloading = FALSE;
        GetLobbyShell().SetLobbyState(LOBBY_STATE_QUIT);
        EndLogin(IDCANCEL);
        return;
      }
    }
    m_bDownloading = FALSE;
    return;
  }

  // Any other failure releases the connection, so the next login builds a fresh one with its own
  // settings.
  ReleaseTree();
  const char* reason = GetLoginReturnErrorCode(code);
  CString text = reason;
  // Codes without their own text get the number added. For example, code -5 shows
  // "登陆服务器失败[-5]：未定义错误。".
  if (text == "未定义错误。") text.Format("登陆服务器失败[%d]：%s", code, reason);
  Box(text);
}

// ---------------------------------------------------------------------------
// [SECTION] The proxy
// ---------------------------------------------------------------------------

BOOL CLoginDlg::UseDialogProxy() {
  CLobbyData& data = LobbyData();
  CNetClientMng* manager = GetLobbyNetMng();
  CString address = GetText(IDC_LOGIN_EDIT_AG_ADDRESS);
  address.Trim();
  // atoll reads a leading number and gives 0 for empty text, so an empty port fails ValidPort.
  const long long port = std::atoll(GetText(IDC_LOGIN_EDIT_AG_PORT));
  const CString user = GetText(IDC_LOGIN_EDIT_AG_USERNAME);
  const CString password = GetText(IDC_LOGIN_EDIT_AG_PSW);
  int proxy = 0;
  const BOOL usable = ParseAddress(address, &proxy) && ValidPort(port);
  // An unusable proxy is set with port 0; callers refuse to connect on a FALSE result.
  manager->SetProxyPara(proxy, usable ? static_cast<int>(port) : 0);
  manager->SetProxyAuth(user, password);
  manager->m_bUseProxy = 1;
  data.m_strProxyIP = address;
  // The recorded port is 0 unless it lies between 1 and 65535.
  data.m_dwProxyPort = ValidPort(port) ? static_cast<DWORD>(port) : 0;
  data.m_strProxyUser = user;
  data.m_strProxyPsw = password;
  data.m_nUseOurProxy = 0;
  data.m_nUseProxy = 1;
  return usable;
}

// Tests the proxy by connecting to the selected server through it and sending a ping. The same
// input checks as a login must pass first.
void CLoginDlg::TestProxy() {
  CString name, password;
  int entry = -1;
  if (!CheckInputs(&name, &password, &entry)) return;
  // The row the login would use, so that the test says something about it.
  int address = 0;
  BOOL usable = GetServerRow(entry + 1, &m_strServerAddress, &m_nServerPort, &address);
  // Any existing tree connection goes first, so the ping travels through the proxy now typed.
  ReleaseTree();
  // Set before connecting, so that DropProxyTest releases this connection if a field changes or a
  // login starts.
  m_bProxyTestPending = TRUE;
  SetStatus("正在连接大厅服务器...");
  usable = UseDialogProxy() && usable;
  if (!usable) {
    OutputError(kLogError, kLoginDlgSource, __LINE__, "服务器或代理地址无效：%s:%d", m_strServerAddress.GetString(),
                m_nServerPort);
    m_bProxyTestPending = FALSE;
    SetStatus("");
    Box("连接服务器失败！");
    return;
  }
  if (!ConnectTree(address, m_nServerPort)) {
    m_bProxyTestPending = FALSE;
    return;
  }
  const BYTE body[2] = {1, 0};
  SendToServer(CMD_PING, ORV_SERVER_TREE, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, body, sizeof body);
}

// Ends a finished test and releases its connection, so the next login connects with its own
// settings.
void CLoginDlg::ClearProxyTestPending() {
  // The test has said what it had to: its connection goes, and the next
  // login connects with the settings it is given.
  DropProxyTest();
  SetStatus("");
}

// Only a pending test owns the tree connection, so nothing is released otherwise.
void CLoginDlg::DropProxyTest() {
  if (!m_bProxyTestPending) return;
  m_bProxyTestPending = FALSE;
  ReleaseTree();
}

// m_bFilling stops OnProxyFieldChanged from dropping a test while the saved values are written.
void CLoginDlg::LoadProxyFields() {
  const CLobbyData& data = LobbyData();
  m_bFilling = TRUE;
  m_chkUseProxy.SetCheck(data.m_nUseProxy == 1, TRUE);
  m_edAgAddress.SetWindowText(data.m_strProxyIP);
  m_edAgUser.SetWindowText(data.m_strProxyUser);
  m_edAgPsw.SetWindowText(data.m_strProxyPsw);
  CString port;
  // A saved port of 0 shows as "0".
  port.Format("%u", data.m_dwProxyPort);
  m_edAgPort.SetWindowText(port);
  m_bFilling = FALSE;
  EnableProxyFields(data.m_nUseProxy == 1);
}

void CLoginDlg::EnableProxyFields(BOOL enable) {
  for (UINT id : kProxyFieldIds) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->EnableWindow(enable);
  }
}

// Every panel control is shown or hidden. The two 网络设置 buttons trade places so that one of them is
// always visible.
void CLoginDlg::ShowProxyPanel(BOOL show) {
  for (UINT id : kPanelIds) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
  // 网络设置 takes its twin's place, and the focus with it when the twin
  // had it (a press by the keyboard): a hidden control keeps no focus, and
  // the next Tab would start over at the top.
  CSkinButton& coming = show ? m_btNetSet2 : m_btNetSet;
  CSkinButton& going = show ? m_btNetSet : m_btNetSet2;
  const bool focused = going.m_hWnd != nullptr && ::GetFocus() == going.m_hWnd;
  // The incoming button is shown before it takes the focus, because a hidden window cannot hold
  // it. The outgoing one is hidden only afterwards.
  coming.ShowWindow(SW_SHOW);
  if (focused) GotoDlgCtrl(&coming);
  going.ShowWindow(SW_HIDE);
}

// The flag keeps each growth paired with one shrink, so repeated presses cannot grow the window
// twice.
void CLoginDlg::OpenProxyPanel() {
  if (m_bProxyPanelOpen) return;
  // A skinned window switches to its alternate shape. A plain one grows by kPlainPanelHeight at
  // its current position.
  if (IsSkinned()) {
    m_pSkinWindow->ApplyAltShape(this);
  } else {
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + kPlainPanelHeight, SWP_NOMOVE | SWP_NOZORDER);
  }
  m_bProxyPanelOpen = TRUE;
  ShowProxyPanel(TRUE);
  Invalidate();
}

// Undoes OpenProxyPanel: the main shape, or the height taken back by the same kPlainPanelHeight.
void CLoginDlg::CloseProxyPanel() {
  if (!m_bProxyPanelOpen) return;
  if (IsSkinned()) {
    m_pSkinWindow->ApplyMainShape(this);
  } else {
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - kPlainPanelHeight, SWP_NOMOVE | SWP_NOZORDER);
  }
  m_bProxyPanelOpen = FALSE;
  ShowProxyPanel(FALSE);
  Invalidate();
}

void CLoginDlg::OnNetSetClicked() { OpenProxyPanel(); }
void CLoginDlg::OnNetSet2Clicked() { CloseProxyPanel(); }
void CLoginDlg::OnTestProxyClicked() { TestProxy(); }

// The check is written to the lobby data at once. Changing it also ends a pending test, because
// that test used the old setting.
void CLoginDlg::OnUseProxyClicked() {
  DropProxyTest();
  const BOOL use = m_chkUseProxy.GetCheck() ? TRUE : FALSE;
  LobbyData().m_nUseProxy = use ? 1 : 0;
  EnableProxyFields(use);
}

// Only the player's edits end a pending test; text that the code fills in does not.
void CLoginDlg::OnProxyFieldChanged() {
  if (!m_bFilling) DropProxyTest();
}

// ---------------------------------------------------------------------------
// [SECTION] Timers, quitting and the other controls
// ---------------------------------------------------------------------------

void CLoginDlg::OnTimer(UINT_PTR id) {
  if (id == kTimerFocus) {
    // The dialog opens behind the box of an automatic login that failed:
    // the password waits until the dialog shows and the box has gone, so
    // that the focus is never pulled away from the box it answers.
    if (m_bFocusOnce && (!IsWindowVisible() || !IsWindowEnabled())) return;
    KillTimer(kTimerFocus);
    if (m_bFocusOnce) {
      m_bFocusOnce = FALSE;
      m_edPassword.SetFocus();
    }
    return;
  }
  if (id != kTimerSecond) return;
  // Once the elapsed time passes kLoginTimeoutMs, the wait ends. m_bLateAnswer then marks that an
  // answer may still arrive after the player was told of the timeout.
  if (m_bLoginPending && TickDiff(GetTickCount(), m_dwLoginStart) > static_cast<int32_t>(kLoginTimeoutMs)) {
    m_bLoginPending = FALSE;
    m_bLateAnswer = TRUE;
    SetStatus("");
    Box("登录服务器超时！");
    // A timed-out automatic login without a display ends the lobby here.
    EndIfNoOneCanAnswer();
  }
}

void CLoginDlg::OnDestroy() {
  // Not ready from here on, so late answers and timer ticks do nothing to a closing window.
  m_bReady = FALSE;
  KillTimer(kTimerSecond);
  KillTimer(kTimerFocus);
  if (g_LobbySinks.pLogin == this) g_LobbySinks.pLogin = nullptr;
  CSkinDialog::OnDestroy();
}

// Enter logs in, as the login button does.
void CLoginDlg::OnOK() { LoginToServer(); }

// Escape and closing the window quit, which is refused while a download runs.
void CLoginDlg::OnCancel() { OnQuitClicked(); }

void CLoginDlg::OnLoginClicked() { LoginToServer(); }

void CLoginDlg::OnQuitClicked() {
  if (m_bDownloading) {
    Box("正在下载新版本！请等待下载完成或取消下载！");
    return;
  }
  GetLobbyShell().SetLobbyState(LOBBY_STATE_QUIT);
  EndLogin(IDCANCEL);
}

// After the file goes, the list is rebuilt and the controls show whatever account is now current.
void CLoginDlg::DeleteAccountsFile() {
  m_Accounts.DeleteAccountsFile();
  FillUserList();
  ShowAccount();
}

void CLoginDlg::OnClearSaveClicked() { DeleteAccountsFile(); }

// A pending test was made against the old server's row, so changing the server drops it.
void CLoginDlg::OnServerChanged() {
  if (!m_bFilling) DropProxyTest();
}

// Selecting a name switches the dialog to that name's saved account.
void CLoginDlg::OnUserSelected() {
  const int index = m_cbUser.GetCurSel();
  if (index < 0) return;
  CString name;
  m_cbUser.GetLBText(index, name);
  // A name that is no saved account empties the current account, and the
  // controls show the empty one.
  m_Accounts.SelectByName(name);
  ShowAccount();
}

// Editing the name while a stored digest stands behind the mask clears the mask and marks the
// password as typed. The other account's digest is then never sent under the new name.
void CLoginDlg::OnUserEdited() {
  if (m_bFilling || m_bPasswordTyped) return;
  m_bFilling = TRUE;
  m_edPassword.SetWindowText("");
  m_bFilling = FALSE;
  m_bPasswordTyped = TRUE;
}

// Any change the player makes means the box holds real text to be hashed.
void CLoginDlg::OnPasswordChanged() {
  if (!m_bFilling) m_bPasswordTyped = TRUE;
}

void CLoginDlg::OnSavePswClicked() {}

// The [Web] key in LobbyCfg.ini wins. Otherwise the Host value is joined with the page, so a Host
// of H gives H + "bbs/" for the forum. With neither set, the result is an empty string.
CString CLoginDlg::ReadWebAddress(const char* key, const char* page) const {
  const CString file = LoginDlgProgramFolder() + "data\\LobbyCfg.ini";
  char value[512] = {};
  GetPrivateProfileString("Web", key, "", value, sizeof value, file);
  if (value[0] != '\0') return value;
  char host[256] = {};
  GetPrivateProfileString("Web", "Host", "", host, sizeof host, file);
  return host[0] != '\0' ? CString(host) + page : CString();
}

void CLoginDlg::OnForgetPswClicked() { OpenUrl(ReadWebAddress("ForgetPassword", "getPwdLink.jsp")); }
void CLoginDlg::OnApplyClicked() { OpenUrl(ReadWebAddress("Register", "registration3.jsp")); }
void CLoginDlg::OnMoneyClicked() { OpenUrl(ReadWebAddress("Pay", "pay.do?para=1")); }
void CLoginDlg::OnVipClicked() { OpenUrl(ReadWebAddress("Level", "level.jsp")); }
// With an empty page, the home address is the Host value itself.
void CLoginDlg::OnWebClicked() { OpenUrl(ReadWebAddress("Home", "")); }
void CLoginDlg::OnBbsClicked() { OpenUrl(ReadWebAddress("Forum", "bbs/")); }
