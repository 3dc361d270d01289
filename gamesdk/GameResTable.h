// Which resource each control and window of a game scene uses, for the game
// being played. One library serves every game: the controls ask these
// functions for their pictures, sounds, layout file and result-window
// sections instead of holding resource ids of their own.
//
// The answer depends only on g_wGameID, read at every call, and on the
// arguments. The games fall into two families: mahjong (1001, 1002, 1004)
// and cards (2001-2010). Any other id, 1003 included, has no resources:
// pictures and sounds answer -1 (2xxxxx is an animation id, 3xxxxx a sound
// id) and names answer an empty string. The background colour is the one
// exception: it also knows the id 100.
//
// Only GetPkWavID_Zha draws random numbers (the voice clips with two or
// three variants), from the runtime's rand() through RandomInRange.
#pragma once

#include "platform/core/core.h"

// The current game. Each game window stores its game id here first thing
// in its Build; the host may set it too.
extern WORD g_wGameID;

// One picture per family.
int GetClockPicID();
// Timer digit parts and the compass have no picture in any game; the
// argument (background, group or direction) is ignored.
int GetTimerPicID(int part);
// The window and seat-panel backgrounds have no picture in any game.
int GetGameBgPicID(int seat);
// 32-bit ARGB.
DWORD GetGameBgColor();
int GetPointPerGamePicID();
int GetPropWndPicID();
int GetPropBuyPicID();
int GetPropBuyNotePicID();
int GetUseErrorNotePicID();

// digit 0..9, or 255 for the minus sign; kind 1..9 (mahjong has kind 1).
int GetNumberPicID(BYTE digit, BYTE kind);
// state 0 normal, 1 hover, 2 pressed, 3 disabled.
int GetButtonPicID(BYTE state, BYTE type);
// frameType 1..3; part 0 is the background, 1..9 the frame pieces.
int GetChildWndPicID(BYTE frameType, BYTE part);
int GetPKPicInfoPicID(BYTE infoType);
// side 0 or non-zero; faceType 1..8.
int GetPKFaceInfoPicID(BYTE side, BYTE faceType);

// The layout file's name; the caller puts the resource folder in front.
CString GetWndPosIniName();

// bombType 0..4.
int GetBombPicID(BYTE bombType);
int GetBombWavID(BYTE bombType);

// voice 0 is the first voice, any other value the second; cardType 1..13
// A..K, 14 small joker, 15 big joker; kind 1 single, 2 pair, 3 triple.
int GetPkWavID(unsigned char voice, unsigned char cardType, int kind);
// playType 0..16; its meaning is the host program's.
int GetPkWavID_Zha(unsigned char voice, unsigned char playType);
// index 0 or 1.
int GetBgMusicIDByIndex(int index);

// kind 0 own-result rows, 1 game picture, 2..4 the final pictures.
int GetResultPicID(BYTE kind);
// A section of "resultwnd.ini"; kind 1..5.
CString GetResultWndIniSection(BYTE kind);

// Prop shop; items are 1001..1008.
int GetPropTabPicID(BYTE tab);
int GetPropInfoItemPicID(int itemId);
// variant 0 or 1.
int GetPropItemPicID(int itemId, BYTE variant);
int GetPropBuyItemPicID(int itemId);
int GetPropBuyExtraPicID(int itemId);
// noticeType 0..3.
int GetGiveItemToAllPicID(int noticeType);
