// CCtrlPlayer: the seat panel. A 100 x 50 panel at the seat's place with a
// portrait (128 x 64 from its top-left corner), four lines of text and a
// status picture that the game may place anywhere on the screen. Where the
// portrait and the lines lie depends on the seat (0 right, 1 bottom, 2
// left, 3 top); the bottom seat, this computer's player, joins its first
// three texts on one line.
//
// A click on the panel or its portrait reaches the father as a click on the
// panel. The panel owns its portrait picture; the status picture owns its
// own.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlPKPicInfo.h"

class CCtrlPlayer : public CControlBase {
 public:
  static constexpr int kLines = 4;
  static constexpr BYTE kSeats = 4;
  // Child ids: lines 1..4, then these.
  static constexpr DWORD kPortraitId = 5;
  static constexpr DWORD kInfoPicId = 6;
  // The colour that loaded portrait files treat as transparent.
  static constexpr DWORD kPortraitColorKey = 0xFFB6540B;

  CCtrlPlayer();
  ~CCtrlPlayer() override;
  CCtrlPlayer(const CCtrlPlayer&) = delete;
  CCtrlPlayer& operator=(const CCtrlPlayer&) = delete;

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  // The WORD argument is not used. A seat above 3 has no layout: the panel
  // and all its parts get empty rectangles and show no texts but line 4.
  BOOL Build(DWORD id, BYTE seat, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer, WORD unused);

  void SetText1(const char* text);
  void SetText2(const char* text);
  void SetText3(const char* text);
  void SetText4(const char* text);

  // Loads `file` only when `index` differs from the one shown; -1 or an
  // empty file leaves no portrait. Returns 1.
  BOOL SetPortraitBmp(int index, CString& file);
  int GetPortraitIndex() const { return m_nPortraitIndex; }

  // Places the status picture's top-left corner at `screenPoint`, a point
  // of the scene, whatever the panel's own place.
  void SetZhunBeiPos(CPoint screenPoint);

  // Empties the texts and the portrait and clears the status picture.
  void Clear();

  BYTE GetSeat() const { return m_bySeat; }
  // The game windows set the status through it.
  CCtrlPKPicInfo& GetInfoPic() { return m_InfoPic; }
  CControlBase& GetPortrait() { return m_Portrait; }
  // Line 1..4; NULL for another number.
  CControlBase* GetLine(int line);
  const CString& GetText(int line) const;

 private:
  void ShowJoinedTexts();
  void ShowText(int line);

  CCtrlPKPicInfo m_InfoPic;
  CControlBase m_Portrait;
  CControlBase m_Line[kLines];
  CString m_strText[kLines];
  int m_nPortraitIndex = -1;
  BYTE m_bySeat = 0;
};
