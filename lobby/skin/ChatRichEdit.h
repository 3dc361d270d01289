// The room's chat output box: a rich edit that appends text in a colour
// and keeps the newest line in view.
//
// The box holds at most its text limit (EM_EXLIMITTEXT; 32767 bytes
// unless set): when a new text would not fit, the oldest lines make room
// for it, so a long session keeps showing what arrives.
#pragma once

#include "platform/afx/afx.h"

class CChatRichEdit : public CRichEditCtrl {
 public:
  // Inserts `text` (GBK) at the end in `colour` (not bold, not underlined)
  // and scrolls down by the lines it added.
  void AppendText(LPCTSTR text, COLORREF colour);
  void AppendText(const CString& text, COLORREF colour) { AppendText(static_cast<LPCTSTR>(text), colour); }

 private:
  // Drops whole lines from the top until `bytes` more fit under the limit.
  void MakeRoomFor(long bytes);
};
