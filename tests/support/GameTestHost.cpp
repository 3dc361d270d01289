// [SECTION] Picture shapes   what each per-game table names, and its size
// [SECTION] Pictures         an id drawn as text on a colour of its own,
//                            playing cards as cards
// [SECTION] Package file     the bytes the resource manager reads
// [SECTION] Package          planned, written once per family
// [SECTION] Host
#include "tests/support/GameTestHost.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "base/OrvNetMsgHelper.h"
#include "gamesdk/CtrlPoker.h"
#include "gamesdk/ResMng.h"
#include "platform/audio/audio.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/DeviceControl.h"
#include "tests/support/Gallery.h"
#include "tests/support/WaveFiles.h"

namespace orvtest {

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Picture shapes
// ---------------------------------------------------------------------------

const CSize kDefaultSize(64, 24);
// Goes up whenever pictures or sounds are drawn differently, so that a
// cached package of the old drawing is not used.
constexpr uint64_t kPainting = 4;

// One kind of picture the tables name: every id `ids` adds takes `size`.
// A guess at the real pictures' shapes, so that scenes look like scenes;
// tests take sizes from the package, never from here.
struct SRole {
  CSize size;
  std::function<void(std::vector<int>&)> ids;
};

template <typename F>
void Each(int first, int last, std::vector<int>& out, F f) {
  for (int i = first; i <= last; ++i) out.push_back(f(i));
}

const std::vector<SRole>& Roles() {
  static const std::vector<SRole> roles = {
      {CSize(320, 240), [](auto& o) { Each(1, 3, o, [](int t) { return GetChildWndPicID(static_cast<BYTE>(t), 0); }); }},
      {CSize(200, 40), [](auto& o) { o.push_back(GetChildWndPicID(3, 9)); }},
      {CSize(20, 28),
       [](auto& o) {
         for (int kind = 1; kind <= 9; ++kind) {
           Each(0, 9, o, [kind](int d) { return GetNumberPicID(static_cast<BYTE>(d), static_cast<BYTE>(kind)); });
           o.push_back(GetNumberPicID(255, static_cast<BYTE>(kind)));
         }
       }},
      {CSize(72, 28),
       [](auto& o) {
         for (int type = 0; type < 100; ++type) {
           Each(0, 3, o, [type](int s) { return GetButtonPicID(static_cast<BYTE>(s), static_cast<BYTE>(type)); });
         }
       }},
      // The turn clock's counter stands at (44, 56) of the clock control,
      // whose picture starts at (30, 10): the face holds it.
      {CSize(60, 80), [](auto& o) { o.push_back(GetClockPicID()); }},
      {CSize(80, 80),
       [](auto& o) {
         for (int side = 0; side < 2; ++side) {
           Each(1, 8, o, [side](int f) { return GetPKFaceInfoPicID(static_cast<BYTE>(side), static_cast<BYTE>(f)); });
         }
       }},
      {CSize(64, 24), [](auto& o) { Each(0, 8, o, [](int t) { return GetPKPicInfoPicID(static_cast<BYTE>(t)); }); }},
      {CSize(200, 120), [](auto& o) { Each(0, 4, o, [](int b) { return GetBombPicID(static_cast<BYTE>(b)); }); }},
      {CSize(48, 20), [](auto& o) { o.push_back(GetResultPicID(0)); }},
      {CSize(120, 60), [](auto& o) { o.push_back(GetResultPicID(1)); }},
      {CSize(200, 80), [](auto& o) { Each(2, 4, o, [](int k) { return GetResultPicID(static_cast<BYTE>(k)); }); }},
      {CSize(160, 32), [](auto& o) { o.push_back(GetPointPerGamePicID()); }},
      {CSize(400, 48), [](auto& o) { o.push_back(GetPropWndPicID()); }},
      {CSize(240, 160), [](auto& o) { o.push_back(GetPropBuyPicID()); }},
      {CSize(240, 100),
       [](auto& o) {
         o.push_back(GetPropBuyNotePicID());
         o.push_back(GetUseErrorNotePicID());
       }},
      {CSize(64, 24), [](auto& o) { Each(0, 2, o, [](int t) { return GetPropTabPicID(static_cast<BYTE>(t)); }); }},
      {CSize(200, 120), [](auto& o) { Each(1001, 1008, o, [](int i) { return GetPropInfoItemPicID(i); }); }},
      {CSize(40, 40),
       [](auto& o) {
         Each(1001, 1008, o, [](int i) { return GetPropItemPicID(i, 0); });
         Each(1001, 1008, o, [](int i) { return GetPropItemPicID(i, 1); });
         Each(1001, 1008, o, [](int i) { return GetPropBuyItemPicID(i); });
       }},
      {CSize(64, 24), [](auto& o) { Each(1001, 1008, o, [](int i) { return GetPropBuyExtraPicID(i); }); }},
      {CSize(320, 60), [](auto& o) { Each(0, 3, o, [](int n) { return GetGiveItemToAllPicID(n); }); }},
  };
  return roles;
}

// Card-family pictures that sit close together in their windows: the
// 梭哈 bar's buttons 38 units apart, the stake keypad's keys 36 x 25
// apart, the 牛牛 stake plates with four digits at (3, 13), the chips and
// their small numbers. Taken before Roles, so that these sizes win.
// Adds the pictures of every state of the button types first to last.
std::function<void(std::vector<int>&)> Buttons(int first, int last) {
  return [first, last](std::vector<int>& o) {
    for (int type = first; type <= last; ++type) {
      Each(0, 3, o, [type](int s) { return GetButtonPicID(static_cast<BYTE>(s), static_cast<BYTE>(type)); });
    }
  };
}

const std::vector<SRole>& CardRoles() {
  auto buttons = Buttons;
  auto digits = [](int kind) {
    return [kind](std::vector<int>& o) {
      Each(0, 9, o, [kind](int d) { return GetNumberPicID(static_cast<BYTE>(d), static_cast<BYTE>(kind)); });
      o.push_back(GetNumberPicID(255, static_cast<BYTE>(kind)));
    };
  };
  static const std::vector<SRole> roles = {
      {CSize(70, 36), [](auto& o) { o.insert(o.end(), {200161, 200162, 200163}); }},
      {CSize(70, 36), buttons(19, 19)},
      {CSize(90, 36), [](auto& o) { o.push_back(200388); }},
      {CSize(24, 24), [](auto& o) { o.push_back(200204); }},
      {CSize(36, 24), buttons(24, 31)},
      {CSize(36, 24), buttons(46, 49)},
      {CSize(34, 23), buttons(34, 43)},
      {CSize(106, 22), buttons(44, 44)},
      {CSize(34, 23), buttons(45, 45)},
      {CSize(134, 162), [](auto& o) { o.push_back(200343); }},
      {CSize(134, 118), [](auto& o) { o.push_back(200342); }},
      {CSize(14, 20), digits(3)},
      {CSize(14, 20), digits(4)},
      {CSize(12, 16), digits(5)},
      {CSize(10, 14), digits(6)},
      {CSize(10, 14), digits(7)},
      {CSize(10, 14), digits(8)},
      {CSize(10, 14), digits(9)},
      {CSize(240, 190), [](auto& o) { o.push_back(200454); }},
      {CSize(330, 24), [](auto& o) { o.push_back(200483); }},
      {CSize(14, 10), [](auto& o) { o.push_back(200505); }},
      {CSize(14, 12), [](auto& o) { o.push_back(200504); }},
      {CSize(16, 14), [](auto& o) { o.push_back(200506); }},
      {CSize(16, 16), [](auto& o) { o.push_back(200507); }},
      {CSize(18, 18), [](auto& o) { o.push_back(200508); }},
      {CSize(18, 20), [](auto& o) { o.push_back(200509); }},
      {CSize(20, 22), [](auto& o) { o.push_back(200512); }},
      {CSize(10, 10), [](auto& o) { o.insert(o.end(), {200547, 200548}); }},
      {CSize(130, 28), [](auto& o) { o.insert(o.end(), {200581, 200299, 200580}); }},
      // The right-hand buttons stand 70 units right of an anchor 100
      // short of the smallest window's edge, 45 apart; the points table's
      // buttons show on the edge of the closed table.
      {CSize(30, 34), buttons(32, 33)},
      // The start button and the one 80 units right of it, clear of the
      // right-hand buttons.
      {CSize(48, 26), buttons(2, 2)},
      {CSize(48, 26), buttons(17, 17)},
      {CSize(20, 36), buttons(50, 51)},
  };
  return roles;
}

// The mahjong chat bubbles take a line of text.
const std::vector<SRole>& MahjongRoles() {
  static const std::vector<SRole> roles = {
      {CSize(130, 28), [](auto& o) { o.insert(o.end(), {200639, 200329, 200640}); }},
      // The points table's buttons show on the edge of the closed table.
      {CSize(20, 36), Buttons(50, 51)},
      // The direction marks and the dice's faces.
      {CSize(28, 28), [](auto& o) { o.insert(o.end(), {200370, 200371, 200372, 200373, 200374}); }},
      {CSize(30, 30), [](auto& o) { Each(200283, 200288, o, [](int id) { return id; }); }},
  };
  return roles;
}

// [SECTION] Picture names   what each picture stands for, painted on it

// How a picture is painted over its fill and border.
enum PictureLook : int {
  kLookId = 0,  // its id: a picture nothing names
  kLookLabel,   // its name, as large as fits
  kLookDigit,   // one digit or sign, filling the picture
  kLookPlain,   // nothing: the table, panels, what carries other controls
};

struct SName {
  int id;
  std::string label;  // GBK
  int look;
};

// The button labels by button type; the same in both families.
const char* ButtonLabel(int type) {
  switch (type) {
    case 2: return "开始";
    case 3: return "吃";
    case 4: return "碰";
    case 5: return "杠";
    case 6: return "和";
    case 7: return "听";
    case 8: return "过";
    case 9: return "关闭";
    case 10: return "1分";
    case 11: return "2分";
    case 12: return "3分";
    case 13: return "不叫";
    case 14: return "不出";
    case 15: return "提示";
    case 16: return "出牌";
    case 17: return "换桌";
    case 18: return "确定";
    case 19: return "下注";
    case 20: return "摊牌";
    case 21: return "看牌";
    case 22: return "抢庄";
    case 23: return "不抢";
    case 24: return "放弃";
    case 25: return "跟注";
    case 26: return "梭哈";
    case 27: return "加注";
    case 32: return "托管";
    case 33: return "取消\n托管";
    case 44: return "确定";
    case 45: return "删除";
    case 50: return "展\n开";
    case 51: return "收\n起";
    case 52: return "上页";
    case 53: return "下页";
    case 56: return "道具";
    case 57: return "表情";
    case 58: return "礼物";
    case 59: return "使用";
    case 60: return "购买";
    case 61: return "关闭";
    case 62: return "购买";
    case 63: return "取消";
    case 64: return "减一";
    case 65: return "加一";
    case 66: return "充值";
    case 67: return "关闭";
    default:
      // The keypad's digit keys (34: 0, 35 to 43: 1 to 9); the stake
      // amount buttons carry their number as a control of their own.
      if (type >= 34 && type <= 43) return type == 34 ? "0" : "";
      return "";
  }
}

std::string ItemName(int item) {
  switch (item) {
    case 1007: return "回天符";
    case 1008: return "千里传音";
    default: return "道具" + std::to_string(item - 1000);
  }
}

// What the current game's tables (and the controls' own pictures) name,
// for the package of `mahjong`'s family.
std::vector<SName> Names(bool mahjong) {
  std::vector<SName> names;
  auto add = [&names](int id, const std::string& label, int look) {
    if (id >= 0) names.push_back({id, label, look});
  };
  for (int type = 2; type <= 67; ++type) {
    std::string label = ButtonLabel(type);
    if (type >= 35 && type <= 43) label = std::to_string(type - 34);
    const bool stake = (type >= 28 && type <= 31) || (type >= 46 && type <= 49);
    for (int state = 0; state < 4; ++state) {
      add(GetButtonPicID(static_cast<BYTE>(state), static_cast<BYTE>(type)), label,
          stake ? kLookPlain : kLookLabel);
    }
  }
  for (int kind = 1; kind <= 9; ++kind) {
    for (int d = 0; d <= 9; ++d) {
      add(GetNumberPicID(static_cast<BYTE>(d), static_cast<BYTE>(kind)), std::to_string(d), kLookDigit);
    }
    add(GetNumberPicID(255, static_cast<BYTE>(kind)), "-", kLookDigit);
  }
  for (int type = 1; type <= 3; ++type) add(GetChildWndPicID(static_cast<BYTE>(type), 0), "", kLookPlain);
  add(GetChildWndPicID(3, 9), GetGameNameByID(g_wGameID), kLookLabel);
  add(GetClockPicID(), "", kLookPlain);
  add(GetPointPerGamePicID(), "每局得分", kLookLabel);
  add(GetPropWndPicID(), "道具栏", kLookLabel);
  add(GetPropBuyPicID(), "购买道具", kLookLabel);
  add(GetPropBuyNotePicID(), "金币不足", kLookLabel);
  add(GetUseErrorNotePicID(), "道具不能使用", kLookLabel);
  for (int tab = 0; tab <= 2; ++tab) add(GetPropTabPicID(static_cast<BYTE>(tab)), "", kLookPlain);
  for (int item = 1001; item <= 1008; ++item) {
    add(GetPropInfoItemPicID(item), ItemName(item), kLookLabel);
    add(GetPropItemPicID(item, 0), ItemName(item), kLookLabel);
    add(GetPropItemPicID(item, 1), ItemName(item), kLookLabel);
    add(GetPropBuyItemPicID(item), ItemName(item), kLookLabel);
    add(GetPropBuyExtraPicID(item), "优惠", kLookLabel);
  }
  for (int type = 0; type <= 3; ++type) add(GetGiveItemToAllPicID(type), "赠送全桌", kLookLabel);
  for (int type = 0; type <= 4; ++type) add(GetBombPicID(static_cast<BYTE>(type)), type == 1 ? "火箭" : "炸弹", kLookLabel);
  const char* const results[5] = {"本局成绩", "关", "胜利", "失败", "平局"};
  for (int kind = 0; kind <= 4; ++kind) add(GetResultPicID(static_cast<BYTE>(kind)), results[kind], kLookLabel);
  for (int type = 1; type <= 6; ++type) {
    add(GetPKPicInfoPicID(static_cast<BYTE>(type)), type == 6 ? "准备" : "状态" + std::to_string(type), kLookLabel);
  }
  for (int side = 0; side < 2; ++side) {
    for (int type = 1; type <= 8; ++type) {
      add(GetPKFaceInfoPicID(static_cast<BYTE>(side), static_cast<BYTE>(type)), "表情" + std::to_string(type),
          kLookLabel);
    }
  }
  if (mahjong) {
    const char* const marks[5] = {"东", "南", "西", "北", "庄"};
    const int markPics[5] = {200370, 200372, 200371, 200373, 200374};
    for (int k = 0; k < 5; ++k) add(markPics[k], marks[k], kLookLabel);
    for (int face = 1; face <= 6; ++face) add(200282 + face, std::to_string(face), kLookDigit);
    for (int pic : {200639, 200329, 200640}) add(pic, "", kLookPlain);
    add(200330, "托管中", kLookLabel);
    add(200365, "财神", kLookLabel);
  } else {
    for (int pic : {200581, 200299, 200580}) add(pic, "", kLookPlain);
    add(200108, "地主", kLookLabel);
    add(200300, "托管中", kLookLabel);
    add(200301, "自动提示", kLookLabel);
    add(200205, "准备", kLookLabel);
    add(200166, "没牛", kLookLabel);
    add(200164, "有牛", kLookLabel);
    add(200165, "牛牛", kLookLabel);
    add(200206, "五小牛", kLookLabel);
    for (int pic : {200161, 200162, 200163, 200388, 200343, 200454, 200483}) add(pic, "", kLookPlain);
    add(200204, "庄", kLookLabel);
    add(200342, "下注", kLookLabel);
    for (int pic : {200504, 200505, 200506, 200507, 200508, 200509, 200512}) add(pic, "", kLookPlain);
    add(200547, "+", kLookDigit);
    add(200548, "-", kLookDigit);
  }
  return names;
}

// The table's felt and the dark panels' colour: light text of the
// windows (names, scores, 底分 and 倍数) reads on them.
constexpr DWORD kCardFelt = 0xFF1F6B3Fu;
constexpr DWORD kMahjongFelt = 0xFF1D5C6Bu;
constexpr DWORD kPanel = 0xFF2B3F66u;
// Chat bubbles carry the windows' yellow text.
constexpr DWORD kBubble = 0xFF2B3F66u;
constexpr DWORD kPlaque = 0xFF14502Eu;
constexpr DWORD kPot = 0xFF185A35u;



// The card control's pictures: faces come from CCtrlPoker::PokerFacePicID,
// the backs and the dimming mark are these.
const CSize kCardSize(71, 96);
const CSize kSmallCardSize(36, 48);
constexpr DWORD kLargeBackPic = 200036;
constexpr DWORD kSmallBackPic = 200123;
constexpr DWORD kCardMarkPic = 200146;

const WORD kMahjongGames[] = {1001, 1002, 1004};
const WORD kCardGames[] = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010};

bool IsMahjong(WORD gameId) { return gameId == 1001 || gameId == 1002 || gameId == 1004; }

// Runs `f` with g_wGameID set to each game of the family.
void ForEachGame(bool mahjong, const std::function<void()>& f) {
  const WORD saved = g_wGameID;
  auto each = [&f](const auto& games) {
    for (WORD g : games) {
      g_wGameID = g;
      f();
    }
  };
  if (mahjong) {
    each(kMahjongGames);
  } else {
    each(kCardGames);
  }
  g_wGameID = saved;
}

// ---------------------------------------------------------------------------
// [SECTION] Pictures
// ---------------------------------------------------------------------------

// A light colour of the id's own, so that neighbours differ.
DWORD FillOf(DWORD id) {
  const double hue = static_cast<double>((id * 47u) % 360u) / 60.0;
  const double s = 0.45, v = 0.95;
  const double c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  auto byte = [m](double k) { return static_cast<DWORD>(std::lround((k + m) * 255)); };
  return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// A card face is nearly white, tinted by its id so that faces still
// differ; a back is a deep blue of its own.
DWORD CardFillOf(DWORD id, int card) {
  const DWORD tint = FillOf(id);
  auto mix = [](DWORD c, int shift, int towards, int keep) {
    const int v = static_cast<int>((c >> shift) & 0xFF);
    return static_cast<DWORD>((v * keep + towards * (16 - keep)) / 16) << shift;
  };
  if (card == GameTestPackage::kCardBack) {
    return 0xFF000000u | mix(tint, 16, 30, 2) | mix(tint, 8, 60, 2) | mix(tint, 0, 150, 2);
  }
  return 0xFF000000u | mix(tint, 16, 255, 2) | mix(tint, 8, 255, 2) | mix(tint, 0, 250, 2);
}

// A digit is light on a dark ground of its own (so that digits still
// differ), without a frame: a number reads as one.
DWORD DigitFillOf(DWORD id) {
  const DWORD light = FillOf(id);
  DWORD out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) out |= (((light >> shift) & 0xFF) * 3 / 10) << shift;
  return out;
}

DWORD BorderOf(DWORD fill) { return 0xFF000000u | ((fill >> 1) & 0x7F7F7Fu); }

COLORREF Ref(DWORD argb) {
  return RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}

constexpr int kCornerTextWidth = 240;

// Draws ids with the drawing layer's text, one DC and one font per height
// for the whole package.
class IdPainter {
 public:
  IdPainter() : dc_(CreateCompatibleDC(nullptr)) {}
  ~IdPainter() {
    for (auto& f : fonts_) DeleteObject(f.second);
    DeleteDC(dc_);
  }
  IdPainter(const IdPainter&) = delete;
  IdPainter& operator=(const IdPainter&) = delete;

  // The picture of `id`: fill, a one-pixel border, the id in the middle,
  // in one line, two lines, or its last three digits, whichever fits. A
  // background-sized picture has it small in its top-left corner instead,
  // so that it does not fill a scene it is stretched over.
  // A card picture is drawn as the card (see Cards below).
  // A named picture in colours of the caller's.
  std::vector<DWORD> Label(CSize size, const std::string& text, DWORD fill, DWORD ink, DWORD border, int largest) {
    GameTestPackage::Picture picture{size, fill, border};
    picture.label = text;
    picture.look = kLookLabel;
    return Paint(0, picture, ink, largest);
  }

  std::vector<DWORD> Paint(DWORD id, const GameTestPackage::Picture& picture, DWORD ink = 0, int largest = 16) {
    const CSize size = picture.size;
    const DWORD fill = picture.fill;
    const int card = picture.card;
    const int w = size.cx, h = size.cy;
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, w, h);
    HGDIOBJ old = SelectObject(dc_, bitmap);
    RECT all{0, 0, w, h};
    HBRUSH border = CreateSolidBrush(Ref(picture.border));
    FillRect(dc_, &all, border);
    DeleteObject(border);
    RECT inside{1, 1, w - 1, h - 1};
    HBRUSH brush = CreateSolidBrush(Ref(fill));
    FillRect(dc_, &inside, brush);
    DeleteObject(brush);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, Ref(ink != 0 ? ink : InkOn(fill)));
    if (card != 0) {
      DrawCardText(card, w, h);
    } else if (picture.look == kLookPlain) {
    } else if (picture.look == kLookDigit) {
      DrawLabel(picture.label, w, h, std::max(7, h * 3 / 4));
    } else if (picture.look == kLookLabel) {
      DrawLabel(picture.label, w, h, largest);
    } else if (w >= kCornerTextWidth) {
      SelectObject(dc_, Font(12));
      TextOut(dc_, 4, 3, std::to_string(id).c_str(), -1);
    } else {
      DrawId(std::to_string(id), w, h);
    }
    std::vector<BYTE> bits(static_cast<size_t>(w) * h * 4);
    GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data());
    SelectObject(dc_, old);
    DeleteObject(bitmap);
    std::vector<DWORD> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) {
      px[i] = 0xFF000000u | static_cast<DWORD>(bits[i * 4 + 2]) << 16 | static_cast<DWORD>(bits[i * 4 + 1]) << 8 |
              bits[i * 4];
    }
    if (card != 0) DrawCardShapes(px, card, w, h, fill);
    return px;
  }

 private:
  HFONT Font(int height) {
    HFONT& f = fonts_[height];
    if (f == nullptr) f = CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    return f;
  }

  SIZE Extent(const std::string& text, int height) {
    SelectObject(dc_, Font(height));
    SIZE s{0, 0};
    GetTextExtentPoint32(dc_, text.c_str(), static_cast<int>(text.size()), &s);
    return s;
  }

  void Line(const std::string& text, int height, int w, int top, int bottom) {
    SelectObject(dc_, Font(height));
    RECT r{1, top, w - 1, bottom};
    DrawText(dc_, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }

  // Dark ink on a light fill, white on a dark one.
  static DWORD InkOn(DWORD fill) {
    const int luma = (static_cast<int>((fill >> 16) & 0xFF) * 3 + static_cast<int>((fill >> 8) & 0xFF) * 6 +
                      static_cast<int>(fill & 0xFF)) / 10;
    return luma >= 128 ? 0xFF101010u : 0xFFFFFFFFu;
  }

  // A name centred in one line as large as fits (up to `largest`), else in
  // two lines split between characters, else as much as one line holds.
  void DrawLabel(const std::string& text, int w, int h, int largest) {
    if (text.empty()) return;
    const size_t newline = text.find('\n');
    if (newline != std::string::npos) {
      DrawLines(text.substr(0, newline), text.substr(newline + 1), w, h, largest);
      return;
    }
    for (int height = std::min(largest, h - 2); height >= 7; --height) {
      const SIZE s = Extent(text, height);
      if (s.cx <= w - 2 && s.cy <= h) return Line(text, height, w, 0, h);
    }
    // Split at a character boundary of the GBK text near its middle.
    size_t half = 0;
    for (size_t i = 0; i < text.size() / 2;) i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1, half = i;
    if (!DrawLines(text.substr(0, half), text.substr(half), w, h, largest)) Line(text, 7, w, 0, h);
  }

  // Two lines, one above the other, as large as both fit; false when they
  // do not fit at all.
  bool DrawLines(const std::string& first, const std::string& second, int w, int h, int largest) {
    for (int height = std::min(largest, h / 2); height >= 7; --height) {
      const SIZE a = Extent(first, height), b = Extent(second, height);
      if (std::max(a.cx, b.cx) <= w - 2 && a.cy + b.cy <= h) {
        const int top = (h - a.cy - b.cy) / 2;
        Line(first, height, w, top, top + a.cy);
        Line(second, height, w, top + a.cy, top + a.cy + b.cy);
        return true;
      }
    }
    return false;
  }

  void DrawId(const std::string& text, int w, int h) {
    for (int height = std::min(16, h - 4); height >= 7; --height) {
      const SIZE s = Extent(text, height);
      if (s.cx <= w - 4 && s.cy <= h - 2) return Line(text, height, w, 1, h - 1);
    }
    const std::string first = text.substr(0, text.size() / 2), second = text.substr(text.size() / 2);
    for (int height = std::min(16, h / 2 - 2); height >= 7; --height) {
      const SIZE a = Extent(first, height), b = Extent(second, height);
      if (std::max(a.cx, b.cx) <= w - 4 && a.cy + b.cy <= h - 2) {
        const int top = (h - a.cy - b.cy) / 2;
        Line(first, height, w, top, top + a.cy);
        Line(second, height, w, top + a.cy, top + a.cy + b.cy);
        return;
      }
    }
    Line(text.substr(text.size() - std::min<size_t>(3, text.size())), 7, w, 1, h - 1);
  }

  // The card's texts: the rank in two corners in the suit's colour, a
  // joker's name in the middle. What is no text (the suit marks, a back's
  // pattern) is drawn into the pixels afterwards.
  void DrawCardText(int card, int w, int h) {
    if (card == GameTestPackage::kCardBack) return;
    const int rank = card / 4;
    const bool joker = rank >= 14;
    SetTextColor(dc_, Ref(CardInk(card)));
    const char* const ranks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    const std::string index = joker ? "JOKER" : ranks[rank];
    const int height = joker ? 9 : std::max(7, std::min(14, h / 7));
    const SIZE s = Extent(index, height);
    TextOut(dc_, 4, 3, index.c_str(), -1);
    TextOut(dc_, w - 4 - s.cx, h - 3 - s.cy, index.c_str(), -1);
    if (joker) {
      const SIZE name = Extent(card == 60 ? "大王" : "小王", std::max(7, std::min(20, w / 3)));
      RECT r{1, (h - name.cy) / 2, w - 1, (h + name.cy) / 2};
      DrawText(dc_, card == 60 ? "大王" : "小王", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }

  void DrawCardShapes(std::vector<DWORD>& px, int card, int w, int h, DWORD fill) {
    if (card == GameTestPackage::kCardBack) return DrawBackPattern(px, w, h, fill);
    const int rank = card / 4, suit = card % 4;
    if (rank >= 14) return;
    const DWORD ink = CardInk(card);
    const int index = std::max(7, std::min(14, h / 7));
    // A small mark under each corner's rank, the suit large in the middle.
    const int small = std::max(5, index * 2 / 3);
    DrawSuit(px, w, h, 4 + small / 2 + 1, 3 + index + 1 + small / 2, small, suit, ink);
    DrawSuit(px, w, h, w - 5 - small / 2, h - 4 - index - 1 - small / 2, small, suit, ink);
    DrawSuit(px, w, h, w / 2, h / 2, std::min(w, h) * 2 / 5, suit, ink);
  }

  static DWORD CardInk(int card) {
    const int suit = card % 4;
    if (card / 4 >= 14) return card == 60 ? 0xFFC81E1Eu : 0xFF1E1E1Eu;
    return suit == 0 || suit == 1 ? 0xFFC81E1Eu : 0xFF1E1E1Eu;
  }

  // Hearts, diamonds, clubs, spades (0-3) as shapes `size` across, centred
  // at (cx, cy).
  static void DrawSuit(std::vector<DWORD>& px, int w, int h, int cx, int cy, int size, int suit, DWORD ink) {
    const double r = size / 2.0;
    auto in = [suit](double u, double v) {
      auto disc = [](double u, double v, double x, double y, double radius) {
        return (u - x) * (u - x) + (v - y) * (v - y) <= radius * radius;
      };
      // A heart's lobes on top and its point below; a spade is a heart
      // upside down on a stem.
      auto heart = [&disc](double u, double v) {
        return disc(u, v, -0.45, -0.35, 0.5) || disc(u, v, 0.45, -0.35, 0.5) ||
               (v >= -0.35 && v <= 0.95 && std::fabs(u) <= 0.95 * (0.95 - v) / 1.3);
      };
      auto stem = [](double u, double v) { return v >= 0.2 && v <= 0.95 && std::fabs(u) <= 0.08 + (v - 0.2) * 0.4; };
      switch (suit) {
        case 0: return heart(u, v);
        case 1: return std::fabs(u) / 0.75 + std::fabs(v) <= 1.0;
        case 2:
          return disc(u, v, 0, -0.5, 0.34) || disc(u, v, -0.45, 0.05, 0.34) || disc(u, v, 0.45, 0.05, 0.34) ||
                 stem(u, v);
        default: return heart(u, -v * 1.15 + 0.2) || stem(u, v);
      }
    };
    for (int y = cy - static_cast<int>(r) - 1; y <= cy + static_cast<int>(r) + 1; ++y) {
      for (int x = cx - static_cast<int>(r) - 1; x <= cx + static_cast<int>(r) + 1; ++x) {
        if (x < 3 || y < 3 || x >= w - 2 || y >= h - 2) continue;
        if (in((x + 0.5 - cx) / r, (y + 0.5 - cy) / r)) px[static_cast<size_t>(y) * w + x] = ink;
      }
    }
  }

  // A back: a frame inset from the edge and a lattice of diagonal lines
  // inside it, lighter than the fill.
  static void DrawBackPattern(std::vector<DWORD>& px, int w, int h, DWORD fill) {
    auto lighter = [fill](int k) {
      DWORD out = 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const int v = static_cast<int>((fill >> shift) & 0xFF);
        out |= static_cast<DWORD>(v + (255 - v) * k / 8) << shift;
      }
      return out;
    };
    const DWORD frame = lighter(5), line = lighter(3);
    const int inset = std::max(3, std::min(w, h) / 12);
    for (int y = inset; y < h - inset; ++y) {
      for (int x = inset; x < w - inset; ++x) {
        DWORD& p = px[static_cast<size_t>(y) * w + x];
        if (x == inset || y == inset || x == w - inset - 1 || y == h - inset - 1) {
          p = frame;
        } else if (x > inset + 1 && y > inset + 1 && x < w - inset - 2 && y < h - inset - 2 &&
                   ((x + y) % 6 == 0 || (x - y + 600) % 6 == 0)) {
          p = line;
        }
      }
    }
  }

  HDC dc_;
  std::map<int, HFONT> fonts_;
};

// A short beep, a little higher for each id, so that sounds differ.
std::string Beep(DWORD id) {
  constexpr int kRate = 22050, kSamples = 441;  // 20 ms
  const int period = 20 + static_cast<int>(id % 30);
  std::vector<int> samples(kSamples);
  for (int i = 0; i < kSamples; ++i) samples[static_cast<size_t>(i)] = (i % period) < period / 2 ? 6000 : -6000;
  return WaveFile(1, kRate, 16, samples);
}

// ---------------------------------------------------------------------------
// [SECTION] Package file
// ---------------------------------------------------------------------------

// Little-endian fields in the order the resource manager reads them.
class PackageWriter {
 public:
  PackageWriter& U8(DWORD v) {
    bytes_ += static_cast<char>(v & 0xFF);
    return *this;
  }
  PackageWriter& U16(DWORD v) { return U8(v).U8(v >> 8); }
  PackageWriter& U32(DWORD v) { return U16(v & 0xFFFF).U16(v >> 16); }
  PackageWriter& F32(float f) {
    DWORD v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  // A 128-byte text field.
  PackageWriter& Text(const std::string& text) {
    std::string field = text.substr(0, 127);
    field.resize(128, '\0');
    bytes_ += field;
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

constexpr DWORD kPicIdBase = 100000;
constexpr const char* kPicFolder = "pic";
constexpr const char* kWavFolder = "wav";

std::string PictureFile(DWORD animationId) { return std::to_string(animationId) + ".png"; }
std::string SoundFile(DWORD soundId) { return std::to_string(soundId) + ".wav"; }
DWORD PictureIdOf(DWORD animationId) { return kPicIdBase + animationId % 100000; }

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Package
// ---------------------------------------------------------------------------

const GameTestPackage& GameTestPackage::ForGame(WORD gameId) {
  // One per family and test program, removed with its folder at exit.
  static std::unique_ptr<GameTestPackage> packages[2];
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  const bool mahjong = IsMahjong(gameId);
  std::unique_ptr<GameTestPackage>& p = packages[mahjong ? 1 : 0];
  if (!p) p.reset(new GameTestPackage(mahjong));
  return *p;
}

GameTestPackage::GameTestPackage(bool mahjong) : mahjong_(mahjong) {
  Plan();
  osFolder_ = Place();
  systemFolder_ = platform::ToSystemPath(osFolder_) + "\\";
}

void GameTestPackage::Plan() {
  for (DWORD id = kFirstAnimation; id <= kLastAnimation; ++id) pictures_[id] = Picture{kDefaultSize, 0, 0};
  std::set<DWORD> shaped, named;
  std::map<DWORD, DWORD> fills;
  if (!mahjong_) {
    auto card = [&](DWORD id, CSize size, int shows) {
      pictures_[id].size = size;
      pictures_[id].card = shows;
      shaped.insert(id);
    };
    for (int c = 4; c <= 60; ++c) {
      const int id = CCtrlPoker::PokerFacePicID(static_cast<BYTE>(c));
      if (id >= 0 && HasAnimation(static_cast<DWORD>(id))) card(static_cast<DWORD>(id), kCardSize, c);
    }
    card(kLargeBackPic, kCardSize, kCardBack);
    card(kSmallBackPic, kSmallCardSize, kCardBack);
    // The mark lies over a whole card.
    card(kCardMarkPic, kCardSize, 0);
  }
  ForEachGame(mahjong_, [&] {
    auto shape = [&](const SRole& role) {
      std::vector<int> ids;
      role.ids(ids);
      for (int id : ids) {
        const DWORD a = static_cast<DWORD>(id);
        if (id < 0 || !HasAnimation(a) || shaped.count(a) != 0) continue;
        pictures_[a].size = role.size;
        shaped.insert(a);
      }
    };
    const std::vector<SRole>& own = mahjong_ ? MahjongRoles() : CardRoles();
    std::for_each(own.begin(), own.end(), shape);
    std::for_each(Roles().begin(), Roles().end(), shape);
    for (const SName& name : Names(mahjong_)) {
      const DWORD a = static_cast<DWORD>(name.id);
      if (!HasAnimation(a) || pictures_[a].card != 0 || named.count(a) != 0) continue;
      pictures_[a].label = name.label;
      pictures_[a].look = name.look;
      named.insert(a);
    }
    // The table, the framed windows and the chat bubbles in their colours.
    const int table = GetChildWndPicID(3, 0);
    if (table >= 0) fills[static_cast<DWORD>(table)] = mahjong_ ? kMahjongFelt : kCardFelt;
    for (int type = 1; type <= 2; ++type) {
      const int panel = GetChildWndPicID(static_cast<BYTE>(type), 0);
      if (panel >= 0) fills[static_cast<DWORD>(panel)] = kPanel;
    }
    for (int bubble : mahjong_ ? std::vector<int>{200639, 200329, 200640} : std::vector<int>{200581, 200299, 200580}) {
      fills[static_cast<DWORD>(bubble)] = kBubble;
    }
    const int title = GetChildWndPicID(3, 9);
    if (title >= 0) fills[static_cast<DWORD>(title)] = kPlaque;
    if (!mahjong_) fills[200454] = kPot;
    for (int index = 0; index < 2; ++index) {
      const int music = GetBgMusicIDByIndex(index);
      if (music >= 0 && !IsMusic(static_cast<DWORD>(music))) music_.push_back(static_cast<DWORD>(music));
    }
  });
  for (auto& [id, picture] : pictures_) {
    const auto own = fills.find(id);
    if (picture.card != 0) {
      picture.fill = CardFillOf(id, picture.card);
    } else if (own != fills.end()) {
      picture.fill = own->second;
    } else {
      picture.fill = picture.look == kLookDigit ? DigitFillOf(id) : FillOf(id);
    }
    picture.border = picture.look == kLookDigit ? picture.fill : BorderOf(picture.fill);
  }
}

uint64_t GameTestPackage::Digest() const {
  // FNV-1a over what the files hold; kPainting names how they are drawn.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  mix(kPainting);
  mix(mahjong_ ? 1 : 0);
  for (const auto& [id, picture] : pictures_) {
    mix(id);
    mix(static_cast<uint64_t>(picture.size.cx) << 32 | static_cast<uint32_t>(picture.size.cy));
    mix(picture.fill);
    mix(static_cast<uint64_t>(static_cast<int64_t>(picture.card)));
    mix(static_cast<uint64_t>(picture.look));
    for (char c : picture.label) mix(static_cast<unsigned char>(c));
  }
  for (DWORD id : music_) mix(id);
  return h;
}

std::string GameTestPackage::Place() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    tempDir_ = std::make_unique<TempDir>();
    Write(tempDir_->path());
    return tempDir_->path();
  }
  char name[64];
  std::snprintf(name, sizeof name, "game-package-%s-%016llx", mahjong_ ? "mj" : "pk",
                static_cast<unsigned long long>(Digest()));
  const fs::path folder = exe.parent_path().parent_path() / "test-cache" / name;
  if (fs::exists(folder / kResFile, ec)) return folder.string();
  // Written aside and put in place whole, so that test programs running
  // side by side never read half a package; the first to finish wins.
  const fs::path aside = folder.string() + ".tmp-" + std::to_string(getpid());
  fs::remove_all(aside, ec);
  fs::create_directories(aside, ec);
  Write(aside.string());
  fs::rename(aside, folder, ec);
  if (ec) fs::remove_all(aside, ec);
  return folder.string();
}

void GameTestPackage::Write(const std::string& osFolder) const {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(osFolder) / kPicFolder);
  fs::create_directories(fs::path(osFolder) / kWavFolder);

  PackageWriter p;
  const DWORD sounds = kLastSound - kFirstSound + 1;
  p.U32(RES_FILE_VERSION).U32(RES_FILE_VERSION).U32(static_cast<DWORD>(pictures_.size())).Text(kPicFolder);
  p.U32(RES_GIF_VERSION).U32(static_cast<DWORD>(pictures_.size()));
  p.U32(RES_FILE_VERSION).U32(sounds).Text(kWavFolder);
  p.U32(RES_FILE_VERSION).U32(0).Text("");
  IdPainter painter;
  for (const auto& [id, picture] : pictures_) {
    const std::vector<DWORD> px = painter.Paint(id, picture);
    platform::gfx::SavePng((fs::path(osFolder) / kPicFolder / PictureFile(id)).string(), px.data(), picture.size.cx,
                           picture.size.cy, picture.size.cx);
    p.U32(PictureIdOf(id)).Text(PictureFile(id)).U32(0);
  }
  for (const auto& [id, picture] : pictures_) {
    p.U32(id).U16(1).U32(0).U8(ORV_PLAY_LOOP).F32(1.0f).U8(1).Text("a" + std::to_string(id));
    p.U32(PictureIdOf(id)).U32(0).U32(0).U32(static_cast<DWORD>(picture.size.cx));
    p.U32(static_cast<DWORD>(picture.size.cy)).U16(0).U32(0).U32(0);
  }
  for (DWORD id = kFirstSound; id <= kLastSound; ++id) {
    WriteFile((fs::path(osFolder) / kWavFolder / SoundFile(id)).string(), Beep(id));
    p.U32(id).Text(SoundFile(id)).U8(IsMusic(id) ? 0 : 1);
  }
  // The package file last: its presence says the folder is whole.
  WriteFile((fs::path(osFolder) / kResFile).string(), p.bytes());
}

CSize GameTestPackage::PictureSize(DWORD animationId) const {
  auto it = pictures_.find(animationId);
  return it != pictures_.end() ? it->second.size : CSize(0, 0);
}

DWORD GameTestPackage::PictureFill(DWORD animationId) const {
  auto it = pictures_.find(animationId);
  return it != pictures_.end() ? it->second.fill : 0;
}

DWORD GameTestPackage::PictureBorder(DWORD animationId) const {
  auto it = pictures_.find(animationId);
  return it != pictures_.end() ? it->second.border : 0;
}

bool GameTestPackage::IsMusic(DWORD soundId) const {
  return std::find(music_.begin(), music_.end(), soundId) != music_.end();
}

std::vector<DWORD> GameTestPackage::PicturePixels(DWORD animationId) const {
  if (!HasAnimation(animationId)) return {};
  IdPainter painter;
  const Picture& picture = pictures_.at(animationId);
  return painter.Paint(animationId, picture);
}

int GameTestPackage::CardOf(DWORD animationId) const {
  auto it = pictures_.find(animationId);
  return it != pictures_.end() ? it->second.card : 0;
}

std::vector<DWORD> LabelPicture(CSize size, const std::string& gbkText, DWORD fill, DWORD ink, DWORD border,
                                int largest) {
  IdPainter painter;
  return painter.Label(size, gbkText, fill, ink, border, largest);
}

// ---------------------------------------------------------------------------
// [SECTION] Host
// ---------------------------------------------------------------------------

std::vector<int> Hear(DWORD frames) {
  std::vector<SHORT> out(frames * 2);
  platform::audio::RenderNullSink(out.data(), frames);
  std::vector<int> left;
  for (DWORD i = 0; i < frames; ++i) left.push_back(out[2 * i]);
  return left;
}

BOOL SceneRootWnd::Build(CRect& screen, HWND host, WORD gameId) {
  g_wGameID = gameId;
  return CGameWnd::Build(0, "测试场景", screen, host);
}

GameTestHost::GameTestHost(WORD gameId, int width, int height)
    : gameId_(gameId),
      clock_(100000),
      frame_(width, height),
      package_(GameTestPackage::ForGame(gameId)),
      library_(CResMng::m_pResMng) {
  g_wGameID = gameId;
  // Nothing is heard; the mixer runs as it would.
  platform::audio::SetOutput(platform::audio::Output::Null);
  // A manager registers itself only where none is.
  CResMng::m_pResMng = nullptr;
  res_ = std::make_unique<CResMng>();
  EXPECT_TRUE(res_->SetResFileName(package_.SystemFolder().c_str(), GameTestPackage::kResFile,
                                   GameTestPackage::kHeaderFile));
  EXPECT_TRUE(res_->Load()) << "the test package at " << package_.OsFolder();
}

GameTestHost::~GameTestHost() {
  res_.reset();
  CResMng::m_pResMng = library_;
}

bool GameTestHost::Build(CGameWnd& wnd, CRect rect) {
  frame_.SetClientSize(rect.Width(), rect.Height());
  if (!BuildOn(wnd, rect, Handle())) return false;
  const CRect scene = wnd.GetRect();
  const SIZE client = frame_.ClientSize();
  if (scene.Width() != client.cx || scene.Height() != client.cy) {
    frame_.SetClientSize(scene.Width(), scene.Height());
    wnd.OnSize(0, scene.Width(), scene.Height());
  }
  return true;
}

bool GameTestHost::BuildOn(CGameWnd& wnd, CRect rect, HWND window) {
  g_wGameID = gameId_;
  CRect screen = rect;
  if (!wnd.Build(screen, window, gameId_) || !wnd.IsBuild()) return false;
  wnd_ = &wnd;
  CRect scene = rect;
  wnd.SetScreenRect(scene);
  return true;
}

int GameTestHost::Frames(int count, DWORD frameMs) {
  int drawn = 0;
  for (int i = 0; i < count; ++i) {
    clock_.Advance(frameMs);
    if (wnd_ != nullptr && wnd_->RunOnce()) ++drawn;
  }
  return drawn;
}

void GameTestHost::Mouse(ENUM_MOUSE_TYPE type, int x, int y, UINT flags) {
  if (wnd_ != nullptr) wnd_->DealMouseClick(type, flags, CPoint(x, y));
}

void GameTestHost::Click(int x, int y) {
  Move(x, y);
  Press(x, y);
  Release(x, y);
}

void GameTestHost::RightClick(int x, int y) {
  Move(x, y);
  Mouse(MOUSE_RDOWN, x, y, kRightButton);
  Mouse(MOUSE_RUP, x, y);
}

void GameTestHost::DoubleClick(int x, int y) {
  Click(x, y);
  Mouse(MOUSE_LDBLCLK, x, y, kLeftButton);
  Release(x, y);
}

void GameTestHost::Drag(CPoint from, CPoint to, int steps) {
  Move(from.x, from.y);
  Press(from.x, from.y);
  for (int i = 1; i <= steps; ++i) {
    Move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, kLeftButton);
  }
  Release(to.x, to.y);
}

std::string GameTestHost::SavePng(const std::string& name) const {
  const std::string path = GalleryPath("games/" + name + ".png");
  return frame_.SavePng(path) ? path : std::string();
}

void GameTestHost::LoseDevice() {
  if (Device() != nullptr) platform::gfx::LoseDevice(Device());
}

void GameTestHost::EndDeviceLoss() {
  if (Device() != nullptr) platform::gfx::EndDeviceLoss(Device());
}

}  // namespace orvtest
