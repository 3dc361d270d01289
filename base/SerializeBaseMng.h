// Record batches: a run of self-serialising records packed into one message
// body, and read back from one.
//
// Body: N times [the id in front of the record, where its type has one]
// followed by the record's archive form; N travels in a message parameter.
//
//   Writing:  S_Create(); per record S_WriteID(id); S_WriteData(&rec);
//             payload = GetData(), GetDataSize()
//   Reading:  L_Create(payload, size, count); GetNumber() times
//             L_ReadID(id) and L_ReadData(&rec), stopping at the first 0
//
// A body comes from a server: a record that fails to read (an unknown kind
// or change type, input that ran out) fails the batch, and every later read
// of it answers 0, so a misaligned read never yields a record.
#pragma once

#include "base/OrvArchive.h"
#include "base/OrvMemoryFile.h"
#include "base/OrvNetMsgStruct.h"

// Base of the self-serialising game records.
class SSerializeBase {
 public:
  SSerializeBase() = default;
  // Nothing of the base is copied.
  SSerializeBase(const SSerializeBase&) {}
  SSerializeBase& operator=(const SSerializeBase&) { return *this; }
  virtual ~SSerializeBase() = default;

  // Writes or reads the record by the archive's direction: 1, or 0 for a
  // variant it does not know.
  virtual int Serialize(COrvArchive& ar) = 0;
};

class CSerializeBaseMng {
 public:
  static constexpr DWORD kBufferSize = 4096;

  CSerializeBaseMng();
  virtual ~CSerializeBaseMng();
  // Two managers must never share one archive or buffer.
  CSerializeBaseMng(const CSerializeBaseMng&) = delete;
  CSerializeBaseMng& operator=(const CSerializeBaseMng&) = delete;

  // Starts a new body (the buffer is reused). Always 1.
  int S_Create();
  // The record's result; 0 without a storing archive or record.
  virtual int S_WriteData(SSerializeBase* record);
  // The record's result, and 0 once the batch has failed.
  virtual int L_ReadData(SSerializeBase* record);

  BOOL S_IsCreate() const;
  BOOL L_IsCreate() const;
  const BYTE* GetData() const { return m_MemFile.GetData(); }
  // Bytes written since S_Create.
  DWORD GetDataSize() const;

  // Copies the payload and opens it for reading `count` records (a count
  // beyond what the payload can hold is cut to its size). 0 for NULL data.
  int L_Create(const void* data, ULONG size, ULONG count);
  int L_Destory();
  int S_Destory() { return L_Destory(); }

  void SetNumber(DWORD count) { m_dwNumber = count; }
  DWORD GetNumber() const { return m_dwNumber; }
  // A record of the body failed to read; nothing more is read from it.
  bool IsFailed() const { return m_bFailed; }

 protected:
  bool CanStore() const;
  bool CanLoad() const;
  // Settles a read of a record or of the id before it: a record that
  // failed, or input that ran out, fails the batch.
  int EndRead(int result, bool record = true);

  template <typename R>
  int WriteRecord(R* record) {
    if (record == nullptr || !CanStore()) return 0;
    const int result = record->Serialize(*m_pArchive);
    m_pArchive->Flush();
    return result;
  }

  template <typename R>
  int ReadRecord(R* record) {
    if (record == nullptr || !CanLoad()) return 0;
    return EndRead(record->Serialize(*m_pArchive));
  }

  COrvMemoryFile m_MemFile;
  COrvArchive* m_pArchive;
  DWORD m_dwNumber;
  DWORD m_dwRead;  // records read so far
  bool m_bFailed;
};

// Room tree (1101): a u16 node id before each record.
class CSToCRoomTreeDataMng : public CSerializeBaseMng {
 public:
  using CSerializeBaseMng::L_ReadData;
  using CSerializeBaseMng::S_WriteData;
  int L_ReadData(SSToCRoomTreeData* record) { return ReadRecord(record); }
  int S_WriteData(SSToCRoomTreeData* record) { return WriteRecord(record); }
  // 0xFFFF without a loading archive or once the batch has failed.
  WORD L_ReadID();
  int S_WriteID(WORD id);
};

// Table states (1204): a u16 table id before each record.
class CSToCTableStateDataMng : public CSerializeBaseMng {
 public:
  using CSerializeBaseMng::L_ReadData;
  using CSerializeBaseMng::S_WriteData;
  int L_ReadData(SSToCTableStateData* record) { return ReadRecord(record); }
  int S_WriteData(SSToCTableStateData* record) { return WriteRecord(record); }
  int L_ReadID(WORD& id);
  int S_WriteID(WORD id);
};

// User states (1201): a u8 change type and a u32 user id before each record.
class CSToCUserStateDataMng : public CSerializeBaseMng {
 public:
  using CSerializeBaseMng::L_ReadData;
  using CSerializeBaseMng::S_WriteData;
  int L_ReadData(SSToCUserStateData* record) { return ReadRecord(record); }
  int S_WriteData(SSToCUserStateData* record) { return WriteRecord(record); }
  int L_ReadIDType(DWORD& id, BYTE& type);
  int S_WriteIDType(DWORD id, BYTE type);
};

// Props (1012): records only.
class CSBaseItemMng : public CSerializeBaseMng {
 public:
  using CSerializeBaseMng::L_ReadData;
  using CSerializeBaseMng::S_WriteData;
  int L_ReadData(SBaseItem* record) { return ReadRecord(record); }
  int S_WriteData(SBaseItem* record) { return WriteRecord(record); }
};

// Level titles (1006): records only.
class CLevelCodeDataMng : public CSerializeBaseMng {
 public:
  using CSerializeBaseMng::L_ReadData;
  using CSerializeBaseMng::S_WriteData;
  int L_ReadData(SLevelCodeData* record) { return ReadRecord(record); }
  int S_WriteData(SLevelCodeData* record) { return WriteRecord(record); }
};

// Reads one record from `size` bytes: the record's result, 0 for NULL
// arguments, a size of 0 or input that ran out.
int MakeSerializeDataToStruct(SSerializeBase* record, const void* data, WORD size);
