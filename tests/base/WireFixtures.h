// The wire forms that tests/base/fixtures/wire_records.py builds with
// Python's struct, by fixture name.
#pragma once

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace orvtest {

inline const std::map<std::string, std::string>& WireFixtures() {
  static const std::map<std::string, std::string> fixtures = [] {
    std::map<std::string, std::string> out;
    const std::string command = "'" ORV_PYTHON3 "' '" ORV_SOURCE_DIR "/tests/base/fixtures/wire_records.py'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
    char name[128];
    static char hex[1 << 16];
    while (fscanf(pipe, "%127s %65535s", name, hex) == 2) {
      std::string bytes;
      for (size_t i = 0; hex[i] != '\0' && hex[i + 1] != '\0'; i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
      }
      out[name] = bytes;
    }
    if (pclose(pipe) != 0 || out.empty()) throw std::runtime_error("wire_records.py failed");
    return out;
  }();
  return fixtures;
}

inline const std::string& WireFixture(const std::string& name) {
  const auto& all = WireFixtures();
  const auto it = all.find(name);
  if (it == all.end()) throw std::runtime_error("no fixture " + name);
  return it->second;
}

// A record's bytes as they lie in memory, to compare with its wire form.
template <typename T>
std::string BytesOf(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof(T));
}

}  // namespace orvtest
