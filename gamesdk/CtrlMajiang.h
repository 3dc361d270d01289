// CCtrlMajiang: one tile of the mahjong scene. Its position type says where
// the tile lies and how it is seen (standing, face up, face down, in the
// wall, on one of the four sides) and fixes its size, its step to the next
// tile of a row, its body picture and where its face and joker mark sit.
// The face is chosen by position type and tile type; the joker mark shows
// on tiles whose type is one of the current hand's two joker types.
//
// Children: the face (id 1, layer 3) and the joker mark (id 2, layer 2, in
// front of the face). Only the own standing tile (type 14) takes the mouse.
#pragma once

#include "gamesdk/ControlBase.h"

class COrvPic;

// Position types.
enum : BYTE {
  MJ_POS_NONE = 0,
  MJ_POS_UP_OPEN = 1,
  MJ_POS_UP_WALL = 2,
  MJ_POS_UP_STAND = 3,
  MJ_POS_UP_DOWN = 4,
  MJ_POS_ME_OPEN = 11,
  MJ_POS_ME_SMALL = 12,
  MJ_POS_ME_WALL = 13,
  MJ_POS_ME_STAND = 14,
  MJ_POS_ME_DOWN = 15,
  MJ_POS_LEFT_OPEN = 21,
  MJ_POS_LEFT_WALL = 22,
  MJ_POS_LEFT_STAND = 23,
  MJ_POS_LEFT_DOWN = 24,
  MJ_POS_RIGHT_OPEN = 31,
  MJ_POS_RIGHT_WALL = 32,
  MJ_POS_RIGHT_STAND = 33,
  MJ_POS_RIGHT_DOWN = 34,
};

class CCtrlMajiang : public CControlBase {
 public:
  static constexpr DWORD kFaceId = 1;
  static constexpr DWORD kPeiZiId = 2;
  static constexpr DWORD kPeiZiPicId = 200281;

  CCtrlMajiang();
  ~CCtrlMajiang() override;
  CCtrlMajiang(const CCtrlMajiang&) = delete;
  CCtrlMajiang& operator=(const CCtrlMajiang&) = delete;

  // `pt` is the top-left corner in the father's coordinates. An id that is
  // no tile draws a tile without a face.
  BOOL Build(DWORD id, BYTE posType, WORD mjId, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // A new position type or tile, top-left corner kept; always 1.
  BOOL ReBuild(BYTE posType, WORD mjId);

  BYTE GetPosType() const { return m_byPosType; }
  BYTE GetContentType() const { return m_byContentType; }
  WORD GetMjID() const { return m_wMjID; }
  CControlBase& GetFace() { return m_Face; }
  CControlBase& GetPeiZi() { return m_PeiZi; }

  // The two joker types of the hand, shared by every tile; a change shows
  // on a tile at its next ReBuild.
  static void SetPeiZiContentType1(BYTE type) { m_ePeiZiContentType1 = type; }
  static void SetPeiZiContentType2(BYTE type) { m_ePeiZiContentType2 = type; }
  static BYTE GetPeiZiContentType1() { return m_ePeiZiContentType1; }
  static BYTE GetPeiZiContentType2() { return m_ePeiZiContentType2; }
  // Flowers count by their half (春夏秋冬, 梅兰竹菊).
  static BOOL IsPeiZiContentType(BYTE tileType);
  // A new body picture of the type; NULL for a type without one or a
  // missing picture (logged).
  static COrvPic* GetOrvPicByPosType(BYTE posType);

  // What a position type fixes.
  struct SPosInfo {
    CSize size;
    CPoint step;
    CPoint face;   // top-left of the face inside the tile
    CPoint peiZi;  // top-left of the joker mark
    int bodyPic;   // -1 none
    int faceColumn;  // column of the face table, -1 no face
  };
  static const SPosInfo& GetPosInfo(BYTE posType);
  // The face picture of a tile type at a position type; -1 none.
  static int GetFacePicID(BYTE tileType, BYTE posType);
  // The node name of a tile type ("" for none).
  static const char* GetContentName(BYTE tileType);

 private:
  CControlBase m_Face;
  CControlBase m_PeiZi;
  BYTE m_byPosType = 0;
  BYTE m_byContentType = 0;
  WORD m_wMjID = 0;

  static BYTE m_ePeiZiContentType1;
  static BYTE m_ePeiZiContentType2;
};
