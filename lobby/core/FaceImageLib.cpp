/*
 * Loads the lobby's face bitmaps from numbered BMP files and hands out handles that the library
 * keeps. LoadFaceImages frees everything, takes sizes and prefixes through SetFaces, then runs
 * Load for each normal face with its mask and each small face; GetHalfFace loads half faces one at
 * a time. Load asks the picture door through Admit whether a file fits the side and pixel bounds,
 * charging m_Pictures, and decodes a file only the first time its kind and file identity are seen,
 * keeping the bitmaps in m_Shared. Files left out are tallied in a per-call SLeftOut array that
 * LogLeftOut reports together.
 */
#include "lobby/core/FaceImageLib.h"

#include <algorithm>

#include "base/ErrorLogSystem.h"
#include "lobby/core/LobbyData.h"
#include "lobby/skin/SkinBitmap.h"

namespace {

// Source name passed with every warning this file writes.
const char kFaceImageLibSource[] = ".\\FaceImageLib";

}  // namespace

CFaceImageLib* g_pFaceImageLib = nullptr;

// m_Pictures is the budget each admitted face is charged to: kMaxFacePixels in all and
// kMaxFaceShare for any one file.
CFaceImageLib::CFaceImageLib()
    : m_nFaceNum(0), m_nWidth{}, m_nHeight{}, m_Pictures("头像", kMaxFacePixels, kMaxFaceShare) {}

void CFaceImageLib::SetFaces(const CLobbyData& data) {
  // A negative count becomes 0, so the load loops run zero times, and a count above kMaxFaces is
  // cut to it.
  m_nFaceNum = std::clamp(data.m_nFaceNum, 0, kMaxFaces);
  m_strPrefix[FACE_NORMAL] = data.m_strFacePath;
  m_strPrefix[FACE_SMALL] = data.m_strSmallFacePath;
  m_strPrefix[FACE_HALF] = data.m_strHalfFacePath;
  m_strPrefix[FACE_WHOLE] = data.m_strWholeFacePath;
  // Both arrays follow ENUM_FACE_KIND order, so widths[FACE_HALF] is the half-body width.
  const int widths[4] = {data.m_nFaceWidth, data.m_nSmallFaceWidth, data.m_nHalfFaceWidth, data.m_nWholeFaceWidth};
  const int heights[4] = {data.m_nFaceHeight, data.m_nSmallFaceHeight, data.m_nHalfFaceHeight,
                          data.m_nWholeFaceHeight};
  // For example, a configured half width of 0 gives 120, and a width above kMaxFaceSide is cut to
  // kMaxFaceSide.
  for (int kind = 0; kind < 4; ++kind) {
    // A side of 0 is the kind's default, never the file's own size.
    m_nWidth[kind] = widths[kind] > 0 ? std::min(widths[kind], kMaxFaceSide) : kDefaultWidth[kind];
    m_nHeight[kind] = heights[kind] > 0 ? std::min(heights[kind], kMaxFaceSide) : kDefaultHeight[kind];
  }
}

CString CFaceImageLib::GetFaceFile(ENUM_FACE_KIND kind, int n) const {
  CString file;
  // No zero padding: prefix P with n = 7 gives "P7.bmp".
  file.Format("%s%d.bmp", m_strPrefix[kind].GetString(), n);
  return file;
}

int CFaceImageLib::GetHalfFaceIndex(int index) const {
  // With 10 faces, index 23 gives 3 and index -1 gives -1.
  if (index < 0 || m_nFaceNum <= 0) return -1;
  return index % m_nFaceNum;
}

platform::image::PictureUse CFaceImageLib::Use(ENUM_FACE_KIND kind) const {
  // Read from the file only in the rows the kind's size takes.
  platform::image::PictureUse use = SkinPictureUse("头像", m_nWidth[kind], m_nHeight[kind],
                                                   platform::image::PictureFit::kScaled);
  // The file's own header sides are held to kMaxFaceSide, even though the picture is scaled to the
  // kind's size.
  use.maxSide = kMaxFaceSide;
  return use;
}

bool CFaceImageLib::Admit(const CString& file, const platform::image::PictureUse& use,
                          platform::image::PictureCollection* collection, SLeftOut* left,
                          platform::image::PictureAdmission* admission) {
  *admission = LobbyPictureDoor().Admit(file.GetString(), use, collection, true);
  using platform::image::PictureVerdict;
  // LEFT_COUNT serves as "not counted": only side and budget verdicts reach `left`.
  ENUM_LEFT_OUT why = LEFT_COUNT;
  switch (admission->verdict) {
    case PictureVerdict::kPastSide:
      why = LEFT_SIDE;
      break;
    // Both the per-file share and the total budget are reported under one budget line.
    case PictureVerdict::kPastShare:
    case PictureVerdict::kPastBudget:
      why = LEFT_BUDGET;
      break;
    case PictureVerdict::kNotRegular:
    case PictureVerdict::kUnreadable:
      // Not a face any reader takes: the door's own line, once.
      if (!admission->line.empty()) OutputWarning(kLogWarning, admission->line.c_str(), kFaceImageLibSource, __LINE__);
      break;
    default:
      break;
  }
  if (why != LEFT_COUNT) {
    // The first file left out by a bound is the one the log line names.
    if (left[why].nCount++ == 0) left[why].strFirst = file;
    // A file already logged by this bound does not log it again.
    left[why].bFresh = left[why].bFresh || !admission->line.empty();
  }
  // Counting does not change the result; only the door's verdict decides it.
  return admission->Admitted();
}

HBITMAP CFaceImageLib::Load(ENUM_FACE_KIND kind, int n, SLeftOut* left, HBITMAP* mask) {
  const CString file = GetFaceFile(kind, n);
  platform::image::PictureUse use = Use(kind);
  platform::image::PictureAdmission face;
  if (!Admit(file, use, &m_Pictures, left, &face)) return nullptr;
  // What the picture keeps beside it: a face's mask; the copy of a small
  // face that the room's player list keeps.
  platform::image::PictureAdmission beside;
  // A second admission with variant 1 charges what is kept beside the picture: the mask of a
  // normal face or the player-list copy of a small face.
  if (kind == FACE_NORMAL || kind == FACE_SMALL) {
    use.variant = 1;
    if (!Admit(file, use, &m_Pictures, left, &beside)) return nullptr;
  }
  // One file named by several faces is one picture of a kind.
  const SSharedKey key{kind, face.file};
  // The kind is part of the key, so one file used as both a normal and a small face yields two
  // pictures.
  auto at = m_Shared.find(key);
  if (at == m_Shared.end()) {
    HBITMAP picture = platform::DecodePictureBitmap(&face);
    if (picture == nullptr) return nullptr;
    // Only normal faces get a mask, made transparent on kFaceKey.
    HBITMAP mask = kind == FACE_NORMAL ? CreateBitmapMask(picture, face.width, face.height, kFaceKey) : nullptr;
    at = m_Shared.emplace(key, SShared{picture, mask}).first;
  }
  // The charges stay in m_Charges until FreeFaceImages clears them; beside holds nothing for half
  // faces.
  m_Charges.push_back(std::move(face.charge));
  m_Charges.push_back(std::move(beside.charge));
  // A face sharing a file gets the first face's mask as well as its picture.
  if (mask != nullptr) *mask = at->second.hMask;
  return at->second.hPicture;
}

HBITMAP CFaceImageLib::LoadFaceCopy(ENUM_FACE_KIND kind, int n) const {
  // A copy is the caller's: it joins none of the library's pictures, and
  // only the faces' side bounds it.
  SLeftOut left[LEFT_COUNT];
  platform::image::PictureAdmission admission;
  Admit(GetFaceFile(kind, n), Use(kind), nullptr, left, &admission);
  LogLeftOut(left);
  return platform::DecodePictureBitmap(&admission);
}

void CFaceImageLib::LogLeftOut(const SLeftOut* left) {
  // A bound is logged only when at least one of its files was not already named by a door line.
  if (left[LEFT_SIDE].nCount > 0 && left[LEFT_SIDE].bFresh) {
    OutputWarning(kLogWarning, kFaceImageLibSource, __LINE__, "%d 个头像文件的边长超过 %d，不予显示，第一个：%s",
                  left[LEFT_SIDE].nCount, kMaxFaceSide, left[LEFT_SIDE].strFirst.GetString());
  }
  if (left[LEFT_BUDGET].nCount > 0 && left[LEFT_BUDGET].bFresh) {
    OutputWarning(kLogWarning, kFaceImageLibSource, __LINE__, "头像合计超过 %lld 像素，%d 个头像不予显示，第一个：%s",
                  static_cast<long long>(kMaxFacePixels), left[LEFT_BUDGET].nCount,
                  left[LEFT_BUDGET].strFirst.GetString());
  }
}

int CFaceImageLib::LoadFaceImages(const CLobbyData& data) {
  // Freeing first lets a second load start with empty lists and no handles still held.
  FreeFaceImages();
  SetFaces(data);
  SLeftOut left[LEFT_COUNT];
  // Face files are numbered from 1, so list slot 0 holds face 1.
  for (int n = 1; n <= m_nFaceNum; ++n) {
    HBITMAP mask = nullptr;
    m_Faces.push_back(Load(FACE_NORMAL, n, left, &mask));
    m_Masks.push_back(mask);
  }
  for (int n = 1; n <= m_nFaceNum; ++n) m_SmallFaces.push_back(Load(FACE_SMALL, n, left));
  // One report covers both loops.
  LogLeftOut(left);
  // Half slots start empty and untried; the whole-body list only gets its size.
  m_HalfFaces.assign(m_nFaceNum, nullptr);
  m_HalfTried.assign(m_nFaceNum, false);
  m_WholeFaces.assign(m_nFaceNum, nullptr);
  return 0;
}

HBITMAP CFaceImageLib::GetHalfFace(int index) {
  const int face = GetHalfFaceIndex(index);
  if (face < 0 || face >= static_cast<int>(m_HalfFaces.size())) return nullptr;
  // Marked before loading, so a missing or refused file is not retried on every call.
  if (!m_HalfTried[face]) {
    m_HalfTried[face] = true;
    SLeftOut left[LEFT_COUNT];
    m_HalfFaces[face] = Load(FACE_HALF, face + 1, left);
    LogLeftOut(left);
  }
  return m_HalfFaces[face];
}

void CFaceImageLib::FreeFaceImages() {
  // The pictures are shared by the faces whose files are one: each goes
  // once.
  for (auto& [key, shared] : m_Shared) {
    ::DeleteObject(shared.hPicture);
    if (shared.hMask != nullptr) ::DeleteObject(shared.hMask);
  }
  m_Shared.clear();
  for (auto* list : {&m_Faces, &m_Masks, &m_SmallFaces, &m_HalfFaces, &m_WholeFaces}) list->clear();
  m_Charges.clear();
  m_HalfTried.clear();
  // With the count at 0, GetHalfFaceIndex returns -1 until the next load.
  m_nFaceNum = 0;
}
