// What the file and archive tests share: the system form of a file in a
// temporary folder and the bytes a memory file holds.
#pragma once

#include <string>

#include "base/OrvMemoryFile.h"
#include "platform/core/Path.h"
#include "tests/support/TestSupport.h"

namespace basetest {

// The system form of a file in the temporary folder.
inline std::string Sys(const orvtest::TempDir& dir, const std::string& name) {
  return platform::ToSystemPath(dir / name);
}

inline std::string Contents(const COrvMemoryFile& f) {
  return std::string(reinterpret_cast<const char*>(f.GetData()), f.GetDataSize());
}

}  // namespace basetest
