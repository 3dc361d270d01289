// A bound on a test that names a pipe where a picture file is wanted:
// should the code under test open the pipe and wait for a writer, the
// watchdog plays the writer once kHangMs has passed (and again while the
// test goes on), so that the test ends and says so rather than hanging.
// Header-only.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/HangBound.h"

namespace orvtest {

class PipeWatchdog {
 public:
  explicit PipeWatchdog(std::string osPath) : path_(std::move(osPath)), thread_([this] { Watch(); }) {}
  ~PipeWatchdog() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  PipeWatchdog(const PipeWatchdog&) = delete;
  PipeWatchdog& operator=(const PipeWatchdog&) = delete;

  // Whether the bound ran out: something waited on the pipe.
  bool Fired() const { return fired_; }

 private:
  void Watch() {
    std::unique_lock<std::mutex> hold(lock_);
    auto bound = std::chrono::milliseconds(kHangMs);
    while (!wake_.wait_for(hold, bound, [this] { return stop_; })) {
      fired_ = true;
      // Opened for reading and writing, a pipe never waits; as its writer
      // it lets a reader waiting to open it go on, and a read end there.
      const int fd = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) close(fd);
      bound = std::chrono::milliseconds(10);
    }
  }

  const std::string path_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

}  // namespace orvtest
