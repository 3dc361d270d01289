// Reads record batches from untrusted bytes: the first byte picks the
// record type, the second the record count, the rest is the payload.
#include <cstdint>
#include <cstring>

#include "base/SerializeBaseMng.h"

namespace {

// Traps unless the fixed text field has a terminating zero within its N bytes.
template <size_t N>
void CheckText(const char (&field)[N]) {
  if (memchr(field, 0, N) == nullptr) __builtin_trap();
}

// Builds a manager over the payload that expects count records, then reads up to GetNumber() of
// them, each after readId's id read, and stops at the first failed id or record.
template <typename Mng, typename Rec, typename ReadId>
void ReadBatch(const uint8_t* payload, size_t size, unsigned count, ReadId readId) {
  Mng mng;
  if (!mng.L_Create(payload, static_cast<ULONG>(size), count)) return;
  Rec rec;
  for (DWORD i = 0; i < mng.GetNumber(); ++i) {
    if (!readId(mng) || mng.L_ReadData(&rec) != 1) break;
  }
  // Once the manager reports failure, another record read must return 0.
  if (mng.IsFailed() && mng.L_ReadData(&rec) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t* payload = data + 2;
  const size_t n = size - 2;
  // The count is 0 to 255.
  const unsigned count = data[1];
  // data[0] % 5 picks the record type; for example, a first byte of 7 gives case 2, the user state
  // records.
  switch (data[0] % 5) {
    case 0:
      ReadBatch<CSToCRoomTreeDataMng, SSToCRoomTreeData>(payload, n, count, [](CSToCRoomTreeDataMng& m) {
        m.L_ReadID();
        return !m.IsFailed();
      });
      break;
    case 1:
      ReadBatch<CSToCTableStateDataMng, SSToCTableStateData>(payload, n, count, [](CSToCTableStateDataMng& m) {
        WORD id;
        return m.L_ReadID(id) == 1;
      });
      break;
    case 2:
      ReadBatch<CSToCUserStateDataMng, SSToCUserStateData>(payload, n, count, [](CSToCUserStateDataMng& m) {
        DWORD id;
        BYTE type;
        return m.L_ReadIDType(id, type) == 1;
      });
      break;
    case 3:
      // Item and level code records have no separate id to read, so readId always passes.
      ReadBatch<CSBaseItemMng, SBaseItem>(payload, n, count, [](CSBaseItemMng&) { return true; });
      break;
    case 4:
      ReadBatch<CLevelCodeDataMng, SLevelCodeData>(payload, n, count, [](CLevelCodeDataMng&) { return true; });
      break;
  }
  // Single records keep their fields inside the record.
  SSToCTableStateData table;
  CSToCTableStateDataMng tables;
  // The same payload read as a single table record must have at most 8 seats and a terminated
  // password.
  if (tables.L_Create(payload, static_cast<ULONG>(n), 1) && tables.L_ReadData(&table) == 1) {
    if (table.bySeatCount > 8) __builtin_trap();
    CheckText(table.szPsw);
  }
  SBaseItem item;
  CSBaseItemMng items;
  if (items.L_Create(payload, static_cast<ULONG>(n), 1) && items.L_ReadData(&item) == 1) CheckText(item.szName);
  return 0;
}
