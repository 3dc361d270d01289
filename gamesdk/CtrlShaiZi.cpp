/*
 * A 40 x 40 die whose background picture is chosen by face. SetNumber maps faces 1 to 6 to picture
 * ids, builds the picture and records the face. A missing picture is logged and recorded as
 * kNoFace.
 */
#include "gamesdk/CtrlShaiZi.h"

#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"

namespace {

const char kCtrlShaiZiFile[] = ".\\CtrlShaiZi";
const int kShaiZiLineNoPicture = 134;

// Face f shows this picture + f.
const int kFacePicBase = 200282;

}  // namespace

CCtrlShaiZi::CCtrlShaiZi() = default;

CCtrlShaiZi::~CCtrlShaiZi() = default;

BOOL CCtrlShaiZi::Release() { return CControlBase::Release(); }

BOOL CCtrlShaiZi::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  CRect rect(pt.x, pt.y, pt.x + 40, pt.y + 40);
  if (!CControlBase::Build(id, "色子", rect, father, layer)) return FALSE;
  ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  SetBgPicMode(1);
  return TRUE;
}

// Face 3 gives kFacePicBase + 3, while 0 or 7 gives -1.
int CCtrlShaiZi::GetPicIDByFace(BYTE face) { return face >= 1 && face <= 6 ? kFacePicBase + face : -1; }

BOOL CCtrlShaiZi::SetNumber(BYTE face) {
  const int id = GetPicIDByFace(face);
  COrvPic* pic = nullptr;
  if (id != -1) {
    pic = BuildCtrlPic(id);
    if (pic == nullptr) {
      OutputError(kLogError, kCtrlShaiZiFile, kShaiZiLineNoPicture, "数字图片没有找到<%d><%d>", face, id);
      face = kNoFace;
    }
  }
  SetBgPic(pic, TRUE);
  // A face outside 1 to 6 is stored as given, with a null picture; only a missing picture turns
  // the face into kNoFace.
  m_byFace = face;
  return 1;
}
