// A static control that shows a picture file: a still picture in any format
// the platform's picture loader reads (BMP, JPEG, PNG, one-image GIFs), or
// an animated GIF, whose images an animation thread of the control draws
// one after another into a memory bitmap, which WM_PAINT copies to the
// screen.
//
// A GIF's images are those the picture door's walk through its blocks
// counts, decoded by the door from the file it weighed (DecodeFrames): a
// file is never held whole, and no image is read that the door did not
// count and charge to the picture's use and collection (the emoticon
// page's pixels). What the file holds after its last image is never read.
//
// The animation thread only draws into the memory bitmap (under its lock),
// invalidates the control and posts to it; everything that touches windows
// happens on the UI thread. Every wait of the thread can be interrupted by
// the stop event, and StopAnimation returns only once the thread has ended,
// so Unload never frees what the thread still uses.
//
// A control may show what another has loaded (LoadShared): the decoded
// picture and frames are counted references that both hold, so a file
// shown in several places is decoded once; each control keeps its own
// memory bitmap and animation.
//
// Frame delays run on the platform's tick count, so a test's fake clock
// steps the animation. The thread sleeps through a frame's whole delay on
// the stop event, and after drawing a frame it waits until the control has
// painted it: a control nobody sees (hidden, or in a hidden window) gets no
// paint, so its animation rests until it is shown again.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/afx/afx.h"
#include "platform/image/PictureDoor.h"

// WM_COMMAND id (no control) the control posts to its parent once a
// play-once animation has shown its last frame and hidden the control.
constexpr UINT ID_PICTUREEX_PLAYED = 55555;

class CPictureEx : public CStatic {
 public:
  // What one picture may cost, whatever its file says (emoticons are 20 x 20
  // with a few frames): frames of an animation, and pixels of the memory
  // bitmap and of every frame together. An animation beyond either keeps
  // the frames before (logged), the rest never decoded; a picture whose
  // own size is beyond the pixels is refused (logged).
  static constexpr size_t kMaxFrames = 1000;
  static constexpr int64_t kMaxPixels = int64_t{1} << 24;

  CPictureEx();
  ~CPictureEx() override;

  // Loads the picture file at a system path through the picture door
  // (which logs what it refuses); 1 or 0.
  BOOL LoadFile(LPCTSTR path);
  // Loads the file the picture door let in for `admission`, decoded by the
  // door from the file it weighed (never opened again by its name): a
  // GIF's images as the door's walk counted them, any other picture at its
  // own size; 1 or 0. A file that does not decode is remembered by the
  // door as undecodable, its line only handed back in the admission; one
  // changed since it was weighed is not read (the admission kMissing).
  BOOL LoadAdmitted(platform::image::PictureAdmission* admission);
  // Loads the picture in the first `size` bytes of `memory` (the caller
  // keeps and frees the memory), a GIF's images through the door's walk as
  // LoadAdmitted takes them; unloads first and sizes the control to the
  // picture. 1 or 0; a failure leaves the control empty.
  BOOL LoadMemory(HGLOBAL memory, DWORD size);
  // Shows the picture `other` has loaded, decoding nothing: its picture
  // and frames are shared, and stay while either control holds them.
  // Unloads first and sizes the control to the picture. 1 or 0 (`other`
  // holds no picture).
  BOOL LoadShared(const CPictureEx& other);
  // How many pictures LoadFile and LoadMemory have decoded in the process
  // (for tests: one decode a file).
  static int Decodes();
  // Still pictures, one-image GIFs and GIFs of which only one frame
  // loaded: drawn once into the memory bitmap, 1 (0 when drawing fails).
  // Animated GIFs: the animation starts (after any running one has
  // stopped) and the answer is 0. 0 without a picture.
  BOOL Show();
  // Non-zero once a picture is loaded: the colour behind transparent parts,
  // and the whole memory bitmap filled with it.
  BOOL SetBackColor(COLORREF colour);
  // Stops the animation and waits until its thread has ended.
  void StopAnimation();
  // Stops the animation and frees the picture, the frames and the memory
  // bitmap; the background goes back to white.
  void Unload();

  // On (the default): the animation runs once, then the control hides and
  // tells its parent (ID_PICTUREEX_PLAYED); off: it loops. Read when Show
  // starts the animation.
  BOOL m_bPlayOnce = TRUE;

 protected:
  struct TFrame {
    IPicture* m_pPicture = nullptr;  // one reference held
    int m_nWidth = 0;                // u16 values from the image descriptor
    int m_nHeight = 0;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nDelay = -1;  // hundredths of a second; -1 without a control extension
    int m_nDisposal = 0;
  };

  // The wait after a frame: delay x 10 ms above 4, else 100 ms (also for a
  // frame without a control extension).
  static DWORD FrameDelayMs(int delay);
  // One animation step each, under the bitmap lock; the frame's rectangle
  // is clipped to the picture.
  BOOL DrawFrame(size_t index);
  void DisposeFrame(size_t index);
  void FillBackground();

  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnAnimationEnded(WPARAM generation, LPARAM);

  // The picture
  int m_nWidth = 0;
  int m_nHeight = 0;
  COLORREF m_clrBackground = RGB(255, 255, 255);
  IPicture* m_pPicture = nullptr;  // still pictures and one-image GIFs; one reference held
  std::vector<TFrame> m_arrFrames;
  BOOL m_bIsGIF = FALSE;
  BOOL m_bIsInitialized = FALSE;

  // The memory bitmap, and the area a disposal-3 frame covered
  HDC m_hMemDC = nullptr;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
  HDC m_hSaveDC = nullptr;
  HBITMAP m_hSaveBitmap = nullptr;
  HGDIOBJ m_hOldSaveBitmap = nullptr;
  CRect m_rcSaved;
  CRITICAL_SECTION m_csBitmap;

  // The animation
  platform::Thread m_thread;
  std::atomic<bool> m_bExitThread{false};
  HANDLE m_hExitEvent = nullptr;  // manual reset
  // Manual reset: reset when a frame is drawn, set when WM_PAINT has copied
  // the bitmap (both under the bitmap lock).
  HANDLE m_hPaintedEvent = nullptr;
  UINT m_nGeneration = 0;         // which Show a thread's end belongs to

  DECLARE_MESSAGE_MAP()

 private:
  void AnimationThread(UINT generation, bool playOnce);
  // Waits until `milliseconds` after `start` on the tick count; false when
  // stopped first.
  bool WaitFrameDelay(DWORD start, DWORD milliseconds);
  // Waits until the frame just drawn has been painted; false when stopped
  // first.
  bool WaitPainted();
  BOOL LoadStill(HGLOBAL memory, DWORD size);
  // A GIF's images as the door decoded them: a one-image GIF a still
  // picture, more images frames. `head` is what the door's walk counted.
  BOOL TakeGif(platform::image::GifPicture* gif, const platform::image::PictureHead& head);
  // The still picture's size from its extents at the screen's resolution.
  BOOL TakeStill(IPicture* picture);
  // Loaded: the memory bitmap made and the control sized to the picture.
  BOOL Finish(BOOL loaded);
  BOOL PrepareDC();
  CRect FrameRect(const TFrame& frame) const;
  void FreeSaved();
};
