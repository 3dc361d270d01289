// The rich edit control: formatted text by ranges, links and scrolling.
//
// [SECTION] State and measures
// [SECTION] Wrapping and layout
// [SECTION] Links, positions and the selection
// [SECTION] Formats and editing
// [SECTION] Scrolling and painting
// [SECTION] Links offered to the parent, copying
// [SECTION] Messages: one handler each; RichProc dispatches them
//
// Limits: see RichEditCtrl.h.
// Depends on: ControlPrivate.h; platform/core (Gbk.h).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include "platform/core/Gbk.h"
#include "platform/controls/ControlPrivate.h"
#include "platform/controls/RichEditCtrl.h"

namespace platform::controls {

namespace {

constexpr int kRichMargin = 2;
// The starting byte limit for inserted text, until EM_LIMITTEXT or EM_EXLIMITTEXT changes it.
constexpr LONG kRichDefaultLimit = 32767;
// A flag bit stored in Attr::effects next to the CFE bits; while it is set, painting takes
// COLOR_WINDOWTEXT and ignores `colour`.
constexpr BYTE kAuto = 0x80;  // the text colour follows the system's
constexpr COLORREF kLinkColour = RGB(0, 0, 255);

// ---------------------------------------------------------------------------
// [SECTION] State and measures
// ---------------------------------------------------------------------------

struct Attr {
  COLORREF colour = 0;
  BYTE effects = kAuto;  // CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_LINK, kAuto
  // Equality decides where RichPaint splits a line into runs, so two bytes that differ only in
  // colour or in one effect are drawn separately.
  bool operator==(const Attr& o) const { return colour == o.colour && effects == o.effects; }
};

// One displayed line as a byte range [start, end); any line-break bytes lie after `end` and before
// the next line's `start`.
struct RichLine {
  size_t start;
  size_t end;  // before the line break
};

struct RichState {
  // `attrs` and `autoLink` are indexed by byte and follow `text` through every edit; `selMin` <=
  // `selMax` are byte offsets snapped to character boundaries, and `def` is the format given to
  // inserted text.
  std::string text;
  std::vector<Attr> attrs;     // one per byte
  std::vector<BYTE> autoLink;  // one per byte: inside a detected address
  Attr def;
  size_t selMin = 0;
  size_t selMax = 0;
  bool hideSel = false;
  bool focus = false;
  bool readOnly = false;
  bool urlDetect = false;
  bool sysBk = true;
  COLORREF bk = 0;
  DWORD eventMask = 0;
  size_t limit = kRichDefaultLimit;
  HFONT font = nullptr;
  std::vector<RichLine> lines;
  int wrapWidth = -1;  // the width the lines were made for; -1: none yet
  int firstLine = 0;
  // Set while RichLayout runs, so that a layout request arriving during the scroll bar update
  // returns at once instead of recursing.
  bool inLayout = false;
  bool bar = false;  // made with WS_VSCROLL
  // Cached pixel widths for the current font, cleared on WM_SETFONT because every width depends on
  // the font.
  std::unordered_map<unsigned, int> widths;  // by character
};


class RichMeasureDC {
 public:
  // Provides a memory DC with the control's font selected for measuring; the destructor restores
  // the previous object before deleting the DC.
  explicit RichMeasureDC(HFONT font) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, FontOr(font))) {}
  ~RichMeasureDC() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

int RichLineHeight(const RichState* s) {
  RichMeasureDC m(s->font);
  TEXTMETRIC tm{};
  GetTextMetrics(m.get(), &tm);
  // Never below 1, so ByteAt and RichVisibleLines always divide by a nonzero height.
  return std::max<int>(1, tm.tmHeight);
}

int CharWidth(RichState* s, HDC dc, size_t i) {
  const size_t len = CharLenAt(s->text, i);
  const auto b0 = static_cast<BYTE>(s->text[i]);
  // Two-byte characters get bit 0x10000 in their key, so they never collide with single bytes:
  // byte 0x41 has key 0x41, while the pair 0xB0 0xA1 has key 0x1B0A1.
  const unsigned key = len == 2 ? (0x10000u | (static_cast<unsigned>(b0) << 8) | static_cast<BYTE>(s->text[i + 1])) : b0;
  auto it = s->widths.find(key);
  if (it != s->widths.end()) return it->second;
  SIZE sz{0, 0};
  GetTextExtentPoint32(dc, s->text.c_str() + i, static_cast<int>(len), &sz);
  s->widths.emplace(key, sz.cx);
  return sz.cx;
}

// ---------------------------------------------------------------------------
// [SECTION] Wrapping and layout
// ---------------------------------------------------------------------------

// Where a line break starting at `i` ends, or `i` when there is none.
size_t BreakEnd(const std::string& t, size_t i) {
  if (i >= t.size()) return i;
  // CR LF counts as one break of two bytes; a lone CR or LF is a break of one byte.
  if (t[i] == '\r') return (i + 1 < t.size() && t[i + 1] == '\n') ? i + 2 : i + 1;
  if (t[i] == '\n') return i + 1;
  return i;
}

int WrapWidth(HWND h) {
  RECT c;
  GetClientRect(h, &c);
  // The margin is taken off both sides; the result is at least 1 even when the window has no
  // width.
  return std::max<int>(1, c.right - 2 * kRichMargin);
}

// Where the paragraph holding byte `from` starts: after the last line
// break before it (line breaks are single bytes no GBK character holds).
size_t ParagraphStart(const std::string& t, size_t from) {
  from = std::min(from, t.size());
  while (from > 0 && t[from - 1] != '\n' && t[from - 1] != '\r') --from;
  return from;
}

// Makes the lines again from byte `from` on. Lines of the paragraphs
// before it do not depend on anything after them, so an edit re-wraps
// only its own paragraph and what follows; a new width re-wraps all.
void Wrap(HWND h, RichState* s, size_t from = 0) {
  const int width = WrapWidth(h);
  const std::string& t = s->text;
  size_t start = 0;
  // The partial path needs an unchanged width, a nonzero `from` and existing lines; otherwise
  // `start` stays 0 and everything is wrapped.
  if (width == s->wrapWidth && from > 0 && !s->lines.empty()) {
    start = ParagraphStart(t, from);
    // The first line at or after the paragraph's start is where it begins.
    const auto first = std::lower_bound(s->lines.begin(), s->lines.end(), start,
                                        [](const RichLine& l, size_t at) { return l.start < at; });
    if (first == s->lines.end() || first->start != start) start = 0;  // not a line start: all anew
    else s->lines.erase(first, s->lines.end());
  }
  if (start == 0) s->lines.clear();
  s->wrapWidth = width;
  RichMeasureDC m(s->font);
  // `lastBreak` is the byte just after the last space or two-byte character on the current line,
  // which makes it the preferred place to cut.
  size_t i = start, lineStart = start, lastBreak = std::string::npos;
  int x = 0;
  while (i < t.size()) {
    const size_t br = BreakEnd(t, i);
    if (br != i) {
      // A hard break ends the line before its bytes, and the next line begins after them.
      s->lines.push_back(RichLine{lineStart, i});
      i = lineStart = br;
      x = 0;
      lastBreak = std::string::npos;
      continue;
    }
    const size_t len = CharLenAt(t, i);
    const int w = CharWidth(s, m.get(), i);
    // A character that overflows is moved to a new line only if the line already holds one; a
    // single character wider than `width` therefore sits on a line of its own. Example: 10-pixel
    // characters and width 50 in "abc def": at 'e', x is 50 and 50 + 10 > 50, so the cut falls at
    // 4, just after the space, giving "abc " and "def".
    if (x + w > width && i > lineStart) {
      const size_t cut = (lastBreak != std::string::npos && lastBreak > lineStart) ? lastBreak : i;
      s->lines.push_back(RichLine{lineStart, cut});
      lineStart = cut;
      i = cut;
      x = 0;
      lastBreak = std::string::npos;
      continue;
    }
    x += w;
    if (t[i] == ' ' || len == 2) lastBreak = i + len;
    i += len;
  }
  // The final line is always pushed, so `lines` never ends up empty; empty text yields one line
  // {0, 0}.
  s->lines.push_back(RichLine{lineStart, t.size()});
}

int RichVisibleLines(HWND h, const RichState* s) {
  RECT c;
  GetClientRect(h, &c);
  // The count of whole lines that fit below the top margin, at least 1.
  return std::max(1, static_cast<int>(c.bottom - kRichMargin) / RichLineHeight(s));
}

int MaxFirst(HWND h, const RichState* s) { return std::max(0, static_cast<int>(s->lines.size()) - RichVisibleLines(h, s)); }

// Lays the text out again; `from` is the first byte an edit changed (0:
// everything may have changed).
void RichLayout(HWND h, RichState* s, size_t from = 0) {
  // With `inLayout` set, a nested call returns without doing anything.
  if (s->inLayout) return;
  s->inLayout = true;
  // Pass 0 wraps from `from`; the scroll bar's page and range are then set, and if showing or
  // hiding it changed the client width, pass 1 re-wraps everything at the new width.
  for (int pass = 0; pass < 2; ++pass) {
    // A second pass is needed only when showing or hiding the bar changed
    // the width.
    if (pass == 0 || s->wrapWidth != WrapWidth(h)) Wrap(h, s, pass == 0 ? from : 0);
    s->firstLine = std::clamp(s->firstLine, 0, MaxFirst(h, s));
    if (s->bar) {
      // The bar shows only while there is more text than room.
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(s->lines.size()) - 1,
                    static_cast<UINT>(RichVisibleLines(h, s)), s->firstLine, 0};
      SetScrollInfo(h, SB_VERT, &si, TRUE);
    }
    // If the window is gone after the scroll bar update, nothing more is touched.
    if (!IsWindow(h)) return;
  }
  s->inLayout = false;
  InvalidateRect(h, nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// [SECTION] Links, positions and the selection
// ---------------------------------------------------------------------------

// Addresses in the text: a known beginning, then printable ASCII up to
// a space, a quote or an angle bracket, without closing punctuation.
// Addresses never cross a line break, so after an edit only its paragraph
// and what follows are searched again (`from`: the first byte changed).
void FindLinks(RichState* s, size_t from = 0) {
  const std::string& t = s->text;
  // `from` is capped at the flags' old size before the resize, and flags are cleared only from
  // that paragraph onward, so earlier addresses remain.
  const size_t start = ParagraphStart(t, std::min(from, s->autoLink.size()));
  s->autoLink.resize(t.size());
  std::fill(s->autoLink.begin() + static_cast<std::ptrdiff_t>(start), s->autoLink.end(), 0);
  if (!s->urlDetect) return;
  static const char* const kStarts[] = {"http://", "https://", "ftp://", "www.", "mailto:", "news:", "file://"};
  bool afterWord = false;  // an address begins a word
  for (size_t i = start; i < t.size(); i += CharLenAt(t, i)) {
    const bool wasAfterWord = afterWord;
    // Only ASCII letters and digits count as word characters; an address can begin only where the
    // previous character was not one.
    afterWord = CharLenAt(t, i) == 1 && std::isalnum(static_cast<unsigned char>(t[i])) != 0;
    if (wasAfterWord) continue;
    size_t prefix = 0;
    for (const char* start : kStarts) {
      const size_t n = std::strlen(start);
      // The comparison ignores case, and at least one byte must follow the prefix. If several
      // prefixes match, the one later in the list is kept.
      if (t.size() - i > n && GbkCompareNoCase(t.substr(i, n).c_str(), start) == 0) prefix = n;
    }
    if (prefix == 0) continue;
    size_t end = i + prefix;
    while (end < t.size()) {
      const auto c = static_cast<unsigned char>(t[end]);
      // The address stops at a control byte, space, DEL, any byte of 0x80 or above, a double quote
      // or an angle bracket.
      if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>') break;
      ++end;
    }
    while (end > i + prefix && std::strchr(".,;:!?)'", t[end - 1]) != nullptr) --end;
    if (end == i + prefix) continue;
    std::fill(s->autoLink.begin() + static_cast<std::ptrdiff_t>(i), s->autoLink.begin() + static_cast<std::ptrdiff_t>(end), 1);
    i = end - 1;  // the loop steps over the last byte
    // Marking the position after an address as following a word keeps a new address from starting
    // directly behind it.
    afterWord = true;
  }
}

bool IsLink(const RichState* s, size_t i) {
  // True for bytes formatted with CFE_LINK and for bytes inside detected addresses alike.
  return i < s->text.size() && ((s->attrs[i].effects & CFE_LINK) != 0 || s->autoLink[i] != 0);
}

// The whole link around byte `i`.
CHARRANGE LinkRange(const RichState* s, size_t i) {
  // Walks outward from `i` while neighbouring bytes are link bytes; the resulting range is [a, b),
  // with b exclusive.
  size_t a = i, b = i;
  while (a > 0 && IsLink(s, a - 1)) --a;
  while (b < s->text.size() && IsLink(s, b)) ++b;
  return CHARRANGE{static_cast<LONG>(a), static_cast<LONG>(b)};
}

size_t RichLineOf(const RichState* s, size_t pos) {
  // A linear scan: a position belongs to the last line starting at or before it, so bytes inside a
  // line break belong to the line that precedes them.
  for (size_t k = 0; k + 1 < s->lines.size(); ++k) {
    if (pos < s->lines[k + 1].start) return k;
  }
  return s->lines.empty() ? 0 : s->lines.size() - 1;
}

// The byte under a client point, or npos off the text.
size_t ByteAt(HWND h, RichState* s, POINT p) {
  // The row is found by integer division of the offset below the top margin, counted from
  // `firstLine`.
  const int line = s->firstLine + (p.y - kRichMargin) / RichLineHeight(s);
  if (p.y < kRichMargin || line < 0 || line >= static_cast<int>(s->lines.size())) return std::string::npos;
  const RichLine& l = s->lines[static_cast<size_t>(line)];
  RichMeasureDC m(s->font);
  int x = kRichMargin;
  for (size_t i = l.start; i < l.end; i += CharLenAt(s->text, i)) {
    const int w = CharWidth(s, m.get(), i);
    // Hits are matched per character, so a point over a two-byte character returns its lead byte;
    // points to the right of the last character return npos.
    if (p.x >= x && p.x < x + w) return i;
    x += w;
  }
  (void)h;
  return std::string::npos;
}

// The character boundary at or before `pos`. A byte below 0x40 is neither
// a lead nor a trail byte, so one ends a character wherever it stands: the
// walk starts after the last such byte, not at the start of the text.
size_t RichSnap(const std::string& t, size_t pos) {
  pos = std::min(pos, t.size());
  size_t at = pos;
  while (at > 0 && static_cast<unsigned char>(t[at - 1]) >= 0x40) --at;
  while (at < pos) {
    const size_t next = at + CharLenAt(t, at);
    if (next > pos) return at;
    at = next;
  }
  return at;
}

void SetSelection(HWND h, RichState* s, LONG from, LONG to) {
  const size_t n = s->text.size();
  // `from` = -1 collapses the selection onto its end; otherwise a negative `from` counts as 0 and
  // a negative `to` as the end of the text, and reversed ends are swapped.
  if (from == -1) {
    s->selMin = s->selMax;  // no selection; the caret stays
  } else {
    size_t a = static_cast<size_t>(std::max<LONG>(0, from));
    size_t b = to < 0 ? n : static_cast<size_t>(to);
    if (a > b) std::swap(a, b);
    s->selMin = RichSnap(s->text, a);
    s->selMax = RichSnap(s->text, b);
  }
  InvalidateRect(h, nullptr, FALSE);
}

// ---------------------------------------------------------------------------
// [SECTION] Formats and editing
// ---------------------------------------------------------------------------

void Apply(Attr* a, const CHARFORMAT* cf) {
  // CFE_AUTOCOLOR sets kAuto and leaves the stored colour untouched; an explicit colour clears
  // kAuto and stores the value.
  if ((cf->dwMask & CFM_COLOR) != 0) {
    if ((cf->dwEffects & CFE_AUTOCOLOR) != 0) {
      a->effects |= kAuto;
    } else {
      a->effects &= static_cast<BYTE>(~kAuto);
      a->colour = cf->crTextColor;
    }
  }
  // Only bits set in dwMask change; each one is set or cleared according to dwEffects.
  for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_LINK}) {
    if ((cf->dwMask & bit) == 0) continue;
    if ((cf->dwEffects & bit) != 0) a->effects |= static_cast<BYTE>(bit);
    else a->effects &= static_cast<BYTE>(~bit);
  }
}

void RichChanged(HWND h, RichState* s, size_t from) {
  // Links are searched before layout so the new state is complete when painting happens; EN_CHANGE
  // goes out only when ENM_CHANGE is in the event mask.
  FindLinks(s, from);
  RichLayout(h, s, from);
  if ((s->eventMask & ENM_CHANGE) != 0) NotifyCommand(h, EN_CHANGE);
}

// Replaces the selection by `text` in the default format; as much of the
// text as the limit leaves room for, in whole characters.
void RichReplaceSelection(HWND h, RichState* s, const char* text) {
  std::string in = text != nullptr ? text : "";
  // Room is counted as if the selection had already been removed. Example: limit 10, 8 bytes of
  // text, 3 of them selected, leaves room for 5 bytes, and RichSnap keeps the cut from splitting a
  // character.
  const size_t kept = s->text.size() - (s->selMax - s->selMin);
  const size_t room = s->limit > kept ? s->limit - kept : 0;
  if (in.size() > room) in.resize(RichSnap(in, room));
  const size_t at = s->selMin;
  s->text.replace(at, s->selMax - at, in);
  s->attrs.erase(s->attrs.begin() + static_cast<std::ptrdiff_t>(at), s->attrs.begin() + static_cast<std::ptrdiff_t>(s->selMax));
  s->attrs.insert(s->attrs.begin() + static_cast<std::ptrdiff_t>(at), in.size(), s->def);
  // The found addresses move with the text; those of the edited paragraph
  // are searched again.
  s->autoLink.resize(std::max(s->autoLink.size(), s->selMax));
  s->autoLink.erase(s->autoLink.begin() + static_cast<std::ptrdiff_t>(at),
                    s->autoLink.begin() + static_cast<std::ptrdiff_t>(s->selMax));
  s->autoLink.insert(s->autoLink.begin() + static_cast<std::ptrdiff_t>(at), in.size(), 0);
  // The caret ends up right after the inserted text, with nothing selected.
  s->selMin += in.size();
  s->selMax = s->selMin;
  RichChanged(h, s, at);
}

// ---------------------------------------------------------------------------
// [SECTION] Scrolling and painting
// ---------------------------------------------------------------------------

void RichScrollTo(HWND h, RichState* s, int first) {
  // The request is clamped to 0..MaxFirst, and an unchanged value neither redraws nor moves the
  // scroll bar.
  first = std::clamp(first, 0, MaxFirst(h, s));
  if (first == s->firstLine) return;
  s->firstLine = first;
  if (s->bar) SetScrollPos(h, SB_VERT, first, TRUE);
  InvalidateRect(h, nullptr, TRUE);
}

void RichPaint(HWND h, RichState* s, HDC dc) {
  RECT c;
  GetClientRect(h, &c);
  HBRUSH bk = CreateSolidBrush(s->sysBk ? GetSysColor(COLOR_WINDOW) : s->bk);
  FillRect(dc, &c, bk);
  DeleteObject(bk);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  SetBkMode(dc, TRANSPARENT);
  const int lh = RichLineHeight(s);
  // The selection is shown only when it is non-empty and not hidden by EM_HIDESELECTION, and the
  // control has focus or the ES_NOHIDESEL style.
  const bool showSel = !s->hideSel && (s->focus || (StyleOf(h) & ES_NOHIDESEL) != 0) && s->selMax > s->selMin;
  for (int k = s->firstLine; k < static_cast<int>(s->lines.size()); ++k) {
    const int y = kRichMargin + (k - s->firstLine) * lh;
    if (y >= c.bottom) break;
    const RichLine& l = s->lines[static_cast<size_t>(k)];
    int x = kRichMargin;
    size_t i = l.start;
    while (i < l.end) {
      // A run of bytes drawn alike.
      const Attr a = s->attrs[i];
      const bool link = IsLink(s, i);
      const bool sel = showSel && i >= s->selMin && i < s->selMax;
      size_t j = i;
      // A run extends while format, link state and selection state stay the same, advancing one
      // character at a time; the std::min below stops a character that crosses the line end from
      // running past it.
      while (j < l.end && s->attrs[j] == a && IsLink(s, j) == link && (showSel && j >= s->selMin && j < s->selMax) == sel) {
        j += CharLenAt(s->text, j);
      }
      j = std::min(j, l.end);
      SIZE sz{0, 0};
      GetTextExtentPoint32(dc, s->text.c_str() + i, static_cast<int>(j - i), &sz);
      // A link colour overrides the format colour, and a selection overrides both with the
      // highlight colours.
      COLORREF colour = (a.effects & kAuto) != 0 ? GetSysColor(COLOR_WINDOWTEXT) : a.colour;
      if (link) colour = kLinkColour;
      if (sel) {
        RECT band{x, y, x + sz.cx, y + lh};
        FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      SetTextColor(dc, colour);
      TextOut(dc, x, y, s->text.c_str() + i, static_cast<int>(j - i));
      // Bold is imitated by drawing the run a second time one pixel to the right; italic is not
      // drawn.
      if ((a.effects & CFE_BOLD) != 0) TextOut(dc, x + 1, y, s->text.c_str() + i, static_cast<int>(j - i));
      if (link || (a.effects & CFE_UNDERLINE) != 0) {
        HBRUSH line = CreateSolidBrush(colour);
        // The underline is one pixel high, two pixels above the bottom of the line, in the run's
        // final colour.
        RECT u{x, y + lh - 2, x + sz.cx, y + lh - 1};
        FillRect(dc, &u, line);
        DeleteObject(line);
      }
      x += sz.cx;
      i = j;
    }
  }
  SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------
// [SECTION] Links offered to the parent, copying
// ---------------------------------------------------------------------------

// Offers a pointer message over a link to the parent; answers whether the
// parent took it.
bool OfferLink(HWND h, RichState* s, UINT m, WPARAM w, LPARAM l, POINT p) {
  // Returning false lets the caller carry on with its own handling.
  const size_t i = ByteAt(h, s, p);
  if (i == std::string::npos || !IsLink(s, i)) return false;
  if (m == WM_SETCURSOR) SetCursor(LoadCursor(nullptr, IDC_HAND));
  // Without ENM_LINK the parent is never told; only WM_SETCURSOR counts as handled, because the
  // hand cursor has already been set.
  if ((s->eventMask & ENM_LINK) == 0) return m == WM_SETCURSOR;
  ENLINK e{};
  e.msg = m;
  e.wParam = w;
  e.lParam = l;
  e.chrg = LinkRange(s, i);
  // The whole link goes in `chrg`; a nonzero answer from the parent means it took the message, and
  // WM_SETCURSOR counts as taken in any case.
  return NotifyParent(GetParent(h), h, EN_LINK, &e.nmhdr) != 0 || m == WM_SETCURSOR;
}

size_t CopyRange(const RichState* s, LONG from, LONG to, LPSTR out) {
  const size_t n = s->text.size();
  // The start is clamped into the text, a negative `to` means the end, and an end before the start
  // gives an empty copy. `out` needs room for b - a bytes plus the terminator.
  size_t a = static_cast<size_t>(std::clamp<LONG>(from, 0, static_cast<LONG>(n)));
  size_t b = to < 0 ? n : std::min(static_cast<size_t>(to), n);
  if (b < a) b = a;
  std::memcpy(out, s->text.data() + a, b - a);
  out[b - a] = '\0';
  return b - a;
}

// ---------------------------------------------------------------------------
// [SECTION] Messages: one handler each; RichProc dispatches them
// ---------------------------------------------------------------------------

LRESULT RichOnCreate(HWND h, RichState* s, WPARAM, LPARAM) {
  s->readOnly = (StyleOf(h) & ES_READONLY) != 0;
  s->bar = (StyleOf(h) & WS_VSCROLL) != 0;
  // Styles are read once at creation; a later change to ES_READONLY or WS_VSCROLL in the style
  // bits is not seen here.
  RichLayout(h, s);
  return 0;
}

LRESULT RichOnSetFont(HWND h, RichState* s, WPARAM w, LPARAM) {
  s->font = reinterpret_cast<HFONT>(w);
  s->widths.clear();
  RichLayout(h, s);
  return 0;
}

LRESULT RichOnPaint(HWND h, RichState* s, WPARAM, LPARAM) {
  return PaintControl(h, [&](HDC dc) { RichPaint(h, s, dc); });
}

LRESULT RichOnFocusChange(HWND h, UINT m, RichState* s, WPARAM, LPARAM) {
  // Focus only alters how the selection is painted, and the parent gets EN_SETFOCUS or
  // EN_KILLFOCUS.
  s->focus = m == WM_SETFOCUS;
  InvalidateRect(h, nullptr, FALSE);
  NotifyCommand(h, m == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
  return 0;
}

LRESULT OnSetCursor(HWND h, UINT m, RichState* s, WPARAM w, LPARAM l) {
  // The cursor position comes in screen coordinates and is converted before the hit test.
  POINT p = Input().cursor;
  ScreenToClient(h, &p);
  if (OfferLink(h, s, m, w, l, p)) return TRUE;
  return DefWindowProc(h, m, w, l);
}

LRESULT OnMouse(HWND h, UINT m, RichState* s, WPARAM w, LPARAM l) {
  if (OfferLink(h, s, m, w, l, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)})) return 0;
  // The state is looked up again because the window may have been destroyed while the parent
  // handled the link; a left press outside a link takes the focus but leaves the selection where
  // it was.
  if ((s = StateOf<RichState>(h)) != nullptr && m == WM_LBUTTONDOWN) SetFocus(h);
  return 0;
}

LRESULT RichOnVScroll(HWND h, RichState* s, WPARAM w, LPARAM) {
  int to = 0;
  if (ScrollRequest(h, SB_VERT, w, s->firstLine,
                    1, std::max(1, RichVisibleLines(h, s) - 1), MaxFirst(h, s), &to)) {
    RichScrollTo(h, s, to);
  }
  return 0;
}

LRESULT RichOnSetText(HWND h, RichState* s, WPARAM, LPARAM l) {
  // Selecting everything first makes the replacement take the place of the whole text, and it is
  // still capped by the limit.
  s->selMin = 0;
  s->selMax = s->text.size();
  s->firstLine = 0;
  RichReplaceSelection(h, s, reinterpret_cast<LPCSTR>(l));
  // The selection collapses to the start; it is re-fetched because the EN_CHANGE notice may have
  // destroyed the window.
  if ((s = StateOf<RichState>(h)) != nullptr) s->selMin = s->selMax = 0;
  return TRUE;
}

LRESULT RichOnGetText(HWND, RichState* s, WPARAM w, LPARAM l) {
  auto* out = reinterpret_cast<LPSTR>(l);
  if (out == nullptr || w == 0) return 0;
  // `w` is the buffer size including the terminator, so at most w - 1 bytes are copied, cut back
  // to a character boundary. Example: w = 4 and a two-byte character at bytes 2..3 copies 2 bytes.
  const size_t n = RichSnap(s->text, std::min(s->text.size(), static_cast<size_t>(w) - 1));
  std::memcpy(out, s->text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT RichOnGetSel(HWND, RichState* s, WPARAM w, LPARAM l) {
  if (w != 0) *reinterpret_cast<DWORD*>(w) = static_cast<DWORD>(s->selMin);
  if (l != 0) *reinterpret_cast<DWORD*>(l) = static_cast<DWORD>(s->selMax);
  // Both offsets are packed into 16-bit halves of the result; -1 is returned when the end no
  // longer fits, and the DWORD pointers still receive full values.
  return s->selMax > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s->selMin), static_cast<WORD>(s->selMax)));
}

LRESULT OnExGetSel(HWND, RichState* s, WPARAM, LPARAM l) {
  auto* r = reinterpret_cast<CHARRANGE*>(l);
  if (r != nullptr) *r = CHARRANGE{static_cast<LONG>(s->selMin), static_cast<LONG>(s->selMax)};
  return 0;
}

LRESULT OnExSetSel(HWND h, RichState* s, WPARAM, LPARAM l) {
  const auto* r = reinterpret_cast<const CHARRANGE*>(l);
  if (r != nullptr) SetSelection(h, s, r->cpMin, r->cpMax);
  // The answer is the selection end after snapping, even when no range was passed.
  return static_cast<LRESULT>(s->selMax);
}

LRESULT OnGetTextRange(HWND, RichState* s, WPARAM, LPARAM l) {
  const auto* r = reinterpret_cast<const TEXTRANGE*>(l);
  if (r == nullptr || r->lpstrText == nullptr) return 0;
  return static_cast<LRESULT>(CopyRange(s, r->chrg.cpMin, r->chrg.cpMax, r->lpstrText));
}

LRESULT OnSetCharFormat(HWND h, RichState* s, WPARAM w, LPARAM l) {
  const auto* cf = reinterpret_cast<const CHARFORMAT*>(l);
  if (cf == nullptr || cf->cbSize < sizeof(CHARFORMAT)) return FALSE;
  // SCF_ALL wins over SCF_SELECTION; with neither flag set, only the format for later insertions
  // changes. Existing line breaks stay as they are, so only a repaint is requested.
  if ((w & SCF_ALL) != 0) {
    for (Attr& a : s->attrs) Apply(&a, cf);
  } else if ((w & SCF_SELECTION) != 0) {
    for (size_t i = s->selMin; i < s->selMax; ++i) Apply(&s->attrs[i], cf);
  } else {
    Apply(&s->def, cf);
  }
  InvalidateRect(h, nullptr, FALSE);
  return TRUE;
}

LRESULT OnGetCharFormat(HWND, RichState* s, WPARAM w, LPARAM l) {
  auto* cf = reinterpret_cast<CHARFORMAT*>(l);
  if (cf == nullptr || cf->cbSize < sizeof(CHARFORMAT)) return 0;
  // Only SCF_SELECTION with a selection starting inside the text reports the first selected byte;
  // any other case, including a caret at the end, reports the default format.
  const bool atText = w == SCF_SELECTION && s->selMin < s->text.size();
  const Attr a = atText ? s->attrs[s->selMin] : s->def;
  cf->dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
  cf->dwEffects = (a.effects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK)) | ((a.effects & kAuto) != 0 ? CFE_AUTOCOLOR : 0u);
  if (atText && IsLink(s, s->selMin)) cf->dwEffects |= CFE_LINK;  // found addresses too
  cf->crTextColor = a.colour;
  // All five mask bits are always reported, and the answer is that mask.
  return static_cast<LRESULT>(cf->dwMask);
}

LRESULT OnHideSelection(HWND h, RichState* s, WPARAM w, LPARAM) {
  s->hideSel = w != 0;
  InvalidateRect(h, nullptr, FALSE);
  return 0;
}

LRESULT OnSetBkgndColor(HWND h, RichState* s, WPARAM w, LPARAM l) {
  // The returned colour is the one in effect before the change, with the system colour resolved; a
  // nonzero `w` returns to the system colour.
  const COLORREF old = s->sysBk ? GetSysColor(COLOR_WINDOW) : s->bk;
  s->sysBk = w != 0;
  s->bk = static_cast<COLORREF>(l);
  InvalidateRect(h, nullptr, TRUE);
  return static_cast<LRESULT>(old);
}

LRESULT OnAutoUrlDetect(HWND h, RichState* s, WPARAM w, LPARAM) {
  s->urlDetect = w != 0;
  // The whole text is searched again; when detection is off, FindLinks only clears every flag.
  FindLinks(s);
  InvalidateRect(h, nullptr, FALSE);
  return 0;
}

LRESULT OnSetEventMask(HWND, RichState* s, WPARAM, LPARAM l) {
  const DWORD old = s->eventMask;
  s->eventMask = static_cast<DWORD>(l);
  return static_cast<LRESULT>(old);
}

LRESULT RichOnLimitText(HWND, UINT m, RichState* s, WPARAM w, LPARAM l) {
  // EM_LIMITTEXT passes the limit in wParam and EM_EXLIMITTEXT in lParam; 0 sets 65536. Text
  // already beyond the new limit is kept.
  const auto n = static_cast<size_t>(m == EM_LIMITTEXT ? w : static_cast<WPARAM>(l));
  s->limit = n == 0 ? 65536 : n;
  return 0;
}

LRESULT RichOnLineIndex(HWND, RichState* s, WPARAM w, LPARAM) {
  // -1 stands for the line holding the selection end; an index outside the lines answers -1.
  const int line = static_cast<int>(w) == -1 ? static_cast<int>(RichLineOf(s, s->selMax)) : static_cast<int>(w);
  return line >= 0 && line < static_cast<int>(s->lines.size()) ? static_cast<LRESULT>(s->lines[static_cast<size_t>(line)].start) : -1;
}

LRESULT RichOnLineLength(HWND, RichState* s, WPARAM w, LPARAM) {
  // `w` is a byte position here, not a line number; -1 means the selection start. The length
  // leaves out the line-break bytes.
  const size_t pos = static_cast<int>(w) == -1 ? s->selMin : static_cast<size_t>(w);
  const RichLine& line = s->lines[RichLineOf(s, pos)];
  return static_cast<LRESULT>(line.end - line.start);
}

LRESULT RichOnLineFromChar(HWND, UINT m, RichState* s, WPARAM w, LPARAM l) {
  // EM_LINEFROMCHAR carries the position in wParam and EM_EXLINEFROMCHAR in lParam; a negative
  // position means the selection start.
  const auto pos = static_cast<LONG>(m == EM_LINEFROMCHAR ? static_cast<LPARAM>(static_cast<int>(w)) : l);
  return static_cast<LRESULT>(RichLineOf(s, pos < 0 ? s->selMin : static_cast<size_t>(pos)));
}

LRESULT RichOnScrollCaret(HWND h, RichState* s, WPARAM, LPARAM) {
  const int line = static_cast<int>(RichLineOf(s, s->selMax));
  if (line < s->firstLine) RichScrollTo(h, s, line);
  else if (line >= s->firstLine + RichVisibleLines(h, s)) RichScrollTo(h, s, line - RichVisibleLines(h, s) + 1);
  return 0;
}

LRESULT RichProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) MakeState<RichState>(h);
  RichState* s = StateOf<RichState>(h);
  if (s == nullptr) return DefWindowProc(h, m, w, l);
  switch (m) {
    case WM_CREATE: return RichOnCreate(h, s, w, l);
    case WM_NCDESTROY:
      FreeState<RichState>(h);
      return DefWindowProc(h, m, w, l);
    case WM_SIZE:
      RichLayout(h, s);
      return 0;
    case WM_SETFONT: return RichOnSetFont(h, s, w, l);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return RichOnPaint(h, s, w, l);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return RichOnFocusChange(h, m, s, w, l);
    case WM_SETCURSOR: return OnSetCursor(h, m, s, w, l);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return OnMouse(h, m, s, w, l);
    case WM_MOUSEWHEEL:
      // Three lines per wheel notch, with a positive delta moving up: a delta of -240 scrolls down
      // 6 lines.
      RichScrollTo(h, s, s->firstLine - 3 * GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL: return RichOnVScroll(h, s, w, l);
    case WM_SETTEXT: return RichOnSetText(h, s, w, l);
    case WM_GETTEXT: return RichOnGetText(h, s, w, l);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.size());
    case EM_GETSEL: return RichOnGetSel(h, s, w, l);
    case EM_SETSEL:
      SetSelection(h, s, static_cast<LONG>(static_cast<int>(w)), static_cast<LONG>(l));
      return 0;
    case EM_EXGETSEL: return OnExGetSel(h, s, w, l);
    case EM_EXSETSEL: return OnExSetSel(h, s, w, l);
    case EM_REPLACESEL:
      RichReplaceSelection(h, s, reinterpret_cast<LPCSTR>(l));
      return 0;
    case EM_GETSELTEXT:
      if (l == 0) return 0;
      return static_cast<LRESULT>(CopyRange(s, static_cast<LONG>(s->selMin), static_cast<LONG>(s->selMax), reinterpret_cast<LPSTR>(l)));
    case EM_GETTEXTRANGE: return OnGetTextRange(h, s, w, l);
    case EM_SETCHARFORMAT: return OnSetCharFormat(h, s, w, l);
    case EM_GETCHARFORMAT: return OnGetCharFormat(h, s, w, l);
    case EM_HIDESELECTION: return OnHideSelection(h, s, w, l);
    case EM_SETBKGNDCOLOR: return OnSetBkgndColor(h, s, w, l);
    case EM_AUTOURLDETECT: return OnAutoUrlDetect(h, s, w, l);
    case EM_SETEVENTMASK: return OnSetEventMask(h, s, w, l);
    case EM_GETEVENTMASK: return static_cast<LRESULT>(s->eventMask);
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: return RichOnLimitText(h, m, s, w, l);
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s->limit);
    case EM_SETREADONLY:
      // The flag is stored, yet no message handled here blocks editing because of it.
      s->readOnly = w != 0;
      return TRUE;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(s->lines.size());
    case EM_GETFIRSTVISIBLELINE: return s->firstLine;
    case EM_LINEINDEX: return RichOnLineIndex(h, s, w, l);
    case EM_LINELENGTH: return RichOnLineLength(h, s, w, l);
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: return RichOnLineFromChar(h, m, s, w, l);
    case EM_LINESCROLL:
      // `lParam` gives the number of lines to move; the horizontal count in wParam is ignored.
      RichScrollTo(h, s, s->firstLine + static_cast<int>(l));
      return TRUE;
    case EM_SCROLLCARET: return RichOnScrollCaret(h, s, w, l);
    default:
      return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

// CS_DBLCLKS lets double-clicks reach OnMouse, and the I-beam applies wherever OfferLink does not
// set the hand.
void RegisterRichEditClass() { RegisterControlClass("RichEdit20A", RichProc, CS_DBLCLKS, IDC_IBEAM); }

}  // namespace platform::controls
