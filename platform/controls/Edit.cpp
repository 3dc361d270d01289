// The edit control: single-line, password, digits-only and multi-line text
// boxes with a caret, a selection, a byte limit and scrolling.
//
// [SECTION] State and measures
// [SECTION] Lines and scrolling
// [SECTION] Caret, selection and typing
// [SECTION] Painting
// [SECTION] Messages: one handler each; EditProc dispatches them
//
// Limits: see Edit.h.
// Depends on: ControlPrivate.h; platform/core (Gbk.h).
#include <algorithm>
#include <cstring>

#include "platform/core/Gbk.h"
#include "platform/controls/ControlPrivate.h"
#include "platform/controls/Edit.h"

namespace platform::controls {

namespace {

// Pixels kept clear at the left and right of the text; TextRect applies them for layout, hit
// testing and painting alike.
constexpr int kEditMargin = 2;
// Byte limit in force until EM_LIMITTEXT changes it.
constexpr UINT kEditDefaultLimit = 30000;

// ---------------------------------------------------------------------------
// [SECTION] State and measures
// ---------------------------------------------------------------------------

struct EditLine {
  // Byte offsets into EditState::text. A wrapped line ends where the next begins; a paragraph's
  // last line ends before its "\r\n" or "\n".
  size_t start;
  size_t end;  // excluding the line break
};

// One per edit window, made at WM_NCCREATE. The text is kept in GBK bytes, so anchor, caret and
// limit all count bytes, and the caret is snapped to character starts.
struct EditState {
  std::string text;
  // The selection runs between anchor and caret in either order; equal values mean no selection.
  size_t anchor = 0;
  size_t caret = 0;
  UINT limit = kEditDefaultLimit;
  HFONT font = nullptr;
  // Zero shows the text itself; any other value is drawn once per character instead.
  char passwordChar = 0;
  bool focus = false;
  bool selecting = false;
  bool modified = false;
  // First byte of a double-byte character received by WM_CHAR, held until its trail byte arrives.
  BYTE pendingLead = 0;
  int scrollX = 0;    // single line: pixels hidden at the left
  int firstLine = 0;  // multi-line: the top line
  // Rebuilt by EditLayout after changes of text, font, size or password character; EditLayout
  // always leaves at least one line.
  std::vector<EditLine> lines;
};

bool Multi(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }

// A DC with the edit's font, for measuring.
class EditMeasureDC {
 public:
  // Measures against a memory DC compatible with the screen, so no window DC is needed; the old
  // object is put back before the DC is deleted.
  explicit EditMeasureDC(HFONT font) {
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, FontOr(font));
  }
  ~EditMeasureDC() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// What is shown for bytes [from, to): the text, or one password character
// for each character.
std::string Shown(const EditState* s, size_t from, size_t to) {
  // A two-byte character still becomes a single password character, so widths match what is drawn.
  if (s->passwordChar == 0) return s->text.substr(from, to - from);
  std::string out;
  for (size_t i = from; i < to; i += CharLenAt(s->text, i)) out.push_back(s->passwordChar);
  return out;
}

int Width(HDC dc, const std::string& text) {
  if (text.empty()) return 0;
  SIZE sz{0, 0};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &sz);
  return sz.cx;
}

int EditLineHeight(HFONT font) {
  EditMeasureDC m(font);
  TEXTMETRIC tm{};
  GetTextMetrics(m.get(), &tm);
  return std::max<int>(1, tm.tmHeight);
}

RECT TextRect(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  r.left += kEditMargin;
  r.right -= kEditMargin;
  return r;
}

// ---------------------------------------------------------------------------
// [SECTION] Lines and scrolling
// ---------------------------------------------------------------------------

void EditLayout(HWND h, EditState* s) {
  s->lines.clear();
  const std::string& t = s->text;
  if (!Multi(h)) {
    s->lines.push_back(EditLine{0, t.size()});
    return;
  }
  // Lines wrap only when neither ES_AUTOHSCROLL nor WS_HSCROLL is set. Otherwise each paragraph is
  // one line, however long.
  const bool wrap = (StyleOf(h) & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0;
  const RECT tr = TextRect(h);
  // At least 1 so a zero-width window still lays out.
  const int width = std::max<int>(1, tr.right - tr.left);
  EditMeasureDC m(s->font);
  size_t p = 0;
  for (;;) {
    size_t nl = t.find('\n', p);
    const size_t paraEnd = nl == std::string::npos ? t.size() : nl;
    // A "\r" before the "\n" is left out of the line so it is never drawn or measured.
    const size_t shownEnd = (paraEnd > p && t[paraEnd - 1] == '\r') ? paraEnd - 1 : paraEnd;
    if (!wrap) {
      s->lines.push_back(EditLine{p, shownEnd});
    } else {
      size_t lineStart = p;
      while (true) {
        size_t i = lineStart, lastBreak = std::string::npos;
        int x = 0;
        while (i < shownEnd) {
          const size_t len = CharLenAt(t, i);
          const int w = Width(m.get(), Shown(s, i, i + len));
          // The first character of a line is always taken, even if it alone is too wide, so each
          // pass moves forward.
          if (x + w > width && i > lineStart) break;
          x += w;
          // A break may follow a space or any double-byte character, since such text has no spaces
          // between words.
          if (t[i] == ' ' || len == 2) lastBreak = i + len;
          i += len;
        }
        if (i >= shownEnd) {
          s->lines.push_back(EditLine{lineStart, shownEnd});
          break;
        }
        // Cut after the last break point, or mid-word when there is none. If "ab cd" overflows at
        // "d", i stops at 4 and lastBreak is 3, giving lines "ab " and "cd".
        const size_t cut = (lastBreak != std::string::npos && lastBreak > lineStart) ? lastBreak : i;
        s->lines.push_back(EditLine{lineStart, cut});
        lineStart = cut;
      }
    }
    if (nl == std::string::npos) break;
    p = nl + 1;
  }
  // Keeps at least one line for callers that index lines directly.
  if (s->lines.empty()) s->lines.push_back(EditLine{0, 0});
}

// A position belongs to the line before the next line's start, so a position at a wrap point
// counts as the start of the lower line. Anything past the last start falls in the last line.
size_t EditLineOf(const EditState* s, size_t pos) {
  for (size_t i = 0; i < s->lines.size(); ++i) {
    const size_t next = i + 1 < s->lines.size() ? s->lines[i + 1].start : std::string::npos;
    if (pos < next || i + 1 == s->lines.size()) return i;
  }
  return 0;
}

int EditVisibleLines(HWND h, EditState* s) {
  RECT r;
  GetClientRect(h, &r);
  // Counts whole lines only, and at least 1 so scrolling and paging always move.
  return std::max(1, static_cast<int>(r.bottom - r.top) / EditLineHeight(s->font));
}

void UpdateScrollBar(HWND h, EditState* s) {
  if (!Multi(h) || (StyleOf(h) & WS_VSCROLL) == 0) return;
  // The range has one entry per line and the page is the visible line count. SIF_DISABLENOSCROLL
  // greys the bar instead of hiding it when everything fits.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                static_cast<int>(s->lines.size()) - 1, static_cast<UINT>(EditVisibleLines(h, s)), s->firstLine, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void EditScrollTo(HWND h, EditState* s, int first) {
  // The top line cannot pass the point where the last line reaches the bottom; 20 lines with 5
  // visible allow tops 0 to 15.
  const int maxFirst = std::max(0, static_cast<int>(s->lines.size()) - EditVisibleLines(h, s));
  first = std::clamp(first, 0, maxFirst);
  // No repaint or scroll-bar update when nothing moves.
  if (first == s->firstLine) return;
  s->firstLine = first;
  UpdateScrollBar(h, s);
  InvalidateRect(h, nullptr, TRUE);
}

// X of byte `pos` in its line, relative to the text rectangle's left.
int XOf(EditState* s, HDC dc, size_t pos) {
  const EditLine& l = s->lines[EditLineOf(s, pos)];
  // Positions past the shown end, on a hidden line break, measure as the line end.
  return Width(dc, Shown(s, l.start, std::min(pos, l.end)));
}

void EnsureCaretVisible(HWND h, EditState* s) {
  if (Multi(h)) {
    // Multi-line boxes scroll by whole lines only and never use scrollX.
    const int line = static_cast<int>(EditLineOf(s, s->caret));
    const int vis = EditVisibleLines(h, s);
    if (line < s->firstLine) EditScrollTo(h, s, line);
    else if (line >= s->firstLine + vis) EditScrollTo(h, s, line - vis + 1);
    return;
  }
  EditMeasureDC m(s->font);
  const RECT tr = TextRect(h);
  const int width = std::max<int>(1, tr.right - tr.left);
  const int x = XOf(s, m.get(), s->caret);
  // When the caret leaves at the left, the view jumps so a quarter of the width shows before it:
  // width 200, caret x 100 and scrollX 150 give scrollX 50. Past the right edge the caret lands on
  // the last column: x 260 gives 61.
  if (x - s->scrollX < 0) s->scrollX = std::max(0, x - width / 4);
  else if (x - s->scrollX >= width) s->scrollX = x - width + 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Caret, selection and typing
// ---------------------------------------------------------------------------

size_t EditSnap(const std::string& t, size_t pos) {
  // Rounds a byte offset down to a character start, clamped to the text; for "aXY" with X a lead
  // byte, 2 becomes 1.
  pos = std::min(pos, t.size());
  size_t at = 0;
  while (at < pos) {
    const size_t next = at + CharLenAt(t, at);
    if (next > pos) return at;
    at = next;
  }
  return at;
}

size_t PosFromPoint(HWND h, EditState* s, POINT p) {
  const RECT tr = TextRect(h);
  size_t line = 0;
  if (Multi(h)) {
    const int lh = EditLineHeight(s->font);
    // Points above the client area give the line above the top one, so dragging upward moves the
    // caret up and EnsureCaretVisible scrolls.
    const int row = s->firstLine + (p.y >= 0 ? p.y / lh : -1);
    line = static_cast<size_t>(std::clamp(row, 0, static_cast<int>(s->lines.size()) - 1));
  }
  const EditLine& l = s->lines[line];
  EditMeasureDC m(s->font);
  // Single-line hit tests add the horizontal scroll so x is taken along the unscrolled line.
  const int target = p.x - tr.left + (Multi(h) ? 0 : s->scrollX);
  int x = 0;
  for (size_t i = l.start; i < l.end;) {
    const size_t len = CharLenAt(s->text, i);
    const int w = Width(m.get(), Shown(s, i, i + len));
    // A point left of a character's midpoint lands before it, and one right of it lands after it.
    if (target < x + w / 2) return i;
    x += w;
    i += len;
  }
  return l.end;
}

void EditChanged(HWND h, EditState* s, bool notify) {
  // Layout comes first so the scroll bar and the caret check use the new lines.
  EditLayout(h, s);
  UpdateScrollBar(h, s);
  EnsureCaretVisible(h, s);
  InvalidateRect(h, nullptr, TRUE);
  if (notify) {
    // EN_UPDATE precedes EN_CHANGE, and both follow the new layout.
    NotifyCommand(h, EN_UPDATE);
    NotifyCommand(h, EN_CHANGE);
  }
}

// Replaces the selection with `in`, cut to the limit; false when nothing
// could be put in.
bool EditReplaceSelection(HWND h, EditState* s, std::string in, bool notify) {
  const size_t a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
  const size_t kept = s->text.size() - (b - a);
  // Room left after removing the selection: limit 10 and 8 bytes with 2 selected leave 6 kept and
  // room for 4.
  const size_t room = kept >= s->limit ? 0 : s->limit - kept;
  bool cut = false;
  if (in.size() > room) {
    // Cut at a character start so no double-byte character is split; with room 4 and the fourth
    // byte a lead byte, only 3 bytes go in.
    in.resize(EditSnap(in, room));
    cut = true;
  }
  // With nothing to insert and nothing to delete, the text and the modified flag stay as they are.
  if (in.empty() && a == b) {
    if (cut && notify) NotifyCommand(h, EN_MAXTEXT);
    return false;
  }
  s->text.replace(a, b - a, in);
  // The caret lands after the inserted text with no selection.
  s->anchor = s->caret = a + in.size();
  s->modified = true;
  EditChanged(h, s, notify);
  // EN_MAXTEXT follows the change notifications when the input was cut.
  if (cut && notify) NotifyCommand(h, EN_MAXTEXT);
  return true;
}

void Type(HWND h, EditState* s, std::string in) {
  const DWORD style = StyleOf(h);
  // Typing into a read-only box beeps and changes nothing.
  if ((style & ES_READONLY) != 0) {
    MessageBeep(0);
    return;
  }
  if ((style & ES_NUMBER) != 0) {
    // One non-digit rejects the whole input, including both bytes of a double-byte character.
    for (char c : in) {
      if (c < '0' || c > '9') {
        MessageBeep(0);
        return;
      }
    }
  }
  if ((style & (ES_UPPERCASE | ES_LOWERCASE)) != 0) {
    // The case helpers work on a NUL-terminated buffer, so the input is copied with a terminator
    // and read back up to it.
    std::vector<char> buf(in.begin(), in.end());
    buf.push_back('\0');
    if ((style & ES_UPPERCASE) != 0) platform::GbkMakeUpper(buf.data());
    else platform::GbkMakeLower(buf.data());
    in = buf.data();
  }
  EditReplaceSelection(h, s, in, true);
}

void MoveCaret(HWND h, EditState* s, size_t pos, bool extend) {
  // The caret is snapped to a character start; without extend the selection collapses onto it.
  s->caret = EditSnap(s->text, pos);
  if (!extend) s->anchor = s->caret;
  EnsureCaretVisible(h, s);
  InvalidateRect(h, nullptr, TRUE);
}

void DeleteBack(HWND h, EditState* s) {
  if ((StyleOf(h) & ES_READONLY) != 0) return;
  if (s->anchor == s->caret) {
    if (s->caret == 0) return;
    size_t from = PrevCharStart(s->text, s->caret);
    // Backspace after "\r\n" removes both bytes so no lone "\r" is left.
    if (s->text[from] == '\n' && from > 0 && s->text[from - 1] == '\r') --from;
    s->anchor = from;
  }
  EditReplaceSelection(h, s, std::string(), true);
}

void DeleteForward(HWND h, EditState* s) {
  if ((StyleOf(h) & ES_READONLY) != 0) return;
  if (s->anchor == s->caret) {
    if (s->caret >= s->text.size()) return;
    size_t to = s->caret + CharLenAt(s->text, s->caret);
    // Delete before "\r\n" removes both bytes.
    if (s->text[s->caret] == '\r' && to < s->text.size() && s->text[to] == '\n') ++to;
    s->anchor = to;
  }
  EditReplaceSelection(h, s, std::string(), true);
}

// ---------------------------------------------------------------------------
// [SECTION] Painting
// ---------------------------------------------------------------------------

void EditPaint(HWND h, EditState* s, HDC dc) {
  RECT r;
  GetClientRect(h, &r);
  const DWORD style = StyleOf(h);
  const bool enabled = (style & WS_DISABLED) == 0;
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  // Default colours are set first; the parent's WM_CTLCOLOR handling may replace them.
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(enabled && (style & ES_READONLY) == 0 ? COLOR_WINDOW : COLOR_BTNFACE));
  SetBkMode(dc, OPAQUE);
  // Disabled and read-only boxes ask for static colours, as labels do.
  const UINT message = (!enabled || (style & ES_READONLY) != 0) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  if (HBRUSH b = ControlColours(h, message, dc)) FillRect(dc, &r, b);
  // Read after ControlColours so a colour the parent set is used; disabled text stays grey
  // whatever the parent chose.
  const COLORREF textColour = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  const int lh = EditLineHeight(s->font);
  const RECT tr = TextRect(h);
  const bool multi = Multi(h);
  const size_t selA = std::min(s->anchor, s->caret), selB = std::max(s->anchor, s->caret);
  // The selection shows only while focused, unless ES_NOHIDESEL is set.
  const bool showSel = selA != selB && (s->focus || (style & ES_NOHIDESEL) != 0);
  SetBkMode(dc, TRANSPARENT);
  // Single-line text is centred vertically; multi-line text starts at the top.
  int y = multi ? tr.top : std::max<int>(0, (r.bottom - r.top - lh) / 2);
  const size_t first = multi ? static_cast<size_t>(s->firstLine) : 0;
  int caretX = -1, caretY = -1;
  // Stops at the bottom of the client area, so only visible lines are drawn.
  for (size_t li = first; li < s->lines.size() && y < r.bottom; ++li, y += lh) {
    const EditLine& l = s->lines[li];
    const std::string shown = Shown(s, l.start, l.end);
    int x0 = tr.left - (multi ? 0 : s->scrollX);
    // ES_CENTER and ES_RIGHT apply only to single-line text that fits; wider text stays
    // left-aligned and scrolls.
    if (!multi && (style & (ES_CENTER | ES_RIGHT)) != 0) {
      const int w = Width(dc, shown), room = tr.right - tr.left;
      if (w < room) x0 = tr.left + ((style & ES_RIGHT) != 0 ? room - w : (room - w) / 2);
    }
    SetTextColor(dc, textColour);
    TextOut(dc, x0, y, shown.c_str(), static_cast<int>(shown.size()));
    // The selected part of this line is drawn again, in highlight text colour, over a highlight
    // rectangle.
    if (showSel && selB > l.start && selA < l.end) {
      const size_t a = std::max(selA, l.start), b = std::min(selB, l.end);
      const int xa = x0 + Width(dc, Shown(s, l.start, a)), xb = x0 + Width(dc, Shown(s, l.start, b));
      RECT hi{xa, y, xb, y + lh};
      FillRect(dc, &hi, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      const std::string part = Shown(s, a, b);
      TextOut(dc, xa, y, part.c_str(), static_cast<int>(part.size()));
    }
    if (s->focus && EditLineOf(s, s->caret) == li) {
      caretX = x0 + Width(dc, Shown(s, l.start, std::min(s->caret, l.end)));
      caretY = y;
    }
  }
  // The caret is drawn after all lines, as a one-pixel bar in the text colour.
  if (caretX >= 0) {
    RECT c{caretX, caretY, caretX + 1, caretY + lh};
    HBRUSH b = CreateSolidBrush(textColour);
    FillRect(dc, &c, b);
    DeleteObject(b);
  }
  SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------
// [SECTION] Messages: one handler each; EditProc dispatches them
// ---------------------------------------------------------------------------

LRESULT EditOnCreate(HWND h, EditState* s, WPARAM, LPARAM l) {
  // The window text given at creation becomes the initial content, and ES_PASSWORD shows '*'.
  const auto* cs = reinterpret_cast<const CREATESTRUCT*>(l);
  if (cs->lpszName != nullptr) s->text = cs->lpszName;
  if ((cs->style & ES_PASSWORD) != 0) s->passwordChar = '*';
  EditLayout(h, s);
  return 0;
}

LRESULT OnGetDlgCode(HWND h, EditState*, WPARAM, LPARAM l) {
  const bool multi = Multi(h);
  // The edit asks dialogs for characters, arrows and EM_SETSEL. It asks for Return only when
  // multi-line with ES_WANTRETURN.
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  const auto* msg = reinterpret_cast<const MSG*>(l);
  if (multi && msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
      (StyleOf(h) & ES_WANTRETURN) != 0) {
    code |= DLGC_WANTALLKEYS;
  }
  return code;
}

LRESULT EditOnSetFont(HWND h, EditState* s, WPARAM w, LPARAM l) {
  // A new font changes widths, so lines are laid out again; the repaint happens only when lParam
  // asks.
  s->font = reinterpret_cast<HFONT>(w);
  EditLayout(h, s);
  if (l != 0) InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT EditOnSetText(HWND h, EditState* s, WPARAM, LPARAM l) {
  const bool multi = Multi(h);
  const auto* text = reinterpret_cast<const char*>(l);
  s->text = text != nullptr ? text : "";
  s->anchor = s->caret = 0;
  s->scrollX = 0;
  s->firstLine = 0;
  s->modified = false;
  // Only single-line edits send EN_UPDATE and EN_CHANGE on WM_SETTEXT; the modified flag is
  // cleared either way.
  EditChanged(h, s, !multi);
  return TRUE;
}

LRESULT EditOnGetText(HWND, EditState* s, WPARAM w, LPARAM l) {
  auto* out = reinterpret_cast<char*>(l);
  if (out == nullptr || w == 0) return 0;
  // w is the buffer size including the terminator, so at most w-1 bytes are copied and their count
  // is returned.
  const size_t n = std::min(static_cast<size_t>(w) - 1, s->text.size());
  memcpy(out, s->text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT OnSize(HWND h, EditState* s, WPARAM, LPARAM) {
  EditLayout(h, s);
  UpdateScrollBar(h, s);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT EditOnPaint(HWND h, EditState* s, WPARAM, LPARAM) {
  return PaintControl(h, [&](HDC dc) { EditPaint(h, s, dc); });
}

LRESULT EditOnSetFocus(HWND h, EditState* s, WPARAM, LPARAM) {
  s->focus = true;
  InvalidateRect(h, nullptr, TRUE);
  NotifyCommand(h, EN_SETFOCUS);
  return 0;
}

LRESULT EditOnKillFocus(HWND h, EditState* s, WPARAM, LPARAM) {
  s->focus = false;
  // A lead byte waiting across a focus change is dropped so it cannot pair with later input.
  s->pendingLead = 0;
  InvalidateRect(h, nullptr, TRUE);
  NotifyCommand(h, EN_KILLFOCUS);
  return 0;
}

LRESULT EditOnChar(HWND h, EditState* s, WPARAM w, LPARAM) {
  const bool multi = Multi(h);
  const BYTE c = static_cast<BYTE>(w);
  // Any byte after a lead byte completes the pair, even a control character.
  if (s->pendingLead != 0) {
    const char pair[2] = {static_cast<char>(s->pendingLead), static_cast<char>(c)};
    s->pendingLead = 0;
    Type(h, s, std::string(pair, 2));
    return 0;
  }
  if (IsDBCSLeadByte(c)) {
    s->pendingLead = c;
    return 0;
  }
  if (c == '\b') {
    DeleteBack(h, s);
  } else if (c == '\r') {
    // Return inserts "\r\n" only in multi-line boxes; single-line boxes ignore it.
    if (multi) Type(h, s, "\r\n");
  } else if (c >= 0x20 && c != 0x7F) {
    // Other control characters and DEL are dropped.
    Type(h, s, std::string(1, static_cast<char>(c)));
  }
  return 0;
}

LRESULT OnKeyDown(HWND h, EditState* s, WPARAM w, LPARAM) {
  const bool multi = Multi(h);
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const size_t line = EditLineOf(s, s->caret);
  switch (w) {
    case VK_LEFT: {
      // Left from just after "\r\n" skips both bytes.
      size_t to = s->caret == 0 ? 0 : PrevCharStart(s->text, s->caret);
      if (to > 0 && s->text[to] == '\n' && s->text[to - 1] == '\r') --to;
      // Without Shift, a selection collapses to its left end instead of moving the caret.
      if (!shift && s->anchor != s->caret) to = std::min(s->anchor, s->caret);
      MoveCaret(h, s, to, shift);
      break;
    }
    case VK_RIGHT: {
      size_t to = std::min(s->text.size(), s->caret + CharLenAt(s->text, s->caret));
      // Right from just before "\r\n" skips both bytes.
      if (s->caret < s->text.size() && s->text[s->caret] == '\r' && to < s->text.size() && s->text[to] == '\n') ++to;
      // Without Shift, a selection collapses to its right end.
      if (!shift && s->anchor != s->caret) to = std::max(s->anchor, s->caret);
      MoveCaret(h, s, to, shift);
      break;
    }
    // Home and End work on the displayed line; with Ctrl, they work on the whole text.
    case VK_HOME: MoveCaret(h, s, ctrl ? 0 : s->lines[line].start, shift); break;
    case VK_END: MoveCaret(h, s, ctrl ? s->text.size() : s->lines[line].end, shift); break;
    case VK_UP:
    case VK_DOWN: {
      if (!multi) break;
      // Up and Down keep the caret's pixel x and hit-test the middle of the target line, so the
      // caret lands on the nearest character there.
      const int target = static_cast<int>(line) + (w == VK_UP ? -1 : 1);
      if (target < 0 || target >= static_cast<int>(s->lines.size())) break;
      EditMeasureDC md(s->font);
      const int x = XOf(s, md.get(), s->caret);
      const int lh = EditLineHeight(s->font);
      const RECT tr = TextRect(h);
      MoveCaret(h, s, PosFromPoint(h, s, POINT{tr.left + x, (target - s->firstLine) * lh + lh / 2}), shift);
      break;
    }
    case VK_DELETE: DeleteForward(h, s); break;
    case 'A':
      if (ctrl) {
        s->anchor = 0;
        MoveCaret(h, s, s->text.size(), true);
      }
      break;
    default: break;
  }
  return 0;
}

LRESULT EditOnLButtonDown(HWND h, EditState* s, WPARAM w, LPARAM l) {
  SetFocus(h);
  // SetFocus sends focus messages that can run other code, so the state is fetched again and a
  // window destroyed meanwhile is left alone.
  if ((s = StateOf<EditState>(h)) == nullptr) return 0;
  const bool shift = (w & MK_SHIFT) != 0;
  MoveCaret(h, s, PosFromPoint(h, s, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}), shift);
  s->selecting = true;
  // Capture keeps mouse moves coming while dragging outside the box.
  SetCapture(h);
  return 0;
}

LRESULT OnMouseMove(HWND h, EditState* s, WPARAM, LPARAM l) {
  if (s->selecting) MoveCaret(h, s, PosFromPoint(h, s, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}), true);
  return 0;
}

LRESULT OnLButtonUp(HWND, EditState* s, WPARAM, LPARAM) {
  if (s->selecting) {
    s->selecting = false;
    ReleaseCapture();
  }
  return 0;
}

LRESULT OnLButtonDblClk(HWND h, EditState* s, WPARAM, LPARAM l) {
  // The word under the pointer.
  size_t a = PosFromPoint(h, s, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}), b = a;
  // Words end only at spaces and line breaks.
  auto word = [&](size_t i) { return i < s->text.size() && s->text[i] != ' ' && s->text[i] != '\r' && s->text[i] != '\n'; };
  while (a > 0 && word(PrevCharStart(s->text, a))) a = PrevCharStart(s->text, a);
  while (word(b)) b += CharLenAt(s->text, b);
  // The selection runs from the word's start to its end, with the caret at the end.
  s->anchor = a;
  MoveCaret(h, s, b, true);
  return 0;
}

LRESULT EditOnVScroll(HWND h, EditState* s, WPARAM w, LPARAM) {
  const bool multi = Multi(h);
  if (!multi) return 0;
  const int vis = EditVisibleLines(h, s);
  switch (LOWORD(static_cast<DWORD>(w))) {
    case SB_LINEUP: EditScrollTo(h, s, s->firstLine - 1); break;
    case SB_LINEDOWN: EditScrollTo(h, s, s->firstLine + 1); break;
    case SB_PAGEUP: EditScrollTo(h, s, s->firstLine - vis); break;
    case SB_PAGEDOWN: EditScrollTo(h, s, s->firstLine + vis); break;
    case SB_THUMBTRACK:
    // The thumb position is taken from wParam's high word; EditScrollTo clamps it.
    case SB_THUMBPOSITION: EditScrollTo(h, s, HIWORD(static_cast<DWORD>(w))); break;
    case SB_TOP: EditScrollTo(h, s, 0); break;
    // Asking for a top past the last line lets EditScrollTo clamp to the last full page.
    case SB_BOTTOM: EditScrollTo(h, s, static_cast<int>(s->lines.size())); break;
    default: break;
  }
  return 0;
}

LRESULT EditOnMouseWheel(HWND h, UINT m, EditState* s, WPARAM w, LPARAM l) {
  const bool multi = Multi(h);
  if (!multi) return DefWindowProc(h, m, w, l);
  // Each WHEEL_DELTA notch scrolls three lines, and a positive delta scrolls up: a delta of 120
  // moves the top line up by 3.
  EditScrollTo(h, s, s->firstLine - 3 * GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA);
  return 0;
}

LRESULT EditOnGetSel(HWND, EditState* s, WPARAM w, LPARAM l) {
  const DWORD a = static_cast<DWORD>(std::min(s->anchor, s->caret));
  const DWORD b = static_cast<DWORD>(std::max(s->anchor, s->caret));
  if (w != 0) *reinterpret_cast<DWORD*>(w) = a;
  if (l != 0) *reinterpret_cast<DWORD*>(l) = b;
  // The return packs both ends into 16 bits each, capped at 0xFFFF; the pointers in wParam and
  // lParam get the full values.
  return MAKELONG(static_cast<WORD>(std::min<DWORD>(a, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(b, 0xFFFF)));
}

LRESULT OnSetSel(HWND h, EditState* s, WPARAM w, LPARAM l) {
  const int start = static_cast<int>(static_cast<INT_PTR>(w));
  const int end = static_cast<int>(l);
  // A start of -1 drops the selection and leaves the caret where it is.
  if (start == -1) {
    s->anchor = s->caret;
  } else {
    const size_t len = s->text.size();
    s->anchor = EditSnap(s->text, std::min<size_t>(static_cast<size_t>(std::max(0, start)), len));
    // A negative end selects to the end: (2, -1) on 5 bytes gives anchor 2 and caret 5. Both ends
    // snap to character starts.
    s->caret = end < 0 ? len : EditSnap(s->text, std::min<size_t>(static_cast<size_t>(end), len));
  }
  EnsureCaretVisible(h, s);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT OnReplaceSel(HWND h, EditState* s, WPARAM, LPARAM l) {
  const auto* text = reinterpret_cast<const char*>(l);
  EditReplaceSelection(h, s, text != nullptr ? text : "", true);
  return 0;
}

LRESULT OnSetPasswordChar(HWND h, EditState* s, WPARAM w, LPARAM) {
  // Zero switches back to plain text. Widths change, so lines are laid out again, with no change
  // notifications.
  s->passwordChar = static_cast<char>(w);
  EditChanged(h, s, false);
  return 0;
}

LRESULT OnSetReadOnly(HWND h, EditState*, WPARAM w, LPARAM) {
  const DWORD style = StyleOf(h);
  // Only the style bit changes; Type, DeleteBack and DeleteForward read it at each edit.
  SetWindowLong(h, GWL_STYLE, static_cast<LONG>(w != 0 ? (style | ES_READONLY) : (style & ~ES_READONLY)));
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT EditOnLineIndex(HWND, EditState* s, WPARAM w, LPARAM) {
  const int line = static_cast<int>(static_cast<INT_PTR>(w));
  // A negative line means the caret's line; a line past the end answers -1.
  const size_t li = line < 0 ? EditLineOf(s, s->caret) : static_cast<size_t>(line);
  return li < s->lines.size() ? static_cast<LRESULT>(s->lines[li].start) : -1;
}

LRESULT EditOnLineFromChar(HWND, EditState* s, WPARAM w, LPARAM) {
  const int pos = static_cast<int>(static_cast<INT_PTR>(w));
  return static_cast<LRESULT>(EditLineOf(s, pos < 0 ? s->caret : static_cast<size_t>(pos)));
}

LRESULT EditOnLineLength(HWND, EditState* s, WPARAM w, LPARAM) {
  const int pos = static_cast<int>(static_cast<INT_PTR>(w));
  // Gives the length in bytes of the line holding pos, without its line break.
  const EditLine& li = s->lines[EditLineOf(s, pos < 0 ? s->caret : static_cast<size_t>(pos))];
  return static_cast<LRESULT>(li.end - li.start);
}

LRESULT OnGetLine(HWND, EditState* s, WPARAM w, LPARAM l) {
  auto* out = reinterpret_cast<char*>(l);
  if (out == nullptr || w >= s->lines.size()) return 0;
  WORD size;
  // The buffer's first WORD holds its size in bytes. The copied line is not NUL-terminated.
  memcpy(&size, out, sizeof size);
  const EditLine& li = s->lines[w];
  const size_t n = std::min<size_t>(size, li.end - li.start);
  memcpy(out, s->text.data() + li.start, n);
  return static_cast<LRESULT>(n);
}

LRESULT EditOnScrollCaret(HWND h, EditState* s, WPARAM, LPARAM) {
  EnsureCaretVisible(h, s);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT OnGetRect(HWND h, EditState*, WPARAM, LPARAM l) {
  if (l != 0) *reinterpret_cast<RECT*>(l) = TextRect(h);
  return 0;
}

LRESULT EditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The state is made before it is looked up, so WM_NCCREATE already finds it; messages before
  // then go to the default handler.
  if (m == WM_NCCREATE) MakeState<EditState>(h);
  EditState* s = StateOf<EditState>(h);
  if (s == nullptr) return DefWindowProc(h, m, w, l);
  switch (m) {
    case WM_NCDESTROY:
      // The default handler still runs after the state is freed.
      FreeState<EditState>(h);
      return DefWindowProc(h, m, w, l);
    case WM_CREATE: return EditOnCreate(h, s, w, l);
    case WM_GETDLGCODE: return OnGetDlgCode(h, s, w, l);
    case WM_SETFONT: return EditOnSetFont(h, s, w, l);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: return EditOnSetText(h, s, w, l);
    case WM_GETTEXT: return EditOnGetText(h, s, w, l);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.size());
    case WM_SIZE: return OnSize(h, s, w, l);
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    // EditPaint fills the background itself, so erasing is skipped.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return EditOnPaint(h, s, w, l);
    case WM_SETFOCUS: return EditOnSetFocus(h, s, w, l);
    case WM_KILLFOCUS: return EditOnKillFocus(h, s, w, l);
    case WM_CHAR: return EditOnChar(h, s, w, l);
    case WM_KEYDOWN: return OnKeyDown(h, s, w, l);
    case WM_LBUTTONDOWN: return EditOnLButtonDown(h, s, w, l);
    case WM_MOUSEMOVE: return OnMouseMove(h, s, w, l);
    case WM_LBUTTONUP: return OnLButtonUp(h, s, w, l);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(h, s, w, l);
    // Lost capture ends any drag selection.
    case WM_CAPTURECHANGED:
      s->selecting = false;
      return 0;
    case WM_VSCROLL: return EditOnVScroll(h, s, w, l);
    case WM_MOUSEWHEEL: return EditOnMouseWheel(h, m, s, w, l);
    case EM_GETSEL: return EditOnGetSel(h, s, w, l);
    case EM_SETSEL: return OnSetSel(h, s, w, l);
    case EM_REPLACESEL: return OnReplaceSel(h, s, w, l);
    case EM_LIMITTEXT:
      // Zero means the largest limit.
      s->limit = w == 0 ? 0x7FFFFFFEu : static_cast<UINT>(w);
      return 0;
    case EM_GETLIMITTEXT: return s->limit;
    case EM_SETPASSWORDCHAR: return OnSetPasswordChar(h, s, w, l);
    case EM_GETPASSWORDCHAR: return static_cast<BYTE>(s->passwordChar);
    case EM_SETREADONLY: return OnSetReadOnly(h, s, w, l);
    case EM_GETLINECOUNT: return static_cast<LRESULT>(s->lines.size());
    case EM_LINEINDEX: return EditOnLineIndex(h, s, w, l);
    case EM_LINEFROMCHAR: return EditOnLineFromChar(h, s, w, l);
    case EM_LINELENGTH: return EditOnLineLength(h, s, w, l);
    case EM_GETLINE: return OnGetLine(h, s, w, l);
    case EM_GETFIRSTVISIBLELINE: return Multi(h) ? s->firstLine : 0;
    case EM_LINESCROLL:
      if (Multi(h)) EditScrollTo(h, s, s->firstLine + static_cast<int>(l));
      return TRUE;
    case EM_SCROLLCARET: return EditOnScrollCaret(h, s, w, l);
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY:
      s->modified = w != 0;
      return 0;
    case EM_GETRECT: return OnGetRect(h, s, w, l);
    default:
      return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

// CS_DBLCLKS makes double-clicks arrive as WM_LBUTTONDBLCLK for word selection; the cursor is the
// I-beam.
void RegisterEditClass() { RegisterControlClass("Edit", EditProc, CS_DBLCLKS, IDC_IBEAM); }

}  // namespace platform::controls
