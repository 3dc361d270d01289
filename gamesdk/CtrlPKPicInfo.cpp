/*
 * Shows a seat's status picture. BuildPicture is the build that this control and CCtrlPKFaceInfo
 * share. SetInfoType stores the type and sets a freshly made picture from GetOrvPicByInfoType as
 * the background.
 */
#include "gamesdk/CtrlPKPicInfo.h"

#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/GameResTable.h"

namespace {

const char kCtrlPKPicInfoFile[] = ".\\CtrlPKPicInfo";
const int kPKPicInfoLineNoPicture = 87;

}  // namespace

CCtrlPKPicInfo::CCtrlPKPicInfo() = default;

CCtrlPKPicInfo::~CCtrlPKPicInfo() = default;

BOOL CCtrlPKPicInfo::BuildPicture(CControlBase& ctrl, DWORD id, CPoint& pt, CBaseWnd* father,
                                  ENUM_WND_LAYER layer) {
  // A fixed 10 x 10 node whatever the picture's size, built with an empty name.
  CRect rect(pt.x, pt.y, pt.x + 10, pt.y + 10);
  if (!ctrl.Build(id, "", rect, father, layer)) return 0;
  ctrl.SetBgPicMode(1);
  ctrl.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  return 1;
}

BOOL CCtrlPKPicInfo::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  return BuildPicture(*this, id, pt, father, layer);
}

COrvPic* CCtrlPKPicInfo::GetOrvPicByInfoType(BYTE type) {
  if (type > PK_INFO_MAX) return nullptr;
  const int picId = GetPKPicInfoPicID(type);
  // -1 means no picture for this type: NULL without a log entry.
  if (picId == -1) return nullptr;
  COrvPic* pic = BuildCtrlPic(picId);
  if (pic == nullptr) OutputError(kLogError, kCtrlPKPicInfoFile, kPKPicInfoLineNoPicture, "扑克信息图片没有找到,类型<%d><%d>", type, picId);
  return pic;
}

BOOL CCtrlPKPicInfo::SetInfoType(BYTE type) {
  if (type > PK_INFO_MAX) return 0;
  m_byInfoType = type;
  // TRUE, unlike the digit places, since each call makes a new picture that nothing else keeps.
  SetBgPic(GetOrvPicByInfoType(type), TRUE);
  return 1;
}
