// Helpers shared by the tests: temporary folders, file contents and folders
// of links.
#pragma once

#include <functional>
#include <optional>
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
// The file's bytes; "" when it cannot be opened, or when it is a /proc
// entry whose process ended before or while it was read. Throws when a
// read fails otherwise.
std::string ReadFile(const std::string& osPath);
// The file's bytes, or nothing when it is not there: no such file, or a
// /proc entry whose process ended before or while it was read (any
// process may end between a listing of /proc and the reading of its
// entry). Throws when it cannot be read otherwise.
std::optional<std::string> ReadIfThere(const std::string& osPath);

// Links in the folder `to` to every entry of the folder `from` (OS paths)
// but those whose names begin as one of `leftOut` does: a copy of a
// program's folder or skin without some of its files.
void LinkEntriesLeavingOut(const std::string& from, const std::string& to, const std::vector<std::string>& leftOut);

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
