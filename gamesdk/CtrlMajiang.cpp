/*
 * Holds the position-type table and the face table of the mahjong tiles and builds each tile from
 * them. Build makes the tile node, its face child and its joker-mark child once, then hands over
 * to ReBuild. ReBuild sets the body picture, the face and the mark from the position type and tile
 * id, and records both. The tables are read through GetPosInfo and FaceRow. The two joker types
 * are static, shared by all tiles and read only in ReBuild. Each picture is made anew by
 * BuildCtrlPic and passed to SetBgPic with TRUE.
 */
#include "gamesdk/CtrlMajiang.h"

#include "base/games/OrvGameType.h"
#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/OrvPic.h"

namespace {

const char kCtrlMajiangFile[] = ".\\CtrlMajiang";
const int kLineNoBody = 925;
const int kLineNoPeiZi = 989;
const int kMajiangLineNoFace = 1029;

// Position types below this have a row in the table.
constexpr BYTE kPosTypes = 35;

// Face pictures of one tile type, by face column: type 1; types 11 and 14;
// type 12; type 21; type 31.
struct SFaceRow {
  BYTE type;
  const char* name;
  // Picture ids indexed by SPosInfo::faceColumn, -1 for none.
  int pic[5];
};

// Rows are searched one by one by type, so for a repeated type the first row wins. 财神 has -1 in
// every column and so never gets a face.
const SFaceRow kFaces[] = {
    {1, "一饼", {200507, 200420, 200464, 200591, 200550}},
    {2, "二饼", {200508, 200421, 200465, 200593, 200551}},
    {3, "三饼", {200509, 200422, 200466, 200594, 200552}},
    {4, "四饼", {200510, 200423, 200467, 200595, 200553}},
    {5, "五饼", {200511, 200424, 200468, 200596, 200554}},
    {6, "六饼", {200512, 200426, 200469, 200597, 200555}},
    {7, "七饼", {200513, 200427, 200470, 200598, 200556}},
    {8, "八饼", {200514, 200429, 200471, 200599, 200557}},
    {9, "九饼", {200515, 200430, 200472, 200600, 200558}},
    {11, "一条", {200516, 200431, 200473, 200602, 200559}},
    {12, "二条", {200517, 200432, 200474, 200603, 200560}},
    {13, "三条", {200518, 200433, 200475, 200604, 200561}},
    {14, "四条", {200519, 200434, 200476, 200605, 200562}},
    {15, "五条", {200520, 200435, 200477, 200606, 200563}},
    {16, "六条", {200521, 200436, 200478, 200607, 200564}},
    {17, "七条", {200522, 200437, 200479, 200608, 200565}},
    {18, "八条", {200523, 200438, 200480, 200609, 200566}},
    {19, "九条", {200524, 200439, 200481, 200610, 200567}},
    {21, "一万", {200525, 200440, 200482, 200611, 200568}},
    {22, "二万", {200526, 200441, 200483, 200612, 200569}},
    {23, "三万", {200528, 200442, 200484, 200613, 200570}},
    {24, "四万", {200529, 200443, 200485, 200614, 200571}},
    {25, "五万", {200530, 200444, 200486, 200615, 200572}},
    {26, "六万", {200531, 200445, 200487, 200616, 200573}},
    {27, "七万", {200532, 200446, 200488, 200617, 200574}},
    {28, "八万", {200533, 200447, 200489, 200618, 200575}},
    {29, "九万", {200534, 200448, 200491, 200619, 200576}},
    {31, "东风", {200535, 200449, 200492, 200620, 200577}},
    {32, "南风", {200536, 200450, 200493, 200621, 200578}},
    {33, "西风", {200537, 200451, 200494, 200622, 200579}},
    {34, "北风", {200538, 200452, 200495, 200623, 200580}},
    {35, "红中", {200548, 200462, 200505, 200633, 200589}},
    {36, "白板", {200549, 200463, 200506, 200634, 200590}},
    {37, "发财", {200547, 200461, 200504, 200632, 200588}},
    {41, "春", {200539, 200453, 200496, 200624, 200581}},
    {42, "夏", {200540, 200454, 200497, 200625, 200582}},
    {43, "秋", {200541, 200455, 200498, 200626, 200583}},
    {44, "冬", {200542, 200456, 200499, 200628, 200584}},
    {45, "梅", {200545, 200459, 200502, 200630, 200635}},
    {46, "兰", {200544, 200458, 200501, 200629, 200586}},
    {47, "竹", {200543, 200457, 200500, 200627, 200585}},
    {48, "菊", {200546, 200460, 200503, 200631, 200587}},
    {49, "财神", {-1, -1, -1, -1, -1}},
};

// Null for a type without a row, such as 0 or 10.
const SFaceRow* FaceRow(BYTE tileType) {
  for (const SFaceRow& row : kFaces) {
    if (row.type == tileType) return &row;
  }
  return nullptr;
}

using SPosInfo = CCtrlMajiang::SPosInfo;

// The argument order differs from the field order: the face column is fifth here but last in
// SPosInfo, and the body picture is last here but fifth there.
SPosInfo Pos(int w, int h, int sx, int sy, int face, CPoint faceAt, CPoint peiZiAt, int body) {
  return SPosInfo{CSize(w, h), CPoint(sx, sy), faceAt, peiZiAt, body, face};
}

// Rows by position type; types without a row are all zero.
struct SPosTable {
  // One row more than kPosTypes: row 35 is never set and stays the all-zero fallback, with no
  // size, no face and no body.
  SPosInfo row[kPosTypes + 1];
  SPosTable() {
    for (SPosInfo& r : row) r = Pos(0, 0, 0, 0, -1, CPoint(0, 0), CPoint(0, 0), -1);
    const CPoint o(0, 0);
    // Type 0 gets a 1 x 1 size, so an MJ_POS_NONE tile still has a non-empty rectangle, but it has
    // no face and no body.
    row[0] = Pos(1, 1, 1, 1, -1, o, o, -1);
    // Only types 1, 11, 12, 14, 21 and 31 have a face column; the rest show a body only. For
    // example, type 11 is 39 x 66 with its face at (5,5), its mark at (27,37) and face column 1.
    row[1] = Pos(23, 35, 19, 8, 0, CPoint(3, 3), o, 200416);
    row[2] = Pos(19, 28, 19, 8, -1, o, o, 200415);
    row[3] = Pos(25, 37, 19, 37, -1, o, o, 200413);
    row[4] = Pos(23, 35, 19, 8, -1, o, o, 200414);
    row[11] = Pos(39, 66, 36, 17, 1, CPoint(5, 5), CPoint(27, 37), 200406);
    row[12] = Pos(23, 35, 19, 8, 2, CPoint(2, 2), CPoint(11, 17), 200416);
    row[13] = Pos(19, 28, 19, 8, -1, o, o, 200415);
    row[14] = Pos(39, 70, 36, 70, 1, CPoint(5, 21), CPoint(27, 52), 200405);
    row[15] = Pos(39, 66, 33, 16, -1, o, o, 200407);
    row[21] = Pos(31, 27, 8, 16, 3, CPoint(2, 2), CPoint(0, 8), 200410);
    row[22] = Pos(25, 20, 8, 16, -1, o, o, 200411);
    row[23] = Pos(16, 39, 16, 17, -1, o, o, 200408);
    row[24] = Pos(35, 27, 8, 16, -1, o, o, 200412);
    row[31] = Pos(31, 27, 8, 16, 4, CPoint(2, 1), CPoint(21, 3), 200410);
    row[32] = Pos(25, 20, 8, 16, -1, o, o, 200411);
    row[33] = Pos(16, 39, 16, 17, -1, o, o, 200409);
    row[34] = Pos(35, 27, 8, 16, -1, o, o, 200412);
  }
};

const SPosTable& PosTable() {
  // Built once, on first use.
  static const SPosTable table;
  return table;
}

// An id that is no tile becomes 0, a tile without a face.
void Normalise(WORD& mjId, BYTE& tileType) {
  // Four ids make one tile type, so id 45 gives type 11. An invalid id is zeroed as well, so the
  // tile records id 0.
  if (IsValidMjID(mjId)) {
    tileType = static_cast<BYTE>(mjId / 4);
  } else {
    tileType = 0;
    mjId = 0;
  }
}

}  // namespace

BYTE CCtrlMajiang::m_ePeiZiContentType1 = 0;
BYTE CCtrlMajiang::m_ePeiZiContentType2 = 0;

CCtrlMajiang::CCtrlMajiang() = default;
CCtrlMajiang::~CCtrlMajiang() = default;

const CCtrlMajiang::SPosInfo& CCtrlMajiang::GetPosInfo(BYTE posType) {
  const SPosTable& table = PosTable();
  // Any type from 35 up gets the fallback row.
  return posType < kPosTypes ? table.row[posType] : table.row[kPosTypes];
}

int CCtrlMajiang::GetFacePicID(BYTE tileType, BYTE posType) {
  // -1 when the position type has no face column or the tile type has no row. For example, tile 12
  // at type 11 reads column 1 and gives 200432.
  const int column = GetPosInfo(posType).faceColumn;
  const SFaceRow* row = FaceRow(tileType);
  if (column < 0 || row == nullptr) return -1;
  return row->pic[column];
}

const char* CCtrlMajiang::GetContentName(BYTE tileType) {
  // Type 0 is not looked up and gives an empty name.
  const SFaceRow* row = tileType != 0 ? FaceRow(tileType) : nullptr;
  return row != nullptr ? row->name : "";
}

BOOL CCtrlMajiang::IsPeiZiContentType(BYTE tileType) {
  // Type 0 is never a joker, whatever the joker types hold.
  if (tileType == 0) return FALSE;
  const BYTE same = ChangeMjHuaSameType(tileType);
  return same == ChangeMjHuaSameType(m_ePeiZiContentType1) || same == ChangeMjHuaSameType(m_ePeiZiContentType2);
}

COrvPic* CCtrlMajiang::GetOrvPicByPosType(BYTE posType) {
  // A type of 35 or more and a type without a body (-1) both return null without a log; only a
  // failed BuildCtrlPic is logged.
  if (posType >= kPosTypes) return nullptr;
  const int id = GetPosInfo(posType).bodyPic;
  if (id < 0) return nullptr;
  COrvPic* pic = BuildCtrlPic(id);
  if (pic == nullptr) {
    OutputError(kLogError, kCtrlMajiangFile, kLineNoBody, "麻将背景图片没有找到,麻将类型<%d><%d>", posType, id);
  }
  return pic;
}

BOOL CCtrlMajiang::Build(DWORD id, BYTE posType, WORD mjId, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  BYTE tileType = 0;
  // `mjId` is a copy; the normalised id goes on to ReBuild, which normalises it again.
  Normalise(mjId, tileType);
  const SPosInfo& info = GetPosInfo(posType);
  CRect rect(pt.x, pt.y, pt.x + info.size.cx, pt.y + info.size.cy);
  if (!CControlBase::Build(id, GetContentName(tileType), rect, father, layer)) return FALSE;
  ModifyAttr(WND_ATTR_BGPIC, 0);
  SetBgPicMode(1);

  // The face starts at 1 x 1; ReBuild sizes it to its picture.
  CRect faceRect(0, 0, 1, 1);
  m_Face.Build(kFaceId, "", faceRect, this, WND_LAYER_3);
  m_Face.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  m_Face.SetBgPicMode(1);

  // The mark picture is made once per Build and its rectangle comes from the picture. If the child
  // fails to build, the picture is given back here, since nothing else holds it.
  COrvPic* mark = BuildCtrlPic(static_cast<int>(kPeiZiPicId));
  if (mark != nullptr) {
    CRect markRect = mark->GetNowRect();
    markRect.MoveToXY(info.peiZi.x, info.peiZi.y);
    if (m_PeiZi.Build(kPeiZiId, "", markRect, this, WND_LAYER_2)) {
      m_PeiZi.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
      m_PeiZi.SetBgPic(mark, TRUE);
    } else {
      ReleaseCtrlPic(mark);
    }
  } else {
    OutputError(kLogError, kCtrlMajiangFile, kLineNoPeiZi, "麻将配子图片没有找到");
  }
  // Hidden whether or not it was built; ReBuild decides whether it shows.
  m_PeiZi.SetShowWindowType(1);
  // Build returns ReBuild's result, which is always 1 once the node is built.
  return ReBuild(posType, mjId);
}

BOOL CCtrlMajiang::ReBuild(BYTE posType, WORD mjId) {
  BYTE tileType = 0;
  Normalise(mjId, tileType);
  const SPosInfo& info = GetPosInfo(posType);

  // A tile that only changes its id keeps its body.
  if (posType != m_byPosType || GetBgPic() == nullptr) {
    SetBgPic(GetOrvPicByPosType(posType), TRUE);
    // Only right and bottom move, so the top-left corner stays put.
    m_rect.right = m_rect.left + info.size.cx;
    m_rect.bottom = m_rect.top + info.size.cy;
  }

  const int faceId = GetFacePicID(tileType, posType);
  // No face for a type without a face column, a tile type without a row, or id 0.
  if (faceId < 0) {
    m_Face.SetShowWindowType(1);
  } else {
    COrvPic* face = BuildCtrlPic(faceId);
    if (face == nullptr) {
      OutputError(kLogError, kCtrlMajiangFile, kMajiangLineNoFace, "麻将内容图片没有找到,麻将ID<%d>", faceId);
      m_Face.SetShowWindowType(1);
    } else {
      face->Play();
      const CSize size = face->GetNowSize();
      CRect faceRect(info.face.x, info.face.y, info.face.x + size.cx, info.face.y + size.cy);
      // Placed at the type's face offset and sized to the picture; type 11 puts it at (5,5).
      m_Face.SetRect(faceRect);
      m_Face.SetBgPic(face, TRUE);
      m_Face.SetShowWindowType(0);
    }
  }

  // Without its picture the mark was never built and stays hidden.
  m_PeiZi.MoveToXY(info.peiZi);
  const bool peiZi = m_PeiZi.IsBuild() && tileType != 0 && IsPeiZiContentType(tileType);
  m_PeiZi.SetShowWindowType(peiZi ? 0 : 1);

  // Every type but MJ_POS_ME_STAND clears the mouse attribute, so a tile that leaves the standing
  // hand stops taking clicks.
  SetAttr(WND_ATTR_MOUSE, posType == MJ_POS_ME_STAND);
  // Recorded last, so the body check above compared against the previous type.
  m_byPosType = posType;
  m_wMjID = mjId;
  m_byContentType = tileType;
  return 1;
}
