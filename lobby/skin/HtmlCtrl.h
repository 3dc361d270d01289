// A web page shown as a child control of a dialog (the game-selection
// window's panes, the prop shop page).
//
// Navigate fetches the page on a loading thread of the control (http and
// https through the platform's downloads), makes it and lays it out there
// with litehtml, and shows it once it is ready; a page that cannot be
// fetched, or costs more than a page may, shows a short message. The UI
// thread never waits for a page: a new navigation leaves a load still
// running to end on its own, a change of the pane's width lays the page
// out again on a thread, and an old page is destroyed off the UI thread.
// The page is drawn on the drawing layer; it scrolls with the wheel and a
// plain vertical scroll bar, shown while the page is taller than the pane.
// A click on a link navigates within the pane.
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
#include <string>
#include <vector>

#include "platform/afx/afx.h"

class CHtmlPage;
struct CHtmlLoadJob;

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
  // Starts fetching `url` (UTF-8), leaving any load still running.
  void Load(const std::string& url);
  // Lays the page shown out again at the pane's size, on a thread.
  void Relayout();
  // Starts a job that makes a page (by `make`, or the page it is given)
  // and lays it out at the pane's size; the job it replaces is left to
  // end on its own.
  void StartJob(std::string url, std::unique_ptr<CHtmlPage> page, bool keepScroll);
  void StopLoading();
  // Sets the scroll bar for the page shown.
  void ShowScrollRange();
  void ScrollTo(int y);
  int MaxScroll() const;

  std::unique_ptr<CHtmlPage> m_page;
  std::string m_url;      // UTF-8
  std::string m_caption;  // the title of the page shown or being laid out again
  BOOL m_bBusy = FALSE;
  int m_nScrollY = 0;
  int m_nLayoutWidth = -1;  // the width the page shown is laid out at
  bool m_bInScrollRange = false;
  bool m_bTrackingLeave = false;
  std::string m_clicked;  // a link clicked during the current button event

  // The job making the page to show next; it posts when its page is ready.
  std::shared_ptr<CHtmlLoadJob> m_job;
  UINT m_nSerial = 0;  // which job a finished page belongs to
};
