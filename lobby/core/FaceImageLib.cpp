#include "lobby/core/FaceImageLib.h"

#include <algorithm>

#include "lobby/core/LobbyData.h"
#include "lobby/skin/SkinBitmap.h"

CFaceImageLib* g_pFaceImageLib = nullptr;

CFaceImageLib::CFaceImageLib() : m_nFaceNum(0), m_nWidth{}, m_nHeight{} {}

void CFaceImageLib::SetFaces(const CLobbyData& data) {
  m_nFaceNum = std::clamp(data.m_nFaceNum, 0, kMaxFaces);
  m_strPrefix[FACE_NORMAL] = data.m_strFacePath;
  m_strPrefix[FACE_SMALL] = data.m_strSmallFacePath;
  m_strPrefix[FACE_HALF] = data.m_strHalfFacePath;
  m_strPrefix[FACE_WHOLE] = data.m_strWholeFacePath;
  const int widths[4] = {data.m_nFaceWidth, data.m_nSmallFaceWidth, data.m_nHalfFaceWidth, data.m_nWholeFaceWidth};
  const int heights[4] = {data.m_nFaceHeight, data.m_nSmallFaceHeight, data.m_nHalfFaceHeight,
                          data.m_nWholeFaceHeight};
  for (int kind = 0; kind < 4; ++kind) {
    m_nWidth[kind] = std::clamp(widths[kind], 0, kMaxFaceSide);
    m_nHeight[kind] = std::clamp(heights[kind], 0, kMaxFaceSide);
  }
}

CString CFaceImageLib::GetFaceFile(ENUM_FACE_KIND kind, int n) const {
  CString file;
  file.Format("%s%d.bmp", m_strPrefix[kind].GetString(), n);
  return file;
}

int CFaceImageLib::GetHalfFaceIndex(int index) const {
  if (index < 0 || m_nFaceNum <= 0) return -1;
  return index % m_nFaceNum;
}

HBITMAP CFaceImageLib::Load(ENUM_FACE_KIND kind, int n, int width, int height) const {
  return static_cast<HBITMAP>(
      ::LoadImage(nullptr, GetFaceFile(kind, n), IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
}

int CFaceImageLib::LoadFaceImages(const CLobbyData& data) {
  FreeFaceImages();
  SetFaces(data);
  for (int n = 1; n <= m_nFaceNum; ++n) {
    HBITMAP face = Load(FACE_NORMAL, n, m_nWidth[FACE_NORMAL], m_nHeight[FACE_NORMAL]);
    m_Faces.push_back(face);
    m_Masks.push_back(face != nullptr ? CreateBitmapMask(face, m_nWidth[FACE_NORMAL], m_nHeight[FACE_NORMAL], kFaceKey)
                                      : nullptr);
  }
  for (int n = 1; n <= m_nFaceNum; ++n) {
    m_SmallFaces.push_back(Load(FACE_SMALL, n, m_nWidth[FACE_SMALL], m_nHeight[FACE_SMALL]));
  }
  m_HalfFaces.assign(m_nFaceNum, nullptr);
  m_HalfTried.assign(m_nFaceNum, false);
  m_WholeFaces.assign(m_nFaceNum, nullptr);
  return 0;
}

HBITMAP CFaceImageLib::GetHalfFace(int index) {
  const int face = GetHalfFaceIndex(index);
  if (face < 0 || face >= static_cast<int>(m_HalfFaces.size())) return nullptr;
  if (!m_HalfTried[face]) {
    m_HalfTried[face] = true;
    m_HalfFaces[face] = Load(FACE_HALF, face + 1, m_nWidth[FACE_HALF], m_nHeight[FACE_HALF]);
  }
  return m_HalfFaces[face];
}

void CFaceImageLib::FreeFaceImages() {
  for (auto* list : {&m_Faces, &m_Masks, &m_SmallFaces, &m_HalfFaces, &m_WholeFaces}) {
    for (HBITMAP b : *list) {
      if (b != nullptr) ::DeleteObject(b);
    }
    list->clear();
  }
  m_HalfTried.clear();
  m_nFaceNum = 0;
}
