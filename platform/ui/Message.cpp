// The UI thread and its queue: sent and posted messages, calls carried
// over from other threads, raw input, paint and timer messages, the wait,
// and WM_COPYDATA from other processes.
//
// GetMessage answers, in this order: calls from other threads (run on the
// spot), WM_COPYDATA from other processes (sent on the spot), posted
// messages, input, WM_QUIT, WM_PAINT, WM_TIMER; then it sleeps until the
// next timer is due, in one poll on what brings work: the wake-up
// descriptor that other threads write, the mailboxes, the display's input.
// A thread at rest wakes for its timers only.
//
// Input is handled in the order it came, as a person who clicks and types
// ahead of the thread expects: pointer input and keyboard input each keep
// their order whatever looks (PM_NOREMOVE) and filters come between. An
// input becomes its message (routed by capture, focus and the pointer's
// place) only when a call reaches it, so after everything of its kind
// before it, and keeps that message until taken.
//
// [SECTION] Threads
// [SECTION] Timers
// [SECTION] Mailboxes of findable windows
// [SECTION] The queue
//
// Limits: one UI thread; at most kMaxRemoteWindows windows of other processes
//   have handles at a time.
// Depends on: poll and eventfd; WinPrivate.h; platform/core (CopyData.h).
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <thread>

#include "platform/gdi/AfxGdi.h"
#include "platform/ui/WinPrivate.h"

namespace platform::ui {

// ---------------------------------------------------------------------------
// [SECTION] Threads
// ---------------------------------------------------------------------------

namespace {

std::atomic<std::thread::id> g_uiThread{};
std::atomic<bool> g_uiGone{false};

struct PendingCall {
  std::function<void()> fn;
  bool done = false;
  bool async = false;
};

// Input in the order it came; its message once a call has reached it.
struct PendingInput {
  enum class State { Raw, Routing, Ready };
  RawInput raw;
  State state = State::Raw;
  MSG msg{};
};

struct Queue {
  std::mutex lock;
  std::condition_variable cv;
  std::deque<MSG> posted;
  std::list<PendingInput> input;  // a list: what is being routed stays put
  std::deque<std::shared_ptr<PendingCall>> calls;
  bool quit = false;
  int quitCode = 0;
  int wakeFd = -1;
};

Queue& Q() {
  static auto* q = [] {
    auto* n = new Queue;
    n->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return n;
  }();
  return *q;
}

// When the UI thread ends, callers that wait for it run their calls
// themselves instead of waiting for ever.
struct UiThreadGuard {
  ~UiThreadGuard() {
    g_uiGone = true;
    Queue& q = Q();
    std::lock_guard<std::mutex> g(q.lock);
    q.cv.notify_all();
  }
};

}  // namespace

bool IsUiThread() {
  const std::thread::id ui = g_uiThread.load(std::memory_order_acquire);
  return ui == std::thread::id() || ui == std::this_thread::get_id() || g_uiGone.load();
}

void ClaimUiThread() {
  std::thread::id none{};
  if (g_uiThread.compare_exchange_strong(none, std::this_thread::get_id())) {
    thread_local UiThreadGuard guard;
    (void)guard;
  }
}

void Wake() {
  // The UI thread looks at its queue before it ever waits, so work it
  // queues for itself needs no wake-up.
  if (g_uiThread.load(std::memory_order_acquire) == std::this_thread::get_id()) return;
  Queue& q = Q();
  if (q.wakeFd >= 0) {
    const uint64_t one = 1;
    ssize_t r = write(q.wakeFd, &one, sizeof one);
    (void)r;
  }
  if (Backend* b = CurrentBackend()) b->Wake();
}

void RunOnUi(const std::function<void()>& f) {
  if (IsUiThread()) {
    f();
    return;
  }
  auto call = std::make_shared<PendingCall>();
  call->fn = f;
  Queue& q = Q();
  {
    std::lock_guard<std::mutex> g(q.lock);
    q.calls.push_back(call);
  }
  Wake();
  std::unique_lock<std::mutex> lock(q.lock);
  q.cv.wait(lock, [&] { return call->done || g_uiGone.load(); });
  if (!call->done) {
    lock.unlock();
    f();
  }
}

void OnUiAsync(std::function<void()> f) {
  if (IsUiThread()) {
    f();
    return;
  }
  auto call = std::make_shared<PendingCall>();
  call->fn = std::move(f);
  call->async = true;
  Queue& q = Q();
  {
    std::lock_guard<std::mutex> g(q.lock);
    q.calls.push_back(call);
  }
  Wake();
}

namespace {

// Runs the calls of other threads; true when there were any.
bool RunCalls() {
  Queue& q = Q();
  std::deque<std::shared_ptr<PendingCall>> calls;
  {
    std::lock_guard<std::mutex> g(q.lock);
    calls.swap(q.calls);
  }
  if (calls.empty()) return false;
  for (auto& c : calls) {
    c->fn();
    std::lock_guard<std::mutex> g(q.lock);
    c->done = true;
  }
  std::lock_guard<std::mutex> g(q.lock);
  q.cv.notify_all();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Timers
// ---------------------------------------------------------------------------

namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT period;
  DWORD due;
  TIMERPROC proc;
};

std::vector<Timer>& Timers() {
  static auto* t = new std::vector<Timer>;
  return *t;
}
UINT_PTR g_nextTimerId = 0x7F00;

// Timers due within this long after the first wait for the last of them,
// so that one wake serves them all; afterwards they stay in step. Late by
// at most this, never early: as on a system whose timers fire on a clock
// tick of about 15 ms.
constexpr int kTimerSlackMs = 15;

// Milliseconds to sleep until timers are due (0: one is due), -1 for none.
int NextTimerWait() {
  if (Timers().empty()) return -1;
  const DWORD now = GetTickCount();
  int first = INT32_MAX;
  for (const Timer& t : Timers()) first = std::min(first, std::max(0, TickDiff(t.due, now)));
  int wake = first;
  for (const Timer& t : Timers()) {
    const int in = std::max(0, TickDiff(t.due, now));
    if (in <= first + kTimerSlackMs) wake = std::max(wake, in);
  }
  return wake;
}

// How long the UI thread may sleep: until the next timer is due, without
// limit when there is none. A fake clock moves without waking anyone: under
// one, the thread looks again every 50 ms.
int SleepLimit() {
  const int wait = NextTimerWait();
  if (!platform::FakeClockRunning()) return wait;
  return wait < 0 ? 50 : std::min(wait, 50);
}

}  // namespace

std::vector<UINT> TimerPeriods() {
  std::vector<UINT> periods;
  for (const Timer& t : Timers()) periods.push_back(t.period);
  return periods;
}

void KillTimersOf(Window* w) {
  auto& t = Timers();
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == w->handle; }), t.end());
}

// ---------------------------------------------------------------------------
// [SECTION] Mailboxes of findable windows
// ---------------------------------------------------------------------------

void OpenMailbox(Window* w) {
  if (!w->mailbox) w->mailbox = std::make_unique<platform::CopyDataMailbox>();
  const HWND h = w->handle;
  w->mailbox->Open(w->text, [h](const platform::CopyDataMessage& m) {
    Window* target = Find(h);
    if (target == nullptr) return;
    COPYDATASTRUCT cds{m.code, static_cast<DWORD>(m.data.size()),
                       m.data.empty() ? nullptr : const_cast<char*>(m.data.data())};
    const HWND sender = m.senderTitle.empty() ? nullptr : RemoteHandle(m.senderTitle);
    Send(target, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&cds));
  });
}

namespace {

std::vector<pollfd> MailboxFds(std::vector<HWND>* owners) {
  std::vector<pollfd> fds;
  for (Window* t : Desktop()->children) {
    if (t->mailbox && t->mailbox->IsOpen()) {
      fds.push_back(pollfd{t->mailbox->Descriptor(), POLLIN, 0});
      if (owners != nullptr) owners->push_back(t->handle);
    }
  }
  return fds;
}

void PollMailboxes() {
  // While posted messages wait, other processes' mail is looked at once a
  // millisecond rather than before every message.
  static std::chrono::steady_clock::time_point last;
  const auto now = std::chrono::steady_clock::now();
  {
    Queue& q = Q();
    std::lock_guard<std::mutex> g(q.lock);
    if (!q.posted.empty() && now - last < std::chrono::milliseconds(1)) return;
  }
  last = now;
  std::vector<HWND> owners;
  std::vector<pollfd> fds = MailboxFds(&owners);
  if (fds.empty()) return;
  if (poll(fds.data(), fds.size(), 0) <= 0) return;
  for (size_t i = 0; i < fds.size(); ++i) {
    if ((fds[i].revents & POLLIN) == 0) continue;
    Window* w = Find(owners[i]);
    if (w != nullptr && w->mailbox) w->mailbox->Dispatch();
  }
}

// One read takes every wake-up written since the last (not a semaphore).
void DrainWake() {
  uint64_t v;
  ssize_t r = read(Q().wakeFd, &v, sizeof v);
  (void)r;
}

// A display whose input cannot join the sleep is looked at in naps this
// long, and the mail between them.
constexpr int kDisplayNapMs = 10;

// Sleeps until there may be work, or `ms` pass (-1: no limit). What ends
// the sleep: a wake from another thread, mail in a mailbox, input for the
// display. Whatever the display has already taken in is handled first:
// it would not end the sleep.
void WaitForWork(int ms) {
  Backend* b = CurrentBackend();
  int display = -1;
  if (b != nullptr) {
    if (DesktopDirty()) b->Present();
    if (b->Pump()) return;
    display = b->Descriptor();
    if (display < 0) {
      b->Wait(ms < 0 ? kDisplayNapMs : std::min(ms, kDisplayNapMs));
      DrainWake();
      return;
    }
  }
  std::vector<pollfd> fds = MailboxFds(nullptr);
  const size_t wake = fds.size();
  fds.push_back(pollfd{Q().wakeFd, POLLIN, 0});
  if (display >= 0) fds.push_back(pollfd{display, POLLIN, 0});
  if (poll(fds.data(), fds.size(), ms) <= 0) return;
  if ((fds[wake].revents & POLLIN) != 0) DrainWake();
  if (display >= 0 && fds.back().revents != 0) b->Pump();
}

bool HasWork() {
  Queue& q = Q();
  std::lock_guard<std::mutex> g(q.lock);
  const bool input = std::any_of(q.input.begin(), q.input.end(),
                                 [](const PendingInput& p) { return p.state != PendingInput::State::Routing; });
  return !q.calls.empty() || !q.posted.empty() || input || q.quit;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The queue
// ---------------------------------------------------------------------------

void QueueInput(const RawInput& in) {
  Queue& q = Q();
  {
    std::lock_guard<std::mutex> g(q.lock);
    q.input.push_back(PendingInput{in});
  }
  Wake();
}

void QueueInputNow(const RawInput& in) {
  Queue& q = Q();
  {
    std::lock_guard<std::mutex> g(q.lock);
    const auto next = std::find_if(q.input.begin(), q.input.end(), [](const PendingInput& p) {
      return p.state == PendingInput::State::Raw && IsPointerInput(p.raw);
    });
    q.input.insert(next, PendingInput{in});
  }
  Wake();
}

bool PointerInputQueued() {
  Queue& q = Q();
  std::lock_guard<std::mutex> g(q.lock);
  return std::any_of(q.input.begin(), q.input.end(), [](const PendingInput& p) {
    return p.state == PendingInput::State::Raw && IsPointerInput(p.raw);
  });
}

void RemoveMessagesOf(HWND h) {
  Queue& q = Q();
  std::lock_guard<std::mutex> g(q.lock);
  q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [&](const MSG& m) { return m.hwnd == h; }),
                 q.posted.end());
  q.input.remove_if([&](const PendingInput& p) { return p.state == PendingInput::State::Ready && p.msg.hwnd == h; });
}

bool InFilter(UINT m, UINT first, UINT last) { return (first == 0 && last == 0) || (m >= first && m <= last); }

namespace {

std::vector<const MSG*>& Current() {
  static auto* v = new std::vector<const MSG*>;
  return *v;
}
int g_beginPaints = 0;

bool Matches(const MSG& m, HWND h, UINT first, UINT last) {
  if (h != nullptr && m.hwnd != h && !IsChild(h, m.hwnd)) return false;
  return InFilter(m.message, first, last);
}

enum class Taken { Nothing, Message, LookAgain };

// The input that a call for first..last takes next. A call reaches past
// input of the other kind that it does not take, never past its own: a
// press is routed (capture, double clicks, the pointer's place) before its
// release is, and a click before the keys after it. Turns at most one
// input into its message, then lets the caller look at its posted
// messages again: routing may post (a mouse leave).
Taken TakeInput(MSG* out, UINT first, UINT last, bool remove) {
  using State = PendingInput::State;
  Queue& q = Q();
  std::unique_lock<std::mutex> lock(q.lock);
  bool stopped[2] = {false, false};  // pointer, keyboard
  auto it = q.input.begin();
  for (; it != q.input.end(); ++it) {
    // Input being routed further up this thread's stack is as good as
    // taken: a loop run by a handler of the routing goes on after it.
    if (it->state == State::Routing) continue;
    bool& stop = stopped[IsPointerInput(it->raw) ? 0 : 1];
    if (stop) continue;
    const bool fits =
        it->state == State::Ready ? InFilter(it->msg.message, first, last) : InputMayBecome(it->raw, first, last);
    if (fits) break;
    stop = true;
  }
  if (it == q.input.end()) return Taken::Nothing;
  if (it->state == State::Raw) {
    it->state = State::Routing;
    const RawInput raw = it->raw;
    lock.unlock();
    MSG m{};
    const bool made = TranslateInput(raw, &m);
    lock.lock();
    if (!made) {
      q.input.erase(it);
      return Taken::LookAgain;
    }
    it->state = State::Ready;
    it->msg = m;
    if (!InFilter(m.message, first, last)) return Taken::LookAgain;
  }
  *out = it->msg;
  if (remove) q.input.erase(it);
  return Taken::Message;
}

// The next message for GetMessage / PeekMessage.
bool NextMessage(MSG* out, HWND h, UINT first, UINT last, bool remove) {
  Queue& q = Q();
  for (int round = 0; round < 64; ++round) {
    if (RunCalls()) {
      // Something changed under the caller's loop: let it look again.
      *out = MSG{nullptr, WM_NULL, 0, 0, GetTickCount(), Input().cursor};
      return true;
    }
    PollMailboxes();
    {
      std::lock_guard<std::mutex> g(q.lock);
      for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, h, first, last)) continue;
        *out = *it;
        if (remove) q.posted.erase(it);
        return true;
      }
    }
    if (h == nullptr) {
      RepointAfterLayout();
      const Taken t = TakeInput(out, first, last, remove);
      if (t == Taken::Message) return true;
      if (t == Taken::LookAgain) continue;
    }
    {
      std::lock_guard<std::mutex> g(q.lock);
      if (q.quit && InFilter(WM_QUIT, first, last)) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), Input().cursor};
        if (remove) q.quit = false;
        return true;
      }
    }
    if (InFilter(WM_PAINT, first, last)) {
      Window* v = NextToPaint();
      if (v != nullptr && (h == nullptr || v->handle == h || IsChild(h, v->handle))) {
        if (!v->HasUpdate()) {
          // Only the frame: painted on the spot.
          v->ncDirty = false;
          EnterPaint();
          Send(v, WM_NCPAINT, 1, 0);
          LeavePaint();
          continue;
        }
        *out = MSG{v->handle, WM_PAINT, 0, 0, GetTickCount(), Input().cursor};
        return true;
      }
    }
    if (InFilter(WM_TIMER, first, last) && !Timers().empty()) {
      const DWORD now = GetTickCount();
      Timer* best = nullptr;
      for (Timer& t : Timers()) {
        if (TickDiff(now, t.due) < 0) continue;
        if (h != nullptr && t.hwnd != h && !IsChild(h, t.hwnd)) continue;
        if (best == nullptr || TickDiff(best->due, t.due) > 0) best = &t;
      }
      if (best != nullptr) {
        *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, Input().cursor};
        if (remove) best->due = now + best->period;
        return true;
      }
    }
    return false;
  }
  return false;
}

}  // namespace

const MSG* CurrentMessage() { return Current().empty() ? nullptr : Current().back(); }

void NotePaintBegun() { ++g_beginPaints; }

void DispatchPaint(Window* w) {
  const HWND h = w->handle;
  const int before = g_beginPaints;
  MSG m{h, WM_PAINT, 0, 0, GetTickCount(), Input().cursor};
  Current().push_back(&m);
  EnterPaint();
  Send(w, WM_PAINT);
  LeavePaint();
  Current().pop_back();
  // A handler that never began painting would be asked for ever.
  if (g_beginPaints == before && (w = Find(h)) != nullptr) {
    pixman_region32_clear(&w->update);
    w->ncDirty = false;
    w->erase = false;
  }
}

void WaitForWorkMs(int ms) {
  if (HasWork()) return;
  WaitForWork(ms);
}

void TrackPointer(HWND owner, const std::function<bool(const MSG&)>& onMouse, const std::function<void()>& onTick,
                  int tickMs) {
  SetCapture(owner);
  DWORD next = GetTickCount() + static_cast<DWORD>(tickMs);
  for (;;) {
    if (GetCapture() != owner) break;
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      if (m.hwnd == nullptr && m.message == WM_NULL) continue;
      const bool mouse = (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                         (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCRBUTTONDBLCLK);
      const bool key = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
      if (mouse || key) {
        if (!onMouse(m)) break;
        continue;
      }
      TranslateMessage(&m);
      DispatchMessage(&m);
      continue;
    }
    if (tickMs > 0 && TickDiff(GetTickCount(), next) >= 0) {
      onTick();
      next = GetTickCount() + static_cast<DWORD>(tickMs);
      continue;
    }
    int wait = SleepLimit();
    if (tickMs > 0) {
      const int tick = std::max(1, TickDiff(next, GetTickCount()));
      wait = wait < 0 ? tick : std::min(wait, tick);
    }
    WaitForWorkMs(wait);
  }
  if (GetCapture() == owner) ReleaseCapture();
}

namespace {

struct LoopHooks {
  bool (*preTranslate)(MSG*) = nullptr;
  void (*idle)() = nullptr;
};
LoopHooks& Hooks() {
  static LoopHooks hooks;
  return hooks;
}

}  // namespace

void SetLoopHooks(bool (*preTranslate)(MSG*), void (*idle)()) {
  Hooks().preTranslate = preTranslate;
  Hooks().idle = idle;
}

bool PreTranslate(MSG* msg) {
  if (Hooks().preTranslate != nullptr && Hooks().preTranslate(msg)) return true;
  return PreTranslateForeignDialogs(msg);
}

void FreeTemporaries() {
  CGdiObject::DeleteTempMap();
  if (Hooks().idle != nullptr) Hooks().idle();
}

bool RunLoop(const std::function<bool()>& done, const std::function<bool(MSG*)>& preTranslate) {
  ClaimUiThread();
  while (!done()) {
    MSG m;
    const BOOL r = GetMessage(&m, nullptr, 0, 0);
    if (r == 0) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return false;
    }
    if (r < 0) return false;
    if (m.hwnd == nullptr && m.message == WM_NULL) continue;
    if (!preTranslate || !preTranslate(&m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  return true;
}

int PumpMessages() {
  ClaimUiThread();
  int count = 0;
  MSG m;
  for (int guard = 0; guard < 200000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.hwnd == nullptr && m.message == WM_NULL) continue;
    if (!PreTranslate(&m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    ++count;
  }
  CGdiObject::DeleteTempMap();
  return count;
}

}  // namespace platform::ui

using namespace platform::ui;

LRESULT SendMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Find(h) == nullptr) {
    const std::string title = RemoteTitle(h);
    if (title.empty() || message != WM_COPYDATA || lParam == 0) return 0;
    // Another process's window: the data go to its mailbox.
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    std::string sender;
    if (wParam != 0) {
      sender = OnUi([&] {
        Window* s = Find(reinterpret_cast<HWND>(wParam));
        return s != nullptr && s->IsTopLevel() && s->mailbox && s->mailbox->IsOpen() ? s->mailbox->Title()
                                                                                    : std::string();
      });
    }
    return platform::SendCopyData(title, sender, *cds);
  }
  UI_CALL(SendMessage(h, message, wParam, lParam));
  return Call(Find(h), message, wParam, lParam);
}

BOOL PostMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (h != nullptr && Find(h) == nullptr) return FALSE;
  Queue& q = Q();
  {
    std::lock_guard<std::mutex> g(q.lock);
    q.posted.push_back(MSG{h, message, wParam, lParam, GetTickCount(), POINT{0, 0}});
  }
  Wake();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  Queue& q = Q();
  {
    std::lock_guard<std::mutex> g(q.lock);
    q.quit = true;
    q.quitCode = exitCode;
  }
  Wake();
}

BOOL GetMessage(LPMSG msg, HWND h, UINT first, UINT last) {
  if (msg == nullptr) return -1;
  ClaimUiThread();
  if (!IsUiThread()) return -1;
  for (;;) {
    if (NextMessage(msg, h, first, last, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    CollectGraveyard();
    FreeTemporaries();
    if (HasWork()) continue;
    WaitForWork(SleepLimit());
  }
}

BOOL PeekMessage(LPMSG msg, HWND h, UINT first, UINT last, UINT remove) {
  if (msg == nullptr) return FALSE;
  ClaimUiThread();
  if (!IsUiThread()) return FALSE;
  return NextMessage(msg, h, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  ClaimUiThread();
  if (HasWork()) return TRUE;
  WaitForWork(SleepLimit());
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  BYTE ch = 0;
  switch (msg->wParam) {
    case VK_RETURN: ch = '\r'; break;
    case VK_BACK: ch = '\b'; break;
    case VK_TAB: ch = '\t'; break;
    case VK_ESCAPE: ch = 0x1B; break;
    default: return FALSE;
  }
  // Posted behind what is there, so that keys translated before their
  // characters are handled give them in order.
  Queue& q = Q();
  std::lock_guard<std::mutex> g(q.lock);
  q.posted.push_back(MSG{msg->hwnd, WM_CHAR, ch, msg->lParam, msg->time, msg->pt});
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  UI_CALL(DispatchMessage(msg));
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    for (const auto& t : Timers()) {
      if (t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc) {
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
      }
    }
    return 0;
  }
  Window* w = Find(msg->hwnd);
  if (w == nullptr) return 0;
  if (msg->message == WM_PAINT) {
    DispatchPaint(w);
    CollectGraveyard();
    return 0;
  }
  Current().push_back(msg);
  const LRESULT r = Call(w, msg->message, msg->wParam, msg->lParam);
  Current().pop_back();
  CollectGraveyard();
  return r;
}

DWORD GetMessageTime() {
  const MSG* m = CurrentMessage();
  return m != nullptr ? m->time : GetTickCount();
}

DWORD GetMessagePos() {
  const MSG* m = CurrentMessage();
  const POINT p = m != nullptr ? m->pt : Input().cursor;
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (proc == nullptr) return 0;
  return proc(h, message, wParam, lParam);
}

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
  UI_CALL(SetTimer(h, id, milliseconds, proc));
  ClaimUiThread();
  if (h != nullptr && Find(h) == nullptr) return 0;
  const UINT period = std::clamp<UINT>(milliseconds, 10u, 0x7FFFFFFFu);
  if (h == nullptr) {
    // A timer of the thread gets an id of its own unless it replaces one.
    bool known = false;
    for (const Timer& t : Timers()) known = known || (t.hwnd == nullptr && t.id == id);
    if (!known) id = g_nextTimerId++;
  }
  auto& timers = Timers();
  for (Timer& t : timers) {
    if (t.hwnd == h && t.id == id) {
      t.period = period;
      t.due = GetTickCount() + period;
      t.proc = proc;
      return h != nullptr ? (id != 0 ? id : 1) : id;
    }
  }
  timers.push_back(Timer{h, id, period, GetTickCount() + period, proc});
  return h != nullptr ? (id != 0 ? id : 1) : id;
}

BOOL KillTimer(HWND h, UINT_PTR id) {
  UI_CALL(KillTimer(h, id));
  auto& t = Timers();
  const size_t before = t.size();
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == h && x.id == id; }), t.end());
  if (t.size() == before) return FALSE;
  // A WM_TIMER already queued for it goes too.
  Queue& q = Q();
  std::lock_guard<std::mutex> g(q.lock);
  q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(),
                                [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == h && m.wParam == id; }),
                 q.posted.end());
  return TRUE;
}
