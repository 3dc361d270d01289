// Animated pictures: every picture of a game scene is a COrvPic, made by
// the resource manager from an animation of the resource package (or from
// one picture file). It owns a copy of the animation with its frames; each
// frame is a rectangle of a picture texture with a quad of its own.
//
// The node that shows a picture calls FrameMove once per drawn frame (the
// animation advances by calls, not by time), gives it its rectangle with
// SetDrawPos, and draws GetNowTexture with GetNowVertexBuffer.
//
// Play modes (the record's play mode after Init; below 20 the legacy form
// of mode + 20): 21 once, 22 once backward, 23 there and back, 24 back and
// there, 25 loop, 26 loop backward, 27 ping-pong, 28 reverse ping-pong.
//
// Each frame holds a reference on its texture, so a package texture
// released by the resource manager stays alive while a picture shows it.
#pragma once

#include <cmath>
#include <cstdint>
#include <list>

#include "platform/gfx/gfx.h"

// Frame rectangles and offsets come from resource packages, which are
// outside input: sums and differences of picture coordinates are worked
// out in 64 bits and saturated to the LONG range (not a number: 0).
inline LONG SaturateToLong(int64_t v) { return platform::SaturateInt(v); }
inline LONG SaturateToLong(double v) {
  if (std::isnan(v)) return 0;
  return v <= INT32_MIN ? INT32_MIN : (v >= INT32_MAX ? INT32_MAX : static_cast<LONG>(v));
}
inline int64_t RectWidth64(const RECT& r) { return int64_t{r.right} - r.left; }
inline int64_t RectHeight64(const RECT& r) { return int64_t{r.bottom} - r.top; }
// The rectangle at (x, y) of size (cx, cy), each edge saturated.
inline CRect SaturatedRect(int64_t x, int64_t y, int64_t cx, int64_t cy) {
  return CRect(SaturateToLong(x), SaturateToLong(y), SaturateToLong(x + cx), SaturateToLong(y + cy));
}

// Play modes.
enum {
  ORV_PLAY_ONCE = 21,
  ORV_PLAY_ONCE_BACK = 22,
  ORV_PLAY_THERE_BACK = 23,
  ORV_PLAY_BACK_THERE = 24,
  ORV_PLAY_LOOP = 25,
  ORV_PLAY_LOOP_BACK = 26,
  ORV_PLAY_PINGPONG = 27,
  ORV_PLAY_PINGPONG_BACK = 28,
};

// One frame: the persisted part (file layout in ResMng.h), then what the
// frame holds at run time.
struct SResFileGif_PicData {
  DWORD dwPicID = 0xFFFFFFFF;  // picture of the package; -1 for a picture file
  RECT rcPic = {0, 0, 0, 0};   // part of the picture shown, in image pixels
  WORD wIndex = 0;             // ordering key of the frame
  LONG nOffsetX = 0;           // placement in background mode 1
  LONG nOffsetY = 0;

  IDirect3DTexture8* pTexture = nullptr;  // one reference held
  DWORD dwWidth = 0;                      // of the picture file
  DWORD dwHeight = 0;
  IDirect3DVertexBuffer8* pVB = nullptr;  // 4 textured vertices
  BYTE bDirty = 1;                        // the quad must be refilled

  SResFileGif_PicData() = default;
  // A copy shares the texture (with its own reference) but makes its own
  // quad when drawn.
  SResFileGif_PicData(const SResFileGif_PicData& other);
  SResFileGif_PicData& operator=(const SResFileGif_PicData& other);
  ~SResFileGif_PicData();

  // Takes a reference on `texture` and the picture's size.
  void SetTexture(IDirect3DTexture8* texture, DWORD width, DWORD height);
  void SetNeedChangePos() { bDirty = 1; }
  void InvalidateDevice();
  // Gives back the texture reference (the frame always holds its own, so
  // `borrowed` changes nothing), clears the size, releases the quad.
  void Release(BOOL borrowed);
};

typedef std::list<SResFileGif_PicData> CGifFrameList;

// One animation of the package.
struct SResFileGifData {
  DWORD dwID = 0xFFFFFFFF;
  WORD wFrameNum = 0;
  DWORD dwTotalTime = 0;  // milliseconds; used only by the legacy play modes
  BYTE byPlayType = 0;
  float fFramePerTime = 0;  // FrameMove calls a frame stays on screen
  BYTE byKeepShow = 0;      // the last frame stays when a play-once mode ends
  char szName[128] = {};
  CGifFrameList listPic;
};

class COrvPicBase {
 public:
  COrvPicBase();
  virtual ~COrvPicBase();
  COrvPicBase(const COrvPicBase&) = delete;
  COrvPicBase& operator=(const COrvPicBase&) = delete;

  virtual void Release();
  virtual BOOL InvalidateDeviceObjects();
  virtual BOOL RestoreDeviceObjects(IDirect3DDevice8* device);

  SResFileGif_PicData* GetNowGif_PicData() { return m_pNowPic; }
  DWORD GetPicNumber() const { return m_gif.wFrameNum; }
  IDirect3DTexture8* GetNowTexture();
  IDirect3DVertexBuffer8* GetNowVertexBuffer();
  CRect GetNowRect();
  CSize GetNowSize();
  CPoint GetNowOffset();
  void SetDrawPos(IDirect3DDevice8* device, CRect& rect);
  void SetVBNeedChangePos();
  void ReleaseVertexBuffer();

  // Filled by the resource manager when it makes the picture.
  SResFileGifData& GetGifData() { return m_gif; }
  void SetSizeMode(BYTE mode, CSize size) {
    m_bySizeMode = mode;
    m_size = size;
  }
  void SetTexturesBorrowed(BYTE borrowed) { m_byBorrowed = borrowed; }
  BOOL IsVisible() const { return m_byVisible; }

 protected:
  void GoNext();
  void GoPre();
  void GoFirst();
  void GoEnd();
  void GoPoint(WORD index);

  SResFileGifData m_gif;
  SResFileGif_PicData* m_pNowPic = nullptr;
  CGifFrameList::iterator m_posNow;
  WORD m_wNowNumber = 0;
  BYTE m_bySizeMode = 0;
  CSize m_size;
  RECT m_rcLastDraw = {-1, -1, -1, -1};
  BYTE m_byBorrowed = 1;
  BYTE m_byAtEnd = 0;  // 2: a forward step landed last, 1: a backward one first
  BYTE m_byVisible = 1;
};

class COrvPic : public COrvPicBase {
 public:
  COrvPic();
  ~COrvPic() override;

  void Init();
  void Play();
  void RevePlay();
  void Stop();
  void Pause();
  BOOL IsPlaying() const { return m_byPlayState != 0; }
  BOOL IsInit() const { return m_byInit; }

  void GoFirst();
  void GoEnd();
  void GoPoint(WORD index);
  void GoNext();
  void GoPre();

  // Advances the animation; the times are not used.
  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs);

 private:
  void GifFrameMove();

  BYTE m_byPlayState = 0;  // 0 stopped, 1 forward, 2 in the mirrored mode
  BYTE m_byInit = 0;
  BYTE m_byTurn = 0;
  float m_fTick = 0;
};
