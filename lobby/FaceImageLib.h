// The players' face pictures that game selection and the room draw: how
// many there are, which file holds each kind of each face, and which face
// a half-body request means. The pictures themselves are loaded by the
// drawing layer's part of this class.
//
// Face n (from 1) of a kind is the file "%s%d.bmp" with the kind's folder
// prefix (CLobbyData) and n.
#pragma once

#include "platform/core/core.h"

class CLobbyData;

class CFaceImageLib {
 public:
  enum ENUM_FACE_KIND { FACE_NORMAL, FACE_SMALL, FACE_HALF, FACE_WHOLE };

  CFaceImageLib();

  // Takes the face count and folder prefixes of the configuration.
  void SetFaces(const CLobbyData& data);
  int GetFaceCount() const { return m_nFaceNum; }
  // The file of face n (1-based) of a kind.
  CString GetFaceFile(ENUM_FACE_KIND kind, int n) const;
  // The face a half-body request for `index` shows: -1 for a negative
  // index or without faces, else index modulo the face count.
  int GetHalfFaceIndex(int index) const;

 private:
  int m_nFaceNum;
  CString m_strPrefix[4];
};

extern CFaceImageLib* g_pFaceImageLib;
