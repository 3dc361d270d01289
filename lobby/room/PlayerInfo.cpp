#include "lobby/room/PlayerInfo.h"

#include "lobby/core/CLyPlayer.h"
#include "lobby/room/SeatRules.h"

const char kDefaultLevelName[] = "学徒";

SPlayerInfoView BuildPlayerInfo(const SSToCUserData& user, WORD table, BYTE loginMode, const CString& levelName,
                                const CString& statusText, int faceCount) {
  SPlayerInfoView view;
  const int face = user.nFaceID;
  // An id past the face count wraps round, as in the player list.
  view.nFaceIndex = face >= 0 && faceCount > 0 ? face % faceCount : -1;
  const SUserPointData& block = GetScoreBlock(user, loginMode);
  view.strText[0].Format("%s\n\n(%s)", ORV_FieldText(user.szNickName).GetString(), levelName.GetString());
  view.strText[1].Format("功力：%.1f", block.dScore);
  view.strText[2].Format("赢：%d 输：%d 和：%d", block.nWinCount, block.nLoseCount, block.nDrawCount);
  view.strText[3].Format("江湖阅历：%d", user.nExp);
  CString where("没有坐下");
  if (table != 0xFFFF) where.Format("%d号桌 ", table + 1);
  view.strText[4].Format("状态：%s%s", where.GetString(), statusText.GetString());
  return view;
}

CString GetPlayerLevelName(double score) {
  CString name;
  double shown = 0;
  g_LobbyPlayer.GetGongFuName(score, name, shown, kDefaultLevelName);
  return name;
}

CRect PlacePlayerInfo(const CRect& list, int rowTop, CSize frame) {
  // The texts and the close button stand where the pop-up's table puts
  // them, out to 340 pixels: a border drawn outside them must not take
  // from that room.
  const int width = 340 + frame.cx;
  const int height = 180 + frame.cy;
  int top = rowTop;
  if (top + height > list.bottom) top = list.bottom - height;
  return CRect(list.left - width, top, list.left, top + height);
}
