// Where the media graph posts its notices: the message target attached to a
// window handle.
//
// Limits: one target per window.
// Depends on: MessageTarget.h.
#include "platform/audio/MessageTarget.h"

#include <map>
#include <mutex>

namespace platform {
namespace audio {

namespace {

struct Targets {
  std::mutex mutex;
  std::map<HWND, MessageTarget*> byWindow;
};

Targets& All() {
  static Targets* targets = new Targets;  // posted to from the audio thread until the end
  return *targets;
}

}  // namespace

void AttachMessageTarget(HWND window, MessageTarget* target) {
  Targets& t = All();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (target == nullptr) {
    t.byWindow.erase(window);
  } else {
    t.byWindow[window] = target;
  }
}

void DetachMessageTarget(HWND window) { AttachMessageTarget(window, nullptr); }

bool PostToWindow(HWND window, UINT message, UINT_PTR wParam, LONG_PTR lParam) {
  Targets& t = All();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byWindow.find(window);
  if (it == t.byWindow.end()) return false;
  it->second->Post(message, wParam, lParam);
  return true;
}

}  // namespace audio
}  // namespace platform
