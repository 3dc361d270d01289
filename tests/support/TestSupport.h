// Helpers shared by the tests: temporary folders and file contents.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Time.h"

namespace orvtest {

// A fresh, empty folder below the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Operating-system path of the folder, without a trailing '/'.
  const std::string& path() const { return path_; }
  // Operating-system path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& osPath, const std::string& bytes);
std::string ReadFile(const std::string& osPath);

// How often `needle` stands in `text`, one after another.
int Occurrences(const std::string& text, const std::string& needle);

// Bytes from a list of values 0..255.
std::string Bytes(std::initializer_list<int> values);

// A local time for a fake clock (weekday and milliseconds zero).
SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second);

// Runs `done` once all of the program's tests have run, before its statics
// go (last registered first): for what a suite started once for the whole
// process, such as a thread that waits on the platform's statics.
void AtTestsEnd(std::function<void()> done);

}  // namespace orvtest
