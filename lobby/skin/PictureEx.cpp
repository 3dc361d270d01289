// The animated picture control.
//
// [SECTION] Loading        files, still pictures, GIFs' images from the
//                          picture door, pictures shared with another control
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

std::atomic<int> g_pictureExDecodes{0};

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

// What the control reads: any picture the window layer's loader reads, an
// animation's images held beside its screen.
platform::image::PictureUse PictureExUse() {
  platform::image::PictureUse use;
  use.name = "图片";
  use.countFrames = true;
  return use;
}

// The pixels an animation's images may take beside its screen.
int64_t FramePixelsLeft(const platform::image::PictureHead& head) {
  return std::max<int64_t>(0, CPictureEx::kMaxPixels - int64_t{head.width} * head.height);
}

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
  platform::image::PictureAdmission admission = LobbyPictureDoor().Admit(path, PictureExUse(), nullptr);
  if (!admission.Admitted()) return FALSE;
  const BOOL loaded = LoadAdmitted(&admission);
  if (!admission.line.empty()) OutputWarning(kLogWarning, admission.line.c_str(), kPictureExSource, __LINE__);
  return loaded;
}

BOOL CPictureEx::LoadAdmitted(platform::image::PictureAdmission* admission) {
  Unload();
  if (admission == nullptr || !admission->Admitted()) return FALSE;
  // A GIF's screen, or the picture's own size, is bounded before anything
  // is decoded.
  const platform::image::PictureHead head = admission->head;
  if (!PictureFits(head.width, head.height)) return FALSE;
  platform::image::PictureDoor& door = LobbyPictureDoor();
  ++g_pictureExDecodes;
  if (head.format == platform::image::PictureFormat::kGif) {
    // The images the door's walk counted, read from the file it weighed
    // and no further than they need.
    platform::image::GifPicture gif;
    if (!door.DecodeFrames(admission, &gif, static_cast<int>(kMaxFrames), FramePixelsLeft(head), nullptr, true)) {
      return FALSE;
    }
    return Finish(TakeGif(&gif, head));
  }
  platform::image::Image picture;
  if (!door.Decode(admission, &picture, nullptr, true)) return FALSE;
  // A bitmap has no alpha.
  if (head.format == platform::image::PictureFormat::kBmp) {
    for (uint32_t& p : picture.px) p |= 0xFF000000u;
  }
  return Finish(TakeStill(platform::PictureOfPixels(std::move(picture))));
}

BOOL CPictureEx::LoadMemory(HGLOBAL memory, DWORD size) {
  Unload();
  const auto* data = static_cast<const BYTE*>(GlobalLock(memory));
  if (data == nullptr || size == 0 || size > GlobalSize(memory)) {
    if (data != nullptr) GlobalUnlock(memory);
    return FALSE;
  }
  ++g_pictureExDecodes;
  m_bIsGIF = size >= 3 && memcmp(data, "GIF", 3) == 0;
  BOOL ok = FALSE;
  if (!m_bIsGIF) {
    ok = LoadStill(memory, size);
  } else {
    // The screen is bounded before any image is decoded.
    platform::image::PictureHead head;
    if (platform::image::ReadWholePictureHead(data, size, &head, platform::image::kGifFiles) &&
        PictureFits(head.width, head.height)) {
      platform::image::GifPicture gif;
      ok = platform::image::PictureDoor::DecodeLooseFrames(data, size, PictureExUse(), &gif,
                                                           static_cast<int>(kMaxFrames), FramePixelsLeft(head)) &&
           TakeGif(&gif, head);
    }
  }
  GlobalUnlock(memory);
  return Finish(ok);
}

BOOL CPictureEx::Finish(BOOL loaded) {
  if (!loaded || !PrepareDC()) {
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
  return Finish(TRUE);
}

int CPictureEx::Decodes() { return g_pictureExDecodes.load(); }

BOOL CPictureEx::LoadStill(HGLOBAL memory, DWORD size) {
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(memory, FALSE, &stream))) return FALSE;
  IPicture* picture = nullptr;
  const HRESULT hr =
      OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(&picture));
  stream->Release();
  return SUCCEEDED(hr) && TakeStill(picture) && PictureFits(m_nWidth, m_nHeight) ? TRUE : FALSE;
}

BOOL CPictureEx::TakeStill(IPicture* picture) {
  m_pPicture = picture;
  if (m_pPicture == nullptr) return FALSE;
  OLE_XSIZE_HIMETRIC hmWidth = 0;
  OLE_YSIZE_HIMETRIC hmHeight = 0;
  m_pPicture->get_Width(&hmWidth);
  m_pPicture->get_Height(&hmHeight);
  HDC screen = ::GetDC(nullptr);
  m_nWidth = PictureExHimetricToPixels(hmWidth, GetDeviceCaps(screen, LOGPIXELSX));
  m_nHeight = PictureExHimetricToPixels(hmHeight, GetDeviceCaps(screen, LOGPIXELSY));
  ::ReleaseDC(nullptr, screen);
  return TRUE;
}

BOOL CPictureEx::TakeGif(platform::image::GifPicture* gif, const platform::image::PictureHead& head) {
  m_bIsGIF = TRUE;
  // The logical screen is the picture's size.
  m_nWidth = gif->width;
  m_nHeight = gif->height;
  if (head.frames < 2 && gif->frames.size() == 1) {
    // One image: a still picture, drawn over the whole screen.
    m_pPicture = platform::PictureOfPixels(std::move(gif->frames[0].image));
    return m_pPicture != nullptr ? TRUE : FALSE;
  }
  if (static_cast<int64_t>(gif->frames.size()) < head.frames &&
      (head.frames > static_cast<int64_t>(kMaxFrames) || head.framePixels > FramePixelsLeft(head))) {
    OutputWarning(kLogWarning, kPictureExSource, __LINE__, "动画的帧数或像素过多，只显示前 %d 帧",
                  static_cast<int>(gif->frames.size()));
  }
  m_arrFrames.reserve(gif->frames.size());
  for (platform::image::GifFrame& image : gif->frames) {
    TFrame frame;
    frame.m_nLeft = image.left;
    frame.m_nTop = image.top;
    frame.m_nWidth = image.image.width;
    frame.m_nHeight = image.image.height;
    frame.m_nDelay = image.delay;
    frame.m_nDisposal = image.disposal;
    // The image's pixels become the frame's picture: one copy of them.
    frame.m_pPicture = platform::PictureOfPixels(std::move(image.image));
    if (frame.m_pPicture != nullptr) m_arrFrames.push_back(frame);
  }
  gif->frames.clear();
  return m_arrFrames.empty() ? FALSE : TRUE;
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
