// CGameWnd: the root of one game scene. Beside the node it owns what only
// the root has: the Direct3D object and the device made on the game
// program's window, the frame step the program calls once per frame
// (RunOnce: device check, timing, FrameMove, Render), the limits of the
// scene's size, a main frame covering the scene (child 1000), and the
// virtual hooks through which controls and the game program talk to the
// game. The game windows derive from it and override the hooks they
// implement; the rest stay empty or constant for the game program's own
// subclass.
//
// The game program's window is a window handle that the graphics layer
// knows as a host window (platform/gfx/HostWindow.h): the device presents
// into it, takes its client size for the back buffer, and the scene sends
// it its messages (the video window positions) through it.
//
// Calling order: construct; the window's Build(screen, host, gameId);
// SetScreenRect; then per frame RunOnce, DealMouseClick for each mouse
// event in scene coordinates, OnSize after the host changed size; Release
// or destruction at the end. Frame steps without a device (before Build,
// after Release, after a failed Build) draw nothing and report failure.
//
// [SECTION] Globals     game id, video windows, size limits
// [SECTION] CGameWnd    life, device, frame step, hooks
#pragma once

#include "gamesdk/BaseWnd.h"
#include "gamesdk/CtrlChildWnd.h"
#include "gamesdk/GameResTable.h"

class CCtrlPropWnd;
class CCtrlPropBuy;
class CCtrlPropInfo;
struct SChatData;

// [SECTION] Globals

// Video window positions, set by SetVideoWndPos and read by the game
// program.
constexpr int GAME_VIDEO_WND_NUM = 8;
extern CPoint g_ptGameVideoWnd[GAME_VIDEO_WND_NUM];
// Limits of the scene's size; the game windows' layout files overwrite
// them.
extern int MAX_DX_WND_WIDTH;
extern int MAX_DX_WND_HEIGHT;
extern int MIN_DX_WND_WIDTH;
extern int MIN_DX_WND_HEIGHT;

// The system-command code the scene sends to the game program's window
// with a video window's index when that window moved.
constexpr UINT_PTR GAME_VIDEO_WND_COMMAND = 0x1421A98;

// [SECTION] CGameWnd

class CGameWnd : public CBaseWnd {
 public:
  // The main frame's child id.
  static constexpr DWORD kMainFrameId = 1000;

  CGameWnd();
  ~CGameWnd() override;
  // A game window owns its device and its controls: never copied.
  CGameWnd(const CGameWnd&) = delete;
  CGameWnd& operator=(const CGameWnd&) = delete;

  // Virtual operations, in the order of the original's table: slots 1 to 9
  // are the node's.
  BOOL Release() override;
  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) override;
  // The whole frame: clear, the tree, present. The argument is ignored.
  void Render(IDirect3DDevice8* device) override;
  BOOL RestoreDeviceObjects(IDirect3DDevice8* device) override;
  virtual void OnActivate(BOOL active);                             // 10
  // Each game window builds its scene here; TRUE and nothing here.
  virtual BOOL Build(CRect& screen, HWND host, WORD gameId);        // 11
  virtual void SetFPS(int fps);                                     // 12
  virtual void SetChatMsg(SChatData* chat, CString text);           // 13
  virtual void ChatMsgTimePass();                                   // 14
  // Breaks a chat text into at most three lines for a bubble.
  virtual void ChatMsgParser(CString* text);                        // 15
  virtual void ClearAllPlayerData();                                // 16
  virtual BOOL ClientMsgExplain(void* message);                     // 17
  virtual void OnServerCut();                                       // 18
  virtual BOOL SetPlayerData(void* player);                         // 19
  virtual void SetMusic(BOOL musicOn, BOOL effectsOn, int musicIndex, BOOL apply);  // 20
  virtual void AddItemForGame(DWORD itemId, int price, BYTE kind, int held, int balance, CString name);  // 21
  virtual void ResetItemPos();                                      // 22
  virtual void DisDefaultProp();                                    // 23
  virtual void UpdatePropHold(DWORD itemId, BYTE kind, int held);   // 24
  virtual void UpdateBalance(int balance);                          // 25
  virtual void UseItemResult(DWORD itemId, void* result, UINT size);  // 26
  virtual void GiveItemToAll(CString from, CString item, CString text, BYTE type);  // 27
  virtual CCtrlPropWnd* GetPropWnd();                               // 28
  virtual void SetBOpenAInfo(BOOL open);                            // 29
  virtual BOOL IsOpenAInfo();                                       // 30
  virtual void SetBOpenABuy(BOOL open);                             // 31
  virtual BOOL IsOpenABuy();                                        // 32
  virtual void OpenDisInfo(DWORD itemId, BOOL open);                // 33
  virtual void CloseDisInfo();                                      // 34
  virtual void OpenDisBuy(DWORD itemId, BOOL open);                 // 35
  virtual void CloseDisBuy();                                       // 36
  virtual void OpenDisBuyErrorNote(BOOL show);                      // 37
  virtual void OpenDisUseErrorNote(BOOL show);                      // 38
  virtual CCtrlPropBuy* GetPropBuy(DWORD itemId);                   // 39
  virtual CCtrlPropInfo* GetPropInfo(DWORD itemId);                 // 40
  virtual void UseItem(DWORD itemId, void* data, UINT size);        // 41
  virtual void ChargeCoin();                                        // 42
  virtual void BuyItem(DWORD itemId, int count);                    // 43
  virtual void ShowItemDisText(int x, int y, BOOL show);            // 44
  virtual void OnCenterCompassZero();                               // 45
  // Lays the main frame over the scene.
  virtual void UpdateCtrlPos();                                     // 46
  // Resets the device to the host's new size; the arguments are ignored.
  virtual void OnSize(UINT type, int width, int height);            // 47
  virtual BOOL IsStartBtShow();                                     // 48

  // Makes the device on `host` and the root with its background and main
  // frame; the game windows' Build calls it with id 0 and their caption.
  // FALSE for a built window, no host, an empty rectangle, or when the
  // device cannot be made; a failed Build leaves no device behind.
  BOOL Build(DWORD id, const char* name, CRect& rect, HWND host);

  // Clamps `rect` to the size limits and stores it, its corner within
  // what a screen holds (platform::kCoordLimit); `rect` comes back as
  // (0, 0, width, height), the scene's own rectangle. The device keeps its
  // size until OnSize.
  void SetScreenRect(CRect& rect);
  CRect& GetScreenRect() { return m_rcScreen; }
  HWND GetMfcFatherWnd() const { return m_hHostWnd; }
  IDirect3DDevice8* GetDevice() const { return m_pDevice; }
  CCtrlChildWnd& GetMainFrame() { return m_MainFrame; }

  // One frame: TRUE when it was stepped and drawn, FALSE when there is no
  // device or the device is lost (or was reset just now).
  BOOL RunOnce();
  // TRUE when the device can draw; resets a device that asks for it.
  BOOL TestCooperative();
  // The timing step: elapsed and average milliseconds, then the tree's
  // FrameMove. Nothing without a device or while the device is reset.
  void FrameMove();

  // Index 0..7; the host hears of it before the call returns.
  void SetVideoWndPos(BYTE index, CPoint& point);
  DWORD GetPixelColor(int x, int y);

 protected:
  HWND m_hHostWnd = nullptr;  // not owned
  CRect m_rcScreen;
  IDirect3D8* m_pD3D = nullptr;
  IDirect3DDevice8* m_pDevice = nullptr;
  D3DPRESENT_PARAMETERS m_d3dpp = {};
  DWORD m_dwLastTick = 0;
  DWORD m_dwTotalTime = 0;
  DWORD m_dwFrameCount = 0;
  CCtrlChildWnd m_MainFrame;
  DWORD m_dwBgSoundID = 0xFFFFFFFF;  // the game windows' music choice

 private:
  // 1, or -1 no Direct3D, -2 no display mode, -3 no device. The rectangle
  // is not used: the back buffer takes the host's client size.
  int CreateDxSurfaces(CRect& rect);
  BOOL ReleaseDxSurfaces();
  // 1; a failed Reset's code; RestoreDeviceObjects' result - 3000; or
  // InvalidateDeviceObjects' result - 1000. 0 without a device.
  int Resize3DEnvironment();
};

// The nearest node at or above `node` that is a game window, or NULL:
// controls reach their game window's hooks through it, never through a
// blind cast of their father.
CGameWnd* GetGameWnd(CBaseWnd* node);
