/*
 * Defines the hooks' destructor and finds a window's hooks by dynamic cast.
 */
#include "gamesdk/PokerWndHooks.h"

#include "gamesdk/BaseWnd.h"

CPokerWndHooks::~CPokerWndHooks() = default;

CPokerWndHooks* FindPokerWndHooks(CBaseWnd* father) { return dynamic_cast<CPokerWndHooks*>(father); }
