// A web page shown as a child control of a dialog (the game-selection
// window's panes, the prop shop page).
//
// Navigate fetches the page on a loading thread of the control (http and
// https through the platform's downloads) and shows it once it is there;
// a page that cannot be fetched shows a short message. The page is laid
// out with litehtml and drawn on the drawing layer; it scrolls with the
// wheel and a plain vertical scroll bar, shown while the page is taller
// than the pane. A click on a link navigates within the pane.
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
// Addresses are GBK in the control's interface, as all system text.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/afx.h"

class CHtmlPage;

class CHtmlCtrl : public CWnd {
 public:
  CHtmlCtrl();
  ~CHtmlCtrl() override;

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
  // TRUE while a page is being fetched.
  BOOL GetBusy() const { return m_bBusy; }

  // Before each navigation: "app:" addresses are cancelled and passed to
  // OnAppLink; others go ahead unless a derived pane sets `*cancel`.
  virtual void OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrameName,
                                 const std::vector<BYTE>& postedData, LPCTSTR headers, BOOL* cancel);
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
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg LRESULT OnPageLoaded(WPARAM serial, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  // Starts fetching `url` (UTF-8), dropping any page still being fetched.
  void Load(const std::string& url);
  void StopLoading();
  // Lays the page out at the client width and sets the scroll bar.
  void Layout();
  void ScrollTo(int y);
  int MaxScroll() const;

  std::unique_ptr<CHtmlPage> m_page;
  std::string m_url;  // UTF-8
  BOOL m_bBusy = FALSE;
  int m_nScrollY = 0;
  bool m_bInLayout = false;
  bool m_bTrackingLeave = false;
  std::string m_clicked;  // a link clicked during the current button event

  // The loading thread hands its page over here.
  platform::Thread m_loader;
  std::mutex m_lock;
  std::unique_ptr<CHtmlPage> m_loaded;
  UINT m_nSerial = 0;  // which Load a finished page belongs to
};
