/*
 * Implements the store's operations on the map from type to vector; List creates an empty vector
 * for an unseen type, so every scan below skips such lists or counts them as zero.
 */
#include "base/games/PKRobotShouPai.h"

int CPKRobotShouPai::AddRobChuPai(SPKChuData& cand) {
  if (cand.type == 0 || cand.cards.empty()) return 0;
  std::vector<SPKChuData>& list = List(cand.type);
  auto at = list.begin();
  while (at != list.end() && ComparePai_Type(cand.value, at->value) >= 0) ++at;
  list.insert(at, cand);
  return 1;
}

DWORD CPKRobotShouPai::GetPkNum() {
  DWORD n = 0;
  for (const auto& entry : candidates) {
    for (const SPKChuData& cand : entry.second) n += static_cast<DWORD>(cand.cards.size());
  }
  return n;
}

DWORD CPKRobotShouPai::GetPkNum_Chu() {
  DWORD n = 0;
  for (const auto& entry : candidates) n += static_cast<DWORD>(entry.second.size());
  return n;
}

SPKChuData* CPKRobotShouPai::GetPKChuData_Front() {
  for (auto& entry : candidates) {
    if (!entry.second.empty()) return &entry.second.front();
  }
  return nullptr;
}

int CPKRobotShouPai::IsOneChuPai(SPKChuData* out) {
  int seen = 0;
  for (const auto& entry : candidates) {
    for (const SPKChuData& cand : entry.second) {
      // With several candidates filed, out holds the second one met when 0 is returned.
      if (out != nullptr) *out = cand;
      if (++seen > 1) return 0;
    }
  }
  return seen == 1 ? 1 : 0;
}

void CPKRobotShouPai::Clear() {
  candidates.clear();
  hostCount = 0;
}

SPKChuData* CPKRobotShouPai::FirstOf(BYTE type) {
  std::vector<SPKChuData>& list = List(type);
  return list.empty() ? nullptr : &list.front();
}

SPKChuData* CPKRobotShouPai::LastOf(BYTE type) {
  std::vector<SPKChuData>& list = List(type);
  return list.empty() ? nullptr : &list.back();
}

BYTE CPKRobotShouPai::GetPkType_Max_P(BYTE type) {
  const SPKChuData* cand = LastOf(type);
  return cand != nullptr ? cand->value : 0;
}

BYTE CPKRobotShouPai::GetPkType_Min(BYTE type) {
  const SPKChuData* cand = FirstOf(type);
  return cand != nullptr ? cand->value : 0;
}
