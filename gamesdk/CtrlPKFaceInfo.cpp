/*
 * Shows a seat's face picture. Build uses the build it shares with CCtrlPKPicInfo, and SetInfoType
 * stores the type and gives the node a newly made picture for that side and type.
 */
#include "gamesdk/CtrlPKFaceInfo.h"

#include "gamesdk/CtrlPKPicInfo.h"
#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/GameResTable.h"

namespace {

const char kCtrlPKFaceInfoFile[] = ".\\CtrlPKFaceInfo";
const int kPKFaceInfoLineNoPicture = 54;

}  // namespace

CCtrlPKFaceInfo::CCtrlPKFaceInfo() = default;

CCtrlPKFaceInfo::~CCtrlPKFaceInfo() = default;

BOOL CCtrlPKFaceInfo::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  return CCtrlPKPicInfo::BuildPicture(*this, id, pt, father, layer);
}

COrvPic* CCtrlPKFaceInfo::GetOrvPicByInfoType(BYTE side, BYTE type) {
  if (type > kMaxType) return nullptr;
  const int picId = GetPKFaceInfoPicID(side, type);
  // -1 means the table has no picture for this pair: NULL is returned and nothing is logged.
  if (picId == -1) return nullptr;
  COrvPic* pic = BuildCtrlPic(picId);
  if (pic == nullptr) OutputError(kLogError, kCtrlPKFaceInfoFile, kPKFaceInfoLineNoPicture, "扑克信息图片没有找到,类型<%d><%d>", type, picId);
  return pic;
}

BOOL CCtrlPKFaceInfo::SetInfoType(BYTE side, BYTE type) {
  if (type > kMaxType) return 0;
  // Stored even when no picture is found.
  m_byInfoType = type;
  SetBgPic(GetOrvPicByInfoType(side, type), TRUE);
  return 1;
}
