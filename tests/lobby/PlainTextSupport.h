// Text read off the desktop as a person reads it, for the tests of the
// lobby's plain look (a window whose pictures are missing): the pixels a
// text adds (the desktop with it against without it), the colour they are
// drawn in against the one they lie on as relative luminances compare
// (ContrastRatio, pinned by PlainLookTest: 4.5:1 reads at normal size),
// and the same text drawn whole, alone, to count what of it shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "lobby/skin/PlainLook.h"
#include "lobby/skin/SkinButton.h"
#include "platform/afx/afx.h"
#include "tests/platform/WinTestSupport.h"

namespace plaintext {

// The pixels of a text: how many, where, in which colour on which ground
// (the colour most of them have, and most of what lies under them).
struct Ink {
  int pixels = 0;
  CRect box;  // empty without pixels
  COLORREF colour = 0;
  COLORREF ground = 0;
  double Contrast() const { return ContrastRatio(colour, ground); }
};

inline COLORREF MostOf(const std::vector<COLORREF>& colours) {
  std::map<COLORREF, int> count;
  for (COLORREF c : colours) ++count[c];
  COLORREF best = 0;
  int most = -1;
  for (const auto& [c, n] : count)
    if (n > most) best = c, most = n;
  return best;
}

// The text `with` has and `without` lacks, two grabs of the desktop's
// `area` (wintest::Grab), in desktop coordinates: where they differ, the
// pixels not of the ground there (the colour most of that place and the
// pixels round it have with the text: what it lies on, a strip drawn under
// it included).
inline Ink Between(const CRect& area, const std::vector<COLORREF>& with, const std::vector<COLORREF>& without) {
  const int w = area.Width();
  std::vector<size_t> changed;
  CRect box;
  for (size_t i = 0; i < with.size() && i < without.size(); ++i) {
    if (with[i] == without[i]) continue;
    const CPoint p(static_cast<int>(i) % w, static_cast<int>(i) / w);
    box = changed.empty() ? CRect(p, CSize(1, 1))
                          : CRect(std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + 1),
                                  std::max(box.bottom, p.y + 1));
    changed.push_back(i);
  }
  Ink ink;
  if (changed.empty()) return ink;
  std::vector<COLORREF> place;
  const int h = static_cast<int>(with.size()) / std::max(w, 1);
  for (int y = std::max<int>(box.top - 1, 0); y < std::min<int>(box.bottom + 1, h); ++y)
    for (int x = std::max<int>(box.left - 1, 0); x < std::min<int>(box.right + 1, w); ++x)
      place.push_back(with[static_cast<size_t>(y * w + x)]);
  ink.ground = MostOf(place);
  std::vector<COLORREF> drawn;
  for (size_t i : changed) {
    if (with[i] == ink.ground) continue;
    const CPoint p(area.left + static_cast<int>(i) % w, area.top + static_cast<int>(i) / w);
    ink.box = ink.pixels == 0 ? CRect(p, CSize(1, 1)) : CRect(std::min(ink.box.left, p.x), std::min(ink.box.top, p.y),
                                                             std::max(ink.box.right, p.x + 1),
                                                             std::max(ink.box.bottom, p.y + 1));
    ++ink.pixels;
    drawn.push_back(with[i]);
  }
  ink.colour = MostOf(drawn);
  return ink;
}

// `text` (GBK) drawn whole on one line in `points`-point `face`, in
// `colour` on `ground`: its pixels as they would show.
inline Ink Alone(const char* text, const char* face, int points, COLORREF colour, COLORREF ground) {
  constexpr int kW = 400, kH = 80;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(kW, kH, 1, 32, nullptr);
  CBitmap* oldBitmap = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, kW, kH, ground);
  CFont font;
  font.CreatePointFont(points * 10, face);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colour);
  CRect r(20, 20, kW, kH);
  dc.DrawText(text, r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  std::vector<COLORREF> with, without(static_cast<size_t>(kW * kH), ground);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) with.push_back(dc.GetPixel(x, y));
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBitmap);
  return Between(CRect(0, 0, kW, kH), with, without);
}

// The text a control adds in `area` of the desktop: drawn by `show`, taken
// away by `hide`, each followed by the paint it asks for.
template <typename Show, typename Hide>
Ink TextIn(const CRect& area, Show show, Hide hide) {
  show();
  platform::ui::PumpMessages();
  const std::vector<COLORREF> with = wintest::Grab(area);
  hide();
  platform::ui::PumpMessages();
  const std::vector<COLORREF> without = wintest::Grab(area);
  show();
  platform::ui::PumpMessages();
  return Between(area, with, without);
}

// A text that reads (4.5:1), at least as large as the lobby's normal
// 9-point text, whole (every pixel of it drawn alone in `face` at the
// size it is drawn shows) and inside `inside`.
inline void ExpectReadableAndWhole(const Ink& ink, const char* text, const char* face, int points,
                                   const CRect& inside) {
  SCOPED_TRACE(std::string("text \"") + text + "\"");
  ASSERT_GT(ink.pixels, 0) << "nothing of it is drawn";
  EXPECT_GE(ink.Contrast(), 4.5) << "colour " << std::hex << ink.colour << " on " << ink.ground;
  const Ink normal = Alone(text, face, 9, ink.colour, ink.ground);
  EXPECT_GE(ink.box.Height(), normal.box.Height()) << "smaller than the normal dialog text";
  const Ink whole = Alone(text, face, points, ink.colour, ink.ground);
  EXPECT_EQ(ink.pixels, whole.pixels) << "pixels of the text drawn, of " << whole.pixels << " it has";
  CRect within;
  within.IntersectRect(ink.box, inside);
  EXPECT_EQ(within, ink.box) << "the text, " << ink.box.left << "," << ink.box.top << " " << ink.box.Width() << "x" << ink.box.Height()
      << ", reaches out of " << inside.left << "," << inside.top << " " << inside.Width() << "x" << inside.Height();
}

// The buttons `ids` of `dialog`, each with the plain look, their names
// readable and whole inside them (drawn in `face`) at the normal size.
inline void ExpectPlainButtonsReadWhole(CWnd& dialog, std::initializer_list<UINT> ids, const char* face) {
  for (UINT id : ids) {
    auto* button = dynamic_cast<CSkinButton*>(dialog.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_TRUE(button->HasPlainLook()) << id;
    CString text;
    button->GetWindowText(text);
    CRect r;
    button->GetWindowRect(&r);
    const Ink ink = TextIn(
        r, [&] { button->SetWindowText(text); button->Invalidate(); },
        [&] { button->SetWindowText(""); button->Invalidate(); });
    CRect inside = r;
    inside.DeflateRect(2, 2);
    ExpectReadableAndWhole(ink, text, face, 9, inside);
  }
}

}  // namespace plaintext
