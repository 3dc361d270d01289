// The table of host windows by window handle.
//
// Limits: one host per window handle.
// Depends on: HostWindow.h.
#include "platform/gfx/HostWindow.h"

#include <map>
#include <mutex>

namespace platform {
namespace gfx {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<HWND, HostWindow*> hosts;
};

Registry& Hosts() {
  static Registry* registry = new Registry;  // lives to the end of the process
  return *registry;
}

}  // namespace

void AttachHostWindow(HWND window, HostWindow* host) {
  Registry& r = Hosts();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (host == nullptr) {
    r.hosts.erase(window);
  } else {
    r.hosts[window] = host;
  }
}

void DetachHostWindow(HWND window) { AttachHostWindow(window, nullptr); }

HostWindow* FindHostWindow(HWND window) {
  if (window == nullptr) return nullptr;
  Registry& r = Hosts();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.hosts.find(window);
  return it != r.hosts.end() ? it->second : nullptr;
}

LONG_PTR HostWindow::HandleMessage(UINT, UINT_PTR, LONG_PTR) { return 0; }

LONG_PTR SendHostMessage(HWND window, UINT message, UINT_PTR wParam, LONG_PTR lParam) {
  // Outside the table's lock: the host may attach or detach windows while
  // it handles the message.
  HostWindow* host = FindHostWindow(window);
  return host != nullptr ? host->HandleMessage(message, wParam, lParam) : 0;
}

}  // namespace gfx
}  // namespace platform
