// The skinned button: taking bitmaps, painting by state, hover and
// check-box handling.
//
// [SECTION] Construction and set-up
// [SECTION] Painting
// [SECTION] Messages
#include "lobby/skin/SkinButton.h"

#include <algorithm>

#include "lobby/skin/FileBounds.h"
#include "lobby/skin/PlainLook.h"

// ---------------------------------------------------------------------------
// [SECTION] Construction and set-up
// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_KILLFOCUS()
  ON_WM_ENABLE()
  ON_WM_CANCELMODE()
  ON_WM_SETCURSOR()
  ON_WM_GETDLGCODE()
  ON_WM_SYSCOLORCHANGE()
  ON_MESSAGE(BM_SETSTYLE, &CSkinButton::OnSetStyle)
  ON_MESSAGE(BM_SETCHECK, &CSkinButton::OnSetCheckMessage)
  ON_MESSAGE(BM_GETCHECK, &CSkinButton::OnGetCheckMessage)
  ON_WM_RBUTTONDOWN()
  ON_WM_CTLCOLOR_REFLECT()
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CSkinButton::OnClicked)
END_MESSAGE_MAP()

CSkinButton::CSkinButton()
    : m_bHover(FALSE),
      m_bPressed(FALSE),
      m_bFocused(FALSE),
      m_bDisabled(FALSE),
      m_bOwnBitmaps(TRUE),
      m_bShared(FALSE),
      m_bResizeToBitmap(TRUE),
      m_byLayout(SKIN_LAYOUT_OVERLAP),
      m_nImageOffsetX(3),
      m_nImageOffsetY(3),
      m_bTitle(FALSE),
      m_crTitle{RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)},
      m_byTitleAlign(SKIN_TITLE_CENTRE),
      m_nTitleOffsetX(0),
      m_nTitleOffsetY(0),
      m_hCursor(nullptr),
      m_bCheckBox(FALSE),
      m_bChecked(FALSE),
      m_bDefault(FALSE),
      m_bGreyDisabled(TRUE),
      m_bPlainLook(FALSE),
      m_crFace(GetSysColor(COLOR_BTNFACE)),
      m_crText(GetSysColor(COLOR_BTNTEXT)),
      m_bFocusLostByDisable(FALSE) {}

// A button that shares another's skin holds that button's bitmap and cursor handles, so only a
// button with its own skin frees them here.
CSkinButton::~CSkinButton() {
  if (!m_bShared) {
    FreeSkinBitmaps(m_Bitmaps, SKIN_BTN_STATE_COUNT, m_bOwnBitmaps);
    if (m_hCursor != nullptr) DestroyCursor(m_hCursor);
  }
}

// Sizes the window to the normal bitmap. It does nothing when resizing is turned off (the
// image-left and image-right layouts turn it off), before the window exists, or without a normal
// bitmap.
void CSkinButton::ResizeToNormal() {
  if (!m_bResizeToBitmap || m_hWnd == nullptr || m_Bitmaps[SKIN_BTN_NORMAL].hBitmap == nullptr) return;
  SetWindowPos(nullptr, 0, 0, m_Bitmaps[SKIN_BTN_NORMAL].nWidth, m_Bitmaps[SKIN_BTN_NORMAL].nHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns what TakeSkinBitmaps returns: 0 when all is well, 1 when a bitmap cannot be read, 2 when
// a mask cannot be made. Any non-zero result puts the button in its plain look. A null normal
// bitmap with result 0 leaves the look as it was.
int CSkinButton::SetStateBitmaps(HBITMAP normal, COLORREF normalKey, HBITMAP hover, COLORREF hoverKey,
                                 HBITMAP pressed, COLORREF pressedKey, HBITMAP disabled, COLORREF disabledKey) {
  if (m_bShared) {
    // Only the slots are cleared: the bitmaps belong to the button the skin was copied from, and
    // freeing them would spoil its drawing.
    for (SSkinBitmap& b : m_Bitmaps) b = SSkinBitmap();
    m_bShared = FALSE;
    // Set to null rather than destroyed, so the other button keeps a working cursor.
    m_hCursor = nullptr;  // it was the other button's
  } else {
    FreeSkinBitmaps(m_Bitmaps, SKIN_BTN_STATE_COUNT, m_bOwnBitmaps);
  }
  // Without a normal bitmap the others are not taken.
  const HBITMAP bitmaps[SKIN_BTN_STATE_COUNT] = {normal, normal != nullptr ? hover : nullptr,
                                                 normal != nullptr ? pressed : nullptr,
                                                 normal != nullptr ? disabled : nullptr};
  const COLORREF keys[SKIN_BTN_STATE_COUNT] = {normalKey, hoverKey, pressedKey, disabledKey};
  const int result = TakeSkinBitmaps(m_Bitmaps, SKIN_BTN_STATE_COUNT, bitmaps, keys, m_bOwnBitmaps);
  // TakeSkinBitmaps never saw these three, because they were nulled above, so when the bitmaps
  // were given away they are freed here instead.
  if (m_bOwnBitmaps && normal == nullptr) {
    const HBITMAP given[] = {hover, pressed, disabled};
    FreeGivenBitmaps(given, 3);
  }
  if (result != 0) {
    m_bPlainLook = TRUE;
  } else if (normal != nullptr) {
    m_bPlainLook = FALSE;
    ResizeToNormal();
  }
  if (m_hWnd != nullptr) Invalidate();
  return result;
}

// Always returns 0. Example: points 0 clamps to 1 and asks for a 10-tenths font; a null face
// becomes an empty face name.
int CSkinButton::SetTextStyle(BOOL titleOn, const char* face, int points, COLORREF normal, COLORREF hover,
                              COLORREF pressed, COLORREF disabled) {
  m_bTitle = titleOn;
  m_crTitle[SKIN_BTN_NORMAL] = normal;
  m_crTitle[SKIN_BTN_HOVER] = hover;
  m_crTitle[SKIN_BTN_PRESSED] = pressed;
  m_crTitle[SKIN_BTN_DISABLED] = disabled;
  m_fontTitle.DeleteObject();
  // Points come from skins and callers alike: kept where tenths of them fit.
  m_fontTitle.CreatePointFont(std::clamp(points, 1, kMaxFontPoints) * 10, face != nullptr ? face : "");
  if (m_hWnd != nullptr) Invalidate();
  return 0;
}

// A cursorId of 0 only clears the cursor, and -1 stands for the program's hand cursor. Returns 1
// when the cursor cannot be loaded, and the button then falls back to the base class's cursor.
int CSkinButton::SetHoverCursor(int cursorId, BOOL repaint) {
  // A shared cursor is the other button's, so it is dropped without being destroyed.
  if (m_hCursor != nullptr && !m_bShared) DestroyCursor(m_hCursor);
  m_hCursor = nullptr;
  int result = 0;
  if (cursorId != 0) {
    const int id = cursorId == -1 ? kSkinHandCursorId : cursorId;
    HINSTANCE resources = AfxGetResourceHandle();
    m_hCursor = LoadCursor(resources, MAKEINTRESOURCE(id));
    // The hand cursor is missing from the resources until it is registered, so it is registered
    // and loaded a second time.
    if (m_hCursor == nullptr && id == kSkinHandCursorId) {
      // The program's hand cursor is its own resource.
      platform::ui::RegisterCursorResource(kSkinHandCursorId, IDC_HAND);
      m_hCursor = LoadCursor(resources, MAKEINTRESOURCE(id));
    }
    result = m_hCursor != nullptr ? 0 : 1;
  }
  if (repaint && m_hWnd != nullptr) Invalidate();
  return result;
}

// The image is drawn at the left edge and the title beside it. The window keeps its own size, so
// the title has room.
void CSkinButton::SetImageLeftLayout() {
  m_byLayout = SKIN_LAYOUT_IMAGE_LEFT;
  m_nImageOffsetX = m_nImageOffsetY = 0;
  m_bResizeToBitmap = FALSE;
}

void CSkinButton::SetImageRightLayout() {
  m_byLayout = SKIN_LAYOUT_IMAGE_RIGHT;
  m_nImageOffsetX = m_nImageOffsetY = 0;
  m_bResizeToBitmap = FALSE;
}

// Ignored unless the button was a check box when it was subclassed. Any non-zero value is stored
// as TRUE.
int CSkinButton::SetCheck(BOOL checked, BOOL repaint) {
  if (!m_bCheckBox) return 0;
  m_bChecked = checked != FALSE;
  if (repaint && m_hWnd != nullptr) Invalidate();
  return 0;
}

// Takes the other button's bitmap slots, title colours, cursor and plain look by handle. The font,
// the layout and the title placement stay this button's own. A null or self source is ignored.
int CSkinButton::CopySkinFrom(CSkinButton* other) {
  if (other == nullptr || other == this) return 0;
  if (!m_bShared) {
    FreeSkinBitmaps(m_Bitmaps, SKIN_BTN_STATE_COUNT, m_bOwnBitmaps);
    if (m_hCursor != nullptr) DestroyCursor(m_hCursor);
  }
  m_bShared = TRUE;
  m_hCursor = other->m_hCursor;
  for (int i = 0; i < SKIN_BTN_STATE_COUNT; ++i) {
    m_Bitmaps[i] = other->m_Bitmaps[i];
    m_crTitle[i] = other->m_crTitle[i];
  }
  m_bPlainLook = other->m_bPlainLook;
  ResizeToNormal();
  if (m_hWnd != nullptr) Invalidate();
  return 0;
}

// The check-box and default types must be read before the type bits become owner-draw, since after
// that the style no longer shows them.
void CSkinButton::PreSubclassWindow() {
  const UINT type = GetStyle() & BS_TYPEMASK;
  m_bCheckBox = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
  m_bDefault = type == BS_DEFPUSHBUTTON;
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

// ---------------------------------------------------------------------------
// [SECTION] Painting
// ---------------------------------------------------------------------------

void CSkinButton::CopyParentBackground(CDC* dc, CPoint origin) { CopyParentPixels(this, dc, origin); }

// A checked check box draws as pressed. The parent's pixels go down first, so the bitmaps'
// transparent parts show what lies behind the button. The focus mark comes last and uses the title
// block that DrawContent has just measured.
void CSkinButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr) return;
  m_bPressed = (dis->itemState & ODS_SELECTED) != 0 || (m_bCheckBox && m_bChecked);
  m_bFocused = (dis->itemState & ODS_FOCUS) != 0;
  m_bDisabled = (dis->itemState & ODS_DISABLED) != 0;
  DrawItemBuffered(dis, [this](CDC* mem, const CRect& local) {
    CopyParentBackground(mem, local.TopLeft());
    DrawContent(mem, local);
    if (m_bFocused) DrawFocusMark(mem, local);
  });
}

// As the platform marks its own buttons: a dotted ring inside a push
// button, round the text of a check box.
void CSkinButton::DrawFocusMark(CDC* dc, const CRect& item) const {
  // For a check box the ring wraps the title block with one pixel to spare, cut to the item. For
  // other buttons it sits 3 pixels inside the edge.
  CRect mark = item;
  if (m_bCheckBox && !m_rcTitleBlock.IsRectEmpty()) {
    mark = m_rcTitleBlock;
    mark.InflateRect(1, 1);
    mark.IntersectRect(mark, item);
  } else {
    mark.DeflateRect(3, 3);
  }
  if (!mark.IsRectEmpty()) dc->DrawFocusRect(mark);
}

void CSkinButton::DrawContent(CDC* dc, const CRect& item) {
  if (dc == nullptr) return;
  CString text;
  if (m_hWnd != nullptr) GetWindowText(text);
  // The block is cleared on every paint, so the focus mark never wraps text from an earlier paint.
  m_rcTitleBlock.SetRectEmpty();
  // The plain look is drawn only while there is no normal bitmap. A skinned button whose later
  // set-up failed keeps its pictures.
  if (m_bPlainLook && m_Bitmaps[SKIN_BTN_NORMAL].hBitmap == nullptr) {
    DrawPlain(dc, item, text);
    return;
  }
  const BOOL hasTitle = m_bTitle && !text.IsEmpty();
  CRect title = item;
  // `title` starts as the whole item; PlaceImage narrows it to make room beside the image.
  if (m_Bitmaps[SKIN_BTN_NORMAL].hBitmap != nullptr) {
    DrawStateBitmap(dc, hasTitle, item, title, m_bPressed, m_bDisabled);
  }
  if (hasTitle) DrawTitle(dc, text, item, title, m_bPressed, m_bDisabled);
}

void CSkinButton::DrawPlain(CDC* dc, const CRect& item, const CString& text) {
  CRect r = item;
  UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  const BOOL pushed = m_bPressed && !m_bCheckBox;
  if (m_bCheckBox) {
    // A plain check box: a white box, ticked while checked, the text beside.
    const int box = 13;
    // A 13-pixel box centred down the item. Example: with a height of 20, it runs from top+3 to
    // top+16.
    CRect b(item.left, item.top + (item.Height() - box) / 2, item.left + box, item.top + (item.Height() + box) / 2);
    dc->FillSolidRect(b, GetSysColor(m_bDisabled ? COLOR_BTNFACE : COLOR_WINDOW));
    dc->DrawEdge(b, EDGE_SUNKEN, BF_RECT);
    if (m_bChecked) {
      CPen pen(PS_SOLID, 1, GetSysColor(m_bDisabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
      CPen* oldPen = dc->SelectObject(&pen);
      // Three strokes one pixel apart make a tick 3 pixels thick.
      for (int k = 0; k < 3; ++k) {
        dc->MoveTo(b.left + 3, b.top + 5 + k);
        dc->LineTo(b.left + 5, b.top + 7 + k);
        dc->LineTo(b.left + 10, b.top + 2 + k);
      }
      dc->SelectObject(oldPen);
    }
    r.left = b.right + 4;
    format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  } else {
    OnDrawBackground(dc, item);
    OnDrawBorder(dc, item);
  }
  // The skin's font and colours were chosen for its pictures: plain, the
  // text is at least the normal dialog size and reads on the face.
  CFont none, fallback;
  // A skin font smaller than the plain text is swapped for an empty CFont, so the 9-point fallback
  // is used instead.
  CFont* oldFont = SelectTitleFont(dc, SmallerThanPlainText(m_fontTitle) ? &none : &m_fontTitle, &fallback);
  COLORREF colour = m_bDisabled ? GetSysColor(COLOR_GRAYTEXT) : m_crText;
  // A check box never takes the pressed colour, since `pushed` is false for it.
  if (m_bTitle) colour = m_crTitle[m_bDisabled ? SKIN_BTN_DISABLED : pushed ? SKIN_BTN_PRESSED : SKIN_BTN_NORMAL];
  if (!m_bCheckBox) {
    if (!m_bDisabled) colour = ReadableOn(colour, m_crFace);
    r = PlainTextBlock(dc, item, text, &format);
    // Moves the text with the sunken edge while the button is held.
    if (pushed) r.OffsetRect(1, 1);
    // A name reaching past the face lies on a strip of it, whatever is
    // beside the button.
    if (!text.IsEmpty() && (r.left < item.left || r.right > item.right)) {
      CRect strip = r;
      strip.InflateRect(kPlainEdge, 0);
      dc->FillSolidRect(strip, m_crFace);
    }
  }
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(colour);
  // Names the control by its dialog ID for the text-fit check's log line.
  char name[40];
  snprintf(name, sizeof name, "skinned button %d", m_hWnd != nullptr ? GetDlgCtrlID() : 0);
  platform::CheckTextFits(dc->GetSafeHdc(), name, text, r, format, item);
  dc->DrawText(text, r, format);
  // The focus mark needs only the text's own single-line extent, centred down r. Example: r is 20
  // high and the text 13, so the block moves down 3.
  if (m_bCheckBox) {
    m_rcTitleBlock = r;
    dc->DrawText(text, m_rcTitleBlock, DT_CALCRECT | DT_SINGLELINE);
    m_rcTitleBlock.OffsetRect(0, (r.Height() - m_rcTitleBlock.Height()) / 2);
  }
  dc->SelectObject(oldFont);
}

// Within the raised edge, on one line when it fits, else on as many as
// the width needs (a long name on a narrow page button), centred. A title
// the pictures' look puts beside its picture (a player's name by his
// seat) keeps its one line, centred on the plain face and reaching past
// its sides as far as it needs: there is no room kept for it below.
CRect CSkinButton::PlainTextBlock(CDC* dc, const CRect& item, const CString& text, UINT* format) const {
  // Measured on one line first. If it fits inside the raised edge, the whole item comes back and
  // the caller's format is kept. Otherwise the text is wrapped to the inside width, at least 1 so
  // the measure never uses width 0, and the block is centred there.
  CRect line(0, 0, 0, 0);
  dc->DrawText(text, line, DT_CALCRECT | DT_SINGLELINE);
  // A skin that places its title away from the centre gets one centred line, which may reach past
  // the face.
  if (m_byTitleAlign != SKIN_TITLE_CENTRE || m_nTitleOffsetX != 0 || m_nTitleOffsetY != 0) {
    *format = DT_CENTER | DT_SINGLELINE;
    return PlaceTitleBlock(item, line.Size(), SKIN_TITLE_CENTRE);
  }
  CRect inside = item;
  inside.DeflateRect(kPlainEdge, kPlainEdge);
  if (line.Width() <= inside.Width()) return item;
  CRect block(0, 0, std::max<LONG>(inside.Width(), 1), 0);
  dc->DrawText(text, block, DT_CALCRECT | DT_WORDBREAK);
  *format = DT_CENTER | DT_WORDBREAK;
  return PlaceTitleBlock(inside, block.Size(), SKIN_TITLE_CENTRE);
}

// All four title colours are made readable on `ground`. The font is only ever enlarged, to the
// plain size, and never shrunk.
void CSkinButton::ReadOnPlainGround(COLORREF ground) {
  for (COLORREF& colour : m_crTitle) colour = ReadableOn(colour, ground);
  if (!SmallerThanPlainText(m_fontTitle)) return;
  const PlainFont plain = PlainFontOf(m_fontTitle);
  m_fontTitle.DeleteObject();
  m_fontTitle.CreatePointFont(plain.points * 10, plain.face);
  if (m_hWnd != nullptr) Invalidate();
}

void CSkinButton::OnDrawBackground(CDC* dc, const CRect& rect) { dc->FillSolidRect(rect, m_crFace); }

void CSkinButton::OnDrawBorder(CDC* dc, const CRect& rect) {
  CRect r = rect;
  dc->DrawEdge(r, m_bPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

// Draws nothing.
void CSkinButton::DrawStateIcon(CDC*, BOOL, const CRect&, CRect&, BOOL, BOOL) {}

// Returns the image's top-left corner and narrows `title` to what the image leaves. Image-left,
// item 0..100, w 16, offset 0: the title starts at 16 and the image sits at 0, centred down.
// Image-right, same item, w 20: the title spans 0..80 and the image sits at 80. The overlap layout
// puts the image at the corner under a title spanning the whole item.
CPoint CSkinButton::PlaceImage(int w, int h, BOOL hasTitle, const CRect& item, CRect& title) const {
  switch (m_byLayout) {
    case SKIN_LAYOUT_IMAGE_LEFT:
      if (!hasTitle) return CPoint(item.left + (item.Width() - w) / 2, item.top + (item.Height() - h) / 2);
      title.left += w + m_nImageOffsetX;
      return CPoint(item.left + m_nImageOffsetX, item.top + (item.Height() - h) / 2);
    case SKIN_LAYOUT_IMAGE_RIGHT: {
      if (!hasTitle) return CPoint(item.left + (item.Width() - w) / 2, item.top);
      const int titleWidth = title.Width();
      title.left = item.left + m_nImageOffsetX;
      title.right = item.left + titleWidth - w - m_nImageOffsetX;
      return CPoint(item.right - m_nImageOffsetX - w, item.top + (item.Height() - h) / 2);
    }
    default:
      title = item;
      return item.TopLeft();
  }
}

// A missing disabled bitmap falls back to the normal one, greyed when m_bGreyDisabled is set. A
// missing pressed bitmap also falls back to the normal one, not the hover one. Hover is used only
// when its bitmap exists.
void CSkinButton::DrawStateBitmap(CDC* dc, BOOL hasTitle, const CRect& item, CRect& title, BOOL pressed,
                                  BOOL disabled) {
  int state = SKIN_BTN_NORMAL;
  BOOL grey = FALSE;
  if (disabled) {
    if (m_Bitmaps[SKIN_BTN_DISABLED].hBitmap != nullptr) state = SKIN_BTN_DISABLED;
    else grey = m_bGreyDisabled;
  } else if (pressed) {
    if (m_Bitmaps[SKIN_BTN_PRESSED].hBitmap != nullptr) state = SKIN_BTN_PRESSED;
  } else if (m_bHover && m_Bitmaps[SKIN_BTN_HOVER].hBitmap != nullptr) {
    state = SKIN_BTN_HOVER;
  }
  const SSkinBitmap& b = m_Bitmaps[state];
  const CPoint at = PlaceImage(b.nWidth, b.nHeight, hasTitle, item, title);
  if (!grey) {
    DrawMaskedBitmap(dc, at.x, at.y, b.nWidth, b.nHeight, b.hBitmap, b.hMask);
    return;
  }
  // Greyed: the bitmap over white, embossed by the platform; made only as
  // large as what of it lands on the DC's bitmap.
  CRect part(at, CSize(b.nWidth, b.nHeight));
  const CBitmap* target = dc->GetCurrentBitmap();
  BITMAP bm{};
  if (target != nullptr && target->m_hObject != nullptr && ::GetObject(target->m_hObject, sizeof bm, &bm) != 0) {
    part.IntersectRect(part, CRect(0, 0, bm.bmWidth, bm.bmHeight));
  }
  // Nothing of the image lands on the target, so no buffer is made.
  if (part.IsRectEmpty()) return;
  CDC mem;
  CSkinBuffer white(part.Width(), part.Height());
  if (white.Bitmap() == nullptr || !mem.CreateCompatibleDC(dc)) return;
  CBitmap* old = mem.SelectObject(white.Bitmap());
  // The masked bitmap leaves its transparent parts showing this white under the embossing.
  mem.FillSolidRect(0, 0, part.Width(), part.Height(), RGB(255, 255, 255));
  DrawMaskedBitmap(&mem, 0, 0, part.Width(), part.Height(), b.hBitmap, b.hMask, part.left - at.x, part.top - at.y);
  // A bitmap can be selected into only one DC at a time, so it leaves `mem` before DrawState uses
  // it.
  mem.SelectObject(old);
  dc->DrawState(part.TopLeft(), part.Size(), static_cast<HBITMAP>(white.Bitmap()->m_hObject), DSS_DISABLED);
}

void CSkinButton::DrawTitle(CDC* dc, const CString& text, const CRect&, CRect& title, BOOL pressed, BOOL disabled) {
  // Unlike the plain look, the title here takes the hover colour.
  const int state = disabled ? SKIN_BTN_DISABLED : pressed ? SKIN_BTN_PRESSED : m_bHover ? SKIN_BTN_HOVER : SKIN_BTN_NORMAL;
  CFont fallback;
  CFont* oldFont = SelectTitleFont(dc, &m_fontTitle, &fallback);
  // The top-left placement measures a wrapped block from the offset corner, and the text is then
  // drawn in the rectangle that still reaches to the right edge. Other alignments measure one
  // line, place it and shift it by the offsets.
  if (m_byTitleAlign == SKIN_TITLE_TOP_LEFT) {
    // From the top-left corner, still wrapping at the right edge.
    title.left += m_nTitleOffsetX;
    title.top += m_nTitleOffsetY;
    m_rcTitleBlock = title;
    dc->DrawText(text, m_rcTitleBlock, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
  } else {
    CRect measured = title;
    dc->DrawText(text, measured, DT_CALCRECT | DT_SINGLELINE);
    title = PlaceTitleBlock(title, measured.Size(), m_byTitleAlign);
    title.OffsetRect(m_nTitleOffsetX, m_nTitleOffsetY);
    m_rcTitleBlock = title;
  }
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_crTitle[state]);
  dc->DrawText(text, title, DT_WORDBREAK | (m_byTitleAlign == SKIN_TITLE_TOP_LEFT ? DT_LEFT : DT_CENTER));
  dc->SelectObject(oldFont);
}

// ---------------------------------------------------------------------------
// [SECTION] Messages
// ---------------------------------------------------------------------------

BOOL CSkinButton::PreTranslateMessage(MSG* msg) {
  // A fast second click is a second press, not a double click.
  if (msg != nullptr && msg->message == WM_LBUTTONDBLCLK && msg->hwnd == m_hWnd) msg->message = WM_LBUTTONDOWN;
  return CButton::PreTranslateMessage(msg);
}

// Repaints only when the hover state actually changes.
void CSkinButton::LeaveHover() {
  if (!m_bHover) return;
  m_bHover = FALSE;
  Invalidate();
}

void CSkinButton::OnMouseMove(UINT flags, CPoint point) {
  CButton::OnMouseMove(flags, point);
  // A drag that enters with the left button already down does not light the button.
  if ((flags & MK_LBUTTON) != 0 && !m_bHover) return;
  if (m_bHover) return;
  m_bHover = TRUE;
  Invalidate();
  // The leave tracking is one-shot, so it is asked for each time hover starts; WM_MOUSELEAVE then
  // ends the hover.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
  TrackMouseEvent(&track);
}

void CSkinButton::OnMouseLeave() { LeaveHover(); }

void CSkinButton::OnKillFocus(CWnd* next) {
  CButton::OnKillFocus(next);
  // The focus goes nowhere when the button is disabled while it has it.
  m_bFocusLostByDisable = next == nullptr && (GetStyle() & WS_DISABLED) != 0;
  LeaveHover();
}

void CSkinButton::OnCancelMode() {
  CButton::OnCancelMode();
  LeaveHover();
}

// Enabling needs nothing more. Disabling moves the focus to the next tab item, or to the parent
// when there is none, but only when disabling took the focus away.
void CSkinButton::OnEnable(BOOL enable) {
  CButton::OnEnable(enable);
  if (enable) return;
  // A button that had the focus hands it on; any other leaves it where
  // it is.
  const BOOL hadFocus = m_bFocusLostByDisable;
  m_bFocusLostByDisable = FALSE;
  if (CWnd* parent = hadFocus ? GetParent() : nullptr) {
    CWnd* next = parent->GetNextDlgTabItem(this);
    if (next != nullptr && next != this) next->SetFocus();
    else parent->SetFocus();
  }
  m_bHover = FALSE;
  Invalidate();
}

BOOL CSkinButton::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (m_hCursor != nullptr) {
    ::SetCursor(m_hCursor);
    return TRUE;
  }
  return CButton::OnSetCursor(window, hitTest, message);
}

// The type bits now say owner-draw, so the dialog manager learns from m_bDefault whether this is
// the default button.
UINT CSkinButton::OnGetDlgCode() {
  const UINT code = CButton::OnGetDlgCode() & ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
  return code | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void CSkinButton::OnSysColorChange() {
  CButton::OnSysColorChange();
  m_crFace = GetSysColor(COLOR_BTNFACE);
  m_crText = GetSysColor(COLOR_BTNTEXT);
  Invalidate();
}

// The dialog manager moves the default with BM_SETSTYLE. The default or push type is recorded, and
// owner-draw is kept in its place; other types leave m_bDefault unchanged.
LRESULT CSkinButton::OnSetStyle(WPARAM wParam, LPARAM lParam) {
  const UINT type = static_cast<UINT>(wParam) & BS_TYPEMASK;
  if (type == BS_DEFPUSHBUTTON) m_bDefault = TRUE;
  if (type == BS_PUSHBUTTON) m_bDefault = FALSE;
  return DefWindowProc(BM_SETSTYLE, (static_cast<UINT>(wParam) & ~BS_TYPEMASK) | BS_OWNERDRAW, lParam);
}

LRESULT CSkinButton::OnSetCheckMessage(WPARAM wParam, LPARAM) {
  if (m_bCheckBox) {
    // The indeterminate state counts as checked.
    m_bChecked = wParam == BST_CHECKED || wParam == BST_INDETERMINATE;
    Invalidate();
  }
  return 0;
}

LRESULT CSkinButton::OnGetCheckMessage(WPARAM, LPARAM) { return m_bChecked ? BST_CHECKED : BST_UNCHECKED; }

// Right clicks are swallowed and never reach the base class.
void CSkinButton::OnRButtonDown(UINT, CPoint) {}

// Reflected colour requests get the hollow brush, so no background is painted behind the owner
// drawing.
HBRUSH CSkinButton::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH)); }

// An owner-draw button keeps no check state, so clicks toggle it here. Returning FALSE lets the
// reflected notification reach the parent too.
BOOL CSkinButton::OnClicked() {
  SetFocus();
  if (m_bCheckBox) {
    m_bChecked = !m_bChecked;
    Invalidate();
  }
  return FALSE;  // the parent gets the click too
}
