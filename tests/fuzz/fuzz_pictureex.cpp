// Loads untrusted bytes into the animated picture control, a GIF's images
// as the picture door's walk gives them (no more images and pixels than
// the walk through its blocks counted), then draws and disposes every
// frame into the control's memory bitmap, as the animation thread would.
#include <cstdint>
#include <cstring>

// The header's walk (PictureHeader.h) comes with the control's header: a
// platform header named here would link the platform's layers a second
// time beside the lobby's.
#include "lobby/skin/PictureEx.h"

namespace {

class CLoadProbe : public CPictureEx {
 public:
  void Run(const uint8_t* data, size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr) return;
    if (size != 0) memcpy(GlobalLock(memory), data, size);
    GlobalUnlock(memory);
    if (LoadMemory(memory, static_cast<DWORD>(size))) {
      if (m_nWidth <= 0 || m_nHeight <= 0) __builtin_trap();
      platform::image::PictureHead head;
      const bool walked = platform::image::ReadWholePictureHead(data, size, &head, platform::image::kGifFiles);
      if (!m_arrFrames.empty() && (!walked || static_cast<int64_t>(m_arrFrames.size()) > head.frames)) {
        __builtin_trap();
      }
      int64_t pixels = 0;
      for (const TFrame& f : m_arrFrames) pixels += int64_t{f.m_nWidth} * f.m_nHeight;
      if (pixels > head.framePixels && !m_arrFrames.empty()) __builtin_trap();
      for (size_t i = 0; i < m_arrFrames.size(); ++i) {
        const TFrame& f = m_arrFrames[i];
        if (f.m_pPicture == nullptr || f.m_nDisposal < 0 || f.m_nDisposal > 7) __builtin_trap();
        if (FrameDelayMs(f.m_nDelay) < 50 || FrameDelayMs(f.m_nDelay) > 655350) __builtin_trap();
        DrawFrame(i);
        DisposeFrame(i);
      }
      FillBackground();
    }
    GlobalFree(memory);
    Unload();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static CLoadProbe* probe = new CLoadProbe;
  probe->Run(data, size);
  return 0;
}
