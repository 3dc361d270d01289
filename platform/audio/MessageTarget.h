// Posting to a window's message target (internal to platform/audio).
//
// Limits: one target per window.
// Depends on: audio.h.
#pragma once

#include "platform/audio/audio.h"

namespace platform {
namespace audio {

// Posts to the target attached to `window`; false when there is none.
bool PostToWindow(HWND window, UINT message, UINT_PTR wParam, LONG_PTR lParam);

}  // namespace audio
}  // namespace platform
