// The virtual desktop of this process: what the window layer shows and
// where its input comes from.
//
// Every top-level window draws into a surface of its own; the desktop frame
// is composed from them, bottom to top, each through its window region and
// its layered alpha. Headless, the frame stays in memory (tests read it or
// save it as PNG); with a display, the SDL2 backend shows it in one
// resizable window and feeds the pointer, wheel, keys and typed text back
// here. The same code runs either way.
//
// Input given here is queued like a real pointer's and turned into window
// messages when the UI thread reads its queue: hit testing through the
// window tree and regions, capture, activation, mouse leave, double clicks.
// These calls may be made from any thread.
//
// Limits: one desktop per process, shown in at most one OS window.
// Depends on: Win.h.
#pragma once

#include <string>

#include "platform/ui/Win.h"

namespace platform::ui {

// Desktop size in pixels (1280 x 1024 until set); also the screen size and
// work area the metrics report.
void SetDesktopSize(int width, int height);
SIZE GetDesktopSize();

// Pointer input at desktop coordinates. Buttons: 0 left, 1 right, 2 middle.
void MouseMove(int x, int y);
void MouseButton(int button, bool down);
void MouseWheel(int delta);  // multiples of WHEEL_DELTA, positive away from the user
// Keys by virtual-key code; text as GBK, delivered as WM_CHAR bytes.
void KeyDown(UINT vk);
void KeyUp(UINT vk);
void TypeText(const std::string& gbk);
// Move there, press and release the left button.
void Click(int x, int y);

// Handles every message that is waiting, due timers included, the way a
// message loop does (pre-translation included); answers how many. UI
// thread only.
int PumpMessages();

// The composed desktop frame, up to date (UI thread); valid until the next
// call. A DC on it: GetDC(NULL).
HBITMAP ComposeDesktop();
bool SaveDesktopPng(const std::string& osPath);
// Background colour of the desktop where no window is.
void SetDesktopColour(COLORREF colour);

// A cursor resource of the program as one of the standard cursors
// (IDC_HAND, ...), so LoadCursor(instance, MAKEINTRESOURCE(id)) finds it.
void RegisterCursorResource(UINT id, LPCSTR standard);
// The cursor the pointer shows now.
HCURSOR CurrentCursor();

// A dialog table registered under a resource id, for CreateDialog,
// DialogBox and CDialog (the table must outlive its use).
void RegisterDialogTemplate(UINT id, LPCDLGTEMPLATE dialog);
LPCDLGTEMPLATE FindDialogTemplate(LPCSTR name);

// The SDL2 display: opens one resizable OS window showing the desktop and
// takes its input. False (and headless stays) when no display can be
// opened; `error` then says why.
bool StartDisplay(const std::string& title, std::string* error);
// Why a program is not to try a display at all (ORV_HEADLESS is set, or
// neither DISPLAY nor WAYLAND_DISPLAY is); nullptr when it may.
const char* HeadlessByChoice();
void StopDisplay();
bool DisplayRunning();

}  // namespace platform::ui
