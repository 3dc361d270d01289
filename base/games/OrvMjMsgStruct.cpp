/*
 * Implements Clear and Serialize for the mahjong message records. Each Serialize walks its fields
 * in one fixed order through a single archive. MjMsgValue moves scalars and Bytes moves arrays,
 * and both pick their direction from the archive on every call. Counted arrays check their count
 * against the array bound before touching any element, and Refuse logs an overflow. Composite
 * records call the Serialize of each contained record in wire order and stop at the first 0.
 * Action messages use dwAction to choose which parts follow: the offer treats it as a bit set,
 * while the choice and the announcement treat it as a single code.
 */
#include "base/games/OrvMjMsgStruct.h"

#include <cstring>

#include "base/ErrorLogSystem.h"
#include "base/games/OrvGameType.h"

namespace {

const char kMjMsgLogFile[] = ".\\OrvMjMsgStruct";

// One value either way, by the archive's direction.
template <typename T>
void MjMsgValue(COrvArchive& ar, T& v) {
  // The direction is asked on every call, so one Serialize body serves both writing and reading.
  // The order of the calls in a Serialize is therefore the wire order in both directions.
  if (ar.IsStoring()) {
    ar << v;
  } else {
    v = ar.Load<T>();
  }
}

// Raw bytes go with no length prefix, so the reader must already know n. That length is either a
// fixed array size or a count that travelled earlier.
void Bytes(COrvArchive& ar, BYTE* data, UINT n) {
  if (ar.IsStoring()) {
    ar.Write(data, n);
  } else {
    ar.Read(data, n);
  }
}

// A load that ran out of input fails the record.
int MjMsgDone(const COrvArchive& ar) { return ar.IsLoading() && ar.IsShort() ? 0 : 1; }

// A count beyond its array ends the record.
int Refuse(const COrvArchive& ar, const char* record, int count, int most) {
  // After a short load the count just read is not real data, so nothing is logged. Either way the
  // record answers 0.
  if (ar.IsLoading() && ar.IsShort()) return 0;  // cut short, not a bad count
  OutputError(kLogError, kMjMsgLogFile, __LINE__, "%s: 数量<%d>超过<%d>", record, count, most);
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Wall state

SMsgPaiCheng::SMsgPaiCheng() : byPaiBit{}, byState{0, 1, 1, 1, 1, 0}, wEndPos(0), wZhuaPos(0) {}

void SMsgPaiCheng::Clear() {
  memset(byPaiBit, 0, sizeof(byPaiBit));
  // The edge bytes become 255 here, while the constructor sets them to 0. A default-constructed
  // wall and a cleared one therefore differ in those two bytes.
  const BYTE state[6] = {255, 1, 1, 1, 1, 255};
  memcpy(byState, state, sizeof(byState));
  wEndPos = wZhuaPos = 0;
}

int SMsgPaiCheng::Serialize(COrvArchive& ar) {
  Bytes(ar, byPaiBit, sizeof(byPaiBit));
  Bytes(ar, byState, sizeof(byState));
  MjMsgValue(ar, wEndPos);
  MjMsgValue(ar, wZhuaPos);
  return MjMsgDone(ar);
}

SMsgPaiCheng_Pei::SMsgPaiCheng_Pei() : wPeiZiPos(0), byPeiZiPai(0), byPeiZi(0), byExtra{1, 1} {}

void SMsgPaiCheng_Pei::Clear() {
  sPaiCheng.Clear();
  wPeiZiPos = 0;
  byPeiZiPai = byPeiZi = 0;
  byExtra[0] = byExtra[1] = 1;
}

int SMsgPaiCheng_Pei::Serialize(COrvArchive& ar) {
  // The wall state travels first. If it fails, the peizi fields are never touched, and on a load
  // they keep whatever they held before.
  if (!sPaiCheng.Serialize(ar)) return 0;
  MjMsgValue(ar, wPeiZiPos);
  MjMsgValue(ar, byPeiZiPai);
  MjMsgValue(ar, byPeiZi);
  Bytes(ar, byExtra, sizeof(byExtra));
  return MjMsgDone(ar);
}

SMsgPaiCheng144::SMsgPaiCheng144() : byPaiBit{}, byState{0, 1, 1, 1, 1, 0}, wEndPos(0), wZhuaPos(0) {}

void SMsgPaiCheng144::Clear() {
  memset(byPaiBit, 0, sizeof(byPaiBit));
  const BYTE state[6] = {255, 1, 1, 1, 1, 255};
  memcpy(byState, state, sizeof(byState));
  wEndPos = wZhuaPos = 0;
}

int SMsgPaiCheng144::Serialize(COrvArchive& ar) {
  // The wire layout matches SMsgPaiCheng except for one more bitmap byte: 18 + 6 + 2 + 2 = 28
  // bytes.
  Bytes(ar, byPaiBit, sizeof(byPaiBit));
  Bytes(ar, byState, sizeof(byState));
  MjMsgValue(ar, wEndPos);
  MjMsgValue(ar, wZhuaPos);
  return MjMsgDone(ar);
}

SMsgPaiCheng144_Pei::SMsgPaiCheng144_Pei() : byPeiZi{} {}

void SMsgPaiCheng144_Pei::Clear() {
  sPaiCheng.Clear();
  memset(byPeiZi, 0, sizeof(byPeiZi));
}

int SMsgPaiCheng144_Pei::Serialize(COrvArchive& ar) {
  if (!sPaiCheng.Serialize(ar)) return 0;
  Bytes(ar, byPeiZi, sizeof(byPeiZi));
  return MjMsgDone(ar);
}

// ---------------------------------------------------------------------------
// Hands and discards

void SMsgShuPai::Clear() {
  memset(byHead, 0, sizeof(byHead));
  byNum = 0;
  for (SMsgShuPaiPart& part : sPart) part.Clear();
  memset(byExtra, 0, sizeof(byExtra));
  cFlag = 0;
}

int SMsgShuPai::Serialize(COrvArchive& ar) {
  Bytes(ar, byHead, sizeof(byHead));
  MjMsgValue(ar, byNum);
  // The count is checked before any part is touched, so a loaded 26 cannot index past sPart.
  // Example: byNum 3 sends parts 0-2 as 6 bytes, and on a load parts 3-24 keep their old values.
  if (byNum > kPartMax) return Refuse(ar, "SMsgShuPai", byNum, kPartMax);
  for (int i = 0; i < byNum; ++i) {
    MjMsgValue(ar, sPart[i].byPai);
    MjMsgValue(ar, sPart[i].byGroup);
  }
  MjMsgValue(ar, cFlag);
  // cFlag is signed, so a stored byte of 128-255 reads as negative and skips the block, just as 0
  // does. On a load that skips the block, byExtra keeps its previous contents.
  if (cFlag >= 1) Bytes(ar, byExtra, sizeof(byExtra));
  return MjMsgDone(ar);
}

void SMsgPaiChi::Clear() {
  memset(byPai, 0, sizeof(byPai));
  memset(wNum, 0, sizeof(wNum));
}

int SMsgPaiChi::Serialize(COrvArchive& ar) {
  // Counts and ids interleave seat by seat, and a count of 0 sends no id bytes. Example: counts 2
  // then 0 give u16 2, two ids, u16 0, and then seat 2's count.
  for (int seat = 0; seat < 4; ++seat) {
    MjMsgValue(ar, wNum[seat]);
    // wNum is a u16, so a loaded value such as 65535 is refused here, before Bytes could read past
    // the 40-byte row.
    if (wNum[seat] > kPaiMax) return Refuse(ar, "SMsgPaiChi", wNum[seat], kPaiMax);
    Bytes(ar, byPai[seat], wNum[seat]);
  }
  return MjMsgDone(ar);
}

// ---------------------------------------------------------------------------
// Actions

void SSToCCanActionPart_Eat::Clear() {
  byPai = byNum = 0;
  memset(byChoice, 0, sizeof(byChoice));
}

int SSToCCanActionPart_Eat::Serialize(COrvArchive& ar) {
  // All nine choice bytes travel whatever byNum says, so this part is always 11 bytes: pai, num,
  // then the choices.
  MjMsgValue(ar, byPai);
  MjMsgValue(ar, byNum);
  Bytes(ar, byChoice, sizeof(byChoice));
  return MjMsgDone(ar);
}

int SSToCCanActionPart_Peng::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  return MjMsgDone(ar);
}

void SSToCCanActionPart_AnGang::Clear() {
  byNum = 0;
  memset(byPai, 0, sizeof(byPai));
  memset(byKind, 0, sizeof(byKind));
}

int SSToCCanActionPart_AnGang::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byNum);
  // All three tile bytes and all three kind bytes travel regardless of byNum, so the part is
  // always 7 bytes.
  Bytes(ar, byPai, sizeof(byPai));
  Bytes(ar, byKind, sizeof(byKind));
  return MjMsgDone(ar);
}

int SSToCCanActionPart_MingGang::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  return MjMsgDone(ar);
}

void SMsgSToCCanAction::Clear() {
  dwAction = 0;
  sEat.Clear();
  sPeng.Clear();
  sAnGang.Clear();
  sMingGang.Clear();
}

int SMsgSToCCanAction::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, dwAction);
  // The parts are only touched once the code itself has fully loaded. Otherwise the bit tests
  // below would run on input that is not real data.
  if (!MjMsgDone(ar)) return 0;
  // The bits are tested in this fixed order, and the reader uses the same order. Example: dwAction
  // 6 (CHI|PENG) sends the 11-byte eat part and then the 1-byte peng part. The ZIMO and DIANPAO
  // parts add no bytes, and bits without a part here are ignored.
  if ((dwAction & MJ_ACTION_CHI) && !sEat.Serialize(ar)) return 0;
  if ((dwAction & MJ_ACTION_PENG) && !sPeng.Serialize(ar)) return 0;
  if ((dwAction & MJ_ACTION_ANGANG) && !sAnGang.Serialize(ar)) return 0;
  if ((dwAction & MJ_ACTION_MINGGANG) && !sMingGang.Serialize(ar)) return 0;
  if ((dwAction & MJ_ACTION_ZIMO) && !sZiMo.Serialize(ar)) return 0;
  if ((dwAction & MJ_ACTION_DIANPAO) && !sDianPao.Serialize(ar)) return 0;
  return 1;
}

int SCToSActionPart_ChuPai::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  return MjMsgDone(ar);
}

void SCToSActionPart_Eat::Clear() { memset(byPai, 0, sizeof(byPai)); }

int SCToSActionPart_Eat::Serialize(COrvArchive& ar) {
  Bytes(ar, byPai, sizeof(byPai));
  return MjMsgDone(ar);
}

int SCToSActionPart_Peng::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  return MjMsgDone(ar);
}

void SCToSActionPart_AnGang::Clear() { memset(byPai, 0, sizeof(byPai)); }

int SCToSActionPart_AnGang::Serialize(COrvArchive& ar) {
  Bytes(ar, byPai, sizeof(byPai));
  return MjMsgDone(ar);
}

int SCToSActionPart_MingGang::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  return MjMsgDone(ar);
}

void SMsgCToSAction::Clear() {
  dwAction = 0;
  sChuPai.Clear();
  sEat.Clear();
  sPeng.Clear();
  sAnGang.Clear();
  sMingGang.Clear();
}

int SMsgCToSAction::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, dwAction);
  if (!MjMsgDone(ar)) return 0;
  // The value must equal one code exactly. Example: 2 sends the three eat bytes, while a
  // combination such as 6 matches no case and the message ends after the code.
  switch (dwAction) {
    case MJ_ACTION_CHU: return sChuPai.Serialize(ar);
    case MJ_ACTION_CHI: return sEat.Serialize(ar);
    case MJ_ACTION_PENG: return sPeng.Serialize(ar);
    case MJ_ACTION_ANGANG: return sAnGang.Serialize(ar);
    case MJ_ACTION_MINGGANG: return sMingGang.Serialize(ar);
    case MJ_ACTION_ZIMO: return sZiMo.Serialize(ar);
    case MJ_ACTION_DIANPAO: return sDianPao.Serialize(ar);
    default: return 1;  // not a single code: nothing follows
  }
}

int SSToCActBroadPart_ChuPai::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  return MjMsgDone(ar);
}

int SSToCActBroadPart_Eat::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  MjMsgValue(ar, bySeat);
  return MjMsgDone(ar);
}

int SSToCActBroadPart_Peng::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  MjMsgValue(ar, bySeat);
  return MjMsgDone(ar);
}

int SSToCActBroadPart_AnGang::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  return MjMsgDone(ar);
}

int SSToCActBroadPart_MingGang::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  MjMsgValue(ar, bySeat);
  return MjMsgDone(ar);
}

int SSToCActBroadPart_ZiMo::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  return MjMsgDone(ar);
}

int SSToCActBroadPart_DianPao::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byPai);
  MjMsgValue(ar, bySeat);
  return MjMsgDone(ar);
}

void SMsgSToCActionBroad::Clear() {
  dwAction = 0;
  bySeat = 255;
  sChuPai.Clear();
  sEat.Clear();
  sPeng.Clear();
  sAnGang.Clear();
  sMingGang.Clear();
  sZiMo.Clear();
  sDianPao.Clear();
}

int SMsgSToCActionBroad::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, dwAction);
  // The acting seat travels between the code and the part, so the part always starts after five
  // bytes.
  MjMsgValue(ar, bySeat);
  if (!MjMsgDone(ar)) return 0;
  switch (dwAction) {
    case MJ_ACTION_CHU: return sChuPai.Serialize(ar);
    case MJ_ACTION_CHI: return sEat.Serialize(ar);
    case MJ_ACTION_PENG: return sPeng.Serialize(ar);
    case MJ_ACTION_ANGANG: return sAnGang.Serialize(ar);
    case MJ_ACTION_MINGGANG: return sMingGang.Serialize(ar);
    case MJ_ACTION_ZIMO: return sZiMo.Serialize(ar);
    case MJ_ACTION_DIANPAO: return sDianPao.Serialize(ar);
    default: return 1;
  }
}

// ---------------------------------------------------------------------------
// Composite messages: each answers 0 as soon as a contained record fails,
// since what follows would be read out of step.

void SMsgSToCTidy::Clear() {
  bySeat = 255;
  sShuPai.Clear();
}

int SMsgSToCTidy::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, bySeat);
  // The && order makes the hand travel only after the seat byte has fully loaded.
  return MjMsgDone(ar) && sShuPai.Serialize(ar);
}

void SMsgSToCKaiPai_Pei::Clear() {
  sPaiCheng.Clear();
  for (SMsgShuPai& hand : sShuPai) hand.Clear();
  dwValue = 0;
}

int SMsgSToCKaiPai_Pei::Serialize(COrvArchive& ar) {
  // On the wire this is the wall with its peizi fields, then the four hands in seat order, then
  // dwValue. A failing hand leaves the later hands and dwValue untouched.
  if (!sPaiCheng.Serialize(ar)) return 0;
  for (SMsgShuPai& hand : sShuPai) {
    if (!hand.Serialize(ar)) return 0;
  }
  MjMsgValue(ar, dwValue);
  return MjMsgDone(ar);
}

void SMsgSToCKaiPai144_Pei::Clear() {
  sPaiCheng.Clear();
  for (SMsgShuPai& hand : sShuPai) hand.Clear();
  dwValue = 0;
}

int SMsgSToCKaiPai144_Pei::Serialize(COrvArchive& ar) {
  if (!sPaiCheng.Serialize(ar)) return 0;
  for (SMsgShuPai& hand : sShuPai) {
    if (!hand.Serialize(ar)) return 0;
  }
  MjMsgValue(ar, dwValue);
  return MjMsgDone(ar);
}

void SMsgSToCPangGuan::Clear() {
  sPaiCheng.Clear();
  for (SMsgShuPai& hand : sShuPai) hand.Clear();
  sPaiChi.Clear();
}

int SMsgSToCPangGuan::Serialize(COrvArchive& ar) {
  // The wall and the discards are handled before any hand. A failure in either one skips all four
  // hands.
  if (!sPaiCheng.Serialize(ar) || !sPaiChi.Serialize(ar)) return 0;
  for (SMsgShuPai& hand : sShuPai) {
    if (!hand.Serialize(ar)) return 0;
  }
  // No final short check is needed, because every contained Serialize already ended with its own
  // check.
  return 1;
}

void SMsgSToCPangGuan144::Clear() {
  sPaiCheng.Clear();
  for (SMsgShuPai& hand : sShuPai) hand.Clear();
  sPaiChi.Clear();
}

int SMsgSToCPangGuan144::Serialize(COrvArchive& ar) {
  if (!sPaiCheng.Serialize(ar) || !sPaiChi.Serialize(ar)) return 0;
  for (SMsgShuPai& hand : sShuPai) {
    if (!hand.Serialize(ar)) return 0;
  }
  return 1;
}

void SMsgSToCJieSuan_Gang::Clear() {
  byNum = 0;
  memset(byKind, 0, sizeof(byKind));
  memset(byValue1, 0, sizeof(byValue1));
  memset(byValue2, 0, sizeof(byValue2));
}

int SMsgSToCJieSuan_Gang::GetMingGangNum() const {
  int n = 0;
  // This scans all four slots regardless of byNum. A slot left at 0 by Clear counts as neither
  // kind, so two exposed kongs and one concealed kong give 2 here and 1 in GetAnGangNum.
  for (BYTE kind : byKind) n += kind == 1;
  return n;
}

int SMsgSToCJieSuan_Gang::GetAnGangNum() const {
  int n = 0;
  for (BYTE kind : byKind) n += kind == 2;
  return n;
}

int SMsgSToCJieSuan_Gang::Serialize(COrvArchive& ar) {
  MjMsgValue(ar, byNum);
  // Each kong travels as three interleaved bytes (kind, value1, value2). A count of 2 therefore
  // sends 1 + 6 bytes.
  if (byNum > kGangMax) return Refuse(ar, "SMsgSToCJieSuan_Gang", byNum, kGangMax);
  for (int i = 0; i < byNum; ++i) {
    MjMsgValue(ar, byKind[i]);
    MjMsgValue(ar, byValue1[i]);
    MjMsgValue(ar, byValue2[i]);
  }
  return MjMsgDone(ar);
}

void SSJieSuanResult::Clear() {
  for (LONG& v : nValue) v = 0;
  memset(byValue, 0, sizeof(byValue));
}

void SMsgSToCJieSuan::Clear() {
  byValue1 = byValue2 = 255;
  dwValue = 0;
  sResult.Clear();
  memset(byBlock1, 0, sizeof(byBlock1));
  memset(byBlock2, 0, sizeof(byBlock2));
  for (SMsgShuPai& hand : sShuPai) hand.Clear();
  for (SMsgSToCJieSuan_Gang& gang : sGang) gang.Clear();
}

int SMsgSToCJieSuan::Serialize(COrvArchive& ar) {
  // The fixed head is 2 bytes, a u32, four i32 results, 4 bytes, then blocks of 12 and 8 bytes.
  // Only after all of it come the per-seat records.
  MjMsgValue(ar, byValue1);
  MjMsgValue(ar, byValue2);
  MjMsgValue(ar, dwValue);
  // The result block is packed: its values go through copies.
  for (int i = 0; i < 4; ++i) {
    // A T& cannot bind to a member of the packed block, so the value goes through an int. The
    // 20-byte static_assert makes LONG four bytes here, the same size as int, so nothing is lost
    // in the copy.
    int v = sResult.nValue[i];
    MjMsgValue(ar, v);
    sResult.nValue[i] = v;
  }
  Bytes(ar, sResult.byValue, sizeof(sResult.byValue));
  Bytes(ar, byBlock1, sizeof(byBlock1));
  Bytes(ar, byBlock2, sizeof(byBlock2));
  // The fixed head must be complete before the per-seat records are read. Otherwise their counts
  // would come from input that ran out.
  if (!MjMsgDone(ar)) return 0;
  for (int seat = 0; seat < 4; ++seat) {
    // Each seat's hand is followed directly by its kongs: hand 0, kongs 0, hand 1, and so on. A
    // failure at any seat leaves the later seats untouched.
    if (!sShuPai[seat].Serialize(ar) || !sGang[seat].Serialize(ar)) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Plain records

void SMjStatePart_Save::Clear() {
  memset(byData, 0, sizeof(byData));
  wValue = 0;
  byValue = 0;
  dwValue = 0;
}

void SMjTableHuSave::Clear() {
  dwHuFlags = 0;
  sHuGroup.Clear();
}

// Only bits 0x40 and 0x8 are tested. Flags of 0, or any other combination, still answer TRUE.
BOOL SMjTableHuSave::IsNeedGroup() const { return (dwHuFlags & (MJ_HU_DALUAN | MJ_HU_4PEI)) == 0; }

void SMjTableState::Clear() {
  byValue1 = 0;
  bySeat = 255;
  dwValue1 = 0;
  byValue2 = 255;
  byValue3 = 0;
  memset(byData, 0, sizeof(byData));
  wValue = 0;
  byValue4 = 0;
  dwValue2 = 0;
  wValue2 = 0;
}

void SSJieSuanPara::Clear() {
  byValue[0] = byValue[1] = byValue[2] = 255;
  dwValue = 0;
  fRate = 1.0f;
  // The kong records are cleared one by one through their own Clear, not by a memset over the
  // whole struct.
  for (SMsgSToCJieSuan_Gang& gang : sGang) gang.Clear();
  dwExtra[0] = dwExtra[1] = dwExtra[2] = 0;
}
