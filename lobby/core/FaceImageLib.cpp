#include "lobby/core/FaceImageLib.h"

#include <algorithm>

#include "base/ErrorLogSystem.h"
#include "lobby/core/LobbyData.h"
#include "lobby/skin/SkinBitmap.h"

namespace {

const char kFaceImageLibSource[] = ".\\FaceImageLib";

}  // namespace

CFaceImageLib* g_pFaceImageLib = nullptr;

CFaceImageLib::CFaceImageLib() : m_nFaceNum(0), m_nPixels(0), m_nWidth{}, m_nHeight{} {}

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
    // A side of 0 is the kind's default, never the file's own size.
    m_nWidth[kind] = widths[kind] > 0 ? std::min(widths[kind], kMaxFaceSide) : kDefaultWidth[kind];
    m_nHeight[kind] = heights[kind] > 0 ? std::min(heights[kind], kMaxFaceSide) : kDefaultHeight[kind];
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

HBITMAP CFaceImageLib::Load(ENUM_FACE_KIND kind, int n, SLeftOut* left) {
  const CString file = GetFaceFile(kind, n);
  platform::PictureInfo info;
  if (!platform::ReadPictureFileInfo(file, &info)) return nullptr;
  // The file is decoded at its own size, then made at the kind's.
  const int64_t cost = int64_t{info.width} * info.height + int64_t{m_nWidth[kind]} * m_nHeight[kind];
  ENUM_LEFT_OUT why = LEFT_COUNT;
  if (info.width > kMaxFaceSide || info.height > kMaxFaceSide) {
    why = LEFT_SIDE;
  } else if (m_nPixels + cost > kMaxFacePixels) {
    why = LEFT_BUDGET;
  }
  if (why != LEFT_COUNT) {
    if (left[why].nCount++ == 0) left[why].strFirst = file;
    return nullptr;
  }
  HBITMAP face = Decode(kind, file);
  if (face != nullptr) m_nPixels += cost;
  return face;
}

HBITMAP CFaceImageLib::Decode(ENUM_FACE_KIND kind, const CString& file) const {
  return static_cast<HBITMAP>(
      ::LoadImage(nullptr, file, IMAGE_BITMAP, m_nWidth[kind], m_nHeight[kind], LR_LOADFROMFILE));
}

HBITMAP CFaceImageLib::LoadFaceCopy(ENUM_FACE_KIND kind, int n) const {
  const CString file = GetFaceFile(kind, n);
  platform::PictureInfo info;
  if (!platform::ReadPictureFileInfo(file, &info)) return nullptr;
  if (info.width > kMaxFaceSide || info.height > kMaxFaceSide) {
    SLeftOut left[LEFT_COUNT];
    left[LEFT_SIDE].nCount = 1;
    left[LEFT_SIDE].strFirst = file;
    LogLeftOut(left);
    return nullptr;
  }
  return Decode(kind, file);
}

void CFaceImageLib::LogLeftOut(const SLeftOut* left) {
  if (left[LEFT_SIDE].nCount > 0) {
    OutputWarning(kLogWarning, kFaceImageLibSource, __LINE__, "%d 个头像文件的边长超过 %d，不予显示，第一个：%s",
                  left[LEFT_SIDE].nCount, kMaxFaceSide, left[LEFT_SIDE].strFirst.GetString());
  }
  if (left[LEFT_BUDGET].nCount > 0) {
    OutputWarning(kLogWarning, kFaceImageLibSource, __LINE__, "头像合计超过 %lld 像素，%d 个头像不予显示，第一个：%s",
                  static_cast<long long>(kMaxFacePixels), left[LEFT_BUDGET].nCount,
                  left[LEFT_BUDGET].strFirst.GetString());
  }
}

int CFaceImageLib::LoadFaceImages(const CLobbyData& data) {
  FreeFaceImages();
  SetFaces(data);
  SLeftOut left[LEFT_COUNT];
  for (int n = 1; n <= m_nFaceNum; ++n) {
    HBITMAP face = Load(FACE_NORMAL, n, left);
    m_Faces.push_back(face);
    m_Masks.push_back(face != nullptr ? CreateBitmapMask(face, m_nWidth[FACE_NORMAL], m_nHeight[FACE_NORMAL], kFaceKey)
                                      : nullptr);
  }
  for (int n = 1; n <= m_nFaceNum; ++n) m_SmallFaces.push_back(Load(FACE_SMALL, n, left));
  LogLeftOut(left);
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
    SLeftOut left[LEFT_COUNT];
    m_HalfFaces[face] = Load(FACE_HALF, face + 1, left);
    LogLeftOut(left);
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
  m_nPixels = 0;
}
