// Reads an untrusted tab-separated table and searches it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/ExcelTextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the lines to read.
  const int skip = static_cast<int8_t>(data[0]) % 8;
  // Both values can be negative, since the byte is read as signed: a byte of 0xFF gives -1, so
  // `skip` runs from -7 to 7 and `last` from -15 to 15.
  const int last = static_cast<int8_t>(data[1]) % 16;
  // Built once per process from its pid, so each fuzzing process writes its own file.
  static const std::string path = "/tmp/fuzz_table_" + std::to_string(getpid()) + ".txt";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  fwrite(data + 2, 1, size - 2, out);
  fclose(out);

  CExcelTextTable table(3, 2);
  table.ReadExcelTable(path.c_str(), skip, last);
  // The same table reads the file a second time, with both line choices at -1.
  table.ReadExcelTable(path.c_str(), -1, -1);
  unlink(path.c_str());

  const int rows = table.GetNumLines();
  char buf[300];
  // Rows and columns start at -1 and go one past the last row, so every getter also meets indexes
  // outside the table; rows stop at 64.
  for (int r = -1; r <= rows && r < 64; ++r) {
    for (int c = -1; c < 6; ++c) {
      table.Get(r, c, buf, sizeof(buf), "d");
      int i;
      table.Get(r, c, i, 0);
      float f;
      table.Get(r, c, f, 0.0f);
      DWORD dw;
      table.Get(r, c, dw, 0u);
      LONGLONG ll;
      table.Get(r, c, ll, 0);
      if (strlen(buf) > CExcelTextTable::kMaxCell) __builtin_trap();
    }
  }
  table.FindLn(0, 5);
  table.FindLn(1, "x");
  int found[4];
  table.GetDupLns(0, 0, found, 4);
  table.GetDupLns(0, "", found, 4);
  if (rows < 256) table.CheckDup(0);
  return 0;
}
