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
constexpr uint64_t kPainting = 3;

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
      {CSize(56, 56), [](auto& o) { o.push_back(GetClockPicID()); }},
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
  std::vector<DWORD> Paint(DWORD id, CSize size, DWORD fill, int card = 0) {
    const int w = size.cx, h = size.cy;
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, w, h);
    HGDIOBJ old = SelectObject(dc_, bitmap);
    RECT all{0, 0, w, h};
    HBRUSH border = CreateSolidBrush(Ref(BorderOf(fill)));
    FillRect(dc_, &all, border);
    DeleteObject(border);
    RECT inside{1, 1, w - 1, h - 1};
    HBRUSH brush = CreateSolidBrush(Ref(fill));
    FillRect(dc_, &inside, brush);
    DeleteObject(brush);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(16, 16, 16));
    if (card != 0) {
      DrawCardText(card, w, h);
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
  std::set<DWORD> shaped;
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
    for (const SRole& role : Roles()) {
      std::vector<int> ids;
      role.ids(ids);
      for (int id : ids) {
        const DWORD a = static_cast<DWORD>(id);
        if (id < 0 || !HasAnimation(a) || shaped.count(a) != 0) continue;
        pictures_[a].size = role.size;
        shaped.insert(a);
      }
    }
    for (int index = 0; index < 2; ++index) {
      const int music = GetBgMusicIDByIndex(index);
      if (music >= 0 && !IsMusic(static_cast<DWORD>(music))) music_.push_back(static_cast<DWORD>(music));
    }
  });
  for (auto& [id, picture] : pictures_) {
    picture.fill = picture.card != 0 ? CardFillOf(id, picture.card) : FillOf(id);
    picture.border = BorderOf(picture.fill);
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
    const std::vector<DWORD> px = painter.Paint(id, picture.size, picture.fill, picture.card);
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
  return painter.Paint(animationId, picture.size, picture.fill, picture.card);
}

int GameTestPackage::CardOf(DWORD animationId) const {
  auto it = pictures_.find(animationId);
  return it != pictures_.end() ? it->second.card : 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Host
// ---------------------------------------------------------------------------

BOOL SceneRootWnd::Build(CRect& screen, HWND host, WORD gameId) {
  g_wGameID = gameId;
  return CGameWnd::Build(0, "测试场景", screen, host);
}

GameTestHost::GameTestHost(WORD gameId, int width, int height)
    : gameId_(gameId), clock_(100000), frame_(width, height), package_(GameTestPackage::ForGame(gameId)) {
  g_wGameID = gameId;
  // Nothing is heard; the mixer runs as it would.
  platform::audio::SetOutput(platform::audio::Output::Null);
  CResMng* m = CResMng::m_pResMng;
  EXPECT_NE(m, nullptr) << "the library's resource manager";
  if (m == nullptr) return;
  EXPECT_TRUE(m->SetResFileName(package_.SystemFolder().c_str(), GameTestPackage::kResFile,
                                GameTestPackage::kHeaderFile));
  EXPECT_TRUE(m->Load()) << "the test package at " << package_.OsFolder();
}

GameTestHost::~GameTestHost() { Unload(); }

void GameTestHost::Unload() {
  CResMng* m = CResMng::m_pResMng;
  if (m == nullptr) return;
  for (DWORD id = GameTestPackage::kFirstAnimation; id <= GameTestPackage::kLastAnimation; ++id) {
    m->DelGifRes(id);
    m->DelPicRes(PictureIdOf(id));
  }
  for (DWORD id = GameTestPackage::kFirstSound; id <= GameTestPackage::kLastSound; ++id) m->DelWavRes(id);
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
