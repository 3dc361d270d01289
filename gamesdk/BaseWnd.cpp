// [SECTION] Life
// [SECTION] Tree
// [SECTION] Appearance
// [SECTION] Input
// [SECTION] Frame step and drawing
// [SECTION] Name text
// [SECTION] Device objects
#include "gamesdk/BaseWnd.h"

#include <algorithm>
#include <cstring>

#include "base/ErrorLogSystem.h"
#include "gamesdk/OrvPic.h"
#include "gamesdk/ResMng.h"
#include "gamesdk/SceneDevice.h"
#include "platform/gdi/gdi.h"

// Starts at 1, so RenderBgPic takes the picture's alpha from its texture; at 0 it disables the
// alpha stage. RenderFont never reads it and always uses the text texture's alpha.
int g_IsUseAlphaOp = 1;

namespace {

// The source name that Build's warning gives to OutputWarning.
const char kBaseWndFile[] = ".\\BaseWnd";
// The source line the log has always named for a bad Build.
constexpr int kLineBuild = 89;

// Pre-transformed vertices of the scene.
struct ColorVertex {
  // The fields follow the order that kColorFvf declares, position then diffuse colour, so the
  // buffer can be read with that format.
  float x, y, z, rhw;
  DWORD color;
};
// Four 4-byte floats and a DWORD make 20 bytes. This size is the stride given to SetStreamSource,
// so any padding would shift every vertex after the first.
static_assert(sizeof(ColorVertex) == 20, "coloured vertex");

// Format of the background fill and the border; the picture and text quads use kTexFvf with
// TexVertex.
constexpr DWORD kColorFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD kTexFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

// The border's four lines and at most 16 segments fit the buffer.
constexpr DWORD kMaxSideLineVertices = 40;

// Font sizes in tenths of a point.
constexpr int kFontSmall = 90;
// Used by font types 1 to 3; type 0 uses kFontSmall.
constexpr int kFontLarge = 98;
// SetFontType ignores any type from 4 up and keeps the current one.
constexpr BYTE kFontTypes = 4;

// With z 0.5 and rhw 1 the vertex is already transformed, so (x, y) lands on that screen pixel.
ColorVertex CV(LONG x, LONG y, DWORD color) {
  return ColorVertex{static_cast<float>(x), static_cast<float>(y), 0.5f, 1.0f, color};
}

// The smallest power of two from 2 to 512 not below `n`; above 512, 1024.
UINT TextTextureSide(int n) {
  // Doubles from 2 upwards; for example 100 gives 128, while 0 or a negative n gives 2.
  for (UINT side = 2; side <= 512; side *= 2) {
    if (static_cast<int>(side) >= n) return side;
  }
  // Any n above 512 gives 1024; for example 600 gives 1024.
  return 1024;
}

// The band of 0.0001 around 1 keeps float rounding of 1.0 from counting as scaled; 1.00005 is not
// scaled, 0.5 is.
bool Scaled(float rate) { return rate < 0.9999f || rate > 1.0001f; }

// Stage 0 passes the vertex colour through.
void UseDiffuse(IDirect3DDevice8* device) {
  // Disabling stage 0 turns off texturing, so pixels take the interpolated vertex colour even if a
  // texture is still set from an earlier draw.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
}

}  // namespace

// [SECTION] Life

CBaseWnd::CBaseWnd() = default;

// A built node releases its whole subtree; the qualified call runs this class's Release without
// virtual dispatch.
CBaseWnd::~CBaseWnd() {
  if (m_byBuild) CBaseWnd::Release();
  // An unbuilt node may still stand in lists, or list children, through
  // AddChildWnd alone: it leaves them without releasing anyone.
  DropAllChildren(false);
  // Removes this node from every father's list that still holds it, so no list keeps a pointer to
  // it.
  LeaveAllLists();
  // After Release these find nothing left; for an unbuilt node they free what it still holds.
  ReleaseBgPic();
  ReleaseDeviceObjects();
}

BOOL CBaseWnd::Build(DWORD id, const char* name, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (m_byBuild) return FALSE;
  // WND_NO_ID is refused because it means "no node" to hover tracking and lookups. Width and
  // height are taken in 64 bits, so a rectangle like left -1, right LONG_MAX cannot overflow.
  if (id == WND_NO_ID || RectHeight64(rect) < 0 || RectWidth64(rect) < 0) {
    // The 64-bit sizes are clamped to LONG so that they fit the %d fields.
    OutputWarning(kLogWarning, kBaseWndFile, kLineBuild, "Build参数有误ID<%d> Height<%d> Width<%d>",
                  static_cast<int>(id), SaturateToLong(RectHeight64(rect)), SaturateToLong(RectWidth64(rect)));
    return FALSE;
  }
  m_rect = rect;
  m_dwID = id;
  m_pFather = father;
  // A null name becomes empty text.
  m_strName = name != nullptr ? name : "";
  // Makes the next RenderFont draw the text again.
  m_byNameDirty = 1;
  m_byLayer = layer;
  // The node joins the father's list at its layer's place before it is marked built.
  if (father != nullptr) father->AddChildWnd(this);
  m_byBuild = 1;
  return TRUE;
}

// Children go first, released through DropAllChildren(true). Then this node leaves its own holders
// and is reset, so it can be built again. The result is always 1.
BOOL CBaseWnd::Release() {
  DropAllChildren(true);
  LeaveAllLists();
  m_pFather = nullptr;
  m_dwID = WND_NO_ID;
  m_byBuild = 0;
  m_strName = "";
  ReleaseBgPic();
  ReleaseDeviceObjects();
  return 1;
}

// Children first: each is cut from this node before its Release, so that
// it leaves no list of ours behind and does not touch it.
void CBaseWnd::DropAllChildren(bool release) {
  // Swapping empties m_listChild before any child is released, so a child's release finds nothing
  // here to remove.
  std::vector<CBaseWnd*> children;
  children.swap(m_listChild);
  for (CBaseWnd* child : children) ForgetHolder(child, this);
  for (CBaseWnd* child : children) {
    // A child listed only through AddChildWnd may have another father, whose pointer is left
    // untouched.
    if (child->m_pFather == this) child->m_pFather = nullptr;
    if (release) child->Release();
  }
}

// Removes only the first matching entry; AddChildWnd refuses duplicates, so there is at most one.
void CBaseWnd::ForgetHolder(CBaseWnd* child, CBaseWnd* holder) {
  auto& holders = child->m_listHolder;
  auto it = std::find(holders.begin(), holders.end(), holder);
  if (it != holders.end()) holders.erase(it);
}

// Each holder still lists this node, so its Unlist removes it and, through ForgetHolder, drops
// that holder from m_listHolder; the list shrinks by one each pass.
void CBaseWnd::LeaveAllLists() {
  while (!m_listHolder.empty()) m_listHolder.back()->Unlist(this);
}

// Breaks both sides of the link; the child's m_pFather is not changed.
void CBaseWnd::Unlist(CBaseWnd* child) {
  auto it = std::find(m_listChild.begin(), m_listChild.end(), child);
  if (it == m_listChild.end()) return;
  m_listChild.erase(it);
  ForgetHolder(child, this);
}

// [SECTION] Tree

BOOL CBaseWnd::AddChildWnd(CBaseWnd* child) {
  // A null child and the node itself are refused.
  if (child == nullptr || child == this) return FALSE;
  // A second entry would outlive the child's leaving by one removal.
  if (std::find(m_listChild.begin(), m_listChild.end(), child) != m_listChild.end()) return FALSE;
  // The child goes before the first child with a smaller layer number. For example, with layers
  // [7,7,3,0], a new layer-3 child lands between the 3 and the 0, after those already in its
  // layer.
  auto at = std::find_if(m_listChild.begin(), m_listChild.end(),
                         [child](const CBaseWnd* c) { return c->m_byLayer < child->m_byLayer; });
  m_listChild.insert(at, child);
  // Recorded so that the child can leave this list when it is released or destroyed.
  child->m_listHolder.push_back(this);
  return TRUE;
}

// Returns FALSE for a child this list does not hold; the child's father pointer is left as it is.
BOOL CBaseWnd::DelChildWnd(CBaseWnd* child) {
  if (child == nullptr || std::find(m_listChild.begin(), m_listChild.end(), child) == m_listChild.end()) {
    return FALSE;
  }
  Unlist(child);
  return TRUE;
}

// Removes only the first child that has this id.
BOOL CBaseWnd::DelChildWnd(DWORD id) {
  CBaseWnd* child = GetChildWnd(id);
  return child != nullptr ? DelChildWnd(child) : FALSE;
}

// A linear walk from the back-most child; the first child with the id wins, because ids are not
// checked for uniqueness.
CBaseWnd* CBaseWnd::GetChildWnd(DWORD id) {
  for (CBaseWnd* child : m_listChild) {
    if (child->m_dwID == id) return child;
  }
  return nullptr;
}

// Setting the same layer changes nothing, not even the order.
void CBaseWnd::SetWndLayer(ENUM_WND_LAYER layer, BOOL reinsert) {
  if (layer == m_byLayer) return;
  m_byLayer = layer;
  // Without reinsert, or without a father, only the stored layer changes; the father's list order
  // stays until the child is added again.
  if (reinsert && m_pFather != nullptr) {
    // Removing and adding again puts the node last within its new layer.
    m_pFather->DelChildWnd(this);
    m_pFather->AddChildWnd(this);
  }
}

// A FALSE show leaves the name attribute as it was; it does not hide the name.
void CBaseWnd::SetName(const char* text, BOOL show) {
  m_strName = text != nullptr ? text : "";
  m_byNameDirty = 1;
  if (show) m_dwAttr |= WND_ATTR_NAME;
}

// Adds each ancestor's top-left; for example, a child at (10,5) in a father at (100,50) under a
// root at (0,0) gives (110,55).
CRect CBaseWnd::GetWorldRect() const {
  CRect world = m_rect;
  for (const CBaseWnd* up = m_pFather; up != nullptr; up = up->m_pFather) world.OffsetRect(up->m_rect.left, up->m_rect.top);
  return world;
}

// [SECTION] Appearance

void CBaseWnd::ModifyAttr(DWORD add, DWORD remove) {
  // Bits are added before they are removed, so a bit in both masks ends up cleared.
  if (add != 0) m_dwAttr |= add;
  if (remove != 0) m_dwAttr &= ~remove;
}

void CBaseWnd::SetAttr(DWORD bits, BOOL on) {
  if (on) {
    m_dwAttr |= bits;
  } else {
    m_dwAttr &= ~bits;
  }
}

void CBaseWnd::SetFontType(BYTE type) {
  if (type < kFontTypes) m_byFontType = type;
}

// Dropping the font, texture and quad makes RenderFont remake them with the new type and draw the
// text afresh.
void CBaseWnd::InitShowName(BOOL show, DWORD fontColor, BYTE fontType) {
  SetAttr(WND_ATTR_NAME, show);
  m_dwFontColor = fontColor;
  SetFontType(fontType);
  ReleaseFont();
}

void CBaseWnd::ReleaseFont() {
  SafeRelease(m_pTextFont);
  SafeRelease(m_pTextTexture);
  SafeRelease(m_pTextVB);
}

// Zero, negative and NaN rates all become 0.01, because the comparison fails for them.
void CBaseWnd::SetBgPicSizeRate(float rate) { m_fBgPicSizeRate = rate > 0.01f ? rate : 0.01f; }

void CBaseWnd::SetBgPic(COrvPic* pic, BOOL owned) {
  // Setting the current picture again returns at once, so an owned picture is not freed while it
  // is still in use.
  if (pic == m_pBgPic) return;
  // The old picture is freed first if this node owned it.
  ReleaseBgPic();
  m_pBgPic = pic;
  m_byOwnBgPic = owned ? 1 : 0;
}

void CBaseWnd::SetBgPic(DWORD animationId, BOOL owned) {
  // The picture is built with size (0,0); without a resource manager the pointer is null, which
  // clears the background.
  COrvPic* pic = CResMng::m_pResMng != nullptr ? CResMng::m_pResMng->BuildOrvPic(animationId, 0, CSize(0, 0))
                                               : nullptr;
  SetBgPic(pic, owned);
}

void CBaseWnd::ReleaseBgPic() {
  // A picture the node does not own is only forgotten.
  if (m_pBgPic != nullptr && m_byOwnBgPic) {
    if (CResMng::m_pResMng != nullptr) {
      CResMng::m_pResMng->ReleaseOrvPic(m_pBgPic);
    } else {
      delete m_pBgPic;  // as the manager frees it
    }
  }
  m_pBgPic = nullptr;
}

BOOL CBaseWnd::AddRectColorFill(CPoint from, CPoint to, DWORD& color) {
  // The colour is only read. The points are relative to the node's top-left.
  m_listLine.push_back(SWndSideLine{from.x, from.y, to.x, to.y, color});
  return 1;
}

BOOL CBaseWnd::DelRectColorFill(CPoint, CPoint, DWORD&) { return 0; }

BOOL CBaseWnd::ClearRectColorFill() {
  // Changing the segment count makes the next SetSideLineDrawPos make a new buffer of the right
  // size.
  m_listLine.clear();
  return 1;
}

void CBaseWnd::DrawLine(CPoint start, int length, DWORD color) {
  // The side-line colour is copied now, so later colour changes do not reach this segment.
  if (color == 0xFFFFFFFF) color = m_dwSideLineColor;
  // A horizontal segment; a negative length runs to the left.
  AddRectColorFill(start, CPoint(start.x + length, start.y), color);
}

void CBaseWnd::DrawCol(CPoint start, int length, DWORD color) {
  if (color == 0xFFFFFFFF) color = m_dwSideLineColor;
  AddRectColorFill(start, CPoint(start.x, start.y + length), color);
}

// [SECTION] Input

void CBaseWnd::DealMouseClick(ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  // Front to back. A handler may change this list, so every step reads it
  // afresh and the walk ends at the first hit.
  for (size_t i = m_listChild.size(); i-- > 0;) {
    CBaseWnd* child = m_listChild[i];
    // A non-zero show type means hidden. Hidden children, and children without the mouse
    // attribute, are passed over.
    if (child->m_byShowType != 0 || !child->IsHaveAttr(WND_ATTR_MOUSE) || !child->m_rect.PtInRect(point)) continue;
    // The point is converted into the child's own coordinates.
    const CPoint p = point - child->m_rect.TopLeft();
    // Hover is tracked by id, so two children that share an id count as one.
    if (type == MOUSE_MOVE && child->m_dwID != m_dwHoverID) {
      if (m_dwHoverID != WND_NO_ID) {
        CBaseWnd* left = GetChildWnd(m_dwHoverID);
        if (left != nullptr) left->DealMouseClick(MOUSE_LEAVE, flags, p);
      }
      child->DealMouseClick(MOUSE_ENTER, flags, p);
      m_dwHoverID = child->m_dwID;
    }
    // The child descends further itself; only the front-most hit child gets the event.
    child->DealMouseClick(type, flags, p);
    return;
  }
  // When the move hits no child, the last hovered child gets a leave and hover is cleared.
  if (type == MOUSE_MOVE) {
    if (m_dwHoverID != WND_NO_ID) {
      CBaseWnd* left = GetChildWnd(m_dwHoverID);
      if (left != nullptr) left->DealMouseClick(MOUSE_LEAVE, flags, point);
    }
    m_dwHoverID = WND_NO_ID;
  }
  // This node is the deepest hit, so it handles the event, and OnMouseClick carries it up through
  // the fathers.
  OnMouseClick(WND_NO_ID, type, flags, point);
}

void CBaseWnd::OnMouseClick(DWORD, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  // At the root, with no father, the chain ends; an override that does not call this stops the
  // event climbing.
  if (m_pFather != nullptr) m_pFather->OnMouseClick(m_dwID, type, flags, point + m_rect.TopLeft());
}

void CBaseWnd::AfterChildMove(DWORD, DWORD) {}

// Subclasses that do not handle the call get 0xFFFFFFFF.
DWORD CBaseWnd::UserFunction(WORD, DWORD, DWORD, DWORD, DWORD, void*) { return 0xFFFFFFFF; }

void CBaseWnd::OrvMessageBox(CWnd*, const char*, const char*, UINT) {}

// [SECTION] Frame step and drawing

void CBaseWnd::FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) {
  // m_rcWorld starts at {-1,-1,-1,-1}, so the first frame finds a change and marks all three
  // dirty.
  const CRect world = GetWorldRect();
  if (world != m_rcWorld) {
    m_rcWorld = world;
    // A move of any ancestor changes the world rectangle, so the background, border and text quads
    // are all rebuilt.
    m_bySideLineDirty = m_byBgDirty = m_byTextVBDirty = 1;
  }
  if (IsHaveAttr(WND_ATTR_BGCOLOR)) SetWndBgDrawPos(device);
  if (IsHaveAttr(WND_ATTR_BGPIC) && m_pBgPic != nullptr) {
    m_pBgPic->FrameMove(device, elapsedMs, averageMs);
    // A package's frame may be as large as a LONG holds, and its offset
    // anything: the placement is worked out in 64 bits.
    CSize size = m_pBgPic->GetNowSize();
    if (Scaled(m_fBgPicSizeRate)) {
      // For example, 100x40 at rate 1.5 becomes 150x60.
      size.cx = SaturateToLong(static_cast<double>(size.cx * m_fBgPicSizeRate));
      size.cy = SaturateToLong(static_cast<double>(size.cy * m_fBgPicSizeRate));
    }
    CRect at;
    switch (m_byBgPicMode) {
      case 0:
        // Centring: in a world rectangle 200 wide, a picture 150 wide starts 25 in; a picture
        // wider than the node gets a negative offset.
        at = SaturatedRect(world.left + (RectWidth64(world) - size.cx) / 2, world.top + (RectHeight64(world) - size.cy) / 2,
                           size.cx, size.cy);
        break;
      case 1: {
        const CPoint offset = m_pBgPic->GetNowOffset();
        at = SaturatedRect(int64_t{world.left} + offset.x, int64_t{world.top} + offset.y, size.cx, size.cy);
        break;
      }
      case 2:
        at = world;
        break;
      default:
        at = SaturatedRect(world.left, world.top, size.cx, size.cy);
        break;
    }
    // The picture refills its quad only when the top-left corner moves; a
    // new size (another rate, a stretched node that grew) must tell it.
    if (RectWidth64(at) != RectWidth64(m_rcBgPicDraw) || RectHeight64(at) != RectHeight64(m_rcBgPicDraw)) {
      m_pBgPic->SetVBNeedChangePos();
    }
    m_rcBgPicDraw = at;
    // The placement is given every frame, even when it has not changed.
    m_pBgPic->SetDrawPos(device, at);
  }
  if (IsHaveAttr(WND_ATTR_SIDELINE)) SetSideLineDrawPos(device);
  // A child's step may change this list (a finished move tells its
  // father); indexes keep the walk inside it.
  for (size_t i = 0; i < m_listChild.size(); ++i) {
    CBaseWnd* child = m_listChild[i];
    // A hidden child steps only when its always-frame-move flag is set; Render still skips it.
    if (child->m_byShowType == 0 || child->m_byAlwaysFrameMove) child->FrameMove(device, elapsedMs, averageMs);
  }
}

void CBaseWnd::SetWndBgDrawPos(IDirect3DDevice8* device) {
  if (m_pBgVB == nullptr) {
    // A failed creation leaves the pointer null and returns, so the next frame tries again.
    if (device == nullptr || FAILED(device->CreateVertexBuffer(4 * sizeof(ColorVertex), 0, kColorFvf,
                                                               D3DPOOL_DEFAULT, &m_pBgVB))) {
      m_pBgVB = nullptr;
      return;
    }
    // A new buffer is empty and must be filled.
    m_byBgDirty = 1;
  }
  // The quad is rewritten only when the world rectangle changed or the buffer is new.
  if (!m_byBgDirty) return;
  const RECT& w = m_rcWorld;
  // In strip order top-left, top-right, bottom-left, bottom-right, the two triangles cover the
  // rectangle.
  const ColorVertex quad[4] = {CV(w.left, w.top, m_dwBgColor), CV(w.right, w.top, m_dwBgColor),
                               CV(w.left, w.bottom, m_dwBgColor), CV(w.right, w.bottom, m_dwBgColor)};
  BYTE* data = nullptr;
  // A failed lock leaves the dirty flag set, so the next frame retries.
  if (FAILED(m_pBgVB->Lock(0, sizeof(quad), &data, 0))) return;
  std::memcpy(data, quad, sizeof(quad));
  m_pBgVB->Unlock();
  m_byBgDirty = 0;
}

void CBaseWnd::SetSideLineDrawPos(IDirect3DDevice8* device) {
  // Eight border vertices plus two per segment; for example, 3 segments give 14.
  const DWORD count = static_cast<DWORD>(8 + 2 * m_listLine.size());
  // With more than 16 segments the method returns, leaving any existing buffer as it was.
  if (count > kMaxSideLineVertices) return;
  if (count != m_dwSideLineVertexNum) {
    m_dwSideLineVertexNum = count;
    // A different count needs a buffer of the new size, which is made below.
    ReleaseSideLine();
  }
  if (m_pSideLineVB == nullptr) {
    if (device == nullptr || FAILED(device->CreateVertexBuffer(count * sizeof(ColorVertex), 0, kColorFvf,
                                                               D3DPOOL_DEFAULT, &m_pSideLineVB))) {
      m_pSideLineVB = nullptr;
      return;
    }
    m_bySideLineDirty = 1;
  }
  if (!m_bySideLineDirty) return;
  const RECT& w = m_rcWorld;
  // The right and bottom lines sit one pixel inside, on the rectangle's last column and row; an
  // empty width keeps right as it is.
  const LONG r = w.right > w.left ? w.right - 1 : w.right;
  const LONG b = w.bottom > w.top ? w.bottom - 1 : w.bottom;
  const DWORD c = m_dwSideLineColor;
  // Pairs of vertices: the top, bottom, left and right lines.
  ColorVertex v[kMaxSideLineVertices] = {CV(w.left, w.top, c), CV(r, w.top, c),  CV(w.left, b, c), CV(r, b, c),
                                         CV(w.left, w.top, c), CV(w.left, b, c), CV(r, w.top, c),  CV(r, b, c)};
  DWORD n = 8;
  for (const SWndSideLine& s : m_listLine) {
    // Segments are offset by the node's world top-left.
    v[n++] = CV(w.left + s.x1, w.top + s.y1, s.dwColor);
    v[n++] = CV(w.left + s.x2, w.top + s.y2, s.dwColor);
  }
  BYTE* data = nullptr;
  if (FAILED(m_pSideLineVB->Lock(0, count * sizeof(ColorVertex), &data, 0))) return;
  std::memcpy(data, v, count * sizeof(ColorVertex));
  m_pSideLineVB->Unlock();
  m_bySideLineDirty = 0;
}

void CBaseWnd::Render(IDirect3DDevice8* device) {
  // Without a device nothing is drawn, children included.
  if (device == nullptr) return;
  if (IsHaveAttr(WND_ATTR_BGCOLOR) && m_pBgVB != nullptr) RenderBkColor(device);
  if (IsHaveAttr(WND_ATTR_BGPIC) && m_pBgPic != nullptr) RenderBgPic(device);
  if (IsHaveAttr(WND_ATTR_SIDELINE) && m_pSideLineVB != nullptr && m_dwSideLineVertexNum != 0) {
    RenderSideLine(device);
  }
  // The text is drawn when the name is non-empty or a redraw is pending.
  if (IsHaveAttr(WND_ATTR_NAME) && (!m_strName.IsEmpty() || m_byNameDirty)) RenderFont(device);
  for (size_t i = 0; i < m_listChild.size(); ++i) {
    CBaseWnd* child = m_listChild[i];
    if (child->m_byShowType == 0) child->Render(device);
  }
}

void CBaseWnd::RenderBkColor(IDirect3DDevice8* device) {
  UseDiffuse(device);
  device->SetVertexShader(kColorFvf);
  device->SetStreamSource(0, m_pBgVB, sizeof(ColorVertex));
  // The four-vertex strip gives two triangles.
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void CBaseWnd::RenderBgPic(IDirect3DDevice8* device) {
  IDirect3DTexture8* texture = m_pBgPic->GetNowTexture();
  IDirect3DVertexBuffer8* quad = m_pBgPic->GetNowVertexBuffer();
  // The picture supplies both the texture and the quad; if either is missing, nothing is drawn.
  if (texture == nullptr || quad == nullptr) return;
  // Scaled pictures are filtered; others stay texel for pixel.
  const bool scaled = Scaled(m_fBgPicSizeRate);
  if (scaled) {
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
  }
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  if (g_IsUseAlphaOp) {
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  } else {
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  }
  device->SetVertexShader(kTexFvf);
  device->SetStreamSource(0, quad, sizeof(TexVertex));
  device->SetTexture(0, texture);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  // Point filtering is set back so that later draws keep texel-for-pixel sampling.
  if (scaled) {
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
  }
}

void CBaseWnd::RenderSideLine(IDirect3DDevice8* device) {
  UseDiffuse(device);
  device->SetVertexShader(kColorFvf);
  device->SetStreamSource(0, m_pSideLineVB, sizeof(ColorVertex));
  // A line list takes two vertices per line; for example, 14 vertices draw 7 lines.
  device->DrawPrimitive(D3DPT_LINELIST, 0, m_dwSideLineVertexNum / 2);
}

// [SECTION] Name text

void CBaseWnd::RenderFont(IDirect3DDevice8* device) {
  if (m_pTextFont == nullptr) {
    CFont gdiFont;
    // Types 1 to 3 use the larger size and all others the smaller; a failed GDI font means no text
    // this frame.
    if (!gdiFont.CreatePointFont(m_byFontType >= 1 && m_byFontType <= 3 ? kFontLarge : kFontSmall, "宋体")) return;
    if (FAILED(D3DXCreateFont(device, gdiFont, &m_pTextFont))) {
      m_pTextFont = nullptr;
      return;
    }
    // A new font means the texture must be drawn again.
    m_byNameDirty = 1;
  }
  if (m_pTextTexture == nullptr) {
    // The texture sides are the node's sides rounded up by TextTextureSide; for example, 150x20
    // gives 256x32.
    if (FAILED(device->CreateTexture(TextTextureSide(m_rect.Width()), TextTextureSide(m_rect.Height()), 1,
                                     D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &m_pTextTexture))) {
      m_pTextTexture = nullptr;
      return;
    }
    m_byNameDirty = 1;
  }
  if (m_pTextVB == nullptr) {
    if (FAILED(device->CreateVertexBuffer(4 * sizeof(TexVertex), 0, kTexFvf, D3DPOOL_MANAGED, &m_pTextVB))) {
      m_pTextVB = nullptr;
      return;
    }
    m_byTextVBDirty = 1;
    m_byNameDirty = 1;
  }
  if (m_byTextVBDirty) {
    // The flag is cleared before locking; if the lock fails, the buffer is released below, so next
    // frame makes it again and marks it dirty.
    m_byTextVBDirty = 0;
    m_byNameDirty = 1;
    // The quad has the texture's size, so that texels fall one to one on
    // pixels, also when the node has changed size since the texture was
    // made.
    D3DSURFACE_DESC desc{};
    m_pTextTexture->GetLevelDesc(0, &desc);
    const float l = static_cast<float>(m_rcWorld.left), t = static_cast<float>(m_rcWorld.top);
    const float r = l + static_cast<float>(desc.Width), b = t + static_cast<float>(desc.Height);
    const TexVertex quad[4] = {{l, t, 0.5f, 1.0f, 0, 0}, {r, t, 0.5f, 1.0f, 1, 0}, {l, b, 0.5f, 1.0f, 0, 1},
                               {r, b, 0.5f, 1.0f, 1, 1}};
    BYTE* data = nullptr;
    if (FAILED(m_pTextVB->Lock(0, sizeof(quad), &data, 0))) {
      SafeRelease(m_pTextVB);
      return;
    }
    std::memcpy(data, quad, sizeof(quad));
    m_pTextVB->Unlock();
  }
  // When the target cannot be switched, the name stays dirty and is drawn on a later frame.
  if (m_byNameDirty && BeginFontDraw(device)) {
    m_byNameDirty = 0;
    // The box is in the texture's own coordinates, inset one pixel on the left and top; a node 100
    // wide gives 1 to 98.
    RECT box = {1, 1, m_rect.Width() - 2, m_rect.Height() - 2};
    // A length of -1 has the string read up to its terminating null.
    m_pTextFont->DrawTextA(m_strName.GetString(), -1, &box, 0, m_dwFontColor);
    EndFontDraw(device);
  }
  // The text's alpha always comes from the texture, whatever g_IsUseAlphaOp holds.
  device->SetTexture(0, m_pTextTexture);
  device->SetStreamSource(0, m_pTextVB, sizeof(TexVertex));
  device->SetVertexShader(kTexFvf);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

// Points the device at the text texture, cleared to transparent. FALSE,
// with the device's target unchanged, when that cannot be done: the text
// is then drawn on a later frame.
BOOL CBaseWnd::BeginFontDraw(IDirect3DDevice8* device) {
  // A saved target means a redirect is already open; nesting is refused.
  if (m_pSavedTarget != nullptr || m_pTextTexture == nullptr) return FALSE;
  // GetRenderTarget adds a reference, which EndFontDraw releases.
  if (FAILED(device->GetRenderTarget(&m_pSavedTarget))) {
    m_pSavedTarget = nullptr;
    return FALSE;
  }
  IDirect3DSurface8* level = nullptr;
  if (FAILED(m_pTextTexture->GetSurfaceLevel(0, &level))) {
    SafeRelease(m_pSavedTarget);
    return FALSE;
  }
  const HRESULT hr = device->SetRenderTarget(level, nullptr);
  // Released here because the device keeps its own reference while the surface is its target.
  level->Release();
  if (FAILED(hr)) {
    SafeRelease(m_pSavedTarget);
    return FALSE;
  }
  // Cleared to ARGB zero, so only the glyphs have any alpha.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
  return TRUE;
}

void CBaseWnd::EndFontDraw(IDirect3DDevice8* device) {
  if (m_pSavedTarget == nullptr) return;
  // Puts the saved target back and drops the reference that GetRenderTarget added.
  device->SetRenderTarget(m_pSavedTarget, nullptr);
  SafeRelease(m_pSavedTarget);
}

// [SECTION] Device objects

BOOL CBaseWnd::InvalidateDeviceObjects() {
  // Children first, then the picture's own objects, then this node's, so the whole subtree lets go
  // before a device reset.
  for (size_t i = 0; i < m_listChild.size(); ++i) m_listChild[i]->InvalidateDeviceObjects();
  if (m_pBgPic != nullptr) m_pBgPic->InvalidateDeviceObjects();
  ReleaseDeviceObjects();
  return 1;
}

// Only children and the picture are told. This node's own objects come back lazily on the next
// FrameMove or Render, which mark them dirty when they are made.
BOOL CBaseWnd::RestoreDeviceObjects(IDirect3DDevice8* device) {
  for (size_t i = 0; i < m_listChild.size(); ++i) m_listChild[i]->RestoreDeviceObjects(device);
  if (m_pBgPic != nullptr) m_pBgPic->RestoreDeviceObjects(device);
  return 1;
}

void CBaseWnd::ReleaseSideLine() { SafeRelease(m_pSideLineVB); }

void CBaseWnd::ReleaseWndBg() { SafeRelease(m_pBgVB); }

void CBaseWnd::ReleaseDeviceObjects() {
  // The saved target and the background picture are not touched here.
  ReleaseFont();
  ReleaseSideLine();
  ReleaseWndBg();
}
