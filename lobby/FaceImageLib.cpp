/*
 * Holds the configured face count and each kind's file prefix, builds face file names from them,
 * and wraps half-body requests onto faces that exist.
 */
#include "lobby/FaceImageLib.h"

#include "lobby/LobbyData.h"

CFaceImageLib* g_pFaceImageLib = nullptr;

CFaceImageLib::CFaceImageLib() : m_nFaceNum(0) {}

void CFaceImageLib::SetFaces(const CLobbyData& data) {
  // A zero or negative configured count is stored as 0, so GetHalfFaceIndex then answers -1.
  m_nFaceNum = data.m_nFaceNum > 0 ? data.m_nFaceNum : 0;
  m_strPrefix[FACE_NORMAL] = data.m_strFacePath;
  m_strPrefix[FACE_SMALL] = data.m_strSmallFacePath;
  m_strPrefix[FACE_HALF] = data.m_strHalfFacePath;
  m_strPrefix[FACE_WHOLE] = data.m_strWholeFacePath;
}

CString CFaceImageLib::GetFaceFile(ENUM_FACE_KIND kind, int n) const {
  CString file;
  file.Format("%s%d.bmp", m_strPrefix[kind].GetString(), n);
  return file;
}

int CFaceImageLib::GetHalfFaceIndex(int index) const {
  if (index < 0 || m_nFaceNum <= 0) return -1;
  // With 10 faces, index 23 gives face 3.
  return index % m_nFaceNum;
}
