// The skin window: reading a skin file, frame geometry and hit testing,
// painting the frame and background, the outline and its cache file, the
// caption buttons, body moves and the two shapes.
//
// [SECTION] Region cache files and skin bitmaps
// [SECTION] Loading
// [SECTION] Geometry and hit testing
// [SECTION] Painting
// [SECTION] Outline
// [SECTION] Mouse: caption buttons and body moves
// [SECTION] Shapes
#include "lobby/skin/SkinWindow.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/ErrorLogSystem.h"
#include "lobby/skin/FileBounds.h"
#include "lobby/skin/SkinBitmap.h"
#include "platform/core/RegularFile.h"

namespace {

// Source name passed with every log entry this file writes.
const char kSkinWindowSource[] = ".\\SkinWindow";

// The caption's text is kept to what a caption strip holds.
constexpr int kMaxCaptionPoints = 72;

// Region rectangles stay within the 16-bit coordinates of a window.
constexpr LONG kRegionCoordMin = -32768;
// A rectangle in a region cache file outside these bounds makes ReadSkinRegionFile refuse the
// whole file.
constexpr LONG kRegionCoordMax = 32767;

// Ties a frame part's index to the section its Have, Rect and Mode keys are read from.
struct SPartSection {
  int part;
  const char* section;
};

// The order in which the part sections are read.
const SPartSection kPartSections[] = {
    {SKIN_TOP_LEFT, "Skin_Top_Left"},       {SKIN_TOP, "Skin_Top"},
    {SKIN_TOP_RIGHT, "Skin_Top_Right"},     {SKIN_LEFT_TOP, "Skin_Left_Top"},
    {SKIN_LEFT, "Skin_Left"},               {SKIN_LEFT_BOTTOM, "Skin_Left_Bottom"},
    {SKIN_BOTTOM_LEFT, "Skin_Bottom_Left"}, {SKIN_BOTTOM, "Skin_Bottom"},
    {SKIN_BOTTOM_RIGHT, "Skin_Bottom_Right"}, {SKIN_RIGHT_BOTTOM, "Skin_Right_Bottom"},
    {SKIN_RIGHT, "Skin_Right"},             {SKIN_RIGHT_TOP, "Skin_Right_Top"},
    {SKIN_MIN_DOWN, "Skin_Min_Down"},       {SKIN_MIN_HOT, "Skin_Min_Hot"},
    {SKIN_MAX_DOWN, "Skin_Max_Down"},       {SKIN_MAX_HOT, "Skin_Max_Hot"},
    {SKIN_CLOSE_DOWN, "Skin_Close_Down"},   {SKIN_CLOSE_HOT, "Skin_Close_Hot"},
};

// Each caption button's anchor and the section its Have and Rect keys come from.
const struct {
  int anchor;
  const char* section;
} kAnchorSections[] = {
    {SKIN_ANCHOR_CLOSE, "Anchor_Close"},
    {SKIN_ANCHOR_MIN, "Anchor_Min"},
    {SKIN_ANCHOR_MAX, "Anchor_Max"},
};

// Maps the hit codes HitTest gives for caption buttons back to their anchors; every other hit is
// no button.
int ButtonOfHit(UINT hit) {
  switch (hit) {
    case HTMINBUTTON: return SKIN_ANCHOR_MIN;
    case HTMAXBUTTON: return SKIN_ANCHOR_MAX;
    case HTCLOSE: return SKIN_ANCHOR_CLOSE;
    default: return SKIN_ANCHOR_NONE;
  }
}

// Gives the last write time of the mapped path. *ok is false when the time cannot be read, and the
// returned time then carries no meaning.
std::filesystem::file_time_type WriteTime(const CString& path, bool* ok) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(platform::MapPath(path.str()), ec);
  *ok = !ec;
  return t;
}

// The first time this run that a skin names the missing file at `path`:
// skins share their bitmaps, so one missing file would be told once for
// every skin that names it.
bool FirstTimeMissing(const CString& path) {
  static std::mutex lock;
  // The set is made on the heap and never deleted, so it stays usable however late in the run a
  // call comes.
  static auto* told = new std::set<std::string>;
  std::lock_guard<std::mutex> hold(lock);
  // insert reports true only when the path is new, so each missing path is logged once per run.
  return told->insert(path.str()).second;
}

void GetWindowSize(CWnd* window, int* width, int* height) {
  CRect r;
  window->GetWindowRect(&r);
  *width = r.Width();
  *height = r.Height();
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Region cache files and skin bitmaps
// ---------------------------------------------------------------------------

HRGN ReadSkinRegionFile(const char* path) {
  // A null or empty path reads as no cache, so callers go on to build the region from the bitmap.
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::string bytes;
  // The read is bounded by kMaxSkinRegionFileBytes, so an oversized file gives no region.
  if (platform::ReadRegularFile(platform::MapPath(path), kMaxSkinRegionFileBytes, &bytes) != platform::RegularFileResult::kOk) {
    return nullptr;
  }
  // The stored length counts what follows it, and cannot reach past the
  // end of the file.
  DWORD length = 0;
  // Too short even for the length field.
  if (bytes.size() < sizeof length) return nullptr;
  memcpy(&length, bytes.data(), sizeof length);
  // The stored length must fit in what follows it and hold at least a header. A 20-byte file has
  // 16 bytes after the length, so a stored length of 48 is refused.
  if (length > bytes.size() - sizeof length || length < sizeof(RGNDATAHEADER)) return nullptr;
  const char* data = bytes.data() + sizeof length;
  RGNDATAHEADER head;
  memcpy(&head, data, sizeof head);
  // The header must describe exactly the rectangles that follow. With a length of 64, 64 - 32
  // header bytes leave room for two 16-byte RECTs, so nCount must be 2.
  if (head.dwSize != sizeof(RGNDATAHEADER) || head.iType != RDH_RECTANGLES || head.nCount == 0 ||
      head.nCount != (length - sizeof(RGNDATAHEADER)) / sizeof(RECT) ||
      (length - sizeof(RGNDATAHEADER)) % sizeof(RECT) != 0) {
    return nullptr;
  }
  for (DWORD i = 0; i < head.nCount; ++i) {
    RECT r;
    memcpy(&r, data + sizeof head + sizeof(RECT) * i, sizeof r);
    // Each rectangle must be non-empty and within window coordinates; one bad rectangle refuses
    // the whole file.
    if (r.left >= r.right || r.top >= r.bottom || r.left < kRegionCoordMin || r.top < kRegionCoordMin ||
        r.right > kRegionCoordMax || r.bottom > kRegionCoordMax) {
      return nullptr;
    }
  }
  // length covers the header and its rectangles, the size ExtCreateRegion takes for this data.
  return ExtCreateRegion(nullptr, length, reinterpret_cast<const RGNDATA*>(data));
}

BOOL WriteSkinRegionFile(const char* path, HRGN region) {
  if (path == nullptr || path[0] == '\0' || region == nullptr) return FALSE;
  // GetRegionData with no buffer gives the size it needs; 0 means the region cannot be described.
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (size == 0) return FALSE;
  // The file layout ReadSkinRegionFile reads back: the DWORD size, then the region data.
  std::string bytes(sizeof size + size, '\0');
  memcpy(bytes.data(), &size, sizeof size);
  // The second call must fill exactly the size the first one reported.
  if (GetRegionData(region, size, reinterpret_cast<LPRGNDATA>(bytes.data() + sizeof size)) != size) return FALSE;
  FILE* file = fopen(platform::MapPath(path).c_str(), "wb");
  if (file == nullptr) return FALSE;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose runs whatever fwrite did, and TRUE needs both to succeed.
  return fclose(file) == 0 && written;
}

HBITMAP LoadSkinBitmap(const char* folder, const char* name, const COLORREF* key) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  // The name is appended straight to the folder, which must already end in a separator, as Load
  // makes m_strFolder.
  const CString path = CString(folder) + name;
  BOOL refused = FALSE;
  HBITMAP bitmap = AcquireSkinBitmap(path, key, &refused);
  // A failure the acquire call marks as refused is not logged here; any other failure is logged
  // once per path.
  if (bitmap == nullptr && !refused && FirstTimeMissing(path)) {
    OutputWarning(kLogWarning, kSkinWindowSource, __LINE__, "皮肤位图读取失败：%s", path.GetString());
  }
  return bitmap;
}

// ---------------------------------------------------------------------------
// [SECTION] Loading
// ---------------------------------------------------------------------------

CSkinWindow::CSkinWindow()
    : m_bLoaded(FALSE),
      m_bFrameFault(FALSE),
      m_hFrame(nullptr),
      m_hOldFrame(nullptr),
      m_hBackground(nullptr),
      m_bCaption(FALSE),
      m_nCaptionFontSize(12),
      m_crCaption(RGB(0, 0, 0)),
      m_byCaptionAlign(0),
      m_bHaveColor(FALSE),
      m_crBackground(RGB(0, 0, 0)),
      m_byBitmapType(0),
      m_byAlpha(255),
      m_bBodyMove(FALSE),
      m_bHaveMinSize(FALSE),
      m_bHaveMaxSize(FALSE),
      m_nResizeLeft(GetSystemMetrics(SM_CXFRAME)),
      m_nResizeTop(GetSystemMetrics(SM_CXFRAME)),
      m_nResizeRight(GetSystemMetrics(SM_CXFRAME)),
      m_nResizeBottom(GetSystemMetrics(SM_CXFRAME)),
      m_byShapeType(SKIN_SHAPE_RECT),
      m_crColorKey(RGB(0, 0, 0)),
      m_nHotButton(SKIN_ANCHOR_NONE),
      m_nPressedButton(SKIN_ANCHOR_NONE),
      m_hOldPaint(nullptr),
      m_nPaintWidth(0),
      m_nPaintHeight(0) {}

CSkinWindow::~CSkinWindow() {
  // The paint DC's first bitmap goes back before the members are destroyed, so m_bmpPaint is not
  // deleted while still selected.
  if (m_hOldPaint != nullptr) m_dcPaint.SelectObject(m_hOldPaint);
  // Frame and background came through LoadSkinBitmap, so they go back through ReleaseSkinBitmap.
  ReleaseSkinBitmap(m_hFrame);
  ReleaseSkinBitmap(m_hBackground);
}

void CSkinWindow::SetBackground(HBITMAP bitmap) {
  // The previous background is released before the new one is stored; passing null just clears it.
  ReleaseSkinBitmap(m_hBackground);
  m_hBackground = bitmap;
}

CString CSkinWindow::ReadString(const char* section, const char* key, const char* def) const {
  char buffer[CWinIniFile::kLineSize] = {};
  m_Ini.LoadProfileString(buffer, sizeof buffer, section, key, def);
  return CString(buffer);
}

CRect CSkinWindow::ReadRect(const char* section, const char* key) const {
  return m_Ini.LoadScreenRect(section, key, CRect(0, 0, 0, 0));
}

CSize CSkinWindow::ReadSize(const char* section, const char* key) const {
  return m_Ini.LoadScreenSize(section, key, CSize(0, 0));
}

int CSkinWindow::Load(CWnd*, const char* folder, const char* file) {
  m_strFolder = folder != nullptr ? folder : "";
  // A separator is added unless the folder already ends in one, so later folder + name joins form
  // paths: "skins" becomes "skins\".
  if (!m_strFolder.IsEmpty() && m_strFolder.Right(1) != "\\" && m_strFolder.Right(1) != "/") m_strFolder += '\\';
  const CString path = m_strFolder + (file != nullptr ? file : "");
  // Any nonzero Init result fails the load, and m_bLoaded and every skin setting stay as they
  // were.
  if (m_Ini.Init(path, 1) != 0) {
    OutputError(kLogError, kSkinWindowSource, __LINE__, "皮肤文件读取失败：%s", path.GetString());
    return 0;
  }
  m_bLoaded = TRUE;
  // The sections are read in this order; LoadBackground and LoadFrame release a previous load's
  // bitmaps before taking new ones.
  LoadCaption();
  LoadBackground();
  LoadFrame();
  LoadShape();
  return 1;
}

void CSkinWindow::LoadCaption() {
  m_bCaption = m_Ini.LoadProfileInt("Caption", "Have", 0) != 0;
  m_rcCaption = ReadRect("Caption", "Rect");
  CString face = ReadString("Caption", "Font", "宋体");
  // An empty Font value falls back to the default face, just as a missing key does.
  if (face.IsEmpty()) face = "宋体";
  m_nCaptionFontSize = m_Ini.LoadBoundedInt("Caption", "FontSize", 12, kMinFontPoints, kMaxCaptionPoints);
  m_crCaption = m_Ini.LoadProfileColor("Caption", "TextColor", RGB(0, 0, 0));
  // Align values outside 0 to 2 are clamped: -1 reads as 0 (left) and 5 as 2 (right), as
  // DrawCaptionText uses them.
  m_byCaptionAlign = static_cast<BYTE>(std::clamp(m_Ini.LoadProfileInt("Caption", "Align", 0), 0, 2));
  m_fontCaption.DeleteObject();
  // When the face cannot be made and a caption is shown, the system's caption font is used.
  // Without a caption the font stays empty.
  if (!m_fontCaption.CreatePointFont(m_nCaptionFontSize * 10, face) && m_bCaption) {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    m_fontCaption.CreateFontIndirect(&metrics.lfCaptionFont);
  }
}

void CSkinWindow::LoadBackground() {
  m_bHaveMinSize = m_Ini.LoadProfileInt("Background", "HaveMinSize", 0) != 0;
  m_szMin = ReadSize("Background", "MinSize");
  m_bHaveMaxSize = m_Ini.LoadProfileInt("Background", "HaveMaxSize", 0) != 0;
  m_szMax = ReadSize("Background", "MaxSize");
  SetBackground(nullptr);
  if (m_Ini.LoadProfileInt("Background", "HaveBitmap", 0) != 0) {
    SetBackground(LoadSkinBitmap(m_strFolder, ReadString("Background", "Bitmap")));
  }
  // The value is cut to a byte before the bound. For example, 300 becomes 44, which is bounded to
  // 4; -1 becomes 255, which is also bounded to 4.
  m_byBitmapType = std::min<BYTE>(static_cast<BYTE>(m_Ini.LoadProfileInt("Background", "BitmapType", 0)), 4);
  const int alpha = m_Ini.LoadProfileInt("Background", "Alpha", 255);
  // Only 0 to 254 are kept; anything else, including 255 itself, reads as 255.
  m_byAlpha = alpha >= 0 && alpha <= 254 ? static_cast<BYTE>(alpha) : 255;
  m_bBodyMove = m_Ini.LoadProfileInt("Background", "BodyMove", 0) != 0;
  m_bHaveColor = m_Ini.LoadProfileInt("Background", "HaveColor", 0) != 0;
  // Without HaveColor the colour is black, and DrawBackground uses the system face colour instead.
  m_crBackground = m_bHaveColor ? m_Ini.LoadProfileColor("Background", "Color", RGB(0, 0, 0)) : RGB(0, 0, 0);
}

void CSkinWindow::LoadFrame() {
  ReleaseSkinBitmap(m_hFrame);
  m_hFrame = nullptr;
  CString name;
  if (m_Ini.LoadProfileInt("Skin", "HaveBitmap", 0) != 0) {
    name = ReadString("Skin", "Bitmap");
    m_hFrame = LoadSkinBitmap(m_strFolder, name);
  }
  bool anyPart = false;
  for (const SPartSection& s : kPartSections) {
    SSkinPart& p = m_Parts[s.part];
    p.bHave = m_Ini.LoadProfileInt(s.section, "Have", 0) != 0;
    p.rcPart = ReadRect(s.section, "Rect");
    // Modes outside 0 to 2 are clamped to the nearer end.
    p.byMode = static_cast<BYTE>(std::clamp(m_Ini.LoadProfileInt(s.section, "Mode", 0), 0, 2));
    anyPart = anyPart || p.bHave;
  }
  // Frame parts with nothing to cut them from are better not drawn at all:
  // the dialog then keeps the platform's own frame.
  m_bFrameFault = anyPart && m_hFrame == nullptr;
  // The warning is given only when no frame bitmap was named; a named but unreadable one was
  // already reported by LoadSkinBitmap.
  if (m_bFrameFault && name.IsEmpty()) {
    OutputWarning(kLogWarning, kSkinWindowSource, __LINE__, "皮肤文件有边框部件却没有边框位图：%s", m_Ini.GetPath());
  }
  for (const auto& s : kAnchorSections) {
    SSkinAnchor& a = m_Anchors[s.anchor];
    a.bHave = m_Ini.LoadProfileInt(s.section, "Have", 0) != 0;
    a.rcAnchor = ReadRect(s.section, "Rect");
  }
}

void CSkinWindow::LoadShape() {
  // As with BitmapType, the value is cut to a byte and then bounded, so any byte past
  // SKIN_SHAPE_BITMAP reads as the bitmap shape.
  m_byShapeType = std::min<BYTE>(static_cast<BYTE>(m_Ini.LoadProfileInt("Shape", "Type", 0)), SKIN_SHAPE_BITMAP);
  m_szRoundCorner = ReadSize("Shape", "RoundCorner");
  m_strShapeBmp = ReadString("Shape", "BmpFileName");
  m_strShapeData = ReadString("Shape", "DataFileName");
  m_crColorKey = m_Ini.LoadProfileColor("Shape", "ColorKey", RGB(0, 0, 0));
}

// ---------------------------------------------------------------------------
// [SECTION] Geometry and hit testing
// ---------------------------------------------------------------------------

// No clamp here: ReadRect gives every width and height from 0.
int CSkinWindow::PartWidth(int part) const { return m_Parts[part].rcPart.Width(); }
int CSkinWindow::PartHeight(int part) const { return m_Parts[part].rcPart.Height(); }

// The top band is as tall as the tallest top part present: parts 30, 24 and 28 high give 30. With
// no top parts it is 0, and DrawFrameTo then draws no band or caption.
int CSkinWindow::GetTopHeight() const {
  int top = 0;
  for (int part : {SKIN_TOP_LEFT, SKIN_TOP, SKIN_TOP_RIGHT}) {
    if (Have(part)) top = std::max(top, PartHeight(part));
  }
  return top;
}

// Only the middle side parts set the side widths; corner and end parts do not count here.
int CSkinWindow::GetLeftWidth() const { return Have(SKIN_LEFT) ? PartWidth(SKIN_LEFT) : 0; }
int CSkinWindow::GetRightWidth() const { return Have(SKIN_RIGHT) ? PartWidth(SKIN_RIGHT) : 0; }

int CSkinWindow::GetBottomHeight() const {
  int bottom = 0;
  for (int part : {SKIN_BOTTOM_LEFT, SKIN_BOTTOM, SKIN_BOTTOM_RIGHT}) {
    if (Have(part)) bottom = std::max(bottom, PartHeight(part));
  }
  return bottom;
}

void CSkinWindow::AdjustRectByFrame(CRect& rect, int direction) const {
  if (direction == SKIN_WINDOW_TO_CLIENT) {
    rect.DeflateRect(GetLeftWidth(), GetTopHeight(), GetRightWidth(), GetBottomHeight());
  } else {
    rect.InflateRect(GetLeftWidth(), GetTopHeight(), GetRightWidth(), GetBottomHeight());
  }
}

// The proposed window rectangle becomes the client rectangle by taking the frame's thickness off
// each side.
void CSkinWindow::CalcClientRect(CWnd*, LPRECT proposed) const {
  if (proposed == nullptr) return;
  CRect r(*proposed);
  AdjustRectByFrame(r, SKIN_WINDOW_TO_CLIENT);
  *proposed = r;
}

CRect CSkinWindow::GetAnchorRect(int anchor, const CRect& window) const {
  CRect r = m_Anchors[anchor].rcAnchor;
  // Negative coordinates count from the right or bottom edge. The rect (-60, 4, -40, 24) on a
  // window spanning x 100 to 500 lands at x 440 to 460 and y top + 4 to top + 24.
  r.OffsetRect(r.left < 0 ? window.right : window.left, r.top < 0 ? window.bottom : window.top);
  return r;
}

LRESULT CSkinWindow::HitTest(CWnd* window, CPoint point, BOOL resizable) const {
  CRect r;
  window->GetWindowRect(&r);
  // Caption buttons win over every other zone, the resize edges included.
  for (int anchor : {SKIN_ANCHOR_MIN, SKIN_ANCHOR_MAX, SKIN_ANCHOR_CLOSE}) {
    if (m_Anchors[anchor].bHave && GetAnchorRect(anchor, r).PtInRect(point)) {
      return anchor == SKIN_ANCHOR_MIN ? HTMINBUTTON : anchor == SKIN_ANCHOR_MAX ? HTMAXBUTTON : HTCLOSE;
    }
  }
  if (resizable && !window->IsZoomed()) {
    // A square as wide as a system caption button in the bottom-right corner always sizes
    // diagonally.
    const int grip = GetSystemMetrics(SM_CXSIZE);
    if (point.x >= r.right - grip && point.y >= r.bottom - grip) return HTBOTTOMRIGHT;
    // Picks the top, middle or bottom code by where the point lies against the top and bottom
    // resize margins.
    auto row = [&](LRESULT top, LRESULT middle, LRESULT bottom) {
      if (point.y < r.top + m_nResizeTop) return top;
      return point.y < r.bottom - m_nResizeBottom ? middle : bottom;
    };
    if (point.x < r.left + m_nResizeLeft) return row(HTTOPLEFT, HTLEFT, HTBOTTOMLEFT);
    if (point.x >= r.right - m_nResizeRight) return row(HTTOPRIGHT, HTRIGHT, HTBOTTOMRIGHT);
    if (point.y < r.top + m_nResizeTop) return HTTOP;
    if (point.y >= r.bottom - m_nResizeBottom) return HTBOTTOM;
  }
  // Outside the resize edges: above the client area is caption, which drags the window; inside it
  // is client; any other frame strip is border.
  CRect client = r;
  AdjustRectByFrame(client, SKIN_WINDOW_TO_CLIENT);
  if (point.y < client.top) return HTCAPTION;
  return client.PtInRect(point) ? HTCLIENT : HTBORDER;
}

// ---------------------------------------------------------------------------
// [SECTION] Painting
// ---------------------------------------------------------------------------

CDC* CSkinWindow::GetPaintBuffer(CDC*, int width, int height) {
  // At least 1 x 1, so a bitmap can be made for an empty band.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (m_dcPaint.m_hDC == nullptr && !m_dcPaint.CreateCompatibleDC(nullptr)) return nullptr;
  // The buffer only grows: a request within the current bitmap reuses it. Widening from 800 to
  // 1000 and back to 800 keeps the 1000-wide bitmap.
  if (m_bmpPaint.m_hObject != nullptr && m_nPaintWidth >= width && m_nPaintHeight >= height) return &m_dcPaint;
  // The new size covers the old and the requested sizes in each direction: with 800 x 30 held and
  // 600 x 40 asked, 800 x 40 is made.
  width = std::max(width, m_nPaintWidth);
  height = std::max(height, m_nPaintHeight);
  // A colour bitmap whatever DC asks: the band always goes to a window.
  CBitmap bigger;
  if (!bigger.CreateBitmap(width, height, 1, 32, nullptr)) return nullptr;
  const HGDIOBJ old = m_dcPaint.SelectObject(bigger.m_hObject);
  // Only the DC's first bitmap is kept, the one the destructor selects back; later swaps would
  // otherwise record our own bitmap.
  if (m_hOldPaint == nullptr) m_hOldPaint = old;
  // The old paint bitmap is deleted only after the new one has replaced it in the DC.
  m_bmpPaint.DeleteObject();
  m_bmpPaint.Attach(bigger.Detach());
  m_nPaintWidth = width;
  m_nPaintHeight = height;
  return &m_dcPaint;
}

BOOL CSkinWindow::SelectFrame() {
  if (m_hFrame == nullptr) return FALSE;
  // Already selected: repeat calls keep the object saved first.
  if (m_hOldFrame != nullptr) return TRUE;
  if (m_dcFrame.m_hDC == nullptr && !m_dcFrame.CreateCompatibleDC(nullptr)) return FALSE;
  m_hOldFrame = m_dcFrame.SelectObject(m_hFrame);
  // If selection fails, m_hOldFrame stays null and DeselectFrame does nothing.
  return m_hOldFrame != nullptr;
}

void CSkinWindow::DeselectFrame() {
  if (m_hOldFrame == nullptr) return;
  m_dcFrame.SelectObject(m_hOldFrame);
  m_hOldFrame = nullptr;
}

void CSkinWindow::BlitPart(CDC* dc, int part, int x, int y) {
  const CRect& r = m_Parts[part].rcPart;
  // Copies the part at its own size from the frame bitmap, which SelectFrame must have selected.
  dc->BitBlt(x, y, PartWidth(part), PartHeight(part), &m_dcFrame, r.left, r.top, SRCCOPY);
}

void CSkinWindow::FillSpan(CDC* dc, int part, BOOL horizontal, int at, int from, int to, BOOL stretch) {
  const CRect& r = m_Parts[part].rcPart;
  const int w = PartWidth(part), h = PartHeight(part);
  // A zero-sized part or an empty span draws nothing; a zero step would never end the tile loop.
  if (w == 0 || h == 0 || to <= from) return;
  if (stretch) {
    dc->SetStretchBltMode(COLORONCOLOR);
    if (horizontal) dc->StretchBlt(from, at, to - from, h, &m_dcFrame, r.left, r.top, w, h, SRCCOPY);
    else dc->StretchBlt(at, from, w, to - from, &m_dcFrame, r.left, r.top, w, h, SRCCOPY);
    return;
  }
  const int step = horizontal ? w : h;
  for (int p = from; p < to; p += step) {
    // The last tile is cut: a 10-wide part over [20, 45) draws at 20, 30 and 40, the last one 5
    // wide.
    const int n = std::min(step, to - p);
    if (horizontal) dc->BitBlt(p, at, n, h, &m_dcFrame, r.left, r.top, SRCCOPY);
    else dc->BitBlt(at, p, w, n, &m_dcFrame, r.left, r.top, SRCCOPY);
  }
}

void CSkinWindow::DrawFrame(CWnd* window, CDC* windowDC, BOOL captionOnly) {
  if (window == nullptr || windowDC == nullptr) return;
  int width = 0, height = 0;
  GetWindowSize(window, &width, &height);
  CString text;
  // The window text is read only when the skin shows a caption.
  if (m_bCaption) window->GetWindowText(text);
  DrawFrameTo(windowDC, width, height, text, captionOnly);
}

void CSkinWindow::PaintFrame(CWnd* window) {
  CWindowDC dc(window);
  DrawFrame(window, &dc, FALSE);
}

void CSkinWindow::OnNcActivate(CWnd* window) { RedrawCaption(window); }

void CSkinWindow::RedrawCaption(CWnd* window) {
  CWindowDC dc(window);
  DrawFrame(window, &dc, TRUE);
}

void CSkinWindow::DrawFrameTo(CDC* dc, int width, int height, const char* text, BOOL captionOnly) {
  // Nothing is drawn without a frame bitmap selected into m_dcFrame.
  if (dc == nullptr || width <= 0 || height <= 0 || !SelectFrame()) return;
  const int top = GetTopHeight();
  // The top band is drawn in the buffer and copied to the window in one blit. Without a buffer,
  // the band and caption are skipped.
  CDC* band = top > 0 ? GetPaintBuffer(dc, width, top) : nullptr;
  const CRect window(0, 0, width, height);

  if (band != nullptr) {
    // Caption buttons under the pointer, kept clear of what follows.
    for (int anchor : {SKIN_ANCHOR_MIN, SKIN_ANCHOR_MAX, SKIN_ANCHOR_CLOSE}) {
      // Only the hot button is drawn, in its down image when it is also the pressed one.
      if (!m_Anchors[anchor].bHave || m_nHotButton != anchor) continue;
      // Parts for consecutive anchors lie three indices apart, with the down part one past the hot
      // part. A skin that lacks the derived part shows no image for that button.
      const int part = 3 * anchor + (m_nPressedButton == anchor ? 14 : 13);
      if (!Have(part)) continue;
      const CRect a = GetAnchorRect(anchor, window);
      BlitPart(band, part, a.left, a.top);
      // The button's area is clipped out so the edge and corners drawn later leave it alone;
      // DrawFrameTo clears the clip after the copy.
      band->ExcludeClipRect(a.left, a.top, a.left + PartWidth(part), a.top + PartHeight(part));
    }
    // A centred top edge is drawn once here, before the corners, which then cover its ends on a
    // narrow window.
    if (Have(SKIN_TOP) && m_Parts[SKIN_TOP].byMode == SKIN_MODE_CENTRE) {
      BlitPart(band, SKIN_TOP, (width - PartWidth(SKIN_TOP)) / 2, 0);
    }
  }

  // Each span runs between the corner parts; without a corner it reaches the window's edge.
  int topFrom = 0, topTo = width;
  int leftFrom = 0, leftTo = height, rightFrom = 0, rightTo = height;
  int bottomFrom = 0, bottomTo = width;
  if (Have(SKIN_TOP_LEFT)) {
    if (band != nullptr) BlitPart(band, SKIN_TOP_LEFT, 0, 0);
    // The top-left corner also moves the start of the left side's span down by its height.
    topFrom = PartWidth(SKIN_TOP_LEFT);
    leftFrom = PartHeight(SKIN_TOP_LEFT);
  }
  if (Have(SKIN_TOP_RIGHT)) {
    if (band != nullptr) BlitPart(band, SKIN_TOP_RIGHT, width - PartWidth(SKIN_TOP_RIGHT), 0);
    topTo = width - PartWidth(SKIN_TOP_RIGHT);
    rightFrom = PartHeight(SKIN_TOP_RIGHT);
  }

  // Caption-only redraws, used on activation and button hover, skip everything outside the top
  // band.
  if (!captionOnly) {
    if (Have(SKIN_BOTTOM_LEFT)) {
      BlitPart(dc, SKIN_BOTTOM_LEFT, 0, height - PartHeight(SKIN_BOTTOM_LEFT));
      bottomFrom = PartWidth(SKIN_BOTTOM_LEFT);
      leftTo = height - PartHeight(SKIN_BOTTOM_LEFT);
    }
    if (Have(SKIN_BOTTOM_RIGHT)) {
      BlitPart(dc, SKIN_BOTTOM_RIGHT, width - PartWidth(SKIN_BOTTOM_RIGHT), height - PartHeight(SKIN_BOTTOM_RIGHT));
      bottomTo = width - PartWidth(SKIN_BOTTOM_RIGHT);
      rightTo = height - PartHeight(SKIN_BOTTOM_RIGHT);
    }
    if (Have(SKIN_LEFT_TOP)) {
      // End parts sit inside the corners and shorten the span further. A corner 30 high and a
      // left-top part 20 high start the left span at 50.
      BlitPart(dc, SKIN_LEFT_TOP, 0, leftFrom);
      leftFrom += PartHeight(SKIN_LEFT_TOP);
    }
    if (Have(SKIN_LEFT_BOTTOM)) {
      leftTo -= PartHeight(SKIN_LEFT_BOTTOM);
      BlitPart(dc, SKIN_LEFT_BOTTOM, 0, leftTo);
    }
    if (Have(SKIN_RIGHT_TOP)) {
      BlitPart(dc, SKIN_RIGHT_TOP, width - PartWidth(SKIN_RIGHT_TOP), rightFrom);
      rightFrom += PartHeight(SKIN_RIGHT_TOP);
    }
    if (Have(SKIN_RIGHT_BOTTOM)) {
      rightTo -= PartHeight(SKIN_RIGHT_BOTTOM);
      BlitPart(dc, SKIN_RIGHT_BOTTOM, width - PartWidth(SKIN_RIGHT_BOTTOM), rightTo);
    }
    if (Have(SKIN_LEFT)) {
      // The left fill goes straight to the window; the band, copied later, covers any rows it drew
      // under the top band.
      FillSpan(dc, SKIN_LEFT, FALSE, 0, leftFrom, leftTo, m_Parts[SKIN_LEFT].byMode == SKIN_MODE_STRETCH);
    }
  }

  // The top edge is filled after the corners and buttons, between the corners, and the clip keeps
  // it off the buttons.
  if (band != nullptr && Have(SKIN_TOP) && m_Parts[SKIN_TOP].byMode != SKIN_MODE_CENTRE) {
    FillSpan(band, SKIN_TOP, TRUE, 0, topFrom, topTo, m_Parts[SKIN_TOP].byMode == SKIN_MODE_STRETCH);
  }

  if (!captionOnly) {
    if (Have(SKIN_RIGHT)) {
      FillSpan(dc, SKIN_RIGHT, FALSE, width - PartWidth(SKIN_RIGHT), rightFrom, rightTo,
               m_Parts[SKIN_RIGHT].byMode == SKIN_MODE_STRETCH);
    }
    if (Have(SKIN_BOTTOM)) {
      FillSpan(dc, SKIN_BOTTOM, TRUE, height - PartHeight(SKIN_BOTTOM), bottomFrom, bottomTo,
               m_Parts[SKIN_BOTTOM].byMode == SKIN_MODE_STRETCH);
    }
  }

  if (band != nullptr) {
    // The text goes on after the top edge so it lies over it, clipped to the caption area.
    if (m_bCaption && text != nullptr && text[0] != '\0') DrawCaptionText(band, width, text);
    dc->BitBlt(0, 0, width, top, band, 0, 0, SRCCOPY);
    // The clip added by the buttons and caption is cleared, so the buffer's next paint starts with
    // none.
    band->SelectClipRgn(nullptr);
  }
  DeselectFrame();
}

void CSkinWindow::DrawCaptionText(CDC* band, int width, const char* text) {
  // Rect is (x, y, x + w, y + h) as read: w is the area's right edge
  // counted from the window's left edge, a negative x counts from the
  // right edge.
  const CRect& c = m_rcCaption;
  // Example: x = -200 and w = 480 on a 500-wide window give an area from 300 to 480.
  const int areaLeft = c.left < 0 ? width + c.left : c.left;
  const CRect area(areaLeft, c.top, c.Width(), c.top + c.Height());
  CFont* oldFont = m_fontCaption.m_hObject != nullptr ? band->SelectObject(&m_fontCaption) : nullptr;
  const CSize extent = band->GetTextExtent(text, static_cast<int>(strlen(text)));
  int x = area.left + 1;
  // The text is centred on the area's midpoint but never starts before the left edge plus one: a
  // 300-wide text in the area 300 to 480 starts at 301.
  if (m_byCaptionAlign == 1) x = std::max<int>(area.left + 1, (area.left + area.right) / 2 - extent.cx / 2);
  if (m_byCaptionAlign == 2) x = std::max<int>(area.left + 1, area.right - extent.cx - 1);
  // Centred on the area's height by the text's height; it may rise above the area, where the clip
  // cuts it.
  const int y = (area.top + area.bottom) / 2 - extent.cy / 2;
  // The clip stays in place until DrawFrameTo clears it after copying the band.
  band->IntersectClipRect(area);
  band->SetBkMode(TRANSPARENT);
  band->SetTextColor(m_crCaption);
  band->TextOut(x, y, text, static_cast<int>(strlen(text)));
  if (oldFont != nullptr) band->SelectObject(oldFont);
}

BOOL CSkinWindow::DrawBackground(CWnd* window, CDC* dc) {
  if (window == nullptr || dc == nullptr) return TRUE;
  CRect client;
  window->GetClientRect(&client);
  // Without a colour of its own the client gets the platform's face
  // colour, so no stale pixels show where the bitmap does not reach.
  dc->FillSolidRect(client, m_bHaveColor ? m_crBackground : GetSysColor(COLOR_3DFACE));
  if (m_hBackground == nullptr) return TRUE;
  BITMAP bm{};
  ::GetObject(m_hBackground, sizeof bm, &bm);
  const int w = bm.bmWidth, h = bm.bmHeight;
  if (w <= 0 || h <= 0) return TRUE;
  CDC mem;
  if (!mem.CreateCompatibleDC(dc)) return TRUE;
  const HGDIOBJ old = mem.SelectObject(m_hBackground);
  if (old == nullptr) return TRUE;
  const int cw = client.Width(), ch = client.Height();
  switch (m_byBitmapType) {
    // Type 0 tiles from the client's top left, cutting the last row and column.
    case 0:
      for (int y = 0; y < ch; y += h) {
        for (int x = 0; x < cw; x += w) dc->BitBlt(x, y, std::min(w, cw - x), std::min(h, ch - y), &mem, 0, 0, SRCCOPY);
      }
      break;
    case 1:
      // Type 1 centres the bitmap; one larger than the client gets negative offsets and is cut on
      // all sides.
      dc->BitBlt((cw - w) / 2, (ch - h) / 2, w, h, &mem, 0, 0, SRCCOPY);
      break;
    case 2: {
      // The window's top-left corner in client coordinates.
      CRect wr;
      window->GetWindowRect(&wr);
      CPoint origin(0, 0);
      window->ClientToScreen(&origin);
      // Type 2 pins the bitmap's corner to the window's outer corner, so the part under the frame
      // falls outside the client. A left frame 8 wide and a top 30 high put it at (-8, -30).
      dc->BitBlt(wr.left - origin.x, wr.top - origin.y, w, h, &mem, 0, 0, SRCCOPY);
      break;
    }
    case 3:
      dc->SetStretchBltMode(COLORONCOLOR);
      dc->StretchBlt(0, 0, cw, ch, &mem, 0, 0, w, h, SRCCOPY);
      break;
    default:
      // Type 4, the highest value LoadBackground keeps, and anything else pin the bitmap to the
      // bottom-right corner.
      dc->BitBlt(cw - w, ch - h, w, h, &mem, 0, 0, SRCCOPY);
      break;
  }
  mem.SelectObject(old);
  return TRUE;
}

// ---------------------------------------------------------------------------
// [SECTION] Outline
// ---------------------------------------------------------------------------

HRGN CSkinWindow::BuildRegion(int width, int height) {
  switch (m_byShapeType) {
    // The extra pixel on width and height is there because region right and bottom edges are
    // exclusive, so the outline reaches the last row and column.
    case SKIN_SHAPE_ELLIPSE: return CreateEllipticRgn(0, 0, width + 1, height + 1);
    case SKIN_SHAPE_ROUNDRECT:
      // m_szRoundCorner gives the width and height of the ellipse that rounds each corner.
      return CreateRoundRectRgn(0, 0, width + 1, height + 1, m_szRoundCorner.cx, m_szRoundCorner.cy);
    case SKIN_SHAPE_BITMAP: {
      HRGN region = LoadRegionFile();
      // A valid cache file is used first; a region built from the bitmap writes a new cache.
      return region != nullptr ? region : RegionFromBitmap();
    }
    // The rectangle shape, and any other value.
    default: return CreateRectRgn(0, 0, width + 1, height + 1);
  }
}

void CSkinWindow::UpdateRegion(CWnd* window) {
  if (window == nullptr) return;
  int width = 0, height = 0;
  GetWindowSize(window, &width, &height);
  // SetWindowRgn takes the region over when it succeeds. A null region, such as from a missing
  // shape bitmap, leaves the current outline.
  if (HRGN region = BuildRegion(width, height)) window->SetWindowRgn(region, TRUE);
}

void CSkinWindow::OnSize(CWnd* window) {
  // A minimized window keeps its outline; it is rebuilt on the next size change.
  if (window == nullptr || window->IsIconic()) return;
  // A maximized window drops its outline and shows as a full rectangle.
  if (window->IsZoomed()) {
    window->SetWindowRgn(nullptr, TRUE);
    return;
  }
  UpdateRegion(window);
}

HRGN CSkinWindow::LoadRegionFile() const {
  if (m_strShapeData.IsEmpty()) return nullptr;
  const CString cache = m_strFolder + m_strShapeData;
  bool haveCache = false, haveShape = false;
  const auto cacheTime = WriteTime(cache, &haveCache);
  // With no cache file, the caller builds the region from the bitmap.
  if (!haveCache) return nullptr;
  // A cache older than its shape bitmap describes an old shape.
  if (!m_strShapeBmp.IsEmpty()) {
    const auto shapeTime = WriteTime(m_strFolder + m_strShapeBmp, &haveShape);
    // The cache is refused only when both times are known; if the shape bitmap's time cannot be
    // read, the cache stays in use.
    if (haveShape && cacheTime < shapeTime) {
      OutputInformation(kLogInformation, kSkinWindowSource, __LINE__, "区域缓存文件比外形位图旧，重新生成：%s", cache.GetString());
      return nullptr;
    }
  }
  HRGN region = ReadSkinRegionFile(cache);
  if (region == nullptr) {
    OutputWarning(kLogWarning, kSkinWindowSource, __LINE__, "区域缓存文件无效，按外形位图重新生成：%s", cache.GetString());
  }
  return region;
}

HRGN CSkinWindow::RegionFromBitmap() {
  if (m_strShapeBmp.IsEmpty()) return nullptr;
  HBITMAP shape = LoadSkinBitmap(m_strFolder, m_strShapeBmp);
  if (shape == nullptr) return nullptr;
  BITMAP bm{};
  ::GetObject(shape, sizeof bm, &bm);
  // The buffer is sized by the bitmap's own row stride and height; the scan reads each pixel as
  // four bytes, blue, green, red.
  std::vector<BYTE> bits(static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight));
  const bool read = !bits.empty() && ::GetBitmapBits(shape, static_cast<LONG>(bits.size()), bits.data()) ==
                                         static_cast<LONG>(bits.size());
  // The bits are copied out already, so the bitmap goes back before the scan.
  ReleaseSkinBitmap(shape);
  if (!read) return nullptr;
  // Runs of pixels that differ from the colour key, row by row.
  std::vector<RECT> runs;
  for (int y = 0; y < bm.bmHeight; ++y) {
    const BYTE* row = bits.data() + static_cast<size_t>(y) * static_cast<size_t>(bm.bmWidthBytes);
    int start = -1;
    // x runs one past the width so a run reaching the right edge is closed there. Opaque pixels 5
    // to 9 in a 10-wide row give the rectangle (5, y, 10, y + 1).
    for (int x = 0; x <= bm.bmWidth; ++x) {
      bool opaque = false;
      if (x < bm.bmWidth) {
        const BYTE* p = row + 4 * x;
        opaque = RGB(p[2], p[1], p[0]) != m_crColorKey;
      }
      if (opaque && start < 0) start = x;
      if (!opaque && start >= 0) {
        runs.push_back(RECT{start, y, x, y + 1});
        start = -1;
      }
    }
  }
  if (runs.empty()) {
    OutputWarning(kLogWarning, kSkinWindowSource, __LINE__, "外形位图全部透明，窗口外形不变：%s%s", m_strFolder.GetString(),
                  m_strShapeBmp.GetString());
    return nullptr;
  }
  // The region data is the header followed directly by the one-row rectangles, as ExtCreateRegion
  // reads it.
  std::vector<char> data(sizeof(RGNDATAHEADER) + sizeof(RECT) * runs.size());
  RGNDATAHEADER head{};
  head.dwSize = sizeof head;
  head.iType = RDH_RECTANGLES;
  head.nCount = static_cast<DWORD>(runs.size());
  head.nRgnSize = static_cast<DWORD>(sizeof(RECT) * runs.size());
  // The bounds are the whole bitmap, not just its opaque runs.
  head.rcBound = RECT{0, 0, bm.bmWidth, bm.bmHeight};
  memcpy(data.data(), &head, sizeof head);
  memcpy(data.data() + sizeof head, runs.data(), sizeof(RECT) * runs.size());
  HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
  // The cache is written only when a data file is named; a failed write is only logged, and the
  // region is still returned.
  if (region != nullptr && !m_strShapeData.IsEmpty()) {
    const CString cache = m_strFolder + m_strShapeData;
    if (!WriteSkinRegionFile(cache, region)) {
      OutputWarning(kLogWarning, kSkinWindowSource, __LINE__, "区域缓存文件写入失败：%s", cache.GetString());
    }
  }
  return region;
}

// ---------------------------------------------------------------------------
// [SECTION] Mouse: caption buttons and body moves
// ---------------------------------------------------------------------------

BOOL CSkinWindow::StartBodyMove(CWnd* window, CPoint point) {
  // Body moves need the skin's BodyMove flag, and a maximized window does not move.
  if (window == nullptr || !m_bBodyMove || window->IsZoomed()) return FALSE;
  // The move starts where the press was, in screen coordinates as every
  // non-client message carries its point.
  window->ClientToScreen(&point);
  // A posted caption press makes the system run its own move loop, as if the caption were dragged.
  window->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  return TRUE;
}

void CSkinWindow::OnNcMouseMove(CWnd* window, UINT hitCode) {
  int button = ButtonOfHit(hitCode);
  // While a button is held, only that button can be hot. Moving off it clears hot, and if the
  // mouse button is already up the press is dropped.
  if (m_nPressedButton != SKIN_ANCHOR_NONE && button != m_nPressedButton) {
    button = SKIN_ANCHOR_NONE;
    if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0) m_nPressedButton = SKIN_ANCHOR_NONE;
  }
  // Redraws happen only when the hot button changes, so moves within one button repaint nothing.
  if (button != m_nHotButton) {
    m_nHotButton = button;
    if (window != nullptr) RedrawCaption(window);
  }
}

BOOL CSkinWindow::OnNcLButtonDown(CWnd* window, UINT hitCode, CPoint) {
  const int button = ButtonOfHit(hitCode);
  // Presses outside the caption buttons are not taken.
  if (button == SKIN_ANCHOR_NONE) return FALSE;
  m_nHotButton = m_nPressedButton = button;
  if (window != nullptr) RedrawCaption(window);
  return TRUE;
}

BOOL CSkinWindow::OnNcLButtonUp(CWnd* window) {
  if (m_nPressedButton == SKIN_ANCHOR_NONE) return FALSE;
  // The command is posted only when the release comes over the button that was pressed; releasing
  // elsewhere cancels it.
  if (m_nPressedButton == m_nHotButton && window != nullptr) {
    UINT command = SC_CLOSE;
    if (m_nPressedButton == SKIN_ANCHOR_MIN) command = SC_MINIMIZE;
    // The maximize button toggles: a maximized window is restored.
    if (m_nPressedButton == SKIN_ANCHOR_MAX) command = window->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE;
    window->PostMessage(WM_SYSCOMMAND, command, 0);
  }
  m_nHotButton = m_nPressedButton = SKIN_ANCHOR_NONE;
  if (window != nullptr) RedrawCaption(window);
  return FALSE;
}

// ---------------------------------------------------------------------------
// [SECTION] Shapes
// ---------------------------------------------------------------------------

void CSkinWindow::ApplyShape(CWnd* window, const char* size, const char* bitmap, const char* data,
                             const char* background) {
  // Sizes are kept between 10 and 2000 pixels each way: 0 x 5000 becomes 10 x 2000.
  CSize s = ReadSize("Shape", size);
  s.cx = std::clamp<LONG>(s.cx, 10, 2000);
  s.cy = std::clamp<LONG>(s.cy, 10, 2000);
  m_strShapeBmp = ReadString("Shape", bitmap);
  m_strShapeData = ReadString("Shape", data);
  // The new background replaces the old one even for an empty name, which leaves the client with
  // only its fill.
  SetBackground(LoadSkinBitmap(m_strFolder, ReadString("Background", background)));
  // Without a window only the settings and background change.
  if (window == nullptr) return;
  CRect before;
  window->GetWindowRect(&before);
  // The window is resized in place and brought to the top of the z-order.
  window->SetWindowPos(&CWnd::wndTop, 0, 0, s.cx, s.cy, SWP_NOMOVE);
  // The outline follows the size change; a shape of the same size gets
  // its outline here.
  if (before.Width() == s.cx && before.Height() == s.cy) OnSize(window);
  // The whole client is repainted for the new background.
  window->Invalidate();
}

void CSkinWindow::ApplyMainShape(CWnd* window) {
  ApplyShape(window, "Size", "BmpFileName", "DataFileName", "Bitmap");
}

void CSkinWindow::ApplyAltShape(CWnd* window) {
  ApplyShape(window, "Size2", "BmpFileName2", "DataFileName2", "Bitmap2");
}
