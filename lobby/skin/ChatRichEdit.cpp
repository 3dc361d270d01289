#include "lobby/skin/ChatRichEdit.h"

#include <cstring>
#include <string>

namespace {
// Trimming takes a quarter of the limit more than it must, so a full box
// is trimmed once every few dozen lines rather than on every line.
constexpr long kTrimSlackDivisor = 4;
}  // namespace

void CChatRichEdit::MakeRoomFor(long bytes) {
  const long limit = static_cast<long>(SendMessage(EM_GETLIMITTEXT));
  const long length = GetTextLength();
  if (limit <= 0 || length + bytes <= limit) return;
  const long excess = length + bytes - limit + limit / kTrimSlackDivisor;
  long cut = length;
  if (excess < length) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowText(text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    // Line breaks are single bytes that no GBK character contains, so the
    // first break at or after `excess` ends a whole line.
    const size_t at = text.find_first_of("\r\n", static_cast<size_t>(excess > 0 ? excess - 1 : 0));
    if (at != std::string::npos) {
      size_t end = at + 1;
      if (text[at] == '\r' && end < text.size() && text[end] == '\n') ++end;
      cut = static_cast<long>(end);
    }
  }
  SetSel(0, cut);
  ReplaceSel("");
}

void CChatRichEdit::AppendText(LPCTSTR text, COLORREF colour) {
  if (text == nullptr || m_hWnd == nullptr) return;
  MakeRoomFor(static_cast<long>(std::strlen(text)));
  const int linesBefore = GetLineCount();
  const long length = GetTextLength();
  SetSel(length, length);
  ReplaceSel(text);
  SetSel(length, GetTextLength());
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_UNDERLINE;
  cf.dwEffects = 0;  // not bold, not underlined, not the automatic colour
  cf.crTextColor = colour;
  SetSelectionCharFormat(cf);
  HideSelection(TRUE, FALSE);
  LineScroll(GetLineCount() - linesBefore);
}
