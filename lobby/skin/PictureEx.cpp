// The animated picture control.
//
// [SECTION] Loading        files, still pictures, GIFs cut into frames,
//                          pictures shared with another control
// [SECTION] The GIF cutter blocks, lengths, frames
// [SECTION] Showing        the memory bitmap, background, painting
// [SECTION] Animation      the thread, its steps and its end
#include "lobby/skin/PictureEx.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/ErrorLogSystem.h"
#include "lobby/skin/SkinBitmap.h"

namespace {

const char kPictureExSource[] = ".\\PictureEx";

// Posted by the animation thread to the control when a play-once run ends.
constexpr UINT WM_PICTUREEX_ENDED = WM_APP + 0x2C1;

// Files larger than this are no pictures the lobby shows.
constexpr int64_t kMaxFileBytes = int64_t{64} << 20;

std::atomic<int> g_pictureExDecodes{0};

WORD U16At(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Size in bytes of a colour table whose packed byte is `packed` (bit 7 set:
// 3 x 2^(size + 1) entries' bytes).
size_t ColourTableSize(BYTE packed) { return (packed & 0x80) != 0 ? size_t{3} << ((packed & 7) + 1) : 0; }

// Puts back what a memory DC held before `bitmap`, frees both, and clears
// the three handles.
void FreeMemoryBitmap(HDC* dc, HBITMAP* bitmap, HGDIOBJ* old) {
  if (*dc != nullptr) {
    SelectObject(*dc, *old);
    DeleteDC(*dc);
  }
  if (*bitmap != nullptr) DeleteObject(*bitmap);
  *dc = nullptr;
  *bitmap = nullptr;
  *old = nullptr;
}

// Whether a picture of width x height fits what a picture may cost; logged
// when not.
bool PictureFits(int width, int height) {
  if (int64_t{width} * height <= CPictureEx::kMaxPixels) return true;
  OutputWarning(kLogWarning, kPictureExSource, __LINE__, "图片尺寸 %d x %d 过大，不予显示", width, height);
  return false;
}

// A HIMETRIC extent in pixels at the screen's resolution.
int PictureExHimetricToPixels(LONG extent, int dotsPerInch) { return MulDiv(extent, dotsPerInch, 2540); }

}  // namespace

BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_PICTUREEX_ENDED, &CPictureEx::OnAnimationEnded)
END_MESSAGE_MAP()

CPictureEx::CPictureEx() {
  InitializeCriticalSection(&m_csBitmap);
  m_hExitEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_hPaintedEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

CPictureEx::~CPictureEx() {
  Unload();
  CloseHandle(m_hExitEvent);
  CloseHandle(m_hPaintedEvent);
  DeleteCriticalSection(&m_csBitmap);
}

// ---------------------------------------------------------------------------
// [SECTION] Loading
// ---------------------------------------------------------------------------

BOOL CPictureEx::LoadFile(LPCTSTR path) {
  if (path == nullptr) return FALSE;
  platform::image::PictureUse use;
  use.name = "图片";
  use.countFrames = true;
  platform::image::PictureAdmission admission = LobbyPictureDoor().Admit(path, use, nullptr);
  if (!admission.Admitted()) return FALSE;
  const BOOL loaded = LoadAdmitted(&admission);
  if (!admission.line.empty()) OutputWarning(kLogWarning, admission.line.c_str(), kPictureExSource, __LINE__);
  return loaded;
}

BOOL CPictureEx::LoadAdmitted(platform::image::PictureAdmission* admission) {
  Unload();
  if (admission == nullptr || !admission->Admitted()) return FALSE;
  std::vector<uint8_t> bytes;
  if (admission->file.size > kMaxFileBytes || !LobbyPictureDoor().ReadBytes(admission, &bytes)) {
    // A file rewritten since it was weighed is no fault of the file.
    if (admission->Admitted()) LobbyPictureDoor().ReportUndecodable(admission, "", true);
    return FALSE;
  }
  HGLOBAL memory = bytes.empty() ? nullptr : GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (memory == nullptr) return FALSE;
  memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  const size_t size = bytes.size();
  std::vector<uint8_t>().swap(bytes);
  const BOOL loaded = LoadMemory(memory, static_cast<DWORD>(size));
  GlobalFree(memory);
  if (!loaded) LobbyPictureDoor().ReportUndecodable(admission, "", true);
  return loaded;
}

BOOL CPictureEx::LoadMemory(HGLOBAL memory, DWORD size) {
  Unload();
  const auto* data = static_cast<const BYTE*>(GlobalLock(memory));
  if (data == nullptr || size == 0 || size > GlobalSize(memory)) {
    if (data != nullptr) GlobalUnlock(memory);
    return FALSE;
  }
  ++g_pictureExDecodes;
  m_pRawData = data;
  m_nDataSize = size;
  m_bIsGIF = size >= 3 && memcmp(data, "GIF", 3) == 0;
  BOOL ok = m_bIsGIF ? LoadGif() : LoadStill(memory, size);
  m_pRawData = nullptr;
  m_nDataSize = m_nCurrOffset = 0;
  GlobalUnlock(memory);
  if (ok) ok = PrepareDC();
  if (!ok) {
    Unload();
    return FALSE;
  }
  if (m_hWnd != nullptr) SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
  return TRUE;
}

BOOL CPictureEx::LoadShared(const CPictureEx& other) {
  if (&other == this) return m_bIsInitialized;
  Unload();
  if (!other.m_bIsInitialized) return FALSE;
  m_nWidth = other.m_nWidth;
  m_nHeight = other.m_nHeight;
  m_bIsGIF = other.m_bIsGIF;
  // The pictures only ever render from what they decoded, so the other
  // control's animation may go on drawing from them meanwhile.
  m_pPicture = other.m_pPicture;
  if (m_pPicture != nullptr) m_pPicture->AddRef();
  m_arrFrames = other.m_arrFrames;
  for (TFrame& frame : m_arrFrames) frame.m_pPicture->AddRef();
  if (!PrepareDC()) {
    Unload();
    return FALSE;
  }
  if (m_hWnd != nullptr) SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
  return TRUE;
}

int CPictureEx::Decodes() { return g_pictureExDecodes.load(); }

BOOL CPictureEx::LoadStill(HGLOBAL memory, DWORD size) {
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(memory, FALSE, &stream))) return FALSE;
  const HRESULT hr =
      OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(&m_pPicture));
  stream->Release();
  if (FAILED(hr) || m_pPicture == nullptr) return FALSE;
  OLE_XSIZE_HIMETRIC hmWidth = 0;
  OLE_YSIZE_HIMETRIC hmHeight = 0;
  m_pPicture->get_Width(&hmWidth);
  m_pPicture->get_Height(&hmHeight);
  HDC screen = ::GetDC(nullptr);
  m_nWidth = PictureExHimetricToPixels(hmWidth, GetDeviceCaps(screen, LOGPIXELSX));
  m_nHeight = PictureExHimetricToPixels(hmHeight, GetDeviceCaps(screen, LOGPIXELSY));
  ::ReleaseDC(nullptr, screen);
  return PictureFits(m_nWidth, m_nHeight) ? TRUE : FALSE;
}

BOOL CPictureEx::LoadGif() {
  // Signature (6), logical screen: width, height, packed byte, background
  // index, aspect (7), then the global colour table.
  if (m_nDataSize < 13) return FALSE;
  m_nWidth = U16At(m_pRawData + 6);
  m_nHeight = U16At(m_pRawData + 8);
  if (!PictureFits(m_nWidth, m_nHeight)) return FALSE;
  m_nGlobalCTSize = ColourTableSize(m_pRawData[10]);
  const size_t blocks = 13 + m_nGlobalCTSize;
  if (blocks > m_nDataSize) return FALSE;  // the colour table runs past the end

  m_nCurrOffset = blocks;
  int images = 0;
  while (SkipToNextImage()) ++images;
  if (images < 2) {
    // One image (or none the cutter can find): the picture loader reads
    // the whole file.
    IStream* stream = nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, m_nDataSize);
    if (copy == nullptr) return FALSE;
    memcpy(GlobalLock(copy), m_pRawData, m_nDataSize);
    GlobalUnlock(copy);
    if (FAILED(CreateStreamOnHGlobal(copy, TRUE, &stream))) {
      GlobalFree(copy);
      return FALSE;
    }
    const HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(m_nDataSize), FALSE, IID_IPicture,
                                      reinterpret_cast<LPVOID*>(&m_pPicture));
    stream->Release();
    return SUCCEEDED(hr) && m_pPicture != nullptr;
  }

  m_nCurrOffset = blocks;
  TFrame frame;
  DWORD size = 0;
  int64_t pixels = int64_t{m_nWidth} * m_nHeight;
  while (HGLOBAL cut = GetNextFrame(&frame, &size)) {
    // Each frame is decoded whole and kept: the file's count and sizes are
    // bounded before the decoding.
    pixels += int64_t{frame.m_nWidth} * frame.m_nHeight;
    if (m_arrFrames.size() >= kMaxFrames || pixels > kMaxPixels) {
      GlobalFree(cut);
      OutputWarning(kLogWarning, kPictureExSource, __LINE__, "动画的帧数或像素过多，只显示前 %d 帧",
                    static_cast<int>(m_arrFrames.size()));
      break;
    }
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(cut, TRUE, &stream))) {
      GlobalFree(cut);
      break;
    }
    IPicture* picture = nullptr;
    if (SUCCEEDED(OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                                 reinterpret_cast<LPVOID*>(&picture)))) {
      frame.m_pPicture = picture;
      m_arrFrames.push_back(frame);
    }
    stream->Release();  // frees the cut GIF
    frame = TFrame();
  }
  return m_arrFrames.empty() ? FALSE : TRUE;
}

// ---------------------------------------------------------------------------
// [SECTION] The GIF cutter
// ---------------------------------------------------------------------------

CPictureEx::GIFBlockTypes CPictureEx::GetBlockType() const {
  if (m_pRawData == nullptr || m_nCurrOffset >= m_nDataSize) return BLOCK_UNKNOWN;
  switch (m_pRawData[m_nCurrOffset]) {
    case 0x21:
      if (m_nCurrOffset + 1 >= m_nDataSize) return BLOCK_UNKNOWN;
      switch (m_pRawData[m_nCurrOffset + 1]) {
        case 0x01: return BLOCK_PLAINTEXT;
        case 0xF9: return BLOCK_CONTROLEXT;
        case 0xFE: return BLOCK_COMMEXT;
        case 0xFF: return BLOCK_APPEXT;
        default: return BLOCK_UNKNOWN;
      }
    case 0x2C: return BLOCK_IMAGE;
    case 0x3B: return BLOCK_TRAILER;
    default: return BLOCK_UNKNOWN;
  }
}

long CPictureEx::SubBlockRun(size_t at) const {
  size_t pos = at;
  for (;;) {
    if (pos >= m_nDataSize) return -1;
    const BYTE length = m_pRawData[pos];
    pos += 1u + length;
    if (length == 0) return static_cast<long>(pos - at);
  }
}

long CPictureEx::GetBlockLength(GIFBlockTypes type) const {
  const size_t at = m_nCurrOffset;
  long run = -1;
  switch (type) {
    case BLOCK_APPEXT:  // 21 FF 0B, eleven bytes of name, the data
      run = SubBlockRun(at + 14);
      return run < 0 ? -1 : 14 + run;
    case BLOCK_COMMEXT:  // 21 FE, the text
      run = SubBlockRun(at + 2);
      return run < 0 ? -1 : 2 + run;
    case BLOCK_PLAINTEXT:  // 21 01 0C, twelve bytes of grid and colours, the text
      run = SubBlockRun(at + 15);
      return run < 0 ? -1 : 15 + run;
    case BLOCK_CONTROLEXT:  // 21 F9 04, four bytes, 00
      return 8;
    case BLOCK_IMAGE: {
      // 2C, left, top, width, height, packed byte; the local colour table;
      // the LZW code size; the data.
      if (at + 10 > m_nDataSize) return -1;
      const size_t table = ColourTableSize(m_pRawData[at + 9]);
      run = SubBlockRun(at + 11 + table);
      return run < 0 ? -1 : static_cast<long>(11 + table) + run;
    }
    case BLOCK_TRAILER:
      return 1;
    case BLOCK_UNKNOWN:
    default:
      return -1;
  }
}

BOOL CPictureEx::SkipBlock() {
  const long length = GetBlockLength(GetBlockType());
  if (length <= 0 || static_cast<size_t>(length) > m_nDataSize - m_nCurrOffset) return FALSE;
  m_nCurrOffset += static_cast<size_t>(length);
  return TRUE;
}

BOOL CPictureEx::SkipToNextImage() {
  for (;;) {
    const GIFBlockTypes type = GetBlockType();
    if (type == BLOCK_TRAILER || type == BLOCK_UNKNOWN) return FALSE;
    if (!SkipBlock()) return FALSE;
    if (type == BLOCK_IMAGE) return TRUE;
  }
}

HGLOBAL CPictureEx::GetNextFrame(TFrame* frame, DWORD* size) {
  if (frame == nullptr || size == nullptr || m_pRawData == nullptr) return nullptr;
  // Up to the frame's first block.
  GIFBlockTypes type = GetBlockType();
  while (type != BLOCK_CONTROLEXT && type != BLOCK_IMAGE && type != BLOCK_PLAINTEXT) {
    if (type == BLOCK_TRAILER || type == BLOCK_UNKNOWN || !SkipBlock()) return nullptr;
    type = GetBlockType();
  }
  const size_t start = m_nCurrOffset;
  frame->m_nDelay = -1;
  frame->m_nDisposal = 0;
  if (type == BLOCK_CONTROLEXT) {
    if (GetBlockLength(type) > static_cast<long>(m_nDataSize - m_nCurrOffset)) return nullptr;
    frame->m_nDisposal = (m_pRawData[m_nCurrOffset + 3] >> 2) & 7;
    frame->m_nDelay = U16At(m_pRawData + m_nCurrOffset + 4);
    if (!SkipBlock()) return nullptr;
    // The frame runs on to its image (or plain text), whatever lies between.
    for (type = GetBlockType(); type != BLOCK_IMAGE && type != BLOCK_PLAINTEXT; type = GetBlockType()) {
      if (type == BLOCK_TRAILER || type == BLOCK_UNKNOWN || !SkipBlock()) return nullptr;
    }
  }
  if (type == BLOCK_IMAGE) {
    if (m_nCurrOffset + 10 > m_nDataSize) return nullptr;
    const BYTE* d = m_pRawData + m_nCurrOffset;
    frame->m_nLeft = U16At(d + 1);
    frame->m_nTop = U16At(d + 3);
    frame->m_nWidth = U16At(d + 5);
    frame->m_nHeight = U16At(d + 7);
  }
  if (!SkipBlock()) return nullptr;

  const size_t header = 13 + m_nGlobalCTSize;
  const size_t body = m_nCurrOffset - start;
  const size_t total = header + body + 1;
  HGLOBAL cut = GlobalAlloc(GMEM_MOVEABLE, total);
  if (cut == nullptr) return nullptr;
  auto* out = static_cast<BYTE*>(GlobalLock(cut));
  memcpy(out, m_pRawData, header);
  memcpy(out + header, m_pRawData + start, body);
  out[total - 1] = 0x3B;
  GlobalUnlock(cut);
  *size = static_cast<DWORD>(total);
  return cut;
}

// ---------------------------------------------------------------------------
// [SECTION] Showing
// ---------------------------------------------------------------------------

BOOL CPictureEx::PrepareDC() {
  if (m_nWidth <= 0 || m_nHeight <= 0) return FALSE;
  HDC screen = ::GetDC(m_hWnd);
  m_hMemDC = CreateCompatibleDC(screen);
  m_hBitmap = CreateCompatibleBitmap(screen, m_nWidth, m_nHeight);
  ::ReleaseDC(m_hWnd, screen);
  if (m_hMemDC == nullptr || m_hBitmap == nullptr) return FALSE;
  m_hOldBitmap = SelectObject(m_hMemDC, m_hBitmap);
  RECT all{0, 0, m_nWidth, m_nHeight};
  FillRect(m_hMemDC, &all, GetSysColorBrush(COLOR_MENU));
  m_clrBackground = GetSysColor(COLOR_BTNFACE);
  m_bIsInitialized = TRUE;
  return TRUE;
}

BOOL CPictureEx::Show() {
  if (!m_bIsInitialized) return FALSE;
  if (m_arrFrames.size() >= 2) {
    StopAnimation();
    const UINT generation = ++m_nGeneration;
    const bool playOnce = m_bPlayOnce != FALSE;
    m_thread.Start([this, generation, playOnce] { AnimationThread(generation, playOnce); });
    return FALSE;
  }
  if (m_arrFrames.size() == 1) {
    // Of an animation only one frame loaded: it stands still.
    if (!DrawFrame(0)) return FALSE;
    if (m_hWnd != nullptr) Invalidate(FALSE);
    return TRUE;
  }
  if (m_pPicture == nullptr) return FALSE;
  OLE_XSIZE_HIMETRIC hmWidth = 0;
  OLE_YSIZE_HIMETRIC hmHeight = 0;
  m_pPicture->get_Width(&hmWidth);
  m_pPicture->get_Height(&hmHeight);
  HRESULT hr;
  {
    platform::CsGuard lock(m_csBitmap);
    hr = m_pPicture->Render(m_hMemDC, 0, 0, m_nWidth, m_nHeight, 0, hmHeight, hmWidth, -hmHeight, nullptr);
  }
  if (FAILED(hr)) return FALSE;
  if (m_hWnd != nullptr) Invalidate(FALSE);
  return TRUE;
}

BOOL CPictureEx::SetBackColor(COLORREF colour) {
  if (!m_bIsInitialized) return FALSE;
  platform::CsGuard lock(m_csBitmap);
  m_clrBackground = colour;
  RECT all{0, 0, m_nWidth, m_nHeight};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(m_hMemDC, &all, brush);
  DeleteObject(brush);
  return TRUE;
}

void CPictureEx::FillBackground() {
  platform::CsGuard lock(m_csBitmap);
  RECT all{0, 0, m_nWidth, m_nHeight};
  HBRUSH brush = CreateSolidBrush(m_clrBackground);
  FillRect(m_hMemDC, &all, brush);
  DeleteObject(brush);
}

void CPictureEx::OnPaint() {
  CPaintDC dc(this);
  if (!m_bIsInitialized) return;
  platform::CsGuard lock(m_csBitmap);
  ::BitBlt(dc, 0, 0, m_nWidth, m_nHeight, m_hMemDC, 0, 0, SRCCOPY);
  SetEvent(m_hPaintedEvent);
}

void CPictureEx::OnDestroy() {
  StopAnimation();
  CStatic::OnDestroy();
}

void CPictureEx::Unload() {
  StopAnimation();
  if (m_pPicture != nullptr) {
    m_pPicture->Release();
    m_pPicture = nullptr;
  }
  for (TFrame& frame : m_arrFrames) {
    if (frame.m_pPicture != nullptr) frame.m_pPicture->Release();
  }
  m_arrFrames.clear();
  FreeSaved();
  FreeMemoryBitmap(&m_hMemDC, &m_hBitmap, &m_hOldBitmap);
  m_pRawData = nullptr;
  m_nDataSize = m_nCurrOffset = m_nGlobalCTSize = 0;
  m_nWidth = m_nHeight = 0;
  m_bIsGIF = FALSE;
  m_bIsInitialized = FALSE;
  m_clrBackground = RGB(255, 255, 255);
}

// ---------------------------------------------------------------------------
// [SECTION] Animation
// ---------------------------------------------------------------------------

DWORD CPictureEx::FrameDelayMs(int delay) { return delay > 4 ? static_cast<DWORD>(delay) * 10u : 100u; }

CRect CPictureEx::FrameRect(const TFrame& frame) const {
  CRect r(frame.m_nLeft, frame.m_nTop, frame.m_nLeft + frame.m_nWidth, frame.m_nTop + frame.m_nHeight);
  CRect clipped;
  clipped.IntersectRect(r, CRect(0, 0, m_nWidth, m_nHeight));
  return clipped;
}

void CPictureEx::FreeSaved() {
  FreeMemoryBitmap(&m_hSaveDC, &m_hSaveBitmap, &m_hOldSaveBitmap);
  m_rcSaved.SetRectEmpty();
}

BOOL CPictureEx::DrawFrame(size_t index) {
  if (index >= m_arrFrames.size() || !m_bIsInitialized) return FALSE;
  const TFrame& frame = m_arrFrames[index];
  platform::CsGuard lock(m_csBitmap);
  ResetEvent(m_hPaintedEvent);  // this frame is not on the screen yet
  if (frame.m_nDisposal == 3) {
    // What the frame covers comes back once it has been shown.
    FreeSaved();
    const CRect area = FrameRect(frame);
    if (!area.IsRectEmpty()) {
      m_hSaveDC = CreateCompatibleDC(m_hMemDC);
      m_hSaveBitmap = CreateCompatibleBitmap(m_hMemDC, area.Width(), area.Height());
      if (m_hSaveDC != nullptr && m_hSaveBitmap != nullptr) {
        m_hOldSaveBitmap = SelectObject(m_hSaveDC, m_hSaveBitmap);
        ::BitBlt(m_hSaveDC, 0, 0, area.Width(), area.Height(), m_hMemDC, area.left, area.top, SRCCOPY);
        m_rcSaved = area;
      } else {
        FreeSaved();
      }
    }
  }
  OLE_XSIZE_HIMETRIC hmWidth = 0;
  OLE_YSIZE_HIMETRIC hmHeight = 0;
  frame.m_pPicture->get_Width(&hmWidth);
  frame.m_pPicture->get_Height(&hmHeight);
  // The memory bitmap is the picture's size, so drawing stops at its edges
  // whatever the frame's rectangle says.
  const HRESULT hr = frame.m_pPicture->Render(m_hMemDC, frame.m_nLeft, frame.m_nTop, frame.m_nWidth, frame.m_nHeight,
                                              0, hmHeight, hmWidth, -hmHeight, nullptr);
  return SUCCEEDED(hr) ? TRUE : FALSE;
}

void CPictureEx::DisposeFrame(size_t index) {
  if (index >= m_arrFrames.size() || !m_bIsInitialized) return;
  const TFrame& frame = m_arrFrames[index];
  platform::CsGuard lock(m_csBitmap);
  if (frame.m_nDisposal == 2) {
    const CRect area = FrameRect(frame);
    HBRUSH brush = CreateSolidBrush(m_clrBackground);
    FillRect(m_hMemDC, &area, brush);
    DeleteObject(brush);
  } else if (frame.m_nDisposal == 3 && m_hSaveDC != nullptr) {
    ::BitBlt(m_hMemDC, m_rcSaved.left, m_rcSaved.top, m_rcSaved.Width(), m_rcSaved.Height(), m_hSaveDC, 0, 0,
             SRCCOPY);
    FreeSaved();
  }
}

bool CPictureEx::WaitFrameDelay(DWORD start, DWORD milliseconds) {
  // One wait for the whole delay. On a test's fake clock the delay is over
  // only once the test has moved the clock: the wait is then repeated for
  // what is left, on the real clock, until it has.
  for (;;) {
    if (m_bExitThread.load()) return false;
    const int64_t left = static_cast<int64_t>(milliseconds) - TickDiff(GetTickCount(), start);
    if (left <= 0) return true;
    if (WaitForSingleObject(m_hExitEvent, static_cast<DWORD>(left)) == WAIT_OBJECT_0) return false;
  }
}

bool CPictureEx::WaitPainted() {
  const HANDLE events[2] = {m_hExitEvent, m_hPaintedEvent};
  return WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1 && !m_bExitThread.load();
}

void CPictureEx::AnimationThread(UINT generation, bool playOnce) {
  const HWND window = m_hWnd;
  size_t index = 0;
  for (;;) {
    // A frame's time counts from before it is drawn, so that a frame
    // drawn while the clock moves on is not held for longer.
    const DWORD shownAt = GetTickCount();
    if (DrawFrame(index) && window != nullptr) {
      ::InvalidateRect(window, nullptr, FALSE);
      // Unseen, the animation goes no further than this frame.
      if (!WaitPainted()) return;
    }
    if (m_bExitThread.load()) return;
    if (!WaitFrameDelay(shownAt, FrameDelayMs(m_arrFrames[index].m_nDelay))) return;
    DisposeFrame(index);
    if (++index < m_arrFrames.size()) continue;
    index = 0;
    FillBackground();
    if (playOnce) {
      // Hiding the control and telling the parent are the UI thread's.
      if (window != nullptr) ::PostMessage(window, WM_PICTUREEX_ENDED, generation, 0);
      return;
    }
  }
}

void CPictureEx::StopAnimation() {
  ++m_nGeneration;  // an end the thread already posted no longer counts
  m_bExitThread.store(true);
  SetEvent(m_hExitEvent);
  // Every wait of the thread ends at the stop event, so it ends at once
  // unless a frame is being drawn. Giving up after 5 seconds, as the
  // control once did, would let Unload free the frames and the memory
  // bitmap under a thread still drawing: the wait is logged at 5 seconds
  // and then goes on until the thread has ended.
  constexpr DWORD kStopLogMs = 5000;
  if (!m_thread.Join(kStopLogMs)) {
    OutputError(kLogError, kPictureExSource, __LINE__, "动画线程%u毫秒内未结束，继续等待", static_cast<unsigned>(kStopLogMs));
    m_thread.Join();
  }
  ResetEvent(m_hExitEvent);
  m_bExitThread.store(false);
}

LRESULT CPictureEx::OnAnimationEnded(WPARAM generation, LPARAM) {
  if (generation != m_nGeneration) return 0;  // from a run stopped since
  m_thread.Join();
  ShowWindow(SW_HIDE);
  CWnd* parent = GetParent();
  if (parent != nullptr) parent->PostMessage(WM_COMMAND, MAKEWPARAM(ID_PICTUREEX_PLAYED, 0), 0);
  return 0;
}
