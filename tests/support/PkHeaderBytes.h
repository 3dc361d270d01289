// A packet header as the bytes on the wire and back, for the test servers
// that frame and parse the lobby protocol themselves.
#pragma once

#include <cstring>
#include <string>

#include "base/OrvPkHeader.h"

namespace orvtest {

inline std::string HeaderBytes(const ORV_PK_HEADER& header) {
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// The header at `offset`; the caller has checked that it is all there.
inline ORV_PK_HEADER HeaderAt(const std::string& bytes, size_t offset) {
  ORV_PK_HEADER header;
  std::memcpy(&header, bytes.data() + offset, sizeof header);
  return header;
}

}  // namespace orvtest
