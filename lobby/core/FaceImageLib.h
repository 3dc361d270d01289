// The players' face pictures that game selection and the room draw: how
// many there are, which file holds each kind of each face, and which face
// a half-body request means, and the pictures themselves.
//
// Face n (from 1) of a kind is the file "%s%d.bmp" with the kind's folder
// prefix (CLobbyData) and n. LoadFaceImages loads every face at the face
// size with its mask (RGB(0, 128, 128) transparent) and every small face;
// half faces are loaded on first use and kept. A missing file leaves an
// empty picture (NULL) in its place and is not reported. The library owns
// every picture it hands out.
#pragma once

#include <vector>

#include "lobby/skin/FileBounds.h"
#include "platform/gdi/gdi.h"

class CLobbyData;

class CFaceImageLib {
 public:
  enum ENUM_FACE_KIND { FACE_NORMAL, FACE_SMALL, FACE_HALF, FACE_WHOLE };

  // The most faces, and the longest side a face is made at (the lobby
  // draws them at 16 to 130 pixels). SetFaces keeps what it is given
  // within them.
  static constexpr int kMaxFaces = kMaxFileEntries;
  static constexpr int kMaxFaceSide = 256;

  CFaceImageLib();
  ~CFaceImageLib() { FreeFaceImages(); }
  CFaceImageLib(const CFaceImageLib&) = delete;
  CFaceImageLib& operator=(const CFaceImageLib&) = delete;

  // Takes the face count and folder prefixes of the configuration.
  void SetFaces(const CLobbyData& data);
  int GetFaceCount() const { return m_nFaceNum; }
  // The file of face n (1-based) of a kind.
  CString GetFaceFile(ENUM_FACE_KIND kind, int n) const;
  // The face a half-body request for `index` shows: -1 for a negative
  // index or without faces, else index modulo the face count.
  int GetHalfFaceIndex(int index) const;

  // Takes the configuration (as SetFaces) and loads the faces, their
  // masks and the small faces; 0 (nothing is reported).
  int LoadFaceImages(const CLobbyData& data);
  // Frees every picture and resets the count.
  void FreeFaceImages();
  // Face, mask and small face of index i (0-based); NULL outside the
  // count or for a missing file.
  HBITMAP GetFace(int index) const { return Slot(m_Faces, index); }
  HBITMAP GetFaceMask(int index) const { return Slot(m_Masks, index); }
  HBITMAP GetSmallFace(int index) const { return Slot(m_SmallFaces, index); }
  // The half-body picture for `index` (GetHalfFaceIndex), loaded on first
  // use; NULL without one.
  HBITMAP GetHalfFace(int index);

  // The transparent colour of the faces.
  static constexpr COLORREF kFaceKey = RGB(0, 128, 128);

 private:
  static HBITMAP Slot(const std::vector<HBITMAP>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
  }
  HBITMAP Load(ENUM_FACE_KIND kind, int n, int width, int height) const;

  int m_nFaceNum;
  CString m_strPrefix[4];
  int m_nWidth[4];
  int m_nHeight[4];
  std::vector<HBITMAP> m_Faces;
  std::vector<HBITMAP> m_Masks;
  std::vector<HBITMAP> m_SmallFaces;
  std::vector<HBITMAP> m_HalfFaces;
  std::vector<bool> m_HalfTried;
  std::vector<HBITMAP> m_WholeFaces;  // never filled
};

extern CFaceImageLib* g_pFaceImageLib;
