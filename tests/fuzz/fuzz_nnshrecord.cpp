// The 牛牛 and 梭哈 records as a game server and a game program meet them:
// a client's shown hand (22 bytes) with the bull number it claims, a 牛牛
// hand image (9 bytes), two 梭哈 hand images (9 bytes each) and a flag
// byte. Whatever the bytes, nothing reads outside its arrays, bull numbers
// and multipliers stay in range, and the 梭哈 comparison stays antisymmetric.
#include <cstdint>
#include <cstring>

#include "base/games/OrvPKData_NN.h"
#include "base/games/SHShouPai.h"

namespace {

void Niu(const SMsgCToSTanPai_NN& msg, const SMsgSToC_PK_NN_ShouPai& image) {
  SNNTanPai claimed = msg.sTanPai;
  if (claimed.GetNnFanNum(0) > 5) __builtin_trap();
  claimed.GetMaxPkType();
  SNNTanPai checked = msg.sTanPai;
  const int niu = checked.GetNiuNumber();
  if (niu < 0 || niu > 11 || checked.GetNnFanNum(0) < 1 || checked.GetNnFanNum(1) > 5) __builtin_trap();
  ComparePai_NN(claimed, checked);

  SNNShouPai hand;
  if (image.GetShouPai(hand) != 1) {
    // The raw image as a careless caller would take it.
    memcpy(hand.cards, image.cards, sizeof(image.cards));
    hand.count = image.count;
  }
  SNNTanPai shown;
  if (GetTanPaiFromShouPai(hand, shown) == 1) {
    if (shown.nCount1 + shown.nCount2 != 5 || shown.GetNnFanNum(1) == 0) __builtin_trap();
    ComparePai_NN(shown, claimed);
  }
}

SSHShouPai Read(const SMsgSToC_PK_SH_ShouPai& image) {
  SSHShouPai hand;
  if (image.GetShouPai(hand) != 1) {
    memcpy(hand.cards, image.cards, sizeof(image.cards));
    hand.count = image.count;
  }
  return hand;
}

void SuoHa(const SMsgSToC_PK_SH_ShouPai& imageA, const SMsgSToC_PK_SH_ShouPai& imageB, BYTE flags) {
  SSHShouPai a = Read(imageA), b = Read(imageB);
  if (GetShouPaiType_SH(a, flags & 1) > 9) __builtin_trap();
  int straight, flush;
  IsShouPaiCan_SH(b, straight, flush);
  const int withHole = flags & 2 ? 1 : 0;
  const int ab = ComparePai_SH(a, b, withHole, 0), ba = ComparePai_SH(b, a, withHole, 0);
  if ((ab > 0) != (ba < 0) || (ab < 0) != (ba > 0)) __builtin_trap();
  ComparePai_SH(a, b, withHole, 1);
  a.SortShouPai();
  a.GetMaxShouPaiID(flags >> 4);
  a.DelShouPaiByIndex(flags);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SMsgCToSTanPai_NN msg;
  SMsgSToC_PK_NN_ShouPai niuImage;
  SMsgSToC_PK_SH_ShouPai a, b;
  if (size < sizeof(msg) + sizeof(niuImage) + sizeof(a) + sizeof(b) + 1) return 0;
  const uint8_t* p = data;
  memcpy(static_cast<void*>(&msg), p, sizeof(msg));
  p += sizeof(msg);
  memcpy(static_cast<void*>(&niuImage), p, sizeof(niuImage));
  p += sizeof(niuImage);
  memcpy(static_cast<void*>(&a), p, sizeof(a));
  p += sizeof(a);
  memcpy(static_cast<void*>(&b), p, sizeof(b));
  p += sizeof(b);
  Niu(msg, niuImage);
  SuoHa(a, b, *p);
  return 0;
}
