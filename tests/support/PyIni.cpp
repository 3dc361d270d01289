/*
 * Runs Python's configparser as a child process so tests can check INI files against a second
 * reader and writer. Each call writes a script into a fresh temporary folder, runs it with the
 * system python3, and gathers what it prints. Reading turns the printed tab-separated lines back
 * into entries. Writing passes the entries through a tab-separated listing file that the script
 * reads.
 */
#include "tests/support/PyIni.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace orvtest {

namespace {

// The configparser set-up shared by both directions: '=' only, ';'
// comments, no interpolation, names kept as written.
const char* kParserSetup =
    "import configparser, sys\n"
    "cp = configparser.RawConfigParser(delimiters=('=',), comment_prefixes=(';',),\n"
    "                                  interpolation=None, strict=True)\n"
    "cp.optionxform = str\n";

// Whatever the script printed is stored in `out` even when it fails. The result is only whether it
// exited with status 0. Its error output is thrown away.
bool Run(const std::string& script, const std::vector<std::string>& args, std::string* out) {
  TempDir dir;
  WriteFile(dir / "script.py", script);
  // The system's interpreter, as the other Python helpers of the tests
  // run it; isolated from the user's site and environment, which can
  // put seconds of start-up before every call.
  std::string cmd = "/usr/bin/python3 -I '" + (dir / "script.py") + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return false;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) text.append(buf, n);
  const int status = pclose(p);
  if (out != nullptr) *out = text;
  return status == 0;
}

// Empty parts are kept and a string without `sep` gives one part: "a\tb\n" split on '\n' gives
// "a\tb" and "", which is why readers skip empty lines.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

// True only when the interpreter ran, exited cleanly and printed exactly "ok\n".
bool HavePythonIni() {
  std::string out;
  return Run(std::string(kParserSetup) + "print('ok')\n", {}, &out) && out == "ok\n";
}

bool PythonReadIni(const std::string& osPath, std::vector<IniEntry>* entries) {
  const std::string script = std::string(kParserSetup) +
                             "cp.read(sys.argv[1], encoding='gbk')\n"
                             "out = sys.stdout.buffer\n"
                             "for s in cp.sections():\n"
                             "    for k, v in cp.items(s):\n"
                             "        out.write(('%s\\t%s\\t%s\\n' % (s, k, v)).encode('gbk'))\n";
  std::string text;
  if (!Run(script, {osPath}, &text)) return false;
  // Cleared only once the script has succeeded, so a failed run leaves the caller's entries as
  // they were.
  entries->clear();
  for (const std::string& line : Split(text, '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string> f = Split(line, '\t');
    // A value holding a tab splits into more than three fields and fails the whole read, leaving
    // the entries read so far.
    if (f.size() != 3) return false;
    entries->emplace_back(f[0], f[1], f[2]);
  }
  return true;
}

bool PythonWriteIni(const std::string& osPath, const std::vector<IniEntry>& entries) {
  // The folder lives until the return, so the listing is still there while the script reads it.
  TempDir dir;
  std::string listing;
  for (const IniEntry& e : entries) {
    listing += std::get<0>(e) + "\t" + std::get<1>(e) + "\t" + std::get<2>(e) + "\n";
  }
  WriteFile(dir / "entries.txt", listing);
  const std::string script = std::string(kParserSetup) +
                             "for line in open(sys.argv[1], encoding='gbk').read().splitlines():\n"
                             "    s, k, v = line.split('\\t')\n"
                             "    if not cp.has_section(s): cp.add_section(s)\n"
                             "    cp.set(s, k, v)\n"
                             "with open(sys.argv[2], 'w', encoding='gbk') as f: cp.write(f)\n";
  return Run(script, {dir / "entries.txt", osPath}, nullptr);
}

}  // namespace orvtest
