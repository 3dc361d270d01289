// CBaseWnd: one node of the game scene's retained tree. A node is a
// rectangle relative to its father's top-left corner, with an id among its
// siblings, a name text, a background colour, a background animated
// picture, a one-pixel border with extra line segments, attribute bits and
// a list of children.
//
// Ownership: a node owns its device objects (text font, text texture and
// quad, border and background vertex buffers) and, while it is marked as
// owning it, its background picture. It owns neither its father nor its
// children: game windows hold their controls as members and a child list
// only points at them. A node that is released or destroyed leaves every
// child list that holds it, so no list points at a dead node.
//
// Layers: a child list runs back to front, from layer 7 (back-most) to
// layer 0 (front-most), and inside one layer in the order of adding. Render
// walks it forwards, so later children are drawn over earlier ones; the
// mouse walks it backwards, so the front-most hit child takes the event.
//
// Events: the root's DealMouseClick descends to the front-most shown child
// that takes the mouse under the point, down to the deepest such node,
// which calls its own OnMouseClick. Each OnMouseClick passes the event to
// its father with its own id and the point in the father's coordinates, so
// an override sees the id of the child it came from. Enter and leave events
// are made from moves by each father for its children.
//
// Device objects are made lazily by FrameMove and Render, dropped by
// InvalidateDeviceObjects before a device reset and made again on the next
// frame; without a device nothing is made or drawn. Failures to make them
// are silent and tried again next frame.
//
// [SECTION] Types        layers, mouse events, attribute bits, segments
// [SECTION] CBaseWnd     life, tree, geometry, appearance, input, drawing
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "platform/gfx/gfx.h"

class COrvPic;
class CWnd;

// [SECTION] Types

// Place of a node among its siblings: 0 front-most to 7 back-most.
enum ENUM_WND_LAYER : BYTE {
  WND_LAYER_0 = 0,
  WND_LAYER_1 = 1,
  WND_LAYER_2 = 2,
  WND_LAYER_3 = 3,
  WND_LAYER_4 = 4,
  WND_LAYER_5 = 5,
  WND_LAYER_6 = 6,
  WND_LAYER_7 = 7,
};

enum ENUM_MOUSE_TYPE {
  MOUSE_LDOWN = 1,
  MOUSE_RDOWN = 2,
  MOUSE_LUP = 10,  // a click
  MOUSE_RUP = 11,
  MOUSE_LDBLCLK = 21,
  MOUSE_MOVE = 30,
  MOUSE_ENTER = 31,  // made by the tree from moves
  MOUSE_LEAVE = 32,
};

// Node attribute bits.
constexpr DWORD WND_ATTR_NAME = 0x01;     // draw the name text
constexpr DWORD WND_ATTR_BGCOLOR = 0x02;  // fill with the background colour
constexpr DWORD WND_ATTR_BGPIC = 0x04;    // animate and draw the background picture
constexpr DWORD WND_ATTR_SIDELINE = 0x08; // draw the border and the segments
constexpr DWORD WND_ATTR_MOUSE = 0x10;    // take part in hit-testing

// The id of no node.
constexpr DWORD WND_NO_ID = 0xFFFFFFFF;

// Non-zero: pictures are drawn with their own alpha.
extern int g_IsUseAlphaOp;

// An extra line drawn with the border, relative to the node's top-left.
struct SWndSideLine {
  LONG x1, y1, x2, y2;
  DWORD dwColor;  // ARGB
};

// [SECTION] CBaseWnd

class CBaseWnd {
 public:
  CBaseWnd();
  virtual ~CBaseWnd();
  // Nodes are never copied: a copy would share device objects and stand in
  // no list.
  CBaseWnd(const CBaseWnd&) = delete;
  CBaseWnd& operator=(const CBaseWnd&) = delete;

  // Virtual operations, in the order of the original's table.
  virtual BOOL Release();
  virtual void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs);
  virtual void Render(IDirect3DDevice8* device);
  // A control calls its father's at the end of a move path.
  virtual void AfterChildMove(DWORD childId, DWORD value);
  // A free hook for subclasses; 0xFFFFFFFF.
  virtual DWORD UserFunction(WORD what, DWORD a, DWORD b, DWORD c, DWORD d, void* data);
  virtual void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point);
  virtual BOOL InvalidateDeviceObjects();
  virtual BOOL RestoreDeviceObjects(IDirect3DDevice8* device);
  // The game program's window shows it; nothing here.
  virtual void OrvMessageBox(CWnd* parent, const char* text, const char* caption, UINT type);

  // Life. The father must be built first: the node joins its list.
  BOOL Build(DWORD id, const char* name, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);
  BOOL IsBuild() const { return m_byBuild != 0; }

  // Tree.
  BOOL AddChildWnd(CBaseWnd* child);
  BOOL DelChildWnd(CBaseWnd* child);
  BOOL DelChildWnd(DWORD id);
  CBaseWnd* GetChildWnd(DWORD id);
  CBaseWnd* GetFatherWnd() const { return m_pFather; }
  // The pointer only; no list changes.
  void SetFatherWnd(CBaseWnd* father) { m_pFather = father; }
  ENUM_WND_LAYER GetWndLayer() const { return m_byLayer; }
  void SetWndLayer(ENUM_WND_LAYER layer, BOOL reinsert);
  DWORD GetID() const { return m_dwID; }
  const char* GetName() const { return m_strName.GetString(); }
  void SetName(const char* text, BOOL show);

  // Geometry.
  CRect& GetRect() { return m_rect; }
  void SetRect(RECT& rect) { m_rect = rect; }
  void MoveToXY(POINT p) { m_rect.MoveToXY(p.x, p.y); }
  void MoveToX(int x) { m_rect.MoveToX(x); }
  void MoveToY(int y) { m_rect.MoveToY(y); }
  void OffsetRect(POINT p) { m_rect.OffsetRect(p); }
  CRect GetWorldRect() const;

  // Appearance.
  void SetShowWindowType(BYTE type) { m_byShowType = type; }
  BYTE GetShowWindowType() const { return m_byShowType; }
  BOOL IsAlwaysFrameMove() const { return m_byAlwaysFrameMove != 0; }
  void SetAlwaysFrameMove(BOOL on) { m_byAlwaysFrameMove = on ? 1 : 0; }
  BOOL IsHaveAttr(DWORD bits) const { return (m_dwAttr & bits) != 0; }
  void ModifyAttr(DWORD add, DWORD remove);
  void SetAttr(DWORD bits, BOOL on);
  void SetBgColor(DWORD color) { m_dwBgColor = color; }
  DWORD GetBgColor() const { return m_dwBgColor; }
  void SetSideLineColor(DWORD color) { m_dwSideLineColor = color; }
  DWORD GetSideLineColor() const { return m_dwSideLineColor; }
  void SetFontColor(DWORD color) { m_dwFontColor = color; }
  DWORD GetFontColor() const { return m_dwFontColor; }
  // Stored and returned only: lines are one pixel wide.
  void SetSideLineWidth(BYTE width) { m_bySideLineWidth = width; }
  BYTE GetSideLineWidth() const { return m_bySideLineWidth; }
  // 0 the 9-point font, 1 to 3 the 9.8-point one; other types are refused.
  void SetFontType(BYTE type);
  BYTE GetFontType() const { return m_byFontType; }
  void InitShowName(BOOL show, DWORD fontColor, BYTE fontType);
  void ReleaseFont();
  // 0 centred, 1 at the frame's offset, 2 stretched, others at the top-left.
  void SetBgPicMode(BYTE mode) { m_byBgPicMode = mode; }
  void SetBgPicSizeRate(float rate);
  COrvPic* GetBgPic() const { return m_pBgPic; }
  void SetBgPic(COrvPic* pic, BOOL owned);
  // A fresh picture from the resource manager, even for the same id.
  void SetBgPic(DWORD animationId, BOOL owned);
  void ReleaseBgPic();
  BOOL AddRectColorFill(CPoint from, CPoint to, DWORD& color);
  BOOL DelRectColorFill(CPoint from, CPoint to, DWORD& color);
  BOOL ClearRectColorFill();
  // Colour 0xFFFFFFFF takes the side-line colour of the moment.
  void DrawLine(CPoint start, int length, DWORD color);
  void DrawCol(CPoint start, int length, DWORD color);

  // Input: `point` is relative to this node's top-left corner (for the
  // root, in scene coordinates); `flags` reach every event it causes.
  void DealMouseClick(ENUM_MOUSE_TYPE type, UINT flags, CPoint point);

 protected:
  void SetWndBgDrawPos(IDirect3DDevice8* device);
  void SetSideLineDrawPos(IDirect3DDevice8* device);
  void RenderBkColor(IDirect3DDevice8* device);
  void RenderSideLine(IDirect3DDevice8* device);
  void RenderFont(IDirect3DDevice8* device);
  BOOL BeginFontDraw(IDirect3DDevice8* device);
  void EndFontDraw(IDirect3DDevice8* device);
  void ReleaseSideLine();
  void ReleaseWndBg();

  CBaseWnd* m_pFather = nullptr;
  CRect m_rect;
  std::vector<CBaseWnd*> m_listChild;
  BYTE m_byShowType = 0;
  ENUM_WND_LAYER m_byLayer = WND_LAYER_7;
  BYTE m_byBuild = 0;
  CString m_strName;
  DWORD m_dwID = WND_NO_ID;
  DWORD m_dwAttr = WND_ATTR_MOUSE;
  DWORD m_dwBgColor = 0;
  DWORD m_dwSideLineColor = 0;
  DWORD m_dwFontColor = 0xFFFFFFFF;
  BYTE m_byFontType = 0;
  BYTE m_bySideLineWidth = 1;
  COrvPic* m_pBgPic = nullptr;
  ID3DXFont* m_pTextFont = nullptr;
  IDirect3DTexture8* m_pTextTexture = nullptr;
  IDirect3DVertexBuffer8* m_pTextVB = nullptr;
  IDirect3DSurface8* m_pSavedTarget = nullptr;
  BYTE m_byNameDirty = 1;
  BYTE m_byOwnBgPic = 1;
  BYTE m_byBgPicMode = 0;
  float m_fBgPicSizeRate = 1.0f;
  DWORD m_dwHoverID = WND_NO_ID;
  std::vector<SWndSideLine> m_listLine;
  IDirect3DVertexBuffer8* m_pSideLineVB = nullptr;
  IDirect3DVertexBuffer8* m_pBgVB = nullptr;
  RECT m_rcWorld = {-1, -1, -1, -1};
  BYTE m_bySideLineDirty = 1;
  BYTE m_byBgDirty = 1;
  BYTE m_byTextVBDirty = 1;
  DWORD m_dwSideLineVertexNum = 0;
  BYTE m_byAlwaysFrameMove = 0;

 private:
  void RenderBgPic(IDirect3DDevice8* device);
  void ReleaseDeviceObjects();
  // Every child list that holds this node, kept so that the node can leave
  // them all when it goes.
  void Unlist(CBaseWnd* child);
  void LeaveAllLists();
  void DropAllChildren(bool release);
  static void ForgetHolder(CBaseWnd* child, CBaseWnd* holder);
  std::vector<CBaseWnd*> m_listHolder;
  CRect m_rcBgPicDraw;  // where the picture was last placed
};
