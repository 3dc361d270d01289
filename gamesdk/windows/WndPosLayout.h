// The game windows' layout files and the placement rule they share.
//
// Every window class lays its controls out between two layouts, one drawn
// for the smallest window (section "Min" of the game's layout file) and one
// for the largest ("Max"). Each class keeps its own pair of anchor tables,
// shared by its instances and living for the whole process; a load
// overwrites the keyed anchors (with the file's value or the key's
// default) and the four window-size limits of the game window root, and
// moves nothing. What a file gives is bounded to what a screen holds
// (platform::kCoordLimit: points within +-2^20, sizes 0 to 2^20), and so is
// every placed anchor. UpdateCtrlPos of each window then places controls at the
// anchors interpolated for the current size.
//
// The interpolation runs in 32-bit float, step by step, exactly as the
// layouts were drawn against: the library is built without contracting a
// multiply and an add into one instruction, which would round differently.
#pragma once

#include <vector>

#include "platform/core/core.h"

// One anchor of a window class: its key in both sections (nullptr for a
// built-in anchor, which no file changes), the defaults a missing key
// takes, and the values compiled into the class. Keyed anchors start at
// their defaults unless the window says otherwise.
struct SWndPosAnchor {
  const char* pszKey;
  CPoint ptMinDefault;
  CPoint ptMaxDefault;
  CPoint ptMinInitial;
  CPoint ptMaxInitial;

  static SWndPosAnchor Keyed(const char* key, CPoint minDefault, CPoint maxDefault) {
    return {key, minDefault, maxDefault, minDefault, maxDefault};
  }
  static SWndPosAnchor BuiltIn(CPoint min, CPoint max) { return {nullptr, min, max, min, max}; }
};

// A window class's anchor tables: index i is the class's i-th anchor, in
// the order the file's keys are read.
class CWndPosLayout {
 public:
  explicit CWndPosLayout(std::vector<SWndPosAnchor> anchors);

  // Reads the game's layout file: the resource folder followed by the
  // layout file name of the current game. FALSE (and nothing changed) when
  // there is no such file or it cannot be read.
  BOOL LoadWndPosIni();
  // The same from a file named by its system path.
  BOOL LoadFile(const char* path);

  int GetCount() const { return static_cast<int>(m_anchors.size()); }
  // The anchor's key in the file; NULL for a built-in anchor or an index
  // the class does not have.
  const char* GetKey(int index) const;
  CPoint GetMin(int index) const;
  CPoint GetMax(int index) const;
  // The anchor interpolated for a window of `width` x `height` at the
  // current limits; (0, 0) for an index the class does not have.
  CPoint Place(int index, int width, int height) const;
  // Moves `rect` so that its top-left corner is the anchor plus `offset`;
  // its size stays.
  void PlaceRect(CRect& rect, int index, int width, int height, CPoint offset = CPoint(0, 0)) const;

 private:
  std::vector<SWndPosAnchor> m_anchors;
  std::vector<CPoint> m_min;
  std::vector<CPoint> m_max;
};

// (size - min) / (max - min) in 32-bit float; 0 when the limits are equal
// (a layout whose largest size is its smallest has nothing to stretch).
float WndPosRatio(int size, int minSize, int maxSize);
// from + T((to - from) * ratio + 0.5), each step rounded to 32-bit float
// and truncated toward zero, saturated to the int range.
int WndPosInterpolate(int from, int to, float ratio);
