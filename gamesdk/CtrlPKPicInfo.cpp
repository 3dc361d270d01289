#include "gamesdk/CtrlPKPicInfo.h"

#include "base/ErrorLogSystem.h"
#include "gamesdk/CtrlPic.h"
#include "gamesdk/GameResTable.h"

namespace {

const DWORD kErrorCode = 0xE0010000;
const char kSourceFile[] = ".\\CtrlPKPicInfo";
const int kLineNoPicture = 87;

}  // namespace

CCtrlPKPicInfo::CCtrlPKPicInfo() = default;

CCtrlPKPicInfo::~CCtrlPKPicInfo() = default;

BOOL CCtrlPKPicInfo::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  CRect rect(pt.x, pt.y, pt.x + 10, pt.y + 10);
  if (!CControlBase::Build(id, "", rect, father, layer)) return 0;
  SetBgPicMode(1);
  ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  return 1;
}

BOOL CCtrlPKPicInfo::SetInfoType(BYTE type) {
  if (type > PK_INFO_MAX) return 0;
  m_byInfoType = type;
  SetBgPic(GetOrvPicByInfoType(type), TRUE);
  return 1;
}

COrvPic* CCtrlPKPicInfo::GetOrvPicByInfoType(BYTE type) {
  if (type > PK_INFO_MAX) return nullptr;
  const int id = GetPKPicInfoPicID(type);
  if (id == -1) return nullptr;
  COrvPic* pic = BuildCtrlPic(id);
  if (pic == nullptr) {
    OutputError(kErrorCode, kSourceFile, kLineNoPicture, "扑克信息图片没有找到,类型<%d><%d>", type, id);
  }
  return pic;
}
