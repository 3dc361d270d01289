// Controls that report to the game window (prop panels, turn clock,
// compass) reach its hooks only through a checked cast of their father: a
// control placed under anything else works as before and reports to no one.
#pragma once

#include "gamesdk/GameWnd.h"

inline CGameWnd* FatherGameWnd(const CBaseWnd& ctrl) { return dynamic_cast<CGameWnd*>(ctrl.GetFatherWnd()); }
