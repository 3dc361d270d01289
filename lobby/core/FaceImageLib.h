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
//
// Each kind is made at the size the configuration gives, a side of 0 at
// the kind's default, read from its file only in the rows that size takes.
// Files pass the lobby's picture door: what a face costs is known from its
// header before it is decoded, and a file wider or taller than
// kMaxFaceSide, or one that would take the library past kMaxFacePixels, is
// left out (an empty picture) with a line in the log: one a picture for
// half faces, one for all the faces and small faces a load leaves out by
// each bound (and none for a file the line already named). A file that is
// no BMP or does not decode is logged once by the door. One file named by
// several faces (a link, another spelling) is one picture of each kind,
// counted once.
#pragma once

#include <map>
#include <vector>

#include "lobby/skin/FileBounds.h"
#include "platform/gdi/gdi.h"
#include "platform/image/PictureDoor.h"

class CLobbyData;

class CFaceImageLib {
 public:
  enum ENUM_FACE_KIND { FACE_NORMAL, FACE_SMALL, FACE_HALF, FACE_WHOLE };

  // The most faces, and the longest side a face is made at (the lobby
  // draws them at 16 to 130 pixels) and that a face file may have.
  // SetFaces keeps what it is given within them.
  static constexpr int kMaxFaces = kMaxFileEntries;
  static constexpr int kMaxFaceSide = kMaxFacePictureSide;
  // What the library keeps together, in pixels: every picture made, and
  // what is kept beside it: a face's mask, and the copy of a small face
  // that the room's player list makes (the default faces take 0.29
  // million with every half face loaded). No one file may take more than
  // an eighth of it, which a file named by every kind at its largest size
  // (three pictures and two beside them of 256 x 256, 0.33 million) does
  // not reach.
  static constexpr int64_t kMaxFacePixels = int64_t{1} << 22;
  static constexpr int64_t kMaxFaceShare = kMaxFacePixels / 8;
  // The sizes a side of 0 stands for, by kind (the whole-body faces are
  // never loaded).
  static constexpr int kDefaultWidth[4] = {32, 16, 120, 120};
  static constexpr int kDefaultHeight[4] = {32, 16, 130, 130};

  CFaceImageLib();
  ~CFaceImageLib() { FreeFaceImages(); }
  CFaceImageLib(const CFaceImageLib&) = delete;
  CFaceImageLib& operator=(const CFaceImageLib&) = delete;

  // Takes the face count and folder prefixes of the configuration.
  void SetFaces(const CLobbyData& data);
  int GetFaceCount() const { return m_nFaceNum; }
  // The size a kind is made at.
  CSize GetFaceSize(ENUM_FACE_KIND kind) const { return CSize(m_nWidth[kind], m_nHeight[kind]); }
  // The pixels the pictures loaded have cost (kMaxFacePixels).
  int64_t GetPixels() const { return m_Pictures.Spent(); }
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
  // A picture of face n (1-based) of a kind at the kind's size, its file
  // held to kMaxFaceSide as the library's own, outside the library's sum:
  // the caller owns it. NULL for a missing file, or one past the side
  // (logged).
  HBITMAP LoadFaceCopy(ENUM_FACE_KIND kind, int n) const;

  // The transparent colour of the faces.
  static constexpr COLORREF kFaceKey = RGB(0, 128, 128);

 private:
  static HBITMAP Slot(const std::vector<HBITMAP>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
  }
  // Why a file is left out.
  enum ENUM_LEFT_OUT { LEFT_SIDE, LEFT_BUDGET, LEFT_COUNT };
  struct SLeftOut {
    int nCount = 0;
    CString strFirst;
    bool bFresh = false;  // one of them not logged by this bound before
  };
  // The face at the kind's size, or NULL: missing, or left out (counted in
  // `left`); a face's mask in `mask` (may be null).
  HBITMAP Load(ENUM_FACE_KIND kind, int n, SLeftOut* left, HBITMAP* mask = nullptr);
  // A kind's use of its files.
  platform::image::PictureUse Use(ENUM_FACE_KIND kind) const;
  // The door's answer for a face file, charged to `collection` (the
  // library's pictures; may be null); a file left out by a bound is counted
  // in `left`.
  static bool Admit(const CString& file, const platform::image::PictureUse& use,
                    platform::image::PictureCollection* collection, SLeftOut* left,
                    platform::image::PictureAdmission* admission);
  static void LogLeftOut(const SLeftOut* left);

  // The pictures made of one file for one kind.
  struct SSharedKey {
    ENUM_FACE_KIND kind;
    platform::image::FileIdentity file;
    bool operator<(const SSharedKey& o) const { return kind != o.kind ? kind < o.kind : file < o.file; }
  };
  struct SShared {
    HBITMAP hPicture = nullptr;
    HBITMAP hMask = nullptr;
  };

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
  // Every picture the lists hold, once, and what the library's pictures
  // hold of its budget.
  std::map<SSharedKey, SShared> m_Shared;
  platform::image::PictureCollection m_Pictures;
  std::vector<platform::image::PictureCharge> m_Charges;
};

extern CFaceImageLib* g_pFaceImageLib;
