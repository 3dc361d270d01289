#include "platform/gdi/AfxGdi.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "tests/platform/Colours.h"

using uitest::kBlack;
using uitest::kBlue;
using uitest::kRed;
using uitest::kWhite;

TEST(AfxGdi, WrappersOwnTheirHandlesAndFromHandleFindsThem) {
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(4, 4, 1, 32, nullptr));
  HBITMAP handle = bitmap;
  EXPECT_EQ(&bitmap, CBitmap::FromHandle(handle));  // the permanent wrapper
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap* stock = dc.SelectObject(&bitmap);  // the DC's first bitmap, wrapped for the moment
  ASSERT_NE(nullptr, stock);
  EXPECT_NE(&bitmap, stock);
  EXPECT_EQ(&bitmap, dc.SelectObject(stock));
  CGdiObject::DeleteTempMap();  // temporaries let go, the stock bitmap lives
  EXPECT_EQ(OBJ_BITMAP, GetObjectType(GetCurrentObject(dc, OBJ_BITMAP)));

  EXPECT_EQ(&dc, CDC::FromHandle(dc.m_hDC));
  HDC raw = CreateCompatibleDC(nullptr);
  CDC* temp = CDC::FromHandle(raw);
  EXPECT_EQ(raw, temp->GetSafeHdc());
  CDC::DeleteTempMap();
  EXPECT_EQ(OBJ_MEMDC, GetObjectType(raw));  // a temporary never deletes its DC
  DeleteDC(raw);

  {
    CBrush brush(kRed);
    handle = reinterpret_cast<HBITMAP>(static_cast<HBRUSH>(brush));
  }
  EXPECT_EQ(0u, GetObjectType(handle));  // deleted with its wrapper
}

// A double buffer as the toolkit's memory DC makes it: drawing into a
// compatible bitmap, then one copy to the target.
TEST(AfxGdi, DoubleBufferedPaintingAndTheFillSolidRectColour) {
  CDC target;
  target.CreateCompatibleDC(nullptr);
  CBitmap screen;
  screen.CreateBitmap(8, 4, 1, 32, nullptr);
  CBitmap* oldScreen = target.SelectObject(&screen);
  {
    CDC mem;
    mem.CreateCompatibleDC(&target);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(&target, 8, 4);
    CBitmap* old = mem.SelectObject(&buffer);
    mem.FillSolidRect(0, 0, 8, 4, RGB(248, 234, 188));
    // FillSolidRect leaves the background colour set, as the class library
    // does.
    EXPECT_EQ(RGB(248, 234, 188), mem.GetBkColor());
    mem.Draw3dRect(0, 0, 8, 4, kWhite, kBlack);
    EXPECT_EQ(kBlack, mem.GetBkColor());
    CPen pen(PS_SOLID, 1, kRed);
    CPen* oldPen = mem.SelectObject(&pen);
    mem.MoveTo(2, 2);
    mem.LineTo(6, 2);
    mem.SelectObject(oldPen);
    target.BitBlt(0, 0, 8, 4, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
  }
  EXPECT_EQ(kWhite, target.GetPixel(0, 0));
  EXPECT_EQ(kWhite, target.GetPixel(6, 0));
  EXPECT_EQ(kBlack, target.GetPixel(7, 0));
  EXPECT_EQ(kBlack, target.GetPixel(0, 3));
  EXPECT_EQ(kRed, target.GetPixel(5, 2));
  EXPECT_EQ(RGB(248, 234, 188), target.GetPixel(6, 2));
  EXPECT_EQ(RGB(248, 234, 188), target.GetPixel(1, 1));

  // Text extents and clip regions through the wrappers.
  CFont font;
  font.CreatePointFont(90, "宋体");
  CFont* oldFont = target.SelectObject(&font);
  EXPECT_GT(target.GetTextExtent(CString("OK")).cx, 0);
  target.SelectObject(oldFont);
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, 2, 2);
  target.SelectClipRgn(&rgn);
  target.FillSolidRect(0, 0, 8, 4, kBlue);
  target.SelectClipRgn(nullptr);
  EXPECT_EQ(kBlue, target.GetPixel(1, 1));
  EXPECT_EQ(kRed, target.GetPixel(5, 2));
  target.SelectObject(oldScreen);
}
