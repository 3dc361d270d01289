// CCtrlNumber: a number of 1 to 6 digit places side by side, neighbours
// overlapping by one pixel. Place 0 is the units digit and stands at the
// right; leading zeros are hidden unless asked for, and a negative value
// gets a minus sign in the place above its highest digit when one is free.
//
// Display types: 1 left-aligned, 2 centred, 3 right-aligned (every place
// keeps its slot); any other leaves the places where they are.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlNumberPart.h"

class CCtrlNumber : public CControlBase {
 public:
  static constexpr BYTE kMaxPlaces = 6;
  // The value of SetNumber that blanks every place.
  static constexpr DWORD kBlank = 0xFFFFFFFF;

  CCtrlNumber();
  ~CCtrlNumber() override;
  CCtrlNumber(const CCtrlNumber&) = delete;
  CCtrlNumber& operator=(const CCtrlNumber&) = delete;

  // `count` places (1..6) of `numberKind` from the game's digit table,
  // top-left corner at `point` in the father's coordinates. 0 for a bad
  // count (silently) or a place that cannot be built (logged).
  BOOL Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE count, BYTE numberKind);

  // Digits beyond the places are dropped: 123456 on three places shows
  // 456. Both return 1.
  BOOL SetNumber(DWORD value, BYTE displayType);
  BOOL SetNumberInt(int value, BYTE displayType);
  DWORD GetNumber() const { return m_dwNumber; }
  int GetNumberInt() const { return m_nNumber; }
  BYTE GetCount() const { return m_byCount; }

  // Each only stores its setting; the next SetNumber uses it.
  void SetShowLeft0(BOOL show) { m_bShowLeft0 = show; }
  void SetShowMid(BOOL show) { m_bShowMid = show; }
  void SetDisType(BYTE type) { m_byDisType = type; }

  // Lays the places out by the stored display type.
  void UpdateDisNumber();

 protected:
  CCtrlNumberPart m_Part[kMaxPlaces];
  BYTE m_byCount = 0;
  DWORD m_dwNumber = kBlank;
  int m_nNumber = 0;
  BOOL m_bShowLeft0 = 0;
  BOOL m_bShowMid = 0;  // kept for callers; no layout reads it
  BYTE m_byDisType = 3;

 private:
  // Shows the places with the digits of `magnitude`, hiding leading zeros
  // unless they are asked for; the highest place left shown.
  int FillPlaces(DWORD magnitude);
  // Places `high` down to 0 side by side from `x`.
  void PlaceFrom(int high, int x);
  int HighestShown() const;
};
