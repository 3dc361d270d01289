// A web page shown as a child control of a dialog (the game-selection
// window's panes, the prop shop page).
//
// The page runs in a page process of the lobby's own (OrvHtmlPage beside
// the lobby, see PageProcess.h): Navigate starts one for the page, which
// fetches it (http and https), makes it, lays it out at the pane's width
// and draws it; the pane shows the pictures it sends, a band of the page
// a few panes high, and scrolls within it without asking (white shows
// where a band asked for has not come yet). The pane's thread never waits
// for the process: pointer moves, clicks and new widths are sent without
// an answer being waited for, and answers are announced by a posted
// message. Hover styles may lag; the pointer's hand over a link and a
// click on one do not, as the pane knows the page's links as rectangles.
// A pointer that moves what the page holds (a menu shown on hover, a link
// that grows) brings the page's new layout with its picture, so that the
// scroll range and the links follow what is shown, and follow it back
// when the hover ends; a link pressed stays pressed through such a
// layout while the page still has it.
//
// Until a page's first picture comes the pane shows what it showed
// before with a short line over it saying the page is being opened (the
// line alone when it showed nothing), and the pointer over it is the busy
// one, over a link of the page before too. The line stands in the largest
// part of the pane that no other window covers (a message box over the
// pane's middle, say), and moves when what covers the pane does. A page and all it links are fetched
// within a deadline of the request; what had not come by then, or failed
// to come, is left out, and the log says how much and why.
//
// A page that cannot be fetched, or costs more than a page may, shows a
// short message drawn by the process; a process that dies, is killed (no
// answer within a few seconds, no page by its deadline and those seconds,
// or over its limits of memory and processor time) or sends what it must
// not is ended, and the pane shows the same message, made in the lobby.
// Each writes one line in the log saying why. The next navigation starts
// a new process.
//
// A page the lobby opens by Navigate is one the lobby names: its page
// process may connect to its port, beside the web's (80 and 443) and
// those of the pages the lobby's settings name
// (CPageProcess::SetLobbyPages). A link is followed only to one of those
// ports: a link to another (a local service's, say) opens no page process
// and shows the message saying why, as does any address on a port
// browsers never fetch from.
//
// Every navigation, by Navigate or by a link, first goes through
// OnBeforeNavigate2: there an address beginning with "app:" (in any case)
// is cancelled and the text after those four characters goes to
// OnAppLink, the hook of derived panes. That text comes from whatever page
// is shown, so it is passed on as text only; the pane's owner checks it
// before acting on it.
//
// Pages run no scripts: a "javascript:" address changes nothing. Pictures
// are fetched up to a budget per page.
//
// The pane takes the focus by Tab or a click, and shows it by a dotted
// frame inside its edge; while it has it, the arrows scroll it by a line,
// Page Up and Page Down by a pane, Home and End to the page's ends.
//
// Addresses are GBK in the control's interface, as all system text. A
// link's address is the one its page process resolved, as a browser takes
// it from the page (its query percent-encoded in the page's encoding, see
// PageAddress.h); characters GBK lacks reach OnBeforeNavigate2 and the
// page process percent-encoded as UTF-8, so a link is fetched as its page
// meant it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lobby/pagehost/PageProcess.h"
#include "lobby/webpage/PageChannel.h"
#include "platform/afx/afx.h"

// The page process's program, beside the running program.
extern const char kHtmlPageProgram[];

class CHtmlCtrl : public CWnd {
 public:
  CHtmlCtrl();
  ~CHtmlCtrl() override;

  using CWnd::Create;
  // A visible child of `parent` with the id `id`, empty until a page is
  // shown.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // Takes the place of the dialog's static control `id`: its rectangle, its
  // id; the static is destroyed. 0 when the dialog has no such control.
  BOOL CreateOverStatic(UINT id, CWnd* parent);

  // Shows the page at `url` once it is fetched (unless OnBeforeNavigate2
  // cancels). The other arguments are the view's and are passed to the
  // hook; only GET requests are made.
  void Navigate(LPCTSTR url, DWORD flags = 0, LPCTSTR targetFrameName = nullptr, LPCTSTR headers = nullptr,
                LPVOID postedData = nullptr, DWORD postedDataLength = 0);
  // The address of the page shown or being fetched.
  CString GetLocationURL() const;
  // The title of the page shown (GBK); empty before one is shown.
  CString GetLocationName() const;
  // TRUE while a page is being fetched, or laid out at a new width.
  BOOL GetBusy() const { return m_bBusy; }
  // TRUE while the pane shows the message for a page that could not be
  // fetched or shown (until the next page's first picture replaces it).
  BOOL ShowsErrorPage() const { return m_bFailed; }
  // How long the pages opened from now on have, from the request, for
  // themselves and all they link before the pane stops believing their
  // process busy; at most (and by default) kPageDeadlineMs. Tests shorten
  // it to see what happens past it.
  void SetPageDeadline(DWORD ms) { m_pageDeadlineMs = ms; }

  // Before each navigation: "app:" addresses are cancelled and passed to
  // OnAppLink; others go ahead unless a derived pane sets `*cancel`.
  virtual void OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrameName, const std::vector<BYTE>& postedData,
                                 LPCTSTR headers, BOOL* cancel);
  // The text of an "app:" link after "app:"; nothing here.
  virtual void OnAppLink(LPCTSTR text);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnPageAnswer(WPARAM process, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  // Navigate's work, for the lobby (`byLobby`) or for a link of the page.
  void Go(LPCTSTR url, bool byLobby, DWORD flags = 0, LPCTSTR targetFrameName = nullptr, LPCTSTR headers = nullptr,
          LPVOID postedData = nullptr, DWORD postedDataLength = 0);
  // Starts a page process for `url` (UTF-8), ending the one before; or
  // shows the message when the pane does not open it.
  void Load(const std::string& url);
  void EndProcess();
  // The pane's width with no scroll bar: what pages are laid out for.
  int PaneWidth() const;
  // A layout that came, shown with its first picture.
  void ShowLayout(pagechannel::PageLayout layout);
  // Takes `bitmap` as the picture shown, from the page's row `top`.
  void ShowPicture(HBITMAP bitmap, int top);
  void DropPicture();
  // The message for a page that could not be shown: `made` when it was
  // made for the pane's width, else made here.
  void ShowErrorPage(CPageProcess::ErrorPicture made = CPageProcess::ErrorPicture());
  // Asks for the band around the view when the picture does not cover it
  // (or nearly does not).
  void AskForBand();
  // Sets the scroll bar for the page shown.
  void ShowScrollRange();
  void ScrollTo(int y);
  int MaxScroll() const;
  // A pointer event at a point of the pane, told to the page shown.
  void SendPointer(pagechannel::PointerKind kind, CPoint point);
  // The link at a point of the pane, as an index of m_links; -1 for none.
  int LinkAt(CPoint point) const;
  // The line saying a page is being opened: alone while the pane has
  // nothing to show yet, else in a box over the page shown.
  void PaintOpening(CDC* dc, bool overPage);
  // Where the line goes: the largest part of the client area that no other
  // window covers, or one that holds `line` if any does (client
  // coordinates); empty when the whole pane is covered.
  CRect OpeningPlace(CSize line) const;
  // The line comes, and goes with the new page's first picture or its
  // message.
  void StartOpening();
  void EndOpening();
  // The pointer's shape for a point of the pane, and set again when the
  // pointer is over the pane.
  HCURSOR PointerAt(CPoint point) const;
  void UpdatePointer();

  std::shared_ptr<CPageProcess> m_process;
  std::string m_url;      // UTF-8
  std::string m_lobbyPage;  // UTF-8: the page the lobby last opened, by Navigate
  std::string m_errorWhy;   // UTF-8: why the pane did not open m_url, for its message
  std::string m_caption;  // UTF-8: the title of the page shown
  BOOL m_bBusy = FALSE;
  // A page asked for whose first picture has not come; where the line
  // saying so was placed, and the size it needed.
  bool m_bOpening = false;
  CRect m_rcOpeningPlace;
  CSize m_szOpeningLine;
  DWORD m_pageDeadlineMs = pagechannel::kPageDeadlineMs;
  int m_nScrollY = 0;
  bool m_bInScrollRange = false;
  bool m_bTrackingLeave = false;

  // The page shown: its layout (0: the pane's own error page, or none).
  DWORD m_layoutSerial = 0;
  int m_nPageHeight = 0;
  int m_nLayoutWidth = -1;
  std::vector<std::string> m_links;
  std::vector<pagechannel::LinkArea> m_areas;
  bool m_bErrorShown = false;  // the pane's own message
  bool m_bFailed = false;      // that, or the page process's
  // A layout that came, waiting for its picture.
  std::optional<pagechannel::PageLayout> m_pending;
  // Asked for and not come: the layout of an open or a new width, a band.
  DWORD m_awaitedLayout = 0;
  DWORD m_awaitedBand = 0;
  int m_nAskedWidth = 0;  // the pane's width the last layout was asked at
  int m_nAskedBandTop = -1;
  // The picture shown, a band of the page from row m_nPictureTop.
  HBITMAP m_hPicture = nullptr;
  HDC m_hPictureDC = nullptr;
  HGDIOBJ m_hOldPicture = nullptr;
  int m_nPictureTop = 0;
  int m_nPictureWidth = 0;
  int m_nPictureHeight = 0;

  int m_nDownLink = -1;
};
