// A stand-in for xdg-open, first on PATH for the life of the object, that
// writes down each address it is asked to open followed by '|': tests see
// what a click opened without starting a browser.
#pragma once

#include <sys/stat.h>

#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace orvtest {

class XdgOpenStub {
 public:
  XdgOpenStub()
      : out_(bin_ / "opened"), path_("PATH", bin_.path() + ":/usr/bin:/bin"), stub_("ORV_STUB_OUT", out_) {
    WriteFile(bin_ / "xdg-open", "#!/bin/sh\nprintf '%s|' \"$@\" >> \"$ORV_STUB_OUT\"\n");
    chmod((bin_ / "xdg-open").c_str(), 0755);
  }
  XdgOpenStub(const XdgOpenStub&) = delete;
  XdgOpenStub& operator=(const XdgOpenStub&) = delete;

  // Every address opened so far, each followed by '|'.
  std::string Opened() const { return ReadFile(out_); }

 private:
  TempDir bin_;
  std::string out_;
  ScopedEnv path_;
  ScopedEnv stub_;
};

}  // namespace orvtest
