// The game-selection window: the room tree with player counts, the
// player's own face, nickname and level, two web panes, the buttons for
// the platform's pages, and logging out. What it does apart from its
// windows is CGameSelectLogic's (GameSelectLogic.h); this class draws,
// places and forwards.
//
// The root loop runs it with DoModal once the login succeeded (its
// opening registers its logic as the dispatch's game-selection sink); it ends
// with LobbyState 0 after a logout (one second after the X button hid it)
// or a cancel. While the room is shown it stays the running modal dialog,
// hidden.
//
// Windows that other parts of the lobby build (the room, the own-player
// pop-up, the prop shop, the login dialog's login mode) are reached
// through the window's host, IGameSelectHost, which the application sets
// (what happens without one is said there).
//
// The web panes' "app:" links are taken only when ParseAppLink knows them
// (AppLink.h); anything else is ignored and logged there. The pages'
// addresses are settings: [WebPage] of "data\LobbyCfg.ini" (Site, the
// prefix of every relative address, then Ad, Start, Intro, Pay, Home, Bbs,
// QQ, Profile); an Intro address's "%d" becomes the game id.
//
// [SECTION] Settings   SGameSelectPages, LoadGameSelectPages
// [SECTION] Host       IGameSelectHost, SOwnPlayerTexts
// [SECTION] Dialog     CGameSelectDlg
#pragma once

#include <memory>

#include "lobby/select/GameSelectLogic.h"
#include "lobby/select/LobbyBanner.h"
#include "lobby/skin/HtmlCtrl.h"
#include "lobby/skin/SkinDialog.h"

// [SECTION] Settings

struct SGameSelectPages {
  CString strSite = "http://localhost/";
  CString strAd = "Ad/Sel_Title_Ad.htm";
  CString strStart = "inerui.do";
  CString strIntro = "lobbyIntro/gid%d.htm";
  CString strPay = "pay.do?para=1";
  CString strHome = "";
  CString strBbs = "bbs/";
  CString strQQ = "";
  CString strProfile = "toUpdate.do";

  // An address with a scheme as it is; anything else after the site.
  CString Resolve(const CString& page) const;
  // The introduction page of a game: "%d" in Intro replaced by the id.
  CString IntroPage(WORD gameID) const;
};

// Reads [WebPage] of "data\LobbyCfg.ini" below the program folder; keys
// that are missing keep their defaults.
SGameSelectPages LoadGameSelectPages(const CString& programFolder);

// [SECTION] Host

// The own-player pop-up's five texts and its half face (-1: none).
struct SOwnPlayerTexts {
  int nHalfFace = -1;
  CString strText[5];
};

// What game selection asks of the windows around it. Every call has a
// default that does what the window does without a host: no room, no
// own-player pop-up and no shop (nothing happens), web pages through
// OpenUrl, and the login mode kept by the window itself.
class IGameSelectHost {
 public:
  virtual ~IGameSelectHost() = default;
  // The room window (resource 155): whether it exists, making it hidden,
  // preparing it for the lobby data's current room, showing it once the
  // lobby server accepted it, and destroying it when game selection closes.
  virtual bool HasRoom() const { return false; }
  virtual void CreateRoom() {}
  virtual void ResetRoom() {}
  virtual void ShowEnteredRoom() {}
  virtual void DestroyRoom() {}
  // The own-player pop-up (resource 160): the window to place (NULL: none)
  // and its texts.
  virtual CWnd* OwnInfoWindow() { return nullptr; }
  virtual void SetOwnInfo(const SOwnPlayerTexts& /*texts*/) {}
  // The prop shop (resource 165), shown at a window rectangle.
  virtual void ShowShop(const CRect& /*window*/) {}
  // A web page in the user's browser.
  virtual void OpenWebPage(const CString& url) { OpenUrl(url); }
  // The login dialog's login mode: the one game selection goes by, and a
  // new one for it. `kept` is the window's own copy (2 at first), which
  // the defaults read and write.
  virtual BYTE LoginMode(BYTE kept) const { return kept; }
  virtual void ChangeLoginMode(BYTE mode, BYTE& kept) { kept = mode; }
};

// [SECTION] Dialog

class CGameSelectPane;
struct STreeViewState;

class CGameSelectDlg : public CSkinDialog, public IGameSelectView {
 public:
  enum { IDD = 148 };
  // Control ids.
  enum {
    IDC_CAPTION = CLobbyBanner::IDC_CAPTION,
    IDC_LOGO = CLobbyBanner::IDC_LOGO,
    IDC_VERSION = CLobbyBanner::IDC_VERSION,
    IDC_MONEY = CLobbyBanner::IDC_MONEY,
    IDC_FRONT_PAGE = CLobbyBanner::IDC_FRONT_PAGE,
    IDC_BBS = CLobbyBanner::IDC_BBS,
    IDC_QQ = CLobbyBanner::IDC_QQ,
    IDC_CHANGE_PI = CLobbyBanner::IDC_CHANGE_PI,
    IDC_SHOP = CLobbyBanner::IDC_SHOP,
    IDC_WIN_MIN = CLobbyBanner::IDC_WIN_MIN,
    IDC_WIN_CHANGE = CLobbyBanner::IDC_WIN_CHANGE,
    IDC_WIN_CLOSE = CLobbyBanner::IDC_WIN_CLOSE,
    IDC_OPEN_INFO = 1091,
    IDC_CLOSE_INFO = 1093,
    IDC_TABLE = 1064,
    IDC_FACE = 1080,
    IDC_NICKNAME = 1081,
    IDC_LEVEL = 1082,
    IDC_TREE = 1084,
    IDC_PANE_A = 1039,
    IDC_PANE_B = 1040,
  };
  // Timers.
  enum { TIMER_LOGOUT = 0, TIMER_RETRY = 1, TIMER_OWN_INFO = 2 };
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 736;
  static constexpr char kCaption[] = "碧澜苑 - 游戏选择";
  static constexpr char kSkinFile[] = "Skin_Game_Select.ini";

  explicit CGameSelectDlg(CWnd* parent = nullptr);
  ~CGameSelectDlg() override;

  // Modeless, for tests and hosts that run their own loop.
  BOOL Create(CWnd* parent = nullptr);
  using CSkinDialog::Create;

  CGameSelectLogic& GetLogic() { return m_Logic; }
  // The launcher's program check (NULL: CompareGameVersion alone).
  void SetInstallCheck(IGameInstallCheck* install) { m_Logic.SetInstallCheck(install); }
  // Started by the launcher once it downloads a game's program.
  void StartRetryTimer();
  // Ends the dialog's run as Enter and Esc do: the player is logged off,
  // then LobbyState 0.
  void Cancel() { OnCancel(); }

  // The windows around game selection (NULL: none); it outlives the
  // window's use of it.
  void SetHost(IGameSelectHost* host) { m_pHost = host; }
  IGameSelectHost* GetHost() const { return m_pHost; }
  SGameSelectPages m_Pages;

  // The own-player panel from the lobby data's user record.
  void ShowOwnPlayer();
  const SOwnPlayerTexts& GetOwnPlayerTexts() const { return m_OwnTexts; }
  // An "app:" link's text from either pane.
  void OnAppLink(const char* text);
  // Lays the controls out for the client size.
  void LayoutControls();

  CTreeCtrl& GetTree() { return m_Tree; }
  CHtmlCtrl* GetPaneA() const;
  CHtmlCtrl* GetPaneB() const;
  bool IsMovable() const { return m_bMovable; }
  bool IsOwnInfoShown() const { return m_bOwnInfoShown; }
  // The tree item of a node id from `start` (the item, its children, its
  // following siblings); NULL when none.
  HTREEITEM FindTreeItem(WORD nodeID, HTREEITEM start) const;

  // IGameSelectView
  bool IsWindowReady() const override { return m_hWnd != nullptr; }
  HWND GetDialogWindow() const override { return m_hWnd; }
  void OnTreeRebuilt(const CRoomTree& tree) override;
  void HideDialog() override;
  void ResetRoom() override;
  void ShowRoom() override;
  BYTE GetLoginMode() const override;
  void SetLoginMode(BYTE mode) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnClose();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnPageButton(UINT id);
  afx_msg void OnMoney();
  afx_msg void OnShop();
  afx_msg void OnMinimise();
  afx_msg void OnWindowClose();
  afx_msg void OnOwnInfoButton();

  DECLARE_MESSAGE_MAP()

 private:
  void SkinControls();
  void CreatePanes();
  bool LoadLogos();
  void OpenPage(const CString& address);
  void SetOwnInfoShown(bool shown);
  void DestroyOwned();
  // Opens, closes, scrolls and selects the rebuilt tree as it was.
  void RestoreTreeView(const STreeViewState& state);

  IGameSelectHost* m_pHost = nullptr;
  CGameSelectLogic m_Logic;

  CLobbyBanner m_Banner;
  CSkinStatic m_stcTable, m_stcFace, m_stcNickname, m_stcLevel;
  CSkinButton m_btOpenInfo, m_btCloseInfo;
  CTreeCtrl m_Tree;
  CImageList m_GameLogos;
  std::unique_ptr<CGameSelectPane> m_pPaneA;
  std::unique_ptr<CGameSelectPane> m_pPaneB;
  CBitmap m_bmpTreeScroll;
  HBITMAP m_hFace;

  bool m_bMovable;
  bool m_bOwnInfoShown;
  BYTE m_byLoginMode;
  SOwnPlayerTexts m_OwnTexts;
};
