// The skinned dialog: loading the skin, dressing controls from its
// sections, the non-client and sizing messages, and the two free helpers.
//
// [SECTION] Loading the skin
// [SECTION] Dressing controls
// [SECTION] Messages
// [SECTION] Web addresses and translucency
#include "lobby/skin/SkinDialog.h"

#include <algorithm>
#include <cstdlib>

#include "base/ErrorLogSystem.h"
#include "lobby/skin/FileBounds.h"
#include "lobby/skin/SkinBitmap.h"

namespace {

const char kSkinDialogSource[] = ".\\SkinDialog";

// The size the lobby's skinned scroll bars draw their bitmap at: nine
// cells a row and three rows of 13 pixels (SkinScrollBar.h).
constexpr int kScrollBarBmpW = 117;
constexpr int kScrollBarBmpH = 39;

// A face and size the plain look can be read in when the skin gave none.
const char kPlainFace[] = "宋体";
constexpr int kPlainPoints = 9;

bool IsWebAddress(const CString& text) {
  return text.Left(7).CompareNoCase("http://") == 0 || text.Left(8).CompareNoCase("https://") == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinDialog, CDialog)
  ON_WM_NCCALCSIZE()
  ON_WM_NCHITTEST()
  ON_WM_NCACTIVATE()
  ON_WM_NCPAINT()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCLBUTTONUP()
  ON_WM_NCMOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_SIZE()
  ON_MESSAGE(WM_SETTEXT, &CSkinDialog::OnSetText)
  ON_WM_ERASEBKGND()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// [SECTION] Loading the skin
// ---------------------------------------------------------------------------

CSkinDialog::CSkinDialog()
    : m_nBtFontSize(kMinFontPoints),
      m_crBtUp(RGB(0, 0, 0)),
      m_crBtOver(RGB(0, 0, 0)),
      m_crBtDown(RGB(0, 0, 0)),
      m_crBtDis(RGB(0, 0, 0)),
      m_nStcFontSize(kMinFontPoints),
      m_crStc(RGB(0, 0, 0)),
      m_pSkinWindow(nullptr) {}

// Delegates to the default constructor for the black colours and minimum font sizes, then names
// the resource template by its id, which also serves as the help id.
CSkinDialog::CSkinDialog(UINT templateId, CWnd* parent) : CSkinDialog() {
  m_nIDHelp = templateId;
  m_lpszTemplateName = MAKEINTRESOURCE(templateId);
  m_pParentWnd = parent;
}

// The dialog owns its skin window; before any LoadSkin the pointer is null and the delete does
// nothing.
CSkinDialog::~CSkinDialog() { delete m_pSkinWindow; }

// Returning TRUE lets the platform give the focus to the first tab stop; derived dialogs call this
// before LoadSkin.
BOOL CSkinDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

CString CSkinDialog::GetSkinFolder() { return CString(platform::GetProgramFolder()) + "Skin\\"; }

// Null until LoadSkin has made a skin window, so every reader below must cope with no file.
CWinIniFile* CSkinDialog::GetSkinIni() { return m_pSkinWindow != nullptr ? m_pSkinWindow->GetIni() : nullptr; }

// The buffer starts zeroed, so without a skin file the result is an empty string and `def` is not
// used at all.
CString CSkinDialog::ReadString(const char* section, const char* key, const char* def) {
  char buffer[CWinIniFile::kLineSize] = {};
  if (CWinIniFile* ini = GetSkinIni()) ini->LoadProfileString(buffer, sizeof buffer, section, key, def);
  return CString(buffer);
}

// Both the default and the lower bound are kMinFontPoints, so a missing key, an absent file and a
// too-small value all give the minimum.
int CSkinDialog::ReadFontSize(const char* section) {
  CWinIniFile* ini = GetSkinIni();
  return ini != nullptr ? ini->LoadBoundedInt(section, "FontSize", kMinFontPoints, kMinFontPoints, kMaxFontPoints)
                        : kMinFontPoints;
}

// The client rectangle is taken before anything changes, so both branches below keep the
// template's client area. A second call replaces the earlier skin window.
int CSkinDialog::LoadSkin(const char* folder, const char* file) {
  CRect client;
  GetClientRect(&client);
  delete m_pSkinWindow;
  m_pSkinWindow = new CSkinWindow;
  const int result = m_pSkinWindow->Load(this, folder, file);
  // The translucency is set even when the skin turns out unusable, as long as the file gave an
  // alpha other than 255.
  if (m_pSkinWindow->GetAlpha() != 255) SetWindowAlpha(this, m_pSkinWindow->GetAlpha());
  if (m_pSkinWindow->IsUsable()) {
    ModifyStyle(WS_CAPTION, 0);
    // Turns the saved client rectangle into the window size the skin's frame needs; it is the
    // fallback for a bad Shape Size.
    m_pSkinWindow->AdjustRectByFrame(client, SKIN_CLIENT_TO_WINDOW);
    SetWindowRgn(nullptr, FALSE);
    CSize size = m_pSkinWindow->ReadSize("Shape", "Size");
    // A Shape Size outside 1..9999 on either axis is ignored. For example, a Size of 0 x 300 falls
    // back to the frame-adjusted client size.
    if (size.cx < 1 || size.cx > 9999 || size.cy < 1 || size.cy > 9999) size = client.Size();
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  } else if ((GetStyle() & WS_CAPTION) != WS_CAPTION) {
    // Without a usable skin the platform draws the frame: the dialog gets
    // a caption to be moved and closed by, around the same client area.
    ModifyStyle(0, WS_CAPTION | WS_SYSMENU, SWP_FRAMECHANGED);
    // Adding the caption shrank the client area, so the window grows by the difference. For
    // example, a window 400 high with a client once 380 and now 360 becomes 420.
    CRect now, window;
    GetClientRect(&now);
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width() + client.Width() - now.Width(),
                 window.Height() + client.Height() - now.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Logged only when unusable; an unreadable file also shows in the returned result.
  if (!m_pSkinWindow->IsUsable()) {
    OutputWarning(kLogWarning, kSkinDialogSource, __LINE__, "窗口皮肤不可用，按普通窗口显示：%s%s", folder != nullptr ? folder : "",
                  file != nullptr ? file : "");
  }
  // Runs after the new skin window exists, so the defaults come from the new file or, without one,
  // from the plain fallbacks.
  LoadDefaultFonts();
  return result;
}

void CSkinDialog::LoadDefaultFonts() {
  CWinIniFile* ini = GetSkinIni();
  // Without a loaded file the defaults are the plain face and size and the platform's button text
  // and grey text colours.
  if (m_pSkinWindow == nullptr || !m_pSkinWindow->IsLoaded() || ini == nullptr) {
    m_strBtFontName = m_strStcFontName = kPlainFace;
    m_nBtFontSize = m_nStcFontSize = kPlainPoints;
    m_crBtUp = m_crBtOver = m_crBtDown = m_crStc = GetSysColor(COLOR_BTNTEXT);
    m_crBtDis = GetSysColor(COLOR_GRAYTEXT);
    return;
  }
  // A missing key gives an empty font name and black colours; the size falls back to
  // kMinFontPoints.
  m_strBtFontName = ReadString("BT_Def_Font", "FontName");
  m_nBtFontSize = ReadFontSize("BT_Def_Font");
  m_crBtUp = ini->LoadProfileColor("BT_Def_Font", "Up", RGB(0, 0, 0));
  m_crBtOver = ini->LoadProfileColor("BT_Def_Font", "Over", RGB(0, 0, 0));
  m_crBtDown = ini->LoadProfileColor("BT_Def_Font", "Down", RGB(0, 0, 0));
  m_crBtDis = ini->LoadProfileColor("BT_Def_Font", "Dis", RGB(0, 0, 0));
  m_strStcFontName = ReadString("Stc_Def_Font", "FontName");
  m_nStcFontSize = ReadFontSize("Stc_Def_Font");
  m_crStc = ini->LoadProfileColor("Stc_Def_Font", "Color", RGB(0, 0, 0));
}

// ---------------------------------------------------------------------------
// [SECTION] Dressing controls
// ---------------------------------------------------------------------------

BOOL CSkinDialog::PlaceControl(CWnd* control, const char* section) {
  // FALSE only for a missing control, window or section; an absent skin still counts as success.
  if (control == nullptr || control->m_hWnd == nullptr || section == nullptr || section[0] == '\0') return FALSE;
  // Without a skin file the template's places stay.
  if (m_pSkinWindow == nullptr || !m_pSkinWindow->IsLoaded()) return TRUE;
  // Window coordinates of the skinned frame: the client layout is the
  // same whether the frame is the skin's or, without its bitmap, the
  // platform's.
  const CRect r = m_pSkinWindow->ReadRect(section, "Rect");
  // Rect is in window coordinates and a child is placed in client coordinates, so the frame's left
  // and top are taken off. For example, x 20 with a left width of 4 puts the control at 16. wndTop
  // raises it, which sets the tab order.
  control->SetWindowPos(&CWnd::wndTop, r.left - m_pSkinWindow->GetLeftWidth(), r.top - m_pSkinWindow->GetTopHeight(),
                        0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}

void CSkinDialog::PlaceInReadingOrder(const SSkinPlace* places, size_t count) {
  if (places == nullptr) return;
  // Walks backwards without going below zero. For example, a count of 3 places items 2, 1 and 0,
  // and a count of 0 places nothing.
  for (size_t i = count; i-- > 0;) PlaceControl(places[i].pControl, places[i].pszSection);
}

BOOL CSkinDialog::ApplyButtonBitmaps(CSkinButton* button, const char* section, int cursorId) {
  if (button == nullptr || section == nullptr || section[0] == '\0') return FALSE;
  // Set before the skin check, so plain-look buttons get the hover cursor too.
  button->SetHoverCursor(cursorId, TRUE);
  if (m_pSkinWindow == nullptr || !m_pSkinWindow->IsLoaded()) {
    button->SetPlainLook(TRUE);
    return TRUE;
  }
  const CString& folder = m_pSkinWindow->GetFolder();
  const COLORREF key = m_pSkinWindow->GetColorKey();
  const CString upName = ReadString(section, "Bmp_Up");
  // The name is kept to tell a button with no Up bitmap named apart from one whose named bitmap
  // failed to load.
  HBITMAP up = LoadSkinBitmap(folder, upName, &key);
  HBITMAP down = LoadSkinBitmap(folder, ReadString(section, "Bmp_Down"), &key);
  HBITMAP over = LoadSkinBitmap(folder, ReadString(section, "Bmp_Over"), &key);
  HBITMAP dis = LoadSkinBitmap(folder, ReadString(section, "Bmp_Dis"), &key);
  // Handles are passed even when null; SetStateBitmaps takes the others only with a normal bitmap,
  // and with the owns flag it takes charge of every one it is handed.
  button->SetStateBitmaps(up, key, over, key, down, key, dis, key);
  // A button whose picture was meant to be there but is not stays visible
  // as a plain button.
  if (up == nullptr && !upName.IsEmpty()) button->SetPlainLook(TRUE);
  return TRUE;
}

BOOL CSkinDialog::ApplyButtonFont(CSkinButton* button, const char* section, int cursorId) {
  if (button == nullptr || section == nullptr || section[0] == '\0') return FALSE;
  CWinIniFile* ini = GetSkinIni();
  // A non-null ini means the skin window exists, so the IsLoaded call is reached only with a valid
  // pointer. Without a file the dialog's defaults apply.
  if (ini == nullptr || !m_pSkinWindow->IsLoaded()) return ApplyDefaultButtonFont(button, cursorId);
  button->SetHoverCursor(cursorId, TRUE);
  // SetTextStyle keeps the size within its own bounds as well; colours default to black when the
  // keys are missing.
  button->SetTextStyle(TRUE, ReadString(section, "FontName"), ReadFontSize(section),
                       ini->LoadProfileColor(section, "Up", RGB(0, 0, 0)),
                       ini->LoadProfileColor(section, "Over", RGB(0, 0, 0)),
                       ini->LoadProfileColor(section, "Down", RGB(0, 0, 0)),
                       ini->LoadProfileColor(section, "Dis", RGB(0, 0, 0)));
  return TRUE;
}

BOOL CSkinDialog::ApplyDefaultButtonFont(CSkinButton* button, int cursorId) {
  if (button == nullptr) return FALSE;
  button->SetHoverCursor(cursorId, TRUE);
  // These defaults come from the last LoadDefaultFonts, either the skin's default sections or the
  // plain fallbacks.
  button->SetTextStyle(TRUE, m_strBtFontName, m_nBtFontSize, m_crBtUp, m_crBtOver, m_crBtDown, m_crBtDis);
  return TRUE;
}

BOOL CSkinDialog::ApplyStaticBitmaps(CSkinStatic* control, const char* section, BYTE sizeMode) {
  if (control == nullptr || section == nullptr || section[0] == '\0') return FALSE;
  // Without a skin file the static is left without bitmaps, which is not an error.
  if (m_pSkinWindow == nullptr || !m_pSkinWindow->IsLoaded()) return TRUE;
  // The order of the keys must match the slot order SetBitmaps takes, b[0] to b[8].
  static const char* const kKeys[SKIN_STC_SLOT_COUNT] = {
      "Bmp_Bg",    "Bmp_Top",   "Bmp_Top_Left",    "Bmp_Top_Right",    "Bmp_Left",
      "Bmp_Right", "Bmp_Bottom", "Bmp_Bottom_Left", "Bmp_Bottom_Right"};
  const COLORREF key = m_pSkinWindow->GetColorKey();
  HBITMAP b[SKIN_STC_SLOT_COUNT];
  for (int i = 0; i < SKIN_STC_SLOT_COUNT; ++i) {
    b[i] = LoadSkinBitmap(m_pSkinWindow->GetFolder(), ReadString(section, kKeys[i]), &key);
  }
  control->SetBitmaps(key, sizeMode, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]);
  return TRUE;
}

BOOL CSkinDialog::ApplyStaticFont(CSkinStatic* control, const char* section) {
  if (control == nullptr || section == nullptr || section[0] == '\0') return FALSE;
  CWinIniFile* ini = GetSkinIni();
  if (ini == nullptr || !m_pSkinWindow->IsLoaded()) return ApplyDefaultStaticFont(control);
  control->SetTextStyle(TRUE, ReadString(section, "FontName"), ReadFontSize(section),
                        ini->LoadProfileColor(section, "Color", RGB(0, 0, 0)));
  // The static gets the dialog's plain face colour so it can make its text readable where no
  // picture lies.
  control->m_crPlainGround = GetPlainFace();
  return TRUE;
}

BOOL CSkinDialog::ApplyDefaultStaticFont(CSkinStatic* control) {
  if (control == nullptr) return FALSE;
  control->SetTextStyle(TRUE, m_strStcFontName, m_nStcFontSize, m_crStc);
  control->m_crPlainGround = GetPlainFace();
  return TRUE;
}

COLORREF CSkinDialog::GetPlainFace() const {
  // The skin's [Background] colour wins; otherwise the platform's 3D face colour is used.
  if (m_pSkinWindow != nullptr && m_pSkinWindow->HasBackgroundColor()) return m_pSkinWindow->GetBackgroundColor();
  return GetSysColor(COLOR_3DFACE);
}

BOOL CSkinDialog::LoadScrollBarBitmap(const char* key, CBitmap* bitmap, CString* path, BOOL* refused) {
  // Emptied first, so every FALSE return leaves the caller's bitmap empty.
  bitmap->DeleteObject();
  const CString name = ReadString("ScrollBarBmp", key);
  *path = GetSkinFolder() + name;
  *refused = FALSE;
  // Read at the size it is drawn at.
  if (name.IsEmpty()) return FALSE;
  // Scaled to 117 x 39, the size the bars draw the bitmap at.
  HBITMAP picture = LoadSkinPicture(
      *path, SkinPictureUse("滚动条位图", kScrollBarBmpW, kScrollBarBmpH, platform::image::PictureFit::kScaled), refused);
  if (picture == nullptr) return FALSE;
  // Attach hands the handle to the CBitmap, which deletes it with the object.
  bitmap->Attach(picture);
  return TRUE;
}

// ---------------------------------------------------------------------------
// [SECTION] Messages
// ---------------------------------------------------------------------------

void CSkinDialog::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  // An unskinned dialog, including one whose skin is unusable, keeps the platform's frame.
  if (!IsSkinned() || params == nullptr) {
    CDialog::OnNcCalcSize(calcValidRects, params);
    return;
  }
  const RECT& r = params->rgrc[0];
  // For a translucent skin, a proposed rectangle with all four edges negative gets the platform's
  // calculation instead of the skin's.
  if (m_pSkinWindow->GetAlpha() != 255 && r.left < 0 && r.top < 0 && r.right < 0 && r.bottom < 0) {
    CDialog::OnNcCalcSize(calcValidRects, params);
    return;
  }
  m_pSkinWindow->CalcClientRect(this, &params->rgrc[0]);
}

LRESULT CSkinDialog::OnNcHitTest(CPoint point) {
  if (!IsSkinned()) return CDialog::OnNcHitTest(point);
  // The skin window decides the hit area and is told whether the window has a sizing frame.
  return m_pSkinWindow->HitTest(this, point, (GetStyle() & WS_THICKFRAME) != 0);
}

BOOL CSkinDialog::OnNcActivate(BOOL active) {
  if (!IsSkinned()) return CDialog::OnNcActivate(active);
  // The default is skipped because it would draw the platform's active or inactive frame over the
  // skinned one.
  m_pSkinWindow->OnNcActivate(this);
  return TRUE;
}

void CSkinDialog::OnNcPaint() {
  if (!IsSkinned()) {
    CDialog::OnNcPaint();
    return;
  }
  m_pSkinWindow->PaintFrame(this);
}

void CSkinDialog::OnNcLButtonDown(UINT hitTest, CPoint point) {
  // The default runs only when the skin window does not handle the press.
  if (IsSkinned() && m_pSkinWindow->OnNcLButtonDown(this, hitTest, point)) return;
  CDialog::OnNcLButtonDown(hitTest, point);
}

void CSkinDialog::OnNcLButtonUp(UINT hitTest, CPoint point) {
  // The skin window is told of the release first, then the default runs.
  if (IsSkinned()) m_pSkinWindow->OnNcLButtonUp(this);
  CDialog::OnNcLButtonUp(hitTest, point);
}

void CSkinDialog::OnNcMouseMove(UINT hitTest, CPoint point) {
  if (IsSkinned()) m_pSkinWindow->OnNcMouseMove(this, hitTest);
  CDialog::OnNcMouseMove(hitTest, point);
}

void CSkinDialog::OnLButtonDown(UINT flags, CPoint point) {
  if (m_pSkinWindow == nullptr) {
    CDialog::OnLButtonDown(flags, point);
    return;
  }
  // Tested only for a skin window, not a usable one, so a press anywhere in the client area starts
  // the skin's body move even with the platform frame.
  m_pSkinWindow->StartBodyMove(this, point);
}

void CSkinDialog::OnSize(UINT type, int cx, int cy) {
  if (IsSkinned()) m_pSkinWindow->OnSize(this);
  CDialog::OnSize(type, cx, cy);
}

LRESULT CSkinDialog::OnSetText(WPARAM, LPARAM) {
  if (!IsSkinned()) return Default();
  // The platform would draw its own caption on a visible window.
  const BOOL visible = (GetStyle() & WS_VISIBLE) != 0;
  // The style is cleared around Default and then restored, after which the skin redraws its own
  // caption with the new text.
  if (visible) ModifyStyle(WS_VISIBLE, 0);
  const LRESULT result = Default();
  if (visible) ModifyStyle(0, WS_VISIBLE);
  m_pSkinWindow->RedrawCaption(this);
  return result;
}

BOOL CSkinDialog::OnEraseBkgnd(CDC* dc) {
  if (m_pSkinWindow == nullptr) return CDialog::OnEraseBkgnd(dc);
  // The skin window paints the background whenever one exists, usable or not, and TRUE tells the
  // platform the background is erased.
  m_pSkinWindow->DrawBackground(this, dc);
  return TRUE;
}

void CSkinDialog::OnWindowPosChanging(WINDOWPOS* pos) {
  CDialog::OnWindowPosChanging(pos);
  // Only moves are adjusted; size-only changes pass through unchanged.
  if (m_pSkinWindow == nullptr || pos == nullptr || (pos->flags & SWP_NOMOVE) != 0) return;
  // A window dragged over the edge of a work area that starts right of or
  // below the screen's corner (a taskbar there) stops at that edge.
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // Any coordinate whose magnitude is at most the work area's edge snaps to that edge. For
  // example, with a left edge of 40, x values of -10 and 30 both become 40.
  if (std::abs(pos->x) <= work.left) pos->x = work.left;
  if (std::abs(pos->y) <= work.top) pos->y = work.top;
}

void CSkinDialog::OnGetMinMaxInfo(MINMAXINFO* mmi) {
  if (m_pSkinWindow == nullptr || mmi == nullptr) {
    CDialog::OnGetMinMaxInfo(mmi);
    return;
  }
  // The maximised size is 3 pixels smaller each way than the platform proposes.
  mmi->ptMaxSize.x -= 3;
  mmi->ptMaxSize.y -= 3;
  if (m_pSkinWindow->HasMinSize()) {
    // max keeps the platform's own minimum when the skin's is smaller.
    mmi->ptMinTrackSize.x = std::max<LONG>(mmi->ptMinTrackSize.x, m_pSkinWindow->GetMinSize().cx);
    mmi->ptMinTrackSize.y = std::max<LONG>(mmi->ptMinTrackSize.y, m_pSkinWindow->GetMinSize().cy);
  }
  if (m_pSkinWindow->HasMaxSize()) {
    // min keeps the platform's maximum when the skin's is larger.
    mmi->ptMaxTrackSize.x = std::min<LONG>(mmi->ptMaxTrackSize.x, m_pSkinWindow->GetMaxSize().cx);
    mmi->ptMaxTrackSize.y = std::min<LONG>(mmi->ptMaxTrackSize.y, m_pSkinWindow->GetMaxSize().cy);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Web addresses and translucency
// ---------------------------------------------------------------------------

void OpenUrl(const char* text) {
  if (text == nullptr) return;
  CString url(text);
  url.Trim();
  // An address of only blanks is dropped silently, without a log entry.
  if (url.IsEmpty()) return;
  // Only web pages are opened: a text from a server or a skin must never
  // name a local file or program.
  if (!IsWebAddress(url)) {
    // %.128s caps the logged address at 128 characters.
    OutputWarning(kLogWarning, kSkinDialogSource, __LINE__, "拒绝打开不是网页的地址：%.128s", url.GetString());
    return;
  }
  const auto code = reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", url, nullptr, nullptr, SW_SHOWMAXIMIZED));
  // ShellExecute reports failure as a value of 32 or less.
  if (code <= 32) {
    // The query may carry the user's fields; the page is enough to know.
    const int query = url.Find('?');
    // Only the part before '?' is logged; an address without a query is logged whole.
    OutputError(kLogError, kSkinDialogSource, __LINE__, "无法打开网页<%d>：%s", static_cast<int>(code),
                (query >= 0 ? url.Left(query) : url).GetString());
  }
}

BOOL SetWindowAlpha(CWnd* window, BYTE alpha) {
  typedef BOOL (*LAYERED_FN)(HWND, COLORREF, BYTE, DWORD);
  // Looked up once: the platform either has layered windows or not.
  static const LAYERED_FN layered = [] {
    HMODULE user = LoadLibrary("User32.dll");
    return user != nullptr ? reinterpret_cast<LAYERED_FN>(GetProcAddress(user, "SetLayeredWindowAttributes")) : nullptr;
  }();
  if (window == nullptr || window->m_hWnd == nullptr) return FALSE;
  if (layered == nullptr) {
    // Without the function the layered style is removed, leaving the window opaque.
    window->ModifyStyleEx(WS_EX_LAYERED, 0);
    return FALSE;
  }
  window->ModifyStyleEx(0, WS_EX_LAYERED);
  // With LWA_ALPHA alone the colour key is ignored; an alpha of 255 is opaque and 0 is invisible.
  return layered(window->m_hWnd, 0, alpha, LWA_ALPHA);
}
