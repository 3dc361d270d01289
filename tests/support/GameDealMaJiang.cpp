#include "tests/support/GameDealMaJiang.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "base/games/OrvGameType.h"
#include "base/games/OrvMjMsgStruct.h"
#include "base/games/PaiCheng.h"
#include "base/games/PersonPai.h"

namespace orvtest {
namespace {

const BYTE kDealer = 1;
const int kMeldsAtMost = 2;     // a seat claims while it has fewer
const int kDiscardsAtLeast = 16;
const int kDiscardsAtMost = 100;

// The C runtime's generator, kept apart so that a deal neither depends on
// nor moves the process's own sequence.
class DealRandom {
 public:
  explicit DealRandom(uint32_t seed) : state_(seed) {}
  int Below(int n) {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF) % n;
  }

 private:
  uint32_t state_;
};

BYTE TypeOf(BYTE id) { return static_cast<BYTE>(id >> 2); }
bool IsSuit(int type) { return type >= 1 && type <= 29 && type % 10 != 0; }
BYTE Next(BYTE seat) { return static_cast<BYTE>((seat + 3) % 4); }

// How much a standing tile helps its hand: the other copies of its type
// and its neighbours in the suit. The least helpful is discarded.
int Worth(SPersonPai_13& hand, BYTE type) {
  const BYTE* count = hand.GetPersonHandPaiType();
  int worth = 3 * (count[type] - 1);
  if (IsSuit(type)) {
    for (int d : {-2, -1, 1, 2}) {
      const int t = type + d;
      if (IsSuit(t) && t / 10 == type / 10 && count[t] > 0) worth += (d == 1 || d == -1) ? 2 : 1;
    }
  }
  return worth;
}

// One hand played by the rules on either wall.
template <class Wall>
class Game {
 public:
  Game(Wall& wall, bool flowers) : wall_(wall), flowers_(flowers) {}

  SPersonPai_13_Hua hand[4];
  std::vector<std::pair<BYTE, BYTE>> pool;  // seat, tile id in discard order
  std::vector<BYTE> flowerPool[4];
  BYTE acting = kDealer;
  int discards = 0;

  void Play() {
    Deal();
    BYTE seat = kDealer;
    if (!Draw(seat, false)) return;
    for (;;) {
      hand[seat].ChangeMoPaiToShouPai();
      if (AnGang(seat)) {
        if (!Draw(seat, true)) break;
        continue;
      }
      const BYTE out = ChooseDiscard(seat);
      hand[seat].DelPersonHandPai(out);
      hand[seat].AddPostPai(out);
      pool.emplace_back(seat, out);
      ++discards;
      BYTE claimer = 0;
      if (Claim(seat, out, claimer)) {
        seat = claimer;
        continue;
      }
      seat = Next(seat);
      if (!Draw(seat, false)) break;
      acting = seat;
      if (discards >= kDiscardsAtMost || (discards >= kDiscardsAtLeast && EverySeatMelded())) break;
    }
  }

 private:
  void Deal() {
    // Three rounds of four tiles and one of one, from the dealer on.
    for (int round = 0; round < 4; ++round) {
      BYTE seat = kDealer;
      for (int k = 0; k < 4; ++k, seat = Next(seat)) {
        for (int t = 0; t < (round < 3 ? 4 : 1); ++t) hand[seat].AddPersonHandPai(wall_.GetMoPai());
      }
    }
    if (!flowers_) return;
    // Flowers are laid out and replaced from the wall's tail.
    BYTE seat = kDealer;
    for (int k = 0; k < 4; ++k, seat = Next(seat)) {
      for (bool found = true; found;) {
        found = false;
        for (int i = 0; i < hand[seat].GetPersonHandNum(); ++i) {
          const BYTE id = hand[seat].GetCurPersonHand()[i];
          if (!IsMjType_Hua(TypeOf(id))) continue;
          hand[seat].DelPersonHandPai(id);
          LayFlower(seat, id);
          short slot = 0;
          const BYTE replacement = wall_.GetBuPai(1, slot);
          if (replacement != 0) hand[seat].AddPersonHandPai(replacement);
          found = true;
          break;
        }
      }
    }
  }

  void LayFlower(BYTE seat, BYTE id) {
    hand[seat].AddHua(id);
    flowerPool[seat].push_back(id);
  }

  // A draw from the head, or a replacement from the tail; flowers drawn
  // are laid out and replaced. FALSE when the wall ran out.
  bool Draw(BYTE seat, bool fromTail) {
    short slot = 0;
    BYTE id = fromTail ? wall_.GetBuPai(1, slot) : wall_.GetMoPai();
    while (id != 0 && flowers_ && IsMjType_Hua(TypeOf(id))) {
      LayFlower(seat, id);
      id = wall_.GetBuPai(1, slot);
    }
    if (id == 0) return false;
    hand[seat].SetMoPai(id);
    return true;
  }

  bool AnGang(BYTE seat) {
    const BYTE* count = hand[seat].GetPersonHandPaiType();
    for (BYTE type = 1; type <= MJ_FA; ++type) {
      if (count[type] < 4 || hand[seat].GetEatTimes() >= SPersonPai_13::kEatMax) continue;
      hand[seat].DelPersonHandPai_ByType(type, 4);
      const BYTE first = static_cast<BYTE>(type * 4);
      return hand[seat].AddPersonEat(seat, 8, first, first + 1, first + 2, first + 3) != 0;
    }
    return false;
  }

  BYTE ChooseDiscard(BYTE seat) {
    SPersonPai_13& h = hand[seat];
    BYTE best = 0;
    int bestWorth = 1 << 20;
    for (int i = 0; i < h.GetPersonHandNum(); ++i) {
      const BYTE id = h.GetCurPersonHand()[i];
      const int worth = Worth(h, TypeOf(id));
      if (worth <= bestWorth) {
        best = id;
        bestWorth = worth;
      }
    }
    return best;
  }

  // A pung by any seat, else a chow by the next; the claimer then
  // discards without drawing.
  bool Claim(BYTE from, BYTE id, BYTE& claimer) {
    const BYTE type = TypeOf(id);
    for (BYTE seat = Next(from); seat != from; seat = Next(seat)) {
      SPersonPai_13& h = hand[seat];
      if (h.GetEatTimes() >= kMeldsAtMost || h.GetPersonHandPaiType()[type] < 2) continue;
      const BYTE a = h.DelPersonHandPai_ByType(type, 1);
      const BYTE b = h.DelPersonHandPai_ByType(type, 1);
      h.AddPersonEat(from, 4, a, b, id, 0);
      TakeFromPool(from);
      claimer = seat;
      return true;
    }
    const BYTE seat = Next(from);
    SPersonPai_13& h = hand[seat];
    if (h.GetEatTimes() >= kMeldsAtMost || !IsSuit(type)) return false;
    const BYTE* count = h.GetPersonHandPaiType();
    for (int low = type - 2; low <= type; ++low) {
      if (!IsSuit(low) || !IsSuit(low + 2) || low / 10 != (low + 2) / 10) continue;
      BYTE ids[3] = {0, 0, 0};
      bool ok = true;
      for (int k = 0; k < 3; ++k) {
        const int t = low + k;
        if (t != type && count[t] == 0) ok = false;
      }
      if (!ok) continue;
      for (int k = 0; k < 3; ++k) {
        const int t = low + k;
        ids[k] = t == type ? id : h.DelPersonHandPai_ByType(static_cast<BYTE>(t), 1);
      }
      h.AddPersonEat(from, 2, ids[0], ids[1], ids[2], 0);
      TakeFromPool(from);
      claimer = seat;
      return true;
    }
    return false;
  }

  void TakeFromPool(BYTE from) {
    hand[from].DelLastPostPai();
    pool.pop_back();
  }

  bool EverySeatMelded() {
    for (SPersonPai_13_Hua& h : hand) {
      if (h.GetEatTimes() == 0) return false;
    }
    return true;
  }

  Wall& wall_;
  bool flowers_;
};

// The hand record the server sends for a seat: the melds first, each its
// own group, then the standing tiles and the drawn tile. Only the own seat
// (1) sees its standing tiles.
SMsgShuPai HandRecord(SPersonPai_13& hand, BYTE seat) {
  SMsgShuPai r;
  int n = 0;
  auto put = [&](BYTE id, BYTE key) {
    if (n >= SMsgShuPai::kPartMax) return;
    r.sPart[n].byPai = id;
    r.sPart[n].byGroup = key;
    ++n;
  };
  BYTE exposedKong = 1, concealedKong = 11, meld = 21;
  for (int i = 0; i < hand.GetEatTimes(); ++i) {
    const BYTE kind = hand.GetEatTypes(i);
    const BYTE* ids = hand.GetEat(i);
    BYTE key = meld++;
    if (kind == 16) key = exposedKong++;
    if (kind == 8) key = concealedKong++;
    const int tiles = (kind == 8 || kind == 16) ? 4 : 3;
    for (int k = 0; k < tiles; ++k) put(ids[k], key);
  }
  r.byHead[1] = static_cast<BYTE>(n);
  for (int i = 0; i < hand.GetPersonHandNum(); ++i) put(seat == 1 ? hand.GetCurPersonHand()[i] : 0, 41);
  if (hand.GetMoPai() != 0) put(seat == 1 ? hand.GetMoPai() : 0, 61);
  r.byNum = static_cast<BYTE>(n);
  return r;
}

template <class Wall, class Record>
void FillWallRecord(Wall& wall, int16_t breakPos, Record& record) {
  wall.FlushPaiChengToBit();
  std::memcpy(record.sPaiCheng.byPaiBit, wall.m_byPaiBit, sizeof(record.sPaiCheng.byPaiBit));
  std::memcpy(record.sPaiCheng.byState, wall.m_byState, sizeof(record.sPaiCheng.byState));
  record.sPaiCheng.wEndPos = static_cast<WORD>(breakPos);
  record.sPaiCheng.wZhuaPos = static_cast<WORD>(wall.m_nZhuaPos);
}

// The wall laid in id order and shuffled with the deal's own generator;
// the ring starts on the side the dice name.
template <class Wall>
int16_t Shuffle(Wall& wall, DealRandom& random, int dice) {
  wall.Reset();
  wall.InitPaiCheng();
  for (int i = Wall::kTiles - 1; i > 0; --i) std::swap(wall.m_byPai[i], wall.m_byPai[random.Below(i + 1)]);
  const int side = GetBeginPaiPerson_DaZhong(kDealer, dice);
  const int16_t breakPos = static_cast<int16_t>((side * (Wall::kTiles / 4) + 2 * (dice % 6 + 1)) % Wall::kTiles);
  wall.m_nEndPos = breakPos;
  wall.m_nZhuaPos = breakPos;
  return breakPos;
}

template <class Wall>
void Summarise(const Game<Wall>& game, const Wall& wall, SMaJiangDealt& dealt) {
  dealt.wallTiles = Wall::kTiles;
  dealt.tilesLeft = 0;
  for (BYTE id : wall.m_byPai) dealt.tilesLeft += id != 0 ? 1 : 0;
  for (int seat = 0; seat < 4; ++seat) {
    dealt.melds[seat] = game.hand[seat].GetEatTimes();
    dealt.flowers[seat] = static_cast<int>(game.flowerPool[seat].size());
    dealt.discards[seat] = 0;
  }
  for (const auto& d : game.pool) ++dealt.discards[d.first];
  dealt.actingSeat = game.acting;
  dealt.dealer = kDealer;
}

template <class Wall>
void FillHandsAndPool(CMaJiangGameWnd& wnd, Game<Wall>& game) {
  for (BYTE seat = 0; seat < 4; ++seat) {
    SMsgShuPai record = HandRecord(game.hand[seat], seat);
    wnd.m_ShouPai[seat].TakeAllMaJiang(record);
  }
  for (BYTE seat = 0; seat < 4; ++seat) {
    for (BYTE id : game.flowerPool[seat]) wnd.m_PaiChi.AddAHua(seat, id);
  }
  for (const auto& d : game.pool) wnd.m_PaiChi.AddAMaJiang(d.first, d.second);
}

void FillSeats(CMaJiangGameWnd& wnd, BYTE acting) {
  // The seats by their places, as the card tables name them.
  static const char* const kNames[4] = {"右家", "我自己", "左家", "对家"};
  static const int kScores[4] = {120, 86, -35, 240};
  for (BYTE seat = 0; seat < 4; ++seat) {
    wnd.m_Player[seat].SetText1(kNames[seat]);
    CString score;
    score.Format("积分: %d", kScores[seat]);
    wnd.m_Player[seat].SetText2(score);
    wnd.SetPosWavType(seat, static_cast<BYTE>(seat % 2));
  }
  // The hand is on: the start buttons are gone.
  wnd.m_StartBt.SetShowWindowType(1);
  wnd.m_SecondBt.SetShowWindowType(1);
  wnd.SetMjFx(kDealer);
  wnd.m_Timer.SetTime(acting, 15);
  wnd.SetCanChuPai(acting == 1);
  wnd.OpenChatMsg(3, "快点吧，等得花都谢了!");
}

// The hand's joker: the indicator tile, the joker type (0 none) and, on
// the 136-tile wall, the indicator's slot, shown face up in the wall.
struct SJoker {
  BYTE indicator = 0;
  BYTE type = 0;
  int16_t slot = -1;
};

// The wall record the server sends, into the wall.
BOOL UpdateWall(CMaJiangGameWnd& wnd, SPaiCheng_17& wall, int16_t breakPos, const SJoker& joker) {
  SMsgPaiCheng_Pei record;
  FillWallRecord(wall, breakPos, record);
  if (joker.slot >= 0) {
    record.wPeiZiPos = static_cast<WORD>(joker.slot);
    record.byPeiZiPai = joker.indicator;
    record.byPeiZi = joker.type;
  }
  wnd.SetHavePei(joker.slot >= 0);
  return wnd.m_PaiCheng.UpdatePaiCheng_Pei(record, 0);
}

BOOL UpdateWall(CMaJiangGameWnd& wnd, SPaiCheng_18& wall, int16_t breakPos, const SJoker&) {
  SMsgPaiCheng144_Pei record;
  FillWallRecord(wall, breakPos, record);
  wnd.SetHavePei(FALSE);
  return wnd.m_PaiCheng.UpdatePaiCheng144_Pei(record, 0);
}

template <class Wall>
void PlayAndShow(CMaJiangGameWnd& wnd, Wall& wall, bool flowers, int16_t breakPos, const SJoker& joker,
                 SMaJiangDealt& dealt) {
  Game<Wall> game(wall, flowers);
  game.Play();
  CCtrlMajiang::SetPeiZiContentType1(joker.type);
  UpdateWall(wnd, wall, breakPos, joker);
  FillHandsAndPool(wnd, game);
  if (joker.type != 0) {
    wnd.SetMajiang_Pei(joker.indicator, static_cast<BYTE>(joker.type * 4));
  } else {
    wnd.HideMajiang_Pei();
  }
  Summarise(game, wall, dealt);
}

}  // namespace

SMaJiangDealt DealMaJiangTable(CMaJiangGameWnd& wnd, WORD gameId) {
  SMaJiangDealt dealt;
  DealRandom random(gameId);
  const BYTE die1 = static_cast<BYTE>(random.Below(6) + 1);
  const BYTE die2 = static_cast<BYTE>(random.Below(6) + 1);
  const int dice = die1 + die2;
  wnd.ClearForStart();
  CCtrlMajiang::SetPeiZiContentType2(0);

  if (gameId == 1004) {
    SPaiCheng_WenZhou wall;
    const int16_t breakPos = Shuffle(wall, random, dice);
    // The joker follows the tile that stands 2 x dice slots before the end.
    SJoker joker;
    joker.indicator = wall.GetMaJiang(static_cast<WORD>((breakPos + SPaiCheng_18::kTiles - 2 * dice) %
                                                        SPaiCheng_18::kTiles));
    joker.type = GetPeiZiBySelectPai_XuZhou(TypeOf(joker.indicator));
    wall.m_byPeiZi1 = wall.m_byPeiZi2 = joker.type;
    PlayAndShow<SPaiCheng_18>(wnd, wall, true, breakPos, joker, dealt);
  } else if (gameId == 1001) {
    SPaiCheng_XuZhou wall;
    const int16_t breakPos = Shuffle(wall, random, dice);
    wall.CalcPeiZi(dice);
    SJoker joker;
    joker.indicator = wall.GetMaJiang(wall.m_byPeiZiPos);
    joker.type = wall.m_byPeiZi;
    joker.slot = wall.m_byPeiZiPos;
    PlayAndShow<SPaiCheng_17>(wnd, wall, false, breakPos, joker, dealt);
  } else {
    SPaiCheng_DaZhong wall;
    const int16_t breakPos = Shuffle(wall, random, dice);
    PlayAndShow<SPaiCheng_17>(wnd, wall, false, breakPos, SJoker(), dealt);
  }
  wnd.m_ShaiZi[0].SetNumber(die1);
  wnd.m_ShaiZi[1].SetNumber(die2);
  FillSeats(wnd, dealt.actingSeat);
  return dealt;
}

void DealMaJiang(CMaJiangGameWnd& wnd, WORD gameId) { DealMaJiangTable(wnd, gameId); }

}  // namespace orvtest
