// [SECTION] Families
// [SECTION] One picture per family
// [SECTION] Digits
// [SECTION] Buttons
// [SECTION] Framed windows, status and face pictures
// [SECTION] Layout file
// [SECTION] Bombs, voices and music
// [SECTION] Result window
// [SECTION] Prop shop
#include "gamesdk/GameResTable.h"

#include <cstddef>

#include "base/EmRandom.h"

WORD g_wGameID = 0;

namespace {

constexpr int kNone = -1;

// ---------------------------------------------------------------------------
// [SECTION] Families
// ---------------------------------------------------------------------------

enum class Family { kNone, kMj, kPk };

Family CurrentFamily() {
  const WORD id = g_wGameID;
  if (id == 1001 || id == 1002 || id == 1004) return Family::kMj;
  if (id >= 2001 && id <= 2010) return Family::kPk;
  return Family::kNone;
}

// One answer for each family; games of no family get none.
struct SPerFamily {
  int mj;
  int pk;
};

int ByFamily(const SPerFamily& ids) {
  switch (CurrentFamily()) {
    case Family::kMj: return ids.mj;
    case Family::kPk: return ids.pk;
    case Family::kNone: break;
  }
  return kNone;
}

// The row whose key equals `key`, or nullptr.
template <typename Row, size_t N, typename Key>
const Row* FindRow(const Row (&rows)[N], Key key) {
  for (const Row& row : rows) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

// The row of the current family's table whose key equals `key`, or nullptr.
template <typename Row, size_t M, size_t P, typename Key>
const Row* FindFamilyRow(const Row (&mj)[M], const Row (&pk)[P], Key key) {
  switch (CurrentFamily()) {
    case Family::kMj: return FindRow(mj, key);
    case Family::kPk: return FindRow(pk, key);
    case Family::kNone: break;
  }
  return nullptr;
}

// The answer at `index` of a family's list, none past its end.
template <size_t N>
int AtIndex(const int (&ids)[N], size_t index) {
  return index < N ? ids[index] : kNone;
}

// ---------------------------------------------------------------------------
// [SECTION] One picture per family
// ---------------------------------------------------------------------------

constexpr SPerFamily kClockPic = {200387, 200147};
constexpr SPerFamily kPointPerGamePic = {200338, 200391};
constexpr SPerFamily kPropWndPic = {200641, 200584};
constexpr SPerFamily kPropBuyPic = {200711, 200674};
constexpr SPerFamily kPropBuyNotePic = {200724, 200666};
constexpr SPerFamily kUseErrorNotePic = {200731, 200675};

constexpr DWORD kGameBgColor = 0xFFFDAA3E;
constexpr DWORD kUnknownGameBgColor = 0xFF0000FF;
// An id that is no game of either family but still has the game colour.
constexpr WORD kBgColorExtraGame = 100;

// ---------------------------------------------------------------------------
// [SECTION] Digits
// ---------------------------------------------------------------------------

constexpr BYTE kResMinusDigit = 255;

// The digits 1..9 are consecutive from digit1; 0 and the minus have their
// own ids.
struct SNumberRow {
  BYTE key;  // number kind
  int digit1;
  int digit0;
  int minus;
};

constexpr SNumberRow kMjNumbers[] = {
    {1, 200389, 200398, kNone},  // turn clock
};

constexpr SNumberRow kPkNumbers[] = {
    {1, 200150, 200149, kNone},   // turn clock
    {2, 200111, 200110, kNone},   // card count of a card row
    {3, 200167, 200176, 200177},  // bull number
    {4, 200179, 200188, 200178},  // stake plate number
    {5, 200462, 200471, kNone},   // centre pot
    {6, 200484, 200493, kNone},   // chip stack, first result number
    {7, 200473, 200482, kNone},   // 梭哈 stake amount buttons 1022-1025
    {8, 200549, 200558, kNone},   // second result number
    {9, 200566, 200575, kNone},   // 梭哈 stake amount buttons 1005-1008
};

// ---------------------------------------------------------------------------
// [SECTION] Buttons
// ---------------------------------------------------------------------------

constexpr BYTE kButtonStates = 4;

// States 0 normal, 1 hover, 2 pressed, 3 disabled.
struct SButtonRow {
  BYTE key;  // button type
  int mj[kButtonStates];
  int pk[kButtonStates];
};

#define NO_BUTTON \
  { kNone, kNone, kNone, kNone }

constexpr SButtonRow kButtons[] = {
    {2, {200378, 200376, 200377, kNone}, {200404, 200408, 200405, kNone}},  // start
    {3, {200343, 200403, 200403, 200352}, NO_BUTTON},                       // mahjong action bar 1
    {4, {200344, 200402, 200402, 200351}, NO_BUTTON},                       // action bar 2
    {5, {200346, 200400, 200400, 200349}, NO_BUTTON},                       // action bar 3
    {6, {200345, 200401, 200401, 200350}, NO_BUTTON},                       // action bar 4
    {7, {200347, 200399, 200399, 200348}, NO_BUTTON},                       // action bar 5
    {8, {200368, 200369, 200369, 200368}, NO_BUTTON},                       // action bar 6
    {9, {200238, 200239, 200240, kNone}, {200069, 200070, 200071, kNone}},  // framed window close
    {10, NO_BUTTON, {200441, 200436, 200442, kNone}},                       // three-seat bid 1006
    {11, NO_BUTTON, {200439, 200397, 200437, kNone}},                       // three-seat bid 1007
    {12, NO_BUTTON, {200399, 200398, 200400, kNone}},                       // three-seat bid 1008
    {13, NO_BUTTON, {200402, 200403, 200401, kNone}},                       // three-seat bid 1009
    {14, NO_BUTTON, {200418, 200412, 200417, kNone}},                       // play button 9
    {15, NO_BUTTON, {200414, 200413, 200416, kNone}},                       // play button 10
    {16, NO_BUTTON, {200419, 200421, 200420, kNone}},                       // play button 11
    {17, {200379, 200380, 200381, kNone}, {200407, 200409, 200406, kNone}},  // beside the start button
    {18, {200247, 200248, 200249, kNone}, {200090, 200091, 200092, kNone}},  // framed window second
    {19, NO_BUTTON, {200162, 200189, 200189, kNone}},                       // stake plate
    {20, NO_BUTTON, {200430, 200429, 200431, kNone}},                       // 牛牛 1001
    {21, NO_BUTTON, {200433, 200434, 200432, kNone}},                       // 牛牛 1002
    {22, NO_BUTTON, {200423, 200422, 200424, kNone}},                       // 牛牛 1021
    {23, NO_BUTTON, {200427, 200428, 200425, kNone}},                       // 牛牛 1022
    {24, NO_BUTTON, {200525, 200526, 200524, 200519}},                      // 梭哈 1011
    {25, NO_BUTTON, {200540, 200539, 200541, 200514}},                      // 梭哈 1010
    {26, NO_BUTTON, {200543, 200544, 200542, 200513}},                      // 梭哈 1009
    {27, NO_BUTTON, {200521, 200522, 200523, 200520}},                      // 梭哈 1012
    {28, NO_BUTTON, {200537, 200538, 200536, 200515}},                      // 梭哈 stake 1022
    {29, NO_BUTTON, {200534, 200533, 200535, 200516}},                      // 梭哈 stake 1023
    {30, NO_BUTTON, {200531, 200532, 200530, 200517}},                      // 梭哈 stake 1024
    {31, NO_BUTTON, {200528, 200527, 200529, 200518}},                      // 梭哈 stake 1025
    {32, {200385, 200383, 200382, kNone}, {200458, 200457, 200456, kNone}},  // right-hand button
    {33, NO_BUTTON, {200459, 200461, 200460, kNone}},                       // right-hand button 38
    {34, NO_BUTTON, {200387, 200356, 200363, 200387}},                      // keypad 0
    {35, NO_BUTTON, {200381, 200352, 200368, 200381}},                      // keypad 1
    {36, NO_BUTTON, {200382, 200353, 200367, 200382}},                      // keypad 2
    {37, NO_BUTTON, {200383, 200354, 200366, 200383}},                      // keypad 3
    {38, NO_BUTTON, {200380, 200351, 200369, 200380}},                      // keypad 4
    {39, NO_BUTTON, {200379, 200350, 200370, 200379}},                      // keypad 5
    {40, NO_BUTTON, {200378, 200349, 200371, 200378}},                      // keypad 6
    {41, NO_BUTTON, {200375, 200346, 200374, 200375}},                      // keypad 7
    {42, NO_BUTTON, {200376, 200347, 200373, 200376}},                      // keypad 8
    {43, NO_BUTTON, {200377, 200348, 200372, 200377}},                      // keypad 9
    {44, NO_BUTTON, {200360, 200359, 200361, 200360}},                      // keypad OK
    {45, NO_BUTTON, {200384, 200355, 200365, 200384}},                      // keypad delete
    {46, NO_BUTTON, {200537, 200538, 200536, 200515}},                      // 梭哈 stake 1005
    {47, NO_BUTTON, {200534, 200533, 200535, 200516}},                      // 梭哈 stake 1006
    {48, NO_BUTTON, {200531, 200532, 200530, 200517}},                      // 梭哈 stake 1007
    {49, NO_BUTTON, {200528, 200527, 200529, 200518}},                      // 梭哈 stake 1008
    {50, {200637, 200636, 200638, kNone}, {200576, 200578, 200577, kNone}},  // points table 14
    {51, {200637, 200636, 200638, kNone}, {200576, 200578, 200577, kNone}},  // points table 15
    {52, {200673, 200674, 200675, kNone}, {200613, 200614, 200615, kNone}},  // prop bar 2, 4, 5
    {53, {200673, 200674, 200675, kNone}, {200613, 200614, 200615, kNone}},  // prop bar 3
    {56, {200659, 200660, 200661, 200663}, {200600, 200602, 200601, 200603}},  // prop tab 8
    {57, {200664, 200665, 200666, 200667}, {200605, 200606, 200607, 200608}},  // prop tab 10
    {58, {200668, 200669, 200670, 200672}, {200609, 200610, 200611, 200612}},  // prop tab 12
    {59, {200677, 200678, 200679, kNone}, {200616, 200617, 200618, kNone}},  // prop info 5
    {60, {200680, 200681, 200682, kNone}, {200620, 200622, 200623, kNone}},  // prop info 4
    {61, {200683, 200684, 200685, kNone}, {200625, 200626, 200628, kNone}},  // prop info 3
    {62, {200712, 200713, 200714, kNone}, {200654, 200655, 200656, kNone}},  // buy panel 3
    {63, {200715, 200716, 200717, kNone}, {200657, 200658, 200659, kNone}},  // buy panel 4
    {64, {200718, 200719, 200720, kNone}, {200660, 200661, 200662, kNone}},  // buy panel 5
    {65, {200721, 200722, 200723, kNone}, {200663, 200664, 200665, kNone}},  // buy panel 6
    {66, {200725, 200726, 200727, kNone}, {200667, 200668, 200669, kNone}},  // coins note 2
    {67, {200728, 200729, 200730, kNone}, {200670, 200671, 200673, kNone}},  // coins note 3
};

#undef NO_BUTTON

// ---------------------------------------------------------------------------
// [SECTION] Framed windows, status and face pictures
// ---------------------------------------------------------------------------

// Backgrounds (part 0) of the three frame types; only frame type 3 has a
// frame piece, its part 9, the game's title.
struct SChildWndRow {
  WORD key;  // game
  int background[3];
  int title;
};

constexpr BYTE kTitlePart = 9;
constexpr BYTE kTitleFrameType = 3;

constexpr SChildWndRow kChildWnds[] = {
    {1001, {200386, 200334, 200341}, kNone},  {1002, {200386, 200334, 200341}, kNone},
    {1004, {200386, 200334, 200341}, 200003}, {2001, {kNone, 200308, 200560}, kNone},
    {2009, {kNone, 200308, 200560}, kNone},   {2002, {kNone, 200308, 200560}, 200005},
    {2003, {kNone, 200308, 200560}, 200003},  {2004, {kNone, 200308, 200560}, 200002},
    {2005, {kNone, 200308, 200560}, 200004},  {2006, {kNone, 200308, 200560}, 200120},
    {2007, {kNone, 200308, 200560}, 200122},  {2008, {kNone, 200308, 200560}, 200159},
    {2010, {kNone, 200308, 200560}, 200390},
};

// Status pictures by ENUM_PK_INFO_TYPE, from type 1.
constexpr int kPkInfoPics[] = {200104, 200105, 200106, 200103, 200102, 200107};
constexpr BYTE kMjInfoType = 6;
constexpr int kMjInfoPic = 200363;

// Face pictures by face type, from type 1.
constexpr int kFacePicsSide0[] = {200124, 200125, 200126, 200127, 200128, 200129, 200130, 200131};
constexpr int kFacePicsSide1[] = {200134, 200136, 200137, 200138, 200139, 200140, 200132, 200133};

// ---------------------------------------------------------------------------
// [SECTION] Layout file
// ---------------------------------------------------------------------------

struct SNameRow {
  WORD key;  // game
  const char* name;
};

constexpr SNameRow kWndPosIniNames[] = {
    {1001, "Mj_DaZhong_WndPos.ini"}, {1002, "Mj_DaZhong_WndPos.ini"}, {1004, "Mj_Wen_WndPos.ini"},
    {2001, "PK_Tantivy_WndPos.ini"}, {2002, "PK_Laird_WndPos.ini"},   {2003, "PK_2K_WndPos.ini"},
    {2004, "PK_2K_WndPos.ini"},      {2006, "PK_2K_WndPos.ini"},      {2005, "PK_Guan_WndPos.ini"},
    {2007, "PK_2B_2K_WndPos.ini"},   {2008, "PK_Nn_WndPos.ini"},      {2009, "PK_Sh_WndPos.ini"},
    {2010, "PK_Ngn_WndPos.ini"},
};

// ---------------------------------------------------------------------------
// [SECTION] Bombs, voices and music
// ---------------------------------------------------------------------------

// By bomb type 0..4.
constexpr int kBombPics[] = {200559, 200452, 200563, 200561, 200546};
constexpr int kBombWavs[] = {300153, 300154, 300155, 300151, 300152};

constexpr BYTE kLastPlainCard = 13;  // K
constexpr BYTE kResSmallJoker = 14;
constexpr BYTE kResBigJoker = 15;

// Clips naming the cards of a single, a pair or a triple. A..K are every
// other id from the ace's; the second voice's clip is the id beside the
// first voice's.
struct SCardVoiceRow {
  int key;  // kind
  int ace[2];
  int smallJoker[2];
  int bigJoker[2];
};

constexpr SCardVoiceRow kCardVoices[] = {
    {1, {300018, 300019}, {300048, 300049}, {300044, 300045}},  // single
    {2, {300050, 300051}, {300078, 300079}, {300150, 300077}},  // pair
    {3, {300080, 300081}, {kNone, kNone}, {kNone, kNone}},      // triple
};

// Clips naming a play. A cell of two or three ids is drawn from at each
// call, so the same play does not always sound the same.
constexpr size_t kMaxPlayVariants = 3;

struct SPlayVoiceRow {
  BYTE key;  // play type
  int voice[2][kMaxPlayVariants];
};

constexpr SPlayVoiceRow kMjPlayVoices[] = {
    {13, {{300232, kNone, kNone}, {300233, kNone, kNone}}},
    {16, {{300230, kNone, kNone}, {300231, kNone, kNone}}},
};

constexpr SPlayVoiceRow kPkPlayVoices[] = {
    {0, {{300046, 300148, kNone}, {300047, 300149, kNone}}},
    {1, {{300136, 300138, kNone}, {300137, 300139, kNone}}},
    {2, {{300134, kNone, kNone}, {300135, kNone, kNone}}},
    {3, {{300114, 300108, 300110}, {300115, 300109, 300111}}},
    {4, {{300118, kNone, kNone}, {300119, kNone, kNone}}},
    {5, {{300120, kNone, kNone}, {300121, kNone, kNone}}},
    {6, {{300122, kNone, kNone}, {300123, kNone, kNone}}},
    {7, {{300124, kNone, kNone}, {300125, kNone, kNone}}},
    {8, {{300126, kNone, kNone}, {300127, kNone, kNone}}},
    {9, {{300016, kNone, kNone}, {300017, kNone, kNone}}},
    {10, {{300106, kNone, kNone}, {300107, kNone, kNone}}},
    {11, {{300116, kNone, kNone}, {300117, kNone, kNone}}},
    {12, {{300140, kNone, kNone}, {300141, kNone, kNone}}},
    {13, {{300146, kNone, kNone}, {300147, kNone, kNone}}},
    {14, {{300142, 300144, kNone}, {300143, 300145, kNone}}},
    {15, {{300132, kNone, kNone}, {300133, kNone, kNone}}},
    {16, {{300128, kNone, kNone}, {300129, kNone, kNone}}},
};

// By index 0..1.
constexpr int kMjBgMusic[] = {300282, 300283};
constexpr int kPkBgMusic[] = {300211, 300212};

// ---------------------------------------------------------------------------
// [SECTION] Result window
// ---------------------------------------------------------------------------

// By kind 0 own-result rows, 1 game picture, 2..4 final pictures.
struct SResultPicRow {
  WORD key;  // game
  int pics[5];
};

constexpr SResultPicRow kResultPics[] = {
    {1001, {200337, kNone, 200339, 200340, kNone}}, {1002, {200337, kNone, 200339, 200340, kNone}},
    {1004, {200337, kNone, 200339, 200340, kNone}}, {2001, {200311, kNone, 200445, 200444, kNone}},
    {2002, {200311, kNone, 200445, 200444, kNone}}, {2003, {200311, kNone, 200447, 200446, 200448}},
    {2004, {200311, kNone, 200447, 200446, 200448}}, {2006, {200311, kNone, 200447, 200446, 200448}},
    {2007, {200311, kNone, 200447, 200446, 200448}}, {2005, {200311, 200443, 200310, 200309, kNone}},
    {2008, {200311, kNone, 200309, 200310, kNone}}, {2009, {200311, kNone, 200309, 200310, kNone}},
    {2010, {200311, kNone, 200310, 200309, kNone}},
};

// Sections of "resultwnd.ini" are a game prefix and a base word (kind 1..5).
constexpr const char* kResultBaseWords[] = {"TxtRect", "CloseRect", "MeRect", "FinalPic", "GamePic"};
// A game without a prefix reads the frame's text rectangle from here.
constexpr const char* kResultDefaultTxtRect = "BkTxtRect";

constexpr SNameRow kResultPrefixes[] = {
    {1001, "WENZHOU"}, {1002, "WENZHOU"},  {1004, "WENZHOU"},  {2001, "LAIRD"},  {2002, "LAIRD"},
    {2003, "BIAN2KOU"}, {2004, "BIAN2KOU"}, {2005, "GUAN"},    {2006, "QIAN2KOU"}, {2007, "2B2KOU"},
    {2008, "NN"},      {2009, "SH"},       {2010, "NGN"},
};

// ---------------------------------------------------------------------------
// [SECTION] Prop shop
// ---------------------------------------------------------------------------

struct SPropItemRow {
  int key;  // item id
  SPerFamily info;
  SPerFamily buy;
  SPerFamily item[2];  // by variant
};

constexpr SPropItemRow kPropItems[] = {
    {1001, {200687, 200629}, {200702, 200644}, {{200642, 200587}, {200643, 200588}}},
    {1002, {200688, 200630}, {200703, 200645}, {{200644, 200589}, {200645, 200590}}},
    {1003, {200689, 200631}, {200704, 200646}, {{200648, 200591}, {200650, 200592}}},
    {1004, {200690, 200632}, {200706, 200648}, {{200651, 200593}, {200652, 200594}}},
    {1005, {200691, 200633}, {200707, 200649}, {{200653, 200596}, {200655, 200597}}},
    {1006, {200692, 200634}, {200708, 200651}, {{200656, 200598}, {200657, 200599}}},
    {1007, {200700, 200642}, {200709, 200652}, {{200696, 200638}, {200697, 200639}}},
    {1008, {200701, 200643}, {200710, 200653}, {{200698, 200640}, {200699, 200641}}},
};

// Items 1001..1006 have the extra picture on the buy panel.
constexpr int kFirstPropItem = 1001;
constexpr int kLastExtraPropItem = 1006;
constexpr SPerFamily kPropBuyExtraPic = {200732, 200676};

// By tab 0..2.
constexpr int kMjPropTabs[] = {200693, 200694, 200695};
constexpr int kPkPropTabs[] = {200635, 200636, 200637};

// By notice type 0..3.
constexpr int kMjGiveToAll[] = {200736, 200735, 200734, 200733};
constexpr int kPkGiveToAll[] = {200681, 200680, 200679, 200678};

template <size_t N>
int FamilyList(const int (&mj)[N], const int (&pk)[N], size_t index) {
  switch (CurrentFamily()) {
    case Family::kMj: return AtIndex(mj, index);
    case Family::kPk: return AtIndex(pk, index);
    case Family::kNone: break;
  }
  return kNone;
}

// A negative int must not wrap onto a valid index.
size_t IndexOf(int value) { return value < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(value); }

}  // namespace

int GetClockPicID() { return ByFamily(kClockPic); }

int GetTimerPicID(int /*part*/) { return kNone; }

int GetGameBgPicID(int /*seat*/) { return kNone; }

DWORD GetGameBgColor() {
  if (CurrentFamily() != Family::kNone || g_wGameID == kBgColorExtraGame) return kGameBgColor;
  return kUnknownGameBgColor;
}

int GetPointPerGamePicID() { return ByFamily(kPointPerGamePic); }

int GetPropWndPicID() { return ByFamily(kPropWndPic); }

int GetPropBuyPicID() { return ByFamily(kPropBuyPic); }

int GetPropBuyNotePicID() { return ByFamily(kPropBuyNotePic); }

int GetUseErrorNotePicID() { return ByFamily(kUseErrorNotePic); }

int GetNumberPicID(BYTE digit, BYTE kind) {
  const SNumberRow* row = FindFamilyRow(kMjNumbers, kPkNumbers, kind);
  if (row == nullptr) return kNone;
  if (digit == 0) return row->digit0;
  if (digit <= 9) return row->digit1 + (digit - 1);
  if (digit == kResMinusDigit) return row->minus;
  return kNone;
}

int GetButtonPicID(BYTE state, BYTE type) {
  if (state >= kButtonStates) return kNone;
  const SButtonRow* row = FindRow(kButtons, type);
  if (row == nullptr) return kNone;
  return ByFamily({row->mj[state], row->pk[state]});
}

int GetChildWndPicID(BYTE frameType, BYTE part) {
  const SChildWndRow* row = FindRow(kChildWnds, g_wGameID);
  if (row == nullptr || frameType < 1) return kNone;
  if (part == 0) return AtIndex(row->background, frameType - 1u);
  if (part == kTitlePart && frameType == kTitleFrameType) return row->title;
  return kNone;
}

int GetPKPicInfoPicID(BYTE infoType) {
  switch (CurrentFamily()) {
    case Family::kMj: return infoType == kMjInfoType ? kMjInfoPic : kNone;
    case Family::kPk: return infoType >= 1 ? AtIndex(kPkInfoPics, infoType - 1u) : kNone;
    case Family::kNone: break;
  }
  return kNone;
}

int GetPKFaceInfoPicID(BYTE side, BYTE faceType) {
  if (CurrentFamily() != Family::kPk || faceType < 1) return kNone;
  return side == 0 ? AtIndex(kFacePicsSide0, faceType - 1u) : AtIndex(kFacePicsSide1, faceType - 1u);
}

CString GetWndPosIniName() {
  const SNameRow* row = FindRow(kWndPosIniNames, g_wGameID);
  return CString(row != nullptr ? row->name : "");
}

int GetBombPicID(BYTE bombType) {
  return CurrentFamily() == Family::kPk ? AtIndex(kBombPics, bombType) : kNone;
}

int GetBombWavID(BYTE bombType) {
  return CurrentFamily() == Family::kPk ? AtIndex(kBombWavs, bombType) : kNone;
}

int GetPkWavID(unsigned char voice, unsigned char cardType, int kind) {
  if (CurrentFamily() != Family::kPk) return kNone;
  const SCardVoiceRow* row = FindRow(kCardVoices, kind);
  if (row == nullptr) return kNone;
  const int v = voice == 0 ? 0 : 1;
  if (cardType >= 1 && cardType <= kLastPlainCard) return row->ace[v] + 2 * (cardType - 1);
  if (cardType == kResSmallJoker) return row->smallJoker[v];
  if (cardType == kResBigJoker) return row->bigJoker[v];
  return kNone;
}

int GetPkWavID_Zha(unsigned char voice, unsigned char playType) {
  const SPlayVoiceRow* row = FindFamilyRow(kMjPlayVoices, kPkPlayVoices, playType);
  if (row == nullptr) return kNone;
  const int* clips = row->voice[voice == 0 ? 0 : 1];
  int variants = 0;
  while (variants < static_cast<int>(kMaxPlayVariants) && clips[variants] != kNone) ++variants;
  // One clip draws nothing, so it leaves the host's random sequence alone.
  if (variants < 2) return clips[0];
  return clips[RandomInRange(0, variants - 1)];
}

int GetBgMusicIDByIndex(int index) { return FamilyList(kMjBgMusic, kPkBgMusic, IndexOf(index)); }

int GetResultPicID(BYTE kind) {
  const SResultPicRow* row = FindRow(kResultPics, g_wGameID);
  return row != nullptr ? AtIndex(row->pics, kind) : kNone;
}

CString GetResultWndIniSection(BYTE kind) {
  if (kind < 1 || kind > 5) return CString("");
  const SNameRow* prefix = FindRow(kResultPrefixes, g_wGameID);
  if (prefix == nullptr) return CString(kind == 1 ? kResultDefaultTxtRect : kResultBaseWords[kind - 1]);
  return CString(prefix->name) + kResultBaseWords[kind - 1];
}

int GetPropTabPicID(BYTE tab) { return FamilyList(kMjPropTabs, kPkPropTabs, tab); }

int GetPropInfoItemPicID(int itemId) {
  const SPropItemRow* row = FindRow(kPropItems, itemId);
  return row != nullptr ? ByFamily(row->info) : kNone;
}

int GetPropItemPicID(int itemId, BYTE variant) {
  const SPropItemRow* row = FindRow(kPropItems, itemId);
  if (row == nullptr || variant > 1) return kNone;
  return ByFamily(row->item[variant]);
}

int GetPropBuyItemPicID(int itemId) {
  const SPropItemRow* row = FindRow(kPropItems, itemId);
  return row != nullptr ? ByFamily(row->buy) : kNone;
}

int GetPropBuyExtraPicID(int itemId) {
  if (itemId < kFirstPropItem || itemId > kLastExtraPropItem) return kNone;
  return ByFamily(kPropBuyExtraPic);
}

int GetGiveItemToAllPicID(int noticeType) {
  return FamilyList(kMjGiveToAll, kPkGiveToAll, IndexOf(noticeType));
}
