// What the room's player information popup shows for a row of the player
// list, and where it stands. The popup dialog copies the texts into its
// statics and shows the face from the face library.
//
// A face id that is negative or not below the number of faces shows no
// face: the id comes from the server and indexes the face library.
#pragma once

#include "base/OrvNetMsgStruct.h"
#include "platform/core/core.h"

// Shown in place of a level title below the first level.
extern const char kDefaultLevelName[];  // "学徒"

struct SPlayerInfoView {
  int nFaceIndex = -1;  // the big face to show; -1 none
  // "%s\n\n(%s)" nickname and level; "功力：%.1f"; "赢：%d 输：%d 和：%d";
  // "江湖阅历：%d"; "状态：" with "没有坐下" or "%d号桌 " and the state text.
  CString strText[5];
};

// The popup's content for a user with his table (0xFFFF: none), the level
// name of his score, the player list's state text and the number of faces.
SPlayerInfoView BuildPlayerInfo(const SSToCUserData& user, WORD table, BYTE loginMode, const CString& levelName,
                                const CString& statusText, int faceCount);
// The level title of a score from the lobby player's level table.
CString GetPlayerLevelName(double score);
// The popup's place, its client area 340 × 180 (`frame`: what its window
// adds to that, the skin's border): its right edge at the list's left
// edge, its top at the row's top, moved up to end no lower than the list.
CRect PlacePlayerInfo(const CRect& list, int rowTop, CSize frame = CSize(0, 0));
