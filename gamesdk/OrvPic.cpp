/*
 * Holds an animation's frames and steps through them. Each SResFileGif_PicData keeps a reference
 * on its picture texture and a default-pool quad that it builds lazily. COrvPicBase tracks the
 * current frame by list iterator, index and pointer, which the Go methods keep in step, and writes
 * the current frame's quad in SetDrawPos. COrvPic adds playing: Init turns the record into a mode
 * and a frame length counted in FrameMove calls, and FrameMove counts calls down, stepping through
 * GoNext, or through GoPre in the mirrored mode.
 */
#include "gamesdk/OrvPic.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// A textured, pre-transformed vertex of a frame's quad.
struct PicVertex {
  float x, y, z, rhw;
  float u, v;
};
static_assert(sizeof(PicVertex) == 24, "textured vertex");

constexpr DWORD kPicFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

}  // namespace

// [SECTION] Frames

SResFileGif_PicData::SResFileGif_PicData(const SResFileGif_PicData& other)
    : dwPicID(other.dwPicID),
      rcPic(other.rcPic),
      wIndex(other.wIndex),
      nOffsetX(other.nOffsetX),
      nOffsetY(other.nOffsetY) {
  // The copy's quad pointer stays null, so the copy builds its own quad when it is first drawn.
  SetTexture(other.pTexture, other.dwWidth, other.dwHeight);
}

SResFileGif_PicData& SResFileGif_PicData::operator=(const SResFileGif_PicData& other) {
  if (this == &other) return *this;
  dwPicID = other.dwPicID;
  rcPic = other.rcPic;
  wIndex = other.wIndex;
  nOffsetX = other.nOffsetX;
  nOffsetY = other.nOffsetY;
  SetTexture(other.pTexture, other.dwWidth, other.dwHeight);
  // Drops this frame's own quad; a quad is never shared between frames.
  InvalidateDevice();
  return *this;
}

SResFileGif_PicData::~SResFileGif_PicData() { Release(FALSE); }

void SResFileGif_PicData::SetTexture(IDirect3DTexture8* texture, DWORD width, DWORD height) {
  // The new reference is taken before the old one goes, so passing the texture already held keeps
  // it alive.
  if (texture != nullptr) texture->AddRef();
  if (pTexture != nullptr) pTexture->Release();
  pTexture = texture;
  dwWidth = texture != nullptr ? width : 0;
  dwHeight = texture != nullptr ? height : 0;
  bDirty = 1;
}

void SResFileGif_PicData::InvalidateDevice() {
  if (pVB != nullptr) pVB->Release();
  pVB = nullptr;
  bDirty = 1;
}

void SResFileGif_PicData::Release(BOOL) {
  SetTexture(nullptr, 0, 0);
  InvalidateDevice();
}

// [SECTION] The base: frames, current frame, geometry

COrvPicBase::COrvPicBase() { m_posNow = m_gif.listPic.end(); }

COrvPicBase::~COrvPicBase() { COrvPicBase::Release(); }

void COrvPicBase::Release() {
  for (SResFileGif_PicData& frame : m_gif.listPic) frame.Release(m_byBorrowed);
  m_gif.listPic.clear();
  m_gif.wFrameNum = 0;
  m_pNowPic = nullptr;
  // end() stands for "no current frame"; the Go methods treat it as a position before the first
  // frame.
  m_posNow = m_gif.listPic.end();
  m_wNowNumber = 0;
}

BOOL COrvPicBase::InvalidateDeviceObjects() {
  for (SResFileGif_PicData& frame : m_gif.listPic) frame.InvalidateDevice();
  return 1;
}

BOOL COrvPicBase::RestoreDeviceObjects(IDirect3DDevice8*) { return 1; }

IDirect3DTexture8* COrvPicBase::GetNowTexture() {
  // An invisible picture gives no texture, so its node draws nothing.
  return m_pNowPic != nullptr && m_byVisible != 0 ? m_pNowPic->pTexture : nullptr;
}

IDirect3DVertexBuffer8* COrvPicBase::GetNowVertexBuffer() { return m_pNowPic != nullptr ? m_pNowPic->pVB : nullptr; }

CRect COrvPicBase::GetNowRect() {
  if (m_pNowPic == nullptr) return CRect();
  // For example, rcPic {10, 20, 74, 52} gives {0, 0, 64, 32}.
  return SaturatedRect(0, 0, RectWidth64(m_pNowPic->rcPic), RectHeight64(m_pNowPic->rcPic));
}

CSize COrvPicBase::GetNowSize() { return GetNowRect().Size(); }

CPoint COrvPicBase::GetNowOffset() {
  return m_pNowPic != nullptr ? CPoint(m_pNowPic->nOffsetX, m_pNowPic->nOffsetY) : CPoint();
}

void COrvPicBase::SetVBNeedChangePos() {
  for (SResFileGif_PicData& frame : m_gif.listPic) frame.SetNeedChangePos();
}

void COrvPicBase::ReleaseVertexBuffer() {
  for (SResFileGif_PicData& frame : m_gif.listPic) frame.Release(m_byBorrowed);
}

void COrvPicBase::SetDrawPos(IDirect3DDevice8* device, CRect& rect) {
  if (m_pNowPic == nullptr || device == nullptr) return;
  const CRect last(m_rcLastDraw);
  // m_rcLastDraw starts at {-1, -1, -1, -1}, so the first call always counts as a change. A change
  // marks every frame dirty, since each frame's quad sits at the old place.
  bool changed = rect.left != last.left || rect.top != last.top;
  if (m_bySizeMode == 1 && (RectWidth64(rect) != RectWidth64(last) || RectHeight64(rect) != RectHeight64(last))) {
    m_size = CSize(SaturateToLong(RectWidth64(rect)), SaturateToLong(RectHeight64(rect)));
    changed = true;
  }
  m_rcLastDraw = rect;
  if (changed) SetVBNeedChangePos();

  SResFileGif_PicData& frame = *m_pNowPic;
  if (frame.pVB == nullptr) {
    // Built on this frame's first draw, and again after InvalidateDeviceObjects has dropped it.
    // Only the current frame gets a quad here.
    if (FAILED(device->CreateVertexBuffer(4 * sizeof(PicVertex), 0, kPicFvf, D3DPOOL_DEFAULT, &frame.pVB))) {
      frame.pVB = nullptr;
      return;
    }
    frame.bDirty = 1;
  }
  if (!frame.bDirty) return;
  CRect draw = rect;
  if (m_bySizeMode == 1) draw = SaturatedRect(draw.left, draw.top, m_size.cx, m_size.cy);
  // A frame without a texture size is left dirty and its quad unfilled.
  if (frame.dwWidth < 1 || frame.dwHeight < 1) return;
  // Texel edges over the picture size less one, which with pixel centres on
  // integer coordinates puts texel i under pixel i; a picture one texel wide
  // or high divides by one.
  const float du = static_cast<float>(std::max<DWORD>(frame.dwWidth - 1, 1));
  const float dv = static_cast<float>(std::max<DWORD>(frame.dwHeight - 1, 1));
  // For example, a 256-wide picture with rcPic left 0 and right 64 gives u0 0 and u1 64/255, about
  // 0.251.
  const float u0 = frame.rcPic.left / du, u1 = frame.rcPic.right / du;
  const float v0 = frame.rcPic.top / dv, v1 = frame.rcPic.bottom / dv;
  const float l = static_cast<float>(draw.left), t = static_cast<float>(draw.top);
  const float r = static_cast<float>(draw.right), b = static_cast<float>(draw.bottom);
  const PicVertex quad[4] = {{l, t, 0.5f, 1.0f, u0, v0},
                             {r, t, 0.5f, 1.0f, u1, v0},
                             {l, b, 0.5f, 1.0f, u0, v1},
                             {r, b, 0.5f, 1.0f, u1, v1}};
  BYTE* data = nullptr;
  if (FAILED(frame.pVB->Lock(0, sizeof(quad), &data, 0))) return;
  std::memcpy(data, quad, sizeof(quad));
  frame.pVB->Unlock();
  frame.bDirty = 0;
}

void COrvPicBase::GoNext() {
  if (m_gif.listPic.empty()) return;
  if (m_posNow == m_gif.listPic.end() || std::next(m_posNow) == m_gif.listPic.end()) {
    m_posNow = m_gif.listPic.begin();
    m_wNowNumber = 0;
  } else {
    ++m_posNow;
    ++m_wNowNumber;
  }
  m_pNowPic = &*m_posNow;
  // With 3 frames, a step from frame 1 lands on 2 and sets 2; the next step wraps to 0 and clears
  // it. A single frame is both first and last, so every forward step sets 2.
  m_byAtEnd = m_wNowNumber == m_gif.listPic.size() - 1 ? 2 : 0;
}

void COrvPicBase::GoPre() {
  if (m_gif.listPic.empty()) return;
  if (m_posNow == m_gif.listPic.end() || m_posNow == m_gif.listPic.begin()) {
    m_posNow = std::prev(m_gif.listPic.end());
    m_wNowNumber = static_cast<WORD>(m_gif.listPic.size() - 1);
  } else {
    --m_posNow;
    --m_wNowNumber;
  }
  m_pNowPic = &*m_posNow;
  // Landing on frame 0, reached directly or by wrapping, sets 1.
  m_byAtEnd = m_wNowNumber == 0 ? 1 : 0;
}

void COrvPicBase::GoFirst() {
  if (m_gif.listPic.empty()) return;
  m_posNow = m_gif.listPic.begin();
  m_wNowNumber = 0;
  m_pNowPic = &*m_posNow;
}

void COrvPicBase::GoEnd() {
  if (m_gif.listPic.empty()) return;
  m_posNow = std::prev(m_gif.listPic.end());
  m_wNowNumber = static_cast<WORD>(m_gif.listPic.size() - 1);
  m_pNowPic = &*m_posNow;
}

void COrvPicBase::GoPoint(WORD index) {
  if (m_gif.listPic.empty()) return;
  m_posNow = m_gif.listPic.begin();
  m_wNowNumber = 0;
  // Frames are taken in list order. With wIndex 0, 5 and 10, an index of 7 lands on 10, and 11
  // falls back to the first frame.
  while (m_posNow != m_gif.listPic.end() && m_posNow->wIndex < index) {
    ++m_posNow;
    ++m_wNowNumber;
  }
  if (m_posNow == m_gif.listPic.end()) {
    m_posNow = m_gif.listPic.begin();
    m_wNowNumber = 0;
  }
  m_pNowPic = &*m_posNow;
}

// [SECTION] Playing

COrvPic::COrvPic() = default;

COrvPic::~COrvPic() { COrvPicBase::Release(); }

void COrvPic::Init() {
  if (m_gif.byPlayType < 20) {
    // Raising the mode to 20 or more means a later Init never converts again. For example,
    // dwTotalTime 990 over 10 frames gives 990 / 330 = 3 calls a frame.
    m_gif.byPlayType = static_cast<BYTE>(m_gif.byPlayType + 20);
    m_gif.fFramePerTime =
        m_gif.wFrameNum != 0 ? static_cast<float>(m_gif.dwTotalTime / (m_gif.wFrameNum * 33.0)) : 0.0f;
  }
  // Also catches a value that is not a number, which would never let the
  // tick counter reach 1.
  if (!(m_gif.fFramePerTime >= 0.1f)) m_gif.fFramePerTime = 0.1f;
  m_fTick = m_gif.fFramePerTime;
  m_byTurn = 0;
  m_byPlayState = 0;
  m_byVisible = 1;
  if (!m_gif.listPic.empty()) COrvPicBase::GoFirst();
  m_byInit = 1;
}

void COrvPic::Play() {
  if (!m_byInit) Init();
  m_byVisible = 1;
  // A one-frame picture is shown but not played.
  m_byPlayState = m_gif.listPic.size() > 1 ? 1 : 0;
}

void COrvPic::RevePlay() {
  if (!m_byInit) Init();
  m_byPlayState = 2;
  m_byVisible = 1;
}

void COrvPic::Stop() {
  // Reinitialising also returns to the first frame and makes the picture visible.
  Init();
  m_byPlayState = 0;
}

void COrvPic::Pause() { m_byPlayState = 0; }

void COrvPic::GoFirst() {
  m_byPlayState = 0;
  m_byVisible = 1;
  COrvPicBase::GoFirst();
}

void COrvPic::GoEnd() {
  m_byPlayState = 0;
  m_byVisible = 1;
  COrvPicBase::GoEnd();
}

void COrvPic::GoPoint(WORD index) {
  m_byPlayState = 0;
  m_byVisible = 1;
  COrvPicBase::GoPoint(index);
}

void COrvPic::GoNext() {
  if (!m_byInit) Init();
  m_byVisible = 1;
  bool ended = false;
  // A two-way step: forward while the turn count is even (or odd, for the
  // modes that start backward), counting each end it lands on.
  auto twoWay = [this](bool forwardWhenEven) {
    const bool forward = ((m_byTurn % 2) == 0) == forwardWhenEven;
    if (forward) {
      COrvPicBase::GoNext();
      if (m_byAtEnd == 2) ++m_byTurn;
    } else {
      COrvPicBase::GoPre();
      if (m_byAtEnd == 1) ++m_byTurn;
    }
  };
  switch (m_gif.byPlayType) {
    case ORV_PLAY_ONCE:
      COrvPicBase::GoNext();
      ended = m_byAtEnd == 2;
      break;
    case ORV_PLAY_LOOP:
      COrvPicBase::GoNext();
      break;
    case ORV_PLAY_ONCE_BACK:
      COrvPicBase::GoPre();
      ended = m_byAtEnd == 1;
      break;
    case ORV_PLAY_LOOP_BACK:
      COrvPicBase::GoPre();
      break;
    case ORV_PLAY_THERE_BACK:
    case ORV_PLAY_BACK_THERE:
      twoWay(m_gif.byPlayType == ORV_PLAY_THERE_BACK);
      // With 3 frames, starting from frame 0: forward to 1, to 2 (turn 1), back to 1, then to 0
      // (turn 2). That ends the play and resets the count.
      if (m_byTurn >= 2) {
        m_byTurn = 0;
        ended = true;
      }
      break;
    case ORV_PLAY_PINGPONG:
    case ORV_PLAY_PINGPONG_BACK:
      // Ping-pong never ends. m_byTurn wraps at 256, which is even, so the direction is
      // unaffected.
      twoWay(m_gif.byPlayType == ORV_PLAY_PINGPONG);
      break;
    default:
      break;
  }
  if (ended) {
    m_byPlayState = 0;
    // An ended play hides the picture unless byKeepShow keeps the last frame.
    if (!m_gif.byKeepShow) m_byVisible = 0;
  }
}

void COrvPic::GoPre() {
  if (!m_byInit) Init();
  const BYTE mode = m_gif.byPlayType;
  // Mirror pairs are 21↔22, 23↔24, 25↔26 and 27↔28. GoNext runs in the mirrored mode, then the
  // record's mode is restored.
  m_gif.byPlayType = static_cast<BYTE>(mode % 2 != 0 ? mode + 1 : mode - 1);
  GoNext();
  m_gif.byPlayType = mode;
}

void COrvPic::GifFrameMove() {
  // State 2, set by RevePlay, steps through GoPre.
  if (m_byPlayState == 1) {
    GoNext();
  } else {
    GoPre();
  }
}

void COrvPic::FrameMove(IDirect3DDevice8*, WORD, WORD) {
  if (!m_byInit || m_byPlayState == 0) return;
  if (m_gif.listPic.empty()) {
    m_byPlayState = 0;
    return;
  }
  // For example, with fFramePerTime 3, Init sets m_fTick to 3. The first two calls leave 2 and
  // then 1 and return; the third drops it to 0, steps and adds 3 back.
  m_fTick -= 1.0f;
  if (m_fTick >= 1.0f) return;
  // Several steps in one call when a frame lasts less than a call; a play
  // that ends stops stepping, so a play-once picture does not start over.
  do {
    GifFrameMove();
    m_fTick += m_gif.fFramePerTime;
  } while (m_fTick < 1.0f && m_byPlayState != 0);
}
