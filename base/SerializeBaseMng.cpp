/*
 * Implements the record-batch manager. S_Create rewinds the memory buffer, or allocates one, and
 * puts a storing archive over it. L_Create rebuilds the buffer over a payload and puts a loading
 * archive over it. Every read of an id or a record passes CanLoad and then EndRead, which counts
 * records and sets m_bFailed on the first failed or short read. After that, later reads answer 0
 * until S_Create, L_Create or L_Destory resets the state.
 */
#include "base/SerializeBaseMng.h"

#include "base/ErrorLogSystem.h"

CSerializeBaseMng::CSerializeBaseMng() : m_pArchive(nullptr), m_dwNumber(0), m_dwRead(0), m_bFailed(false) {}

CSerializeBaseMng::~CSerializeBaseMng() { L_Destory(); }

int CSerializeBaseMng::S_Create() {
  m_dwNumber = 0;
  m_dwRead = 0;
  m_bFailed = false;
  // The old archive is deleted before a new one is made over the same buffer. Seeking to 0 keeps
  // the allocation, and GetDataSize (the position) then counts only the bytes of the new body.
  delete m_pArchive;
  m_pArchive = nullptr;
  if (m_MemFile.IsCreated()) {
    m_MemFile.Seek(0, COrvVFile::begin);
  } else {
    m_MemFile.Create(kBufferSize, kBufferSize);
  }
  m_pArchive = new COrvArchive(&m_MemFile, COrvArchive::store, static_cast<int>(kBufferSize));
  return 1;
}

int CSerializeBaseMng::S_WriteData(SSerializeBase* record) { return WriteRecord(record); }

int CSerializeBaseMng::L_ReadData(SSerializeBase* record) { return ReadRecord(record); }

BOOL CSerializeBaseMng::S_IsCreate() const { return CanStore() ? TRUE : FALSE; }

BOOL CSerializeBaseMng::L_IsCreate() const {
  return (m_pArchive != nullptr && m_pArchive->IsLoading() && m_MemFile.IsCreated()) ? TRUE : FALSE;
}

DWORD CSerializeBaseMng::GetDataSize() const { return static_cast<DWORD>(m_MemFile.GetPosition()); }

int CSerializeBaseMng::L_Create(const void* data, ULONG size, ULONG count) {
  if (data == nullptr) return 0;
  delete m_pArchive;
  m_pArchive = nullptr;
  // Any earlier buffer is dropped first, so one manager can be reopened for a new batch.
  m_MemFile.Destory();
  if (FAILED(m_MemFile.Create(data, size, kBufferSize))) return 0;
  m_pArchive = new COrvArchive(&m_MemFile, COrvArchive::load, static_cast<int>(kBufferSize));
  // Every record takes at least one byte.
  m_dwNumber = count < size ? count : size;
  m_dwRead = 0;
  m_bFailed = false;
  return 1;
}

int CSerializeBaseMng::L_Destory() {
  delete m_pArchive;
  m_pArchive = nullptr;
  m_MemFile.Destory();
  m_dwNumber = 0;
  m_dwRead = 0;
  m_bFailed = false;
  return 1;
}

bool CSerializeBaseMng::CanStore() const {
  return m_pArchive != nullptr && m_pArchive->IsStoring() && m_MemFile.IsCreated();
}

bool CSerializeBaseMng::CanLoad() const {
  return !m_bFailed && m_pArchive != nullptr && m_pArchive->IsLoading() && m_MemFile.IsCreated();
}

int CSerializeBaseMng::EndRead(int result, bool record) {
  // A nonzero result still fails when the archive reports IsShort. Only record reads (record true)
  // advance m_dwRead, so the logged index names the record being read.
  if (result != 0 && !m_pArchive->IsShort()) {
    if (record) ++m_dwRead;
    return result;
  }
  // Only the first failure of a batch is logged.
  if (!m_bFailed) {
    OutputError(kLogError, ".\\OrvNetMsgStruct", __LINE__,
                "批量数据读取失败：第%u条记录（共%u条）无法读出，数据长度%u", m_dwRead + 1, m_dwNumber,
                m_MemFile.GetDataSize());
  }
  m_bFailed = true;
  return 0;
}

WORD CSToCRoomTreeDataMng::L_ReadID() {
  if (!CanLoad()) return 0xFFFF;
  const WORD id = m_pArchive->Load<WORD>();
  // The id read is judged only on whether input ran out, and it does not count as a record.
  return EndRead(1, false) ? id : 0xFFFF;
}

int CSToCRoomTreeDataMng::S_WriteID(WORD id) {
  if (!CanStore()) return 0;
  *m_pArchive << id;
  return 1;
}

int CSToCTableStateDataMng::L_ReadID(WORD& id) {
  if (!CanLoad()) return 0;
  const WORD value = m_pArchive->Load<WORD>();
  if (!EndRead(1, false)) return 0;
  id = value;
  return 1;
}

int CSToCTableStateDataMng::S_WriteID(WORD id) {
  if (!CanStore()) return 0;
  *m_pArchive << id;
  return 1;
}

int CSToCUserStateDataMng::L_ReadIDType(DWORD& id, BYTE& type) {
  if (!CanLoad()) return 0;
  // The type is read before the id, matching the order in S_WriteIDType. The outputs are assigned
  // only on success, so the caller's variables are untouched on failure.
  const BYTE t = m_pArchive->Load<BYTE>();
  const DWORD value = m_pArchive->Load<DWORD>();
  if (!EndRead(1, false)) return 0;
  type = t;
  id = value;
  return 1;
}

int CSToCUserStateDataMng::S_WriteIDType(DWORD id, BYTE type) {
  if (!CanStore()) return 0;
  *m_pArchive << type << id;
  return 1;
}

int MakeSerializeDataToStruct(SSerializeBase* record, const void* data, WORD size) {
  if (record == nullptr || data == nullptr || size == 0) return 0;
  CSerializeBaseMng mng;
  // The count of 1 is cut to at most the payload size. The local manager releases its buffer when
  // it goes out of scope.
  mng.L_Create(data, size, 1);
  return mng.L_ReadData(record);
}
