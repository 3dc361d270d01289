// Sets (or, given no value, removes) an environment variable for the life
// of the object, then restores what was there.
#pragma once

#include <cstdlib>
#include <string>

namespace orvtest {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    Keep();
    setenv(name, value.c_str(), 1);
  }
  explicit ScopedEnv(const char* name) : name_(name) {
    Keep();
    unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Keep() {
    const char* old = getenv(name_.c_str());
    had_ = old != nullptr;
    if (had_) old_ = old;
  }

  std::string name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace orvtest
