/*
 * Builds a direction mark as a background control without the mouse and swaps its picture by mark
 * type. SetInfoType stores the type and sets a fresh picture from GetOrvPicByInfoType; type 0 sets
 * a null background. Picture ids come from kMarkPic at the type minus one.
 */
#include "gamesdk/CtrlMjFangXiang.h"

#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"

namespace {

const char kCtrlMjFangXiangFile[] = ".\\CtrlMjFangXiang";
const int kMjFangXiangLineNoPicture = 110;

// By type 1..5: 东, 南, 西, 北, 庄.
const int kMarkPic[] = {200370, 200372, 200371, 200373, 200374};

}  // namespace

CCtrlMjFangXiang::CCtrlMjFangXiang() = default;

CCtrlMjFangXiang::~CCtrlMjFangXiang() = default;

BOOL CCtrlMjFangXiang::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  CRect rect(pt.x, pt.y, pt.x + 10, pt.y + 10);
  if (!CControlBase::Build(id, "", rect, father, layer)) return FALSE;
  ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  SetBgPicMode(1);
  return TRUE;
}

BOOL CCtrlMjFangXiang::SetInfoType(BYTE type) {
  // A type above 5 is refused, leaving the stored type and the picture as they were.
  if (type > MARK_DEALER) return FALSE;
  m_byInfoType = type;
  SetBgPic(GetOrvPicByInfoType(type), TRUE);
  return TRUE;
}

int CCtrlMjFangXiang::GetPicIDByInfoType(BYTE type) {
  if (type == MARK_NONE || type > MARK_DEALER) return -1;
  // Type 3 reads kMarkPic[2].
  return kMarkPic[type - 1];
}

COrvPic* CCtrlMjFangXiang::GetOrvPicByInfoType(BYTE type) {
  const int id = GetPicIDByInfoType(type);
  if (id == -1) return nullptr;
  // Only a failed build is logged; type 0 returns before it.
  COrvPic* pic = BuildCtrlPic(id);
  if (pic == nullptr) {
    OutputError(kLogError, kCtrlMjFangXiangFile, kMjFangXiangLineNoPicture, "麻将的东、南、西、北、庄图片没有找到,类型<%d><%d>", type,
                id);
  }
  return pic;
}
