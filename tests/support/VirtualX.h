// X servers for the display tests: an Xvfb of the test's own, or the one
// the environment names, with SDL pointed at it.
#pragma once

#include <sys/types.h>

#include <deque>
#include <string>

#include "tests/support/ScopedEnv.h"

namespace orvtest {

// An Xvfb (1024 x 768, 24 bits) of the test's own on a display number the
// server picks itself, killed when the object goes.
class VirtualX {
 public:
  VirtualX() = default;
  ~VirtualX() { Stop(); }
  VirtualX(const VirtualX&) = delete;
  VirtualX& operator=(const VirtualX&) = delete;

  // False, with the reason, when no server starts within 10 s.
  bool Start(std::string* why);
  void Stop();

  std::string display;  // ":N" once started

 private:
  bool Failed(const std::string& what, std::string* why);
  pid_t pid_ = -1;
};

// Points SDL at `display`, X11 with its software renderer, while `env`
// holds the settings: for this process, and the programs it starts.
void ShowSdlOn(const std::string& display, std::deque<ScopedEnv>* env);

// The display a test shows its windows on: $DISPLAY when it is set (CI
// exports its own virtual server), else an Xvfb of the test's own. While
// it lives, SDL uses X11 with its software renderer.
class TestDisplay {
 public:
  TestDisplay() = default;
  TestDisplay(const TestDisplay&) = delete;
  TestDisplay& operator=(const TestDisplay&) = delete;

  // False, with the reason, when there is no display and none starts.
  bool Open(std::string* why);

 private:
  VirtualX x_;
  std::deque<ScopedEnv> env_;  // never moved: each puts its variable back once
};

}  // namespace orvtest
