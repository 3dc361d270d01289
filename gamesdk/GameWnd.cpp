// [SECTION] Globals
// [SECTION] Life
// [SECTION] Device
// [SECTION] Frame step
// [SECTION] Size and layout
// [SECTION] Chat and video windows
// [SECTION] Hooks
#include "gamesdk/GameWnd.h"

#include <algorithm>
#include <cstdint>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/ResMng.h"
#include "platform/gfx/HostWindow.h"

// ---------------------------------------------------------------------------
// [SECTION] Globals
// ---------------------------------------------------------------------------

CPoint g_ptGameVideoWnd[GAME_VIDEO_WND_NUM];
// With these defaults SetScreenRect turns a request of 1280x600 into 1024x600, and one of 640x400
// into 700x500.
int MAX_DX_WND_WIDTH = 1024;
int MAX_DX_WND_HEIGHT = 768;
int MIN_DX_WND_WIDTH = 700;
int MIN_DX_WND_HEIGHT = 500;

namespace {

const char kGameWndFile[] = ".\\GameWnd";
// Source lines the log has always named for these messages.
constexpr int kLineBuildArgs = 321;
constexpr int kLineSurfaces = 334;
constexpr int kGameWndLineBackground = 365;

constexpr UINT kSysCommand = 0x0112;  // WM_SYSCOMMAND
// Caps the time one frame may report, so a long stall between frames adds at most one second to
// the running total behind the average.
constexpr WORD kMaxElapsedMs = 1000;
// The main frame: frame type 3, the game's own title frame.
constexpr BYTE kMainFrameType = 3;

// 1 while a device is being reset: frames are skipped meanwhile.
int g_nResizing = 0;

// Sets the resizing flag for a scope, and clears it however the scope
// ends.
class ResizingScope {
 public:
  // FrameMove and Render both test this flag and return at once while it is set.
  ResizingScope() { g_nResizing = 1; }
  ~ResizingScope() { g_nResizing = 0; }
  ResizingScope(const ResizingScope&) = delete;
  ResizingScope& operator=(const ResizingScope&) = delete;
};

// Chat bubbles: lines of at most 26 bytes (22 on a cut third line),
// with an empty line between them.
constexpr int kChatLineBytes = 26;
// 22 bytes plus the three-byte cut mark keeps a cut third line within the 26-byte width.
constexpr int kChatLastLineBytes = 22;
const char kChatLineBreak[] = "\n \n";
const char kChatCut[] = "...";

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Life
// ---------------------------------------------------------------------------

CGameWnd::CGameWnd() = default;

// ReleaseDxSurfaces runs even for a window that was never built, and a second call does nothing,
// because it nulls each pointer it releases.
CGameWnd::~CGameWnd() {
  if (IsBuild()) Release();
  ReleaseDxSurfaces();
}

BOOL CGameWnd::Build(DWORD id, const char* name, CRect& rect, HWND host) {
  if (IsBuild()) return FALSE;
  // Logs the host handle and the requested size, then refuses before any state is touched.
  if (host == nullptr || rect.Width() <= 0 || rect.Height() <= 0) {
    OutputError(kLogError, kGameWndFile, kLineBuildArgs, "Build参数有误pFatherWnd<%d> Height<%d> Width<%d>",
                static_cast<int>(reinterpret_cast<uintptr_t>(host)), rect.Height(), rect.Width());
    return FALSE;
  }
  // The host must be stored before CreateDxSurfaces, because the device is created on this window
  // and presents into it.
  m_hHostWnd = host;
  m_rcScreen = rect;
  CRect scene(0, 0, rect.Width(), rect.Height());
  // Any result but 1 is one of CreateDxSurfaces' negative codes; a device or Direct3D object made
  // before the failing step is released here, so a failed Build leaves none behind.
  const int made = CreateDxSurfaces(scene);
  if (made != 1) {
    OutputError(kLogError, kGameWndFile, kLineSurfaces, "主窗口CreateDxSurfaces 失败！！<%d>", made);
    ReleaseDxSurfaces();
    return FALSE;
  }
  if (CResMng::m_pResMng != nullptr) CResMng::m_pResMng->SoundBuild(host);
  // Starting the tick here makes the first FrameMove measure its elapsed time from Build.
  m_dwLastTick = GetTickCount();
  // The root has no father; it gets the scene rectangle at (0, 0), while m_rcScreen keeps the
  // position on screen.
  if (!CBaseWnd::Build(id, name, scene, nullptr, WND_LAYER_7)) {
    ReleaseDxSurfaces();
    return FALSE;
  }

  ModifyAttr(WND_ATTR_BGPIC, 0);
  SetBgPicMode(0);
  // The colour is set first, so when the table answers -1 for the picture only this colour is
  // cleared behind the tree.
  SetBgColor(GetGameBgColor());
  const int background = GetGameBgPicID(0);
  if (background != -1) {
    COrvPic* pic = CResMng::m_pResMng != nullptr
                       ? CResMng::m_pResMng->BuildOrvPic(static_cast<DWORD>(background), 0, CSize(0, 0))
                       : nullptr;
    if (pic != nullptr) {
      SetBgPic(pic, TRUE);
    } else {
      // The window still builds; only the colour shows.
      OutputError(kLogError, kGameWndFile, kGameWndLineBackground, "加载背景失败！<%d>", background);
    }
  }

  m_MainFrame.SetHaveCloseBt(FALSE);
  // A placeholder size: UpdateCtrlPos below stretches the frame over the whole scene.
  CRect frame(0, 0, 100, 100);
  m_MainFrame.Build(kMainFrameId, frame, this, WND_LAYER_7, kMainFrameType);
  m_MainFrame.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  m_MainFrame.SetBgPicMode(2);

  UpdateCtrlPos();
  return TRUE;
}

// The node is released before the device; the host is forgotten last, so a later Build can take a
// new one.
BOOL CGameWnd::Release() {
  const BOOL result = CBaseWnd::Release();
  ReleaseDxSurfaces();
  m_hHostWnd = nullptr;
  return result;
}

// ---------------------------------------------------------------------------
// [SECTION] Device
// ---------------------------------------------------------------------------

int CGameWnd::CreateDxSurfaces(CRect& /*rect*/) {
  // Each step that fails returns its own code; objects made before it stay stored for
  // ReleaseDxSurfaces to free.
  m_pD3D = Direct3DCreate8(D3D_SDK_VERSION);
  if (m_pD3D == nullptr) return -1;
  D3DDISPLAYMODE mode = {};
  if (FAILED(m_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return -2;
  // Width and height stay 0, so the windowed device takes the host's client size; the format
  // follows the desktop's current mode.
  m_d3dpp = D3DPRESENT_PARAMETERS{};
  m_d3dpp.BackBufferFormat = mode.Format;
  m_d3dpp.Windowed = TRUE;
  m_d3dpp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  m_d3dpp.hDeviceWindow = m_hHostWnd;
  if (FAILED(m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_hHostWnd,
                                  D3DCREATE_SOFTWARE_VERTEXPROCESSING, &m_d3dpp, &m_pDevice))) {
    // Nulled so that ReleaseDxSurfaces never releases a pointer the failed call may have left.
    m_pDevice = nullptr;
    return -3;
  }
  // Pictures built through the manager from now on use this device.
  if (CResMng::m_pResMng != nullptr) CResMng::m_pResMng->SetDevice(m_pDevice);
  // The first reset applies the render states through RestoreDeviceObjects; its result is ignored,
  // and creation still reports 1.
  Resize3DEnvironment();
  return 1;
}

BOOL CGameWnd::ReleaseDxSurfaces() {
  // The manager forgets the device only when it is this window's: another
  // window's device stays in use.
  if (CResMng::m_pResMng != nullptr && m_pDevice != nullptr && CResMng::m_pResMng->GetDevice() == m_pDevice) {
    CResMng::m_pResMng->SetDevice(nullptr);
  }
  if (m_pDevice != nullptr) m_pDevice->Release();
  m_pDevice = nullptr;
  if (m_pD3D != nullptr) m_pD3D->Release();
  m_pD3D = nullptr;
  return 1;
}

int CGameWnd::Resize3DEnvironment() {
  if (m_pDevice == nullptr) return 0;
  // The flag covers the whole invalidate, reset, restore sequence, so no frame draws on a
  // half-reset device.
  ResizingScope resizing;
  const int invalidated = InvalidateDeviceObjects();
  // Invalidating first lets Reset succeed; an invalidate result of 0 comes back as -1000.
  if (invalidated != 1) return invalidated - 1000;
  const HRESULT hr = m_pDevice->Reset(&m_d3dpp);
  if (FAILED(hr)) return hr;
  const int restored = RestoreDeviceObjects(m_pDevice);
  // A restore result of 0 comes back as -3000.
  return restored == 1 ? 1 : restored - 3000;
}

// Alpha blending for transparent pictures, point filtering and clamped addressing are set before
// the tree restores its own objects.
BOOL CGameWnd::RestoreDeviceObjects(IDirect3DDevice8* device) {
  if (device != nullptr) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  }
  return CBaseWnd::RestoreDeviceObjects(device);
}

BOOL CGameWnd::TestCooperative() {
  if (m_pDevice == nullptr) return FALSE;
  const HRESULT hr = m_pDevice->TestCooperativeLevel();
  if (SUCCEEDED(hr)) return TRUE;
  // A lost device that cannot yet be reset just waits. Once it can be, the format is read again
  // because the desktop mode may have changed, and FALSE still skips this frame.
  if (hr == D3DERR_DEVICENOTRESET) {
    D3DDISPLAYMODE mode = {};
    if (m_pD3D != nullptr && SUCCEEDED(m_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
      m_d3dpp.BackBufferFormat = mode.Format;
      Resize3DEnvironment();
    }
  }
  return FALSE;
}

// ---------------------------------------------------------------------------
// [SECTION] Frame step
// ---------------------------------------------------------------------------

BOOL CGameWnd::RunOnce() {
  if (!TestCooperative()) return FALSE;
  FrameMove();
  Render(nullptr);
  return TRUE;
}

void CGameWnd::FrameMove() {
  if (m_pDevice == nullptr || g_nResizing != 0) return;
  const DWORD now = GetTickCount();
  // Only the low 16 bits are used, and WORD arithmetic absorbs their wrap: with the last tick
  // 0x1FFF0 and now 0x20010, 0x0010 - 0xFFF0 gives 32 ms.
  WORD elapsed = static_cast<WORD>(LOWORD(now) - LOWORD(m_dwLastTick));
  if (elapsed > kMaxElapsedMs) elapsed = kMaxElapsedMs;
  ++m_dwFrameCount;
  m_dwTotalTime += elapsed;
  m_dwLastTick = now;
  // The average covers every frame since construction, because the count and the total are never
  // reset.
  const DWORD average = m_dwTotalTime / m_dwFrameCount;
  FrameMove(m_pDevice, elapsed, static_cast<WORD>(average));
}

void CGameWnd::FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) {
  CBaseWnd::FrameMove(device, elapsedMs, averageMs);
}

void CGameWnd::Render(IDirect3DDevice8* /*device*/) {
  if (m_pDevice == nullptr || g_nResizing != 0) return;
  // The clear happens before BeginScene, and Present runs even when BeginScene fails, so such a
  // frame shows only the background colour.
  m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, GetBgColor(), 1.0f, 0);
  if (SUCCEEDED(m_pDevice->BeginScene())) {
    CBaseWnd::Render(m_pDevice);
    m_pDevice->EndScene();
  }
  m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

// Always 0; no pixel is read.
DWORD CGameWnd::GetPixelColor(int /*x*/, int /*y*/) { return 0; }

// ---------------------------------------------------------------------------
// [SECTION] Size and layout
// ---------------------------------------------------------------------------

void CGameWnd::SetScreenRect(CRect& rect) {
  // The minimum wins where the limits cross.
  const int width = std::max(std::min(rect.Width(), MAX_DX_WND_WIDTH), MIN_DX_WND_WIDTH);
  // With a request of 1280x400: min(1280, 1024) is 1024, and max(1024, 700) keeps it; min(400,
  // 768) is 400, and max(400, 500) gives 500.
  const int height = std::max(std::min(rect.Height(), MAX_DX_WND_HEIGHT), MIN_DX_WND_HEIGHT);
  // A corner far off any screen is brought onto one, so that the size
  // still fits after it.
  m_rcScreen = CRect(platform::ClampPoint(rect.TopLeft()), CSize(width, height));
  // The caller's rectangle is rewritten to the scene's own, then the node and its main frame take
  // the new size; the device is not reset here.
  rect = CRect(0, 0, width, height);
  SetRect(rect);
  UpdateCtrlPos();
}

void CGameWnd::UpdateCtrlPos() {
  // Uses the node's size from the origin, so the frame always covers the whole scene.
  CRect all(0, 0, m_rect.Width(), m_rect.Height());
  m_MainFrame.SetRect(all);
  m_MainFrame.UpdateSize();
}

void CGameWnd::OnSize(UINT /*type*/, int /*width*/, int /*height*/) { Resize3DEnvironment(); }

// ---------------------------------------------------------------------------
// [SECTION] Chat and video windows
// ---------------------------------------------------------------------------

void CGameWnd::SetVideoWndPos(BYTE index, CPoint& point) {
  // An index of 8 or more is ignored without any message.
  if (index >= GAME_VIDEO_WND_NUM) return;
  // Stored before the message, so the host reads the new point when it handles it.
  g_ptGameVideoWnd[index] = point;
  if (m_hHostWnd != nullptr) {
    platform::gfx::SendHostMessage(m_hHostWnd, kSysCommand, GAME_VIDEO_WND_COMMAND, static_cast<LONG_PTR>(index));
  }
}

void CGameWnd::ChatMsgParser(CString* text) {
  // Text of 26 bytes or less stays unchanged. Each later piece starts where the returned line
  // ended, so a line shorter than 26 bytes moves the rest along.
  if (text == nullptr || text->GetLength() <= kChatLineBytes) return;
  const int length = text->GetLength();
  const CString line1 = GetStrLeft(*text, kChatLineBytes);
  const CString rest1 = text->Mid(line1.GetLength());
  if (length <= 2 * kChatLineBytes) {
    *text = line1 + kChatLineBreak + rest1;
    return;
  }
  const CString line2 = GetStrLeft(rest1, kChatLineBytes);
  const CString rest2 = rest1.Mid(line2.GetLength());
  // Up to 78 bytes gives three full pieces; anything longer keeps 22 bytes of the third piece and
  // adds the cut mark.
  if (length <= 3 * kChatLineBytes) {
    *text = line1 + kChatLineBreak + line2 + kChatLineBreak + rest2;
    return;
  }
  const CString line3 = GetStrLeft(rest2, kChatLastLineBytes);
  *text = line1 + kChatLineBreak + line2 + kChatLineBreak + line3 + kChatCut;
}

// ---------------------------------------------------------------------------
// [SECTION] Hooks
// ---------------------------------------------------------------------------
// Empty or constant here: the game windows and the game program's own
// subclass fill them in.

void CGameWnd::OnActivate(BOOL) {}
// The scene-building overload: it builds nothing and answers TRUE until a game window overrides
// it.
BOOL CGameWnd::Build(CRect&, HWND, WORD) { return TRUE; }
void CGameWnd::SetFPS(int) {}
void CGameWnd::SetChatMsg(SChatData*, CString) {}
void CGameWnd::ChatMsgTimePass() {}
void CGameWnd::ClearAllPlayerData() {}
BOOL CGameWnd::ClientMsgExplain(void*) { return TRUE; }
void CGameWnd::OnServerCut() {}
BOOL CGameWnd::SetPlayerData(void*) { return TRUE; }
void CGameWnd::SetMusic(BOOL, BOOL, int, BOOL) {}
void CGameWnd::AddItemForGame(DWORD, int, BYTE, int, int, CString) {}
void CGameWnd::ResetItemPos() {}
void CGameWnd::DisDefaultProp() {}
void CGameWnd::UpdatePropHold(DWORD, BYTE, int) {}
void CGameWnd::UpdateBalance(int) {}
void CGameWnd::UseItemResult(DWORD, void*, UINT) {}
void CGameWnd::GiveItemToAll(CString, CString, CString, BYTE) {}
CCtrlPropWnd* CGameWnd::GetPropWnd() { return nullptr; }
void CGameWnd::SetBOpenAInfo(BOOL) {}
// Answers TRUE, as IsOpenABuy does, while IsStartBtShow answers FALSE.
BOOL CGameWnd::IsOpenAInfo() { return TRUE; }
void CGameWnd::SetBOpenABuy(BOOL) {}
BOOL CGameWnd::IsOpenABuy() { return TRUE; }
void CGameWnd::OpenDisInfo(DWORD, BOOL) {}
void CGameWnd::CloseDisInfo() {}
void CGameWnd::OpenDisBuy(DWORD, BOOL) {}
void CGameWnd::CloseDisBuy() {}
void CGameWnd::OpenDisBuyErrorNote(BOOL) {}
void CGameWnd::OpenDisUseErrorNote(BOOL) {}
CCtrlPropBuy* CGameWnd::GetPropBuy(DWORD) { return nullptr; }
CCtrlPropInfo* CGameWnd::GetPropInfo(DWORD) { return nullptr; }
void CGameWnd::UseItem(DWORD, void*, UINT) {}
void CGameWnd::ChargeCoin() {}
void CGameWnd::BuyItem(DWORD, int) {}
void CGameWnd::ShowItemDisText(int, int, BOOL) {}
void CGameWnd::OnCenterCompassZero() {}
BOOL CGameWnd::IsStartBtShow() { return FALSE; }

CGameWnd* GetGameWnd(CBaseWnd* node) {
  // The node itself is checked first, so a game window finds itself; a NULL node gives NULL.
  for (CBaseWnd* n = node; n != nullptr; n = n->GetFatherWnd()) {
    if (auto* game = dynamic_cast<CGameWnd*>(n)) return game;
  }
  return nullptr;
}
