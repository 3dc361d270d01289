/*
 * Builds the mahjong base window on the common game window, with four seats.
 */
#include "gamesdk/windows/MaJiangInterface.h"

CMaJiangInterface::CMaJiangInterface(const char* sourceFile)
    : CGameWndCommon(kMaJiangWndIds, sourceFile, kSeats) {}

CMaJiangInterface::~CMaJiangInterface() = default;
