// An independent INI reader and writer for round-trip tests: Python's
// configparser, run as a child process. Texts are GBK on both sides.
#pragma once

#include <string>
#include <tuple>
#include <vector>

namespace orvtest {

// (section, key, value); none of them may hold a tab or a line break.
typedef std::tuple<std::string, std::string, std::string> IniEntry;

// Whether python3 with configparser can be run.
bool HavePythonIni();
// Every entry of the INI file at `osPath` in file order, as configparser
// reads it (names keep their case); false when the reader failed.
bool PythonReadIni(const std::string& osPath, std::vector<IniEntry>* entries);
// Writes `entries` to a new INI file with configparser.
bool PythonWriteIni(const std::string& osPath, const std::vector<IniEntry>& entries);

}  // namespace orvtest
