/*
 * Runs the stake keypad. Build places twelve keys from a fixed table, a backdrop and six display
 * slots, then shows a lone 0. Digit presses append to m_nNum and its slot, delete takes the last
 * digit back, and OK turns the digits into an amount that goes to the hooks or gets the limits
 * reported. m_nLast indexes the last digit in both arrays.
 */
#include "gamesdk/CtrlNgnXiaZhu.h"

#include <cstdio>

#include "gamesdk/CtrlPic.h"

namespace {

const int kBackdropPic = 200343;
const DWORD kBackdropId = 13;
const DWORD kFirstShowId = 14;
// Keys are button types 34..45.
const BYTE kFirstKeyType = 33;
const DWORD kNgnXiaZhuTextColor = 0xFF000000;

struct SKeyPos {
  DWORD key;
  LONG x, y;
};
// Keys 1..10 enter digits 0..9, key 11 is OK, key 12 is delete.
const SKeyPos kKeyPos[] = {
    {1, 14, 109}, {2, 14, 84},  {3, 50, 84},  {4, 86, 84},   {5, 14, 59},  {6, 50, 59},
    {7, 86, 59},  {8, 14, 34},  {9, 50, 34},  {10, 86, 34},  {11, 14, 135}, {12, 86, 109},
};

const char kDigitText[10][2] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

}  // namespace

CCtrlNgnXiaZhu::CCtrlNgnXiaZhu() = default;

CCtrlNgnXiaZhu::~CCtrlNgnXiaZhu() = default;

void CCtrlNgnXiaZhu::ConvertAjIDToPosNum(DWORD key, CPoint* pt) {
  if (pt == nullptr) return;
  for (const SKeyPos& p : kKeyPos) {
    if (p.key == key) *pt = CPoint(p.x, p.y);
  }
}

BOOL CCtrlNgnXiaZhu::Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (!CControlBase::Build(id, "NgnXiaZhu", rect, father, layer)) return 0;
  m_pHooks = FindPokerWndHooks(father);
  for (int k = 1; k <= kKeys; ++k) {
    CPoint at;
    ConvertAjIDToPosNum(static_cast<DWORD>(k), &at);
    // Key k gets button type 33 + k, so 34 for key 1 up to 45 for key 12; a key that fails to
    // build is not reported.
    m_Key[k - 1].Build(static_cast<DWORD>(k), at, this, WND_LAYER_1, static_cast<BYTE>(kFirstKeyType + k));
  }
  CRect back = rect;
  // A missing backdrop does not fail the keypad.
  if (m_Back.Build(kBackdropId, "", back, this, WND_LAYER_2)) {
    m_Back.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
    m_Back.SetBgPicMode(1);
    m_Back.SetBgPic(BuildCtrlPic(kBackdropPic), TRUE);
  }
  for (int i = 0; i < kDigits; ++i) {
    // Slot i starts 6 pixels right of slot i-1, so the 15-wide slots overlap: slot 0 spans 18..33,
    // slot 5 48..63.
    CRect slot(18 + 6 * i, 14, 33 + 6 * i, 29);
    if (!m_Show[i].Build(kFirstShowId + static_cast<DWORD>(i), "", slot, this, WND_LAYER_1)) continue;
    m_Show[i].ModifyAttr(0, WND_ATTR_MOUSE);
    m_Show[i].InitShowName(TRUE, kNgnXiaZhuTextColor, 0);
    m_Show[i].SetShowWindowType(1);
  }
  ShowZero();
  return 1;
}

void CCtrlNgnXiaZhu::ShowZero() {
  // The 0 placeholder sits in slot 0, where the first digit will replace it.
  m_Show[0].SetName("0", TRUE);
  m_Show[0].SetShowWindowType(0);
}

void CCtrlNgnXiaZhu::SetMaxAndMinZhu(SMsgSToCXiaZhu_Ngn limits) {
  // The record carries whole stakes; they are compared as amounts.
  m_fMaxZhu = static_cast<float>(limits.dwMaxZhu);
  m_fMinZhu = static_cast<float>(limits.dwMinZhu);
}

void CCtrlNgnXiaZhu::ClearLast() {
  m_nLast = -1;
  for (int i = 0; i < kDigits; ++i) {
    m_nNum[i] = -1;
    m_Show[i].SetShowWindowType(1);
    m_Show[i].SetName("", TRUE);
  }
  ShowZero();
  m_fZhuNum = 0;
  m_bCanInput = 1;
}

CString CCtrlNgnXiaZhu::GetDisplayText() const {
  CString text;
  // m_nNum[0] is the first digit typed, the most significant.
  for (int i = 0; i <= m_nLast; ++i) text += kDigitText[m_nNum[i]];
  return m_nLast < 0 ? CString("0") : text;
}

void CCtrlNgnXiaZhu::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  if (type == MOUSE_LDOWN && id >= 1 && id <= static_cast<DWORD>(kKeys)) {
    if (id <= 10) {
      OnDigit(static_cast<int>(id) - 1);
    } else if (id == kKeyDelete) {
      OnDelete();
    } else {
      OnOk();
    }
  }
  CControlBase::OnMouseClick(id, type, flags, point);
}

void CCtrlNgnXiaZhu::OnDigit(int digit) {
  if (!m_bCanInput) return;
  // A digit pressed with all six slots full locks input until OnDelete or ClearLast.
  if (m_nLast + 1 >= kDigits) {
    m_bCanInput = 0;
    return;
  }
  ++m_nLast;
  m_nNum[m_nLast] = digit;
  m_Show[m_nLast].SetName(kDigitText[digit], TRUE);
  m_Show[m_nLast].SetShowWindowType(0);
}

void CCtrlNgnXiaZhu::OnDelete() {
  if (m_nLast < 0) return;
  m_nNum[m_nLast] = -1;
  m_Show[m_nLast].SetName("", TRUE);
  m_Show[m_nLast].SetShowWindowType(1);
  --m_nLast;
  m_bCanInput = 1;
  // With the last digit gone the 0 placeholder comes back.
  if (m_nLast < 0) ShowZero();
}

void CCtrlNgnXiaZhu::CalZhuNum() {
  m_fZhuNum = 0;
  for (int i = 0; i <= m_nLast; ++i) {
    int value = m_nNum[i];
    // Digit i is scaled by 10 for each digit after it: 3, 0, 5 gives 300 + 0 + 5 = 305.
    for (int p = i; p < m_nLast; ++p) value *= 10;
    m_fZhuNum += static_cast<float>(value);
  }
}

// Both limits are inclusive; an empty entry counts as 0.
BOOL CCtrlNgnXiaZhu::CheckZhuNum() { return m_fMinZhu <= m_fZhuNum && m_fZhuNum <= m_fMaxZhu; }

void CCtrlNgnXiaZhu::OnOk() {
  CalZhuNum();
  if (CheckZhuNum()) {
    if (m_pHooks != nullptr) {
      m_pHooks->XiaZhu(m_fZhuNum);
      // With no hooks found, an accepted amount goes nowhere and the keypad is not closed.
      m_pHooks->OpenXiaZhuAj(FALSE);
    }
    return;
  }
  char text[160];
  // Equal limits mean a single allowed amount and get the shorter message; the entry is kept
  // either way.
  if (m_fMaxZhu == m_fMinZhu) {
    std::snprintf(text, sizeof(text), "您输入的数值大小超越了范围(只能为%.0f分)", static_cast<double>(m_fMinZhu));
  } else {
    std::snprintf(text, sizeof(text), "您输入的数值大小超越了范围(最小%.0f分,最大%.0f分)", static_cast<double>(m_fMinZhu),
                  static_cast<double>(m_fMaxZhu));
  }
  if (m_pFather != nullptr) m_pFather->OrvMessageBox(nullptr, text, "输入错误", 0);
}
