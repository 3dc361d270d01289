// Pages that cost far more than their size to build and lay out: within the
// pane's bounds they are shown (made, laid out and drawn), over them the
// pane shows its error page and logs why.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <vector>

#include "lobby/webpage/HtmlPage.h"
#include "platform/afx/afx.h"
#include "platform/image/Image.h"
#include "tests/lobby/webpage/AllocationBudget.h"
#include "tests/lobby/skin/GifFiles.h"
#include "tests/lobby/webpage/HostilePages.h"
#include "tests/support/LogWatch.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PictureFiles.h"

namespace {

using hostilepages::Repeat;

// The same unclosed bold run again and again under a block that closes:
// the parser opens every earlier run anew in each block, so the elements
// grow with the square of the tags.
std::string ReopenedBoldRuns(int runs) {
  std::string page = "<html><body>";
  for (int i = 0; i < runs; ++i) page += "<div><b id=" + std::to_string(i) + ">x</div>";
  return page;
}

TEST(HtmlPageBounds, APageOverABoundShowsTheErrorPageOthersAreShown) {
  orvtest::LocalHttpServer server;
  orvtest::LocalHttpServer::Reply sheet;
  sheet.body = "p { color: red } div div span { color: blue }";
  server.Set("/plain.css", sheet);
  sheet.body = Repeat("div ", 99) + "div { color: red }";
  server.Set("/long.css", sheet);
  // Each word a style sheet's content makes is an element to litehtml.
  sheet.body = "p::before { content: \"" + Repeat("w ", 200000) + "\" }";
  server.Set("/words.css", sheet);
  sheet.body = "p::before { content: \"" + Repeat("w ", 50) + "\" }";
  server.Set("/few_words.css", sheet);
  sheet.body = "p::after { content: '" + Repeat("w", 9000) + "' }";
  server.Set("/long_word.css", sheet);
  auto linking = [](const char* sheetPath, int paragraphs) {
    return "<html><head><link rel=stylesheet href=\"" + std::string(sheetPath) + "\"></head><body>" +
           Repeat("<p>x</p>", paragraphs);
  };
  auto attributeShown = [](const std::string& title) {
    return "<html><head><style>p::before { content: attr(title) \" \" attr( TITLE ) }</style></head><body><p title=\"" +
           title + "\">x</p>";
  };

  struct Case {
    const char* name;
    std::string html;
    bool refused;
  };
  const Case cases[] = {
      {"b 10", hostilepages::NestedB(10), false},
      {"b 1,000", hostilepages::NestedB(1000), true},
      {"b 100,000", hostilepages::NestedB(100000), true},
      {"div 10", hostilepages::NestedDiv(10), false},
      {"div 1,000", hostilepages::NestedDiv(1000), true},
      {"div 100,000", hostilepages::NestedDiv(100000), true},
      {"ul li 10", hostilepages::NestedList(10), false},
      {"ul li 100,000", hostilepages::NestedList(100000), true},
      {"tables 10", hostilepages::NestedTable(10), false},
      {"tables 1,000", hostilepages::NestedTable(1000), true},
      {"tables 100,000", hostilepages::NestedTable(100000), true},
      // Shallow enough for the depth, too deep to lay out.
      {"tables 30", hostilepages::NestedTable(30), true},
      {"selector of 3 parts", hostilepages::LongSelector(3, 10), false},
      {"selector of 2,000 parts over 300 divs", hostilepages::LongSelector(2000, 300), true},
      {"selector of 2,000 parts over 10 divs", hostilepages::LongSelector(2000, 10), true},
      {"failing selector of 40 parts over 200 divs", hostilepages::FailingSelector(40, 200), true},
      // What :not() holds is tested too: here, counting siblings.
      {"nth-child inside :not over 10,000 paragraphs",
       "<html><head><style>p:not(:nth-child(2n+1)) { color: red } p:not(.a) { color: blue }</style></head><body>" +
           Repeat("<p>x</p>", 10000),
       true},
      {":not over 1,000 paragraphs",
       "<html><head><style>p:not(.a):not(#b) { color: blue }</style></head><body>" + Repeat("<p>x</p>", 1000), false},
      {":not in :not 100 deep",
       "<html><head><style>p" + Repeat(":not(", 100) + ".a" + Repeat(")", 100) +
           " { color: red }</style></head><body>x",
       true},
      {"paragraph of 100 words", hostilepages::LongParagraph(100), false},
      {"paragraph of 2 M words", hostilepages::LongParagraph(2000000), true},
      // Each white-space character and each Chinese character is an
      // element of its own to litehtml.
      {"2 M spaces", "<html><body><pre>" + Repeat(" ", 2000000), true},
      {"Chinese paragraph of 1,000 characters", "<html><body><p>" + Repeat("中文", 500), false},
      {"Chinese paragraph of 1.3 M characters", "<html><body><p>" + Repeat("中文", 650000), true},
      // Placing a float looks at the others of its block; each paint walks
      // the elements once for each z-index value.
      {"500 floats", hostilepages::Floats(500, 1), false},
      {"700 floats", hostilepages::Floats(700, 1), true},
      {"700 floats in 7 blocks", hostilepages::Floats(100, 7), false},
      {"700 floats in 7 blocks of one flow",
       "<html><body>" + Repeat("<div>" + Repeat("<i style=\"float:left\">x</i>", 100) + "</div>", 7), true},
      {"1,200 z-index values", hostilepages::ZIndexes(1200, 1200), true},
      {"5 z-index values over 1,200 elements", hostilepages::ZIndexes(1200, 5), false},
      {"reopened bold runs", ReopenedBoldRuns(3000), true},
      // The parser keeps no more than three alike of them to open again.
      {"the same bold left open in 1,000 blocks", Repeat("<div><b id=x>x</div>", 1000), false},
      {"bold left open in 500 paragraphs", "<html><body>" + Repeat("<p><b>x", 500), false},
      // The drawing layer keeps each glyph it renders.
      {"3,000 characters at 24 px", hostilepages::BigGlyphs(24, 3000), false},
      {"3,000 characters at 1,500 px", hostilepages::BigGlyphs(1500, 3000), true},
      {"linked sheet", "<html><head><link rel=stylesheet href=\"/plain.css\"></head><body><p>x</p>", false},
      {"linked sheet of a long selector", "<html><head><link rel=stylesheet href=\"/long.css\"></head><body>x", true},
      {"400,000 words a linked sheet makes before a paragraph", linking("/words.css", 1), true},
      {"400,000 words a linked sheet makes before 1,000 paragraphs", linking("/words.css", 1000), true},
      {"100 words a linked sheet makes before 100 paragraphs", linking("/few_words.css", 100), false},
      {"a word of 9,000 characters a linked sheet makes", linking("/long_word.css", 1), true},
      {"a title of 400,000 words shown twice", attributeShown(Repeat("w ", 200000)), true},
      {"a title of 3 words shown twice", attributeShown("a b c"), false},
      // A word is measured and drawn whole.
      {"a word of 8,000 characters", "<html><body><p>" + Repeat("a", 8000), false},
      {"a word of 9,000 characters", "<html><body><p>" + Repeat("a", 9000), true},
      {"a word of 4 M characters", "<html><body><p>" + Repeat("a", 4000000), true},
      {"a picture of 20,000 characters in a style sheet",
       "<html><head><style>p { background: url(data:image/png;base64," + Repeat("QUJD", 5000) + ") }</style>" +
           "<script>var s = '" + Repeat("x", 20000) + "';</script></head><body><p>x",
       false},
      {"a word of 4,000 Chinese characters in references", "<html><body><p>" + Repeat("&#x4E2D;", 4000), false},
      {"ordinary page", hostilepages::OrdinaryPage(), false},
      // The parser compares each attribute of a tag with all before it.
      {"a tag of 200 attributes", hostilepages::ManyAttributes(200, true), false},
      {"a tag of 300 attributes", hostilepages::ManyAttributes(300, true), true},
      {"a tag of 2 M same attributes", hostilepages::ManyAttributes(2000000, false), true},
      {"900 tags of 250 attributes", Repeat("<i" + Repeat(" a", 250) + ">", 900), true},
      {"attributes with quoted values", "<html><body><p" + Repeat(" title=\"a > b c d\" id = 'e f'", 120) + ">x",
       false},
      // A span is clamped as browsers clamp it; litehtml's grid of a table
      // is rows by columns, and placing a cell looks at every row above.
      {"colspan 2,000,000,000", hostilepages::SpanningTable("2000000000", 0), false},
      {"colspan 10,000,000 over 10 rows", hostilepages::SpanningTable("10000000", 10), false},
      {"colspan 1,000 over 200 rows", hostilepages::SpanningTable("1000", 200), false},
      {"colspan 5,000 over 5,000 rows", hostilepages::SpanningTable("5000", 5000), true},
      {"rows spanning down, 300", hostilepages::RowSpanTriangle(300), false},
      {"rows spanning down, 1,400", hostilepages::RowSpanTriangle(1400), true},
      {"2,000 rows", hostilepages::SpanningTable("1", 2000), false},
      {"12,000 rows", hostilepages::SpanningTable("1", 12000), true},
      // The parser keeps a record of every mistake in the markup.
      {"1,000 mistakes", hostilepages::Mistakes(1000), false},
      {"30,000 mistakes", hostilepages::Mistakes(30000), true},
  };
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 240);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::LogWatch log;
    std::unique_ptr<CHtmlPage> page = CHtmlPage::FromBytes(server.Url("/page.html"), c.html, "", 400, 240, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Failed(), c.refused);
    EXPECT_EQ(page->Refused(), c.refused);
    EXPECT_EQ(page->FailureWhy().empty(), !c.refused);
    EXPECT_EQ(page->Container().GetCaption() == platform::GbkToUtf8("无法打开网页"), c.refused);
    EXPECT_EQ(log.Count("网页超出限制"), c.refused ? 1 : 0);
    const litehtml::position clip(0, 0, 400, 240);
    EXPECT_TRUE(page->LayOut(400));
    EXPECT_TRUE(page->Draw(dc, 0, 0, clip));
    EXPECT_GT(page->Document().height(), 0);
    EXPECT_EQ(log.Count("网页"), c.refused ? 1 : 0);
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// A page refused says which bound it met, in words that name the bound.
TEST(HtmlPageBounds, ARefusalNamesTheBoundItMet) {
  struct Case {
    const char* name;
    std::string html;
    std::string why;
  };
  const Case cases[] = {
      {"deep", hostilepages::NestedDiv(300), "elements nested deeper than 256"},
      {"deep by far", hostilepages::NestedDiv(100000), "elements nested deeper than 256"},
      {"many elements", "<html><body>" + Repeat("<br>", 50001), "more than 50000 elements"},
      {"many elements by far", "<html><body>" + Repeat("<br>", 200000), "more than 50000 elements"},
      // Under the bound of elements, over the one of elements and words
      // together.
      {"49,000 spans side by side", "<html><body>" + Repeat("<span></span>", 49000),
       "elements and words together weighing more than 2000000 to build, an element 40 and a word 7, each plus its "
       "depth (a word a quarter of it)"},
      {"a table of 48,000 cells", "<html><body><table>" + Repeat("<tr>" + Repeat("<td>x</td>", 200) + "</tr>", 240),
       "elements and words together weighing more than 2000000 to build, an element 40 and a word 7, each plus its "
       "depth (a word a quarter of it)"},
      {"many words", hostilepages::LongParagraph(200001), "more than 200000 words"},
      {"a long word", "<html><body><p>" + Repeat("a", 9000), "a word of more than 8192 characters"},
      {"a tag of many attributes", hostilepages::ManyAttributes(300, true), "a tag of more than 256 attributes"},
      {"many attributes", Repeat("<br" + Repeat(" a", 250) + ">", 900), "more than 200000 attributes in all"},
      {"many mistakes", hostilepages::Mistakes(30000), "more than 10000 mistakes in its markup"},
      {"many cells", hostilepages::SpanningTable("5000", 5000), "tables of more than 1000000 cells, rows by columns"},
      {"many rows", hostilepages::SpanningTable("1", 12000),
       "tables of more than 50000000 row look-ups (each cell looks at every row above it)"},
      {"a long selector", hostilepages::LongSelector(2000, 10), "a selector of more than 64 parts"},
      {"a costly selector", hostilepages::FailingSelector(40, 200),
       "style sheets needing more than 20000000 selector tests to apply to the page"},
      {"a large style sheet", "<html><head><style>" + Repeat("p{color:red}", 90000) + "</style></head><body>x",
       "style sheets larger than 1024 KB"},
      {"nested tables", hostilepages::NestedTable(30),
       "more than 2000000 layouts of elements and words (each 2.5 times in each table around it)"},
      {"floats", hostilepages::Floats(700, 1),
       "floats side by side whose count cubed, block by block, adds up to more than 300000000"},
      {"z-index values", hostilepages::ZIndexes(1200, 1200),
       "more than 1000000 in z-index values times the elements of their stacking contexts"},
      {"big glyphs", hostilepages::BigGlyphs(1500, 3000),
       "glyphs of more than 16 MB to draw, a glyph the square of its font's height in bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::LogWatch log;
    std::unique_ptr<CHtmlPage> page =
        CHtmlPage::FromBytes("http://127.0.0.1:1/page.html", c.html, "", 400, 240, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Refused());
    EXPECT_EQ(page->FailureWhy(), c.why);
    EXPECT_EQ(log.Count("网页超出限制, 不予显示: " + c.why), 1) << log.Since();
  }
}

// A colspan or rowspan over its bound lays out as the bound; others as
// they are written. Four columns of 20 pixels under a cell spanning some:
// the spanning cell's width; two rows, the first cell spanning some rows:
// whether the second row's cell moves right.
TEST(HtmlPageBounds, ASpanOverItsBoundLaysOutAsItsBound) {
  auto cell = [](const std::string& html, const char* selector) {
    std::unique_ptr<CHtmlPage> page = CHtmlPage::FromBytes("http://127.0.0.1:9/t.html", html, "", 400, 240, nullptr);
    EXPECT_FALSE(page->Failed());
    EXPECT_TRUE(page->LayOut(400));
    const litehtml::element::ptr found = page->Document().root()->select_one(selector);
    return found == nullptr ? litehtml::position() : found->get_placement();
  };
  const std::string narrow = "style=\"width:20px;padding:0\"";
  struct Case {
    const char* span;
    int columns;  // spanned, of the four
    bool rowsSpanned;
  };
  const Case cases[] = {
      {"1", 1, false},          {"3", 3, true},           {"0", 1, false},
      {"-4", 1, false},         {" +2", 2, true},         {"4px", 4, true},
      {"1000", 4, true},        {"2000000000", 4, true},  {"99999999999999999999999", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    const std::string span = std::string("\"") + c.span + "\"";
    const litehtml::position spanning =
        cell("<table style=\"border-spacing:0\"><tr><td id=s style=\"padding:0\" colspan=" + span +
                 "></td></tr><tr>" + Repeat("<td " + narrow + ">x</td>", 4) + "</tr></table>",
             "#s");
    EXPECT_EQ(spanning.width, 20 * c.columns);
    const litehtml::position below =
        cell("<table style=\"border-spacing:0\"><tr><td rowspan=" + span + " " + narrow +
                 ">x</td><td " + narrow + ">x</td></tr><tr><td id=b " + narrow + ">x</td></tr></table>",
             "#b");
    EXPECT_EQ(below.x > 20, c.rowsSpanned);
  }
}

std::string PngFile(int width, int height) {
  const std::vector<uint32_t> px(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF3366CCu);
  const std::string path = ::testing::TempDir() + "/html_page_picture.png";
  EXPECT_TRUE(platform::image::WritePng(path, px.data(), width, height, width, false));
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 24-bit bitmap file, rows bottom-up.
std::string BmpFile(int width, int height) {
  const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t pixels = row * static_cast<uint32_t>(height);
  std::string s = "BM";
  for (const uint32_t v : {54 + pixels, 0u, 54u, 40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) {
    orvtest::Put32(s, v);
  }
  orvtest::Put16(s, 1);
  orvtest::Put16(s, 24);
  for (const uint32_t v : {0u, pixels, 2835u, 2835u, 0u, 0u}) orvtest::Put32(s, v);
  return s + std::string(pixels, '\x80');
}

// A picture's size is read from its header: one of more pixels than the
// page has left is refused without decoding it; the others are shown.
TEST(HtmlPageBounds, APictureOverThePixelBudgetIsRefusedByItsHeader) {
  struct Case {
    const char* name;
    std::string file;
    int width;  // as shown; 0 refused
    int height;
  };
  const Case cases[] = {
      {"png", PngFile(12, 8), 12, 8},
      {"jpeg", orvtest::MakeJpeg(12, 8, 90, [](int, int) { return 0x3366CCu; }), 12, 8},
      {"gif", giftest::MakeGif(12, 8, {giftest::Solid(0, 0, 12, 8, 2)}), 12, 8},
      {"bmp", BmpFile(12, 8), 12, 8},
      {"gif whose small screen holds a frame of 25 M pixels",
       giftest::MakeGif(12, 8, {giftest::Solid(0, 0, 5000, 5000, 2)}), 0, 0},
  };
  orvtest::LocalHttpServer server;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::LocalHttpServer::Reply picture;
    picture.body = c.file;
    server.Set("/picture", picture);
    const std::string html = "<html><body><img src=\"/picture\">";
    std::unique_ptr<CHtmlPage> page;
    bool decodedTooMuch = false;
    {
      // Decoding 25 M pixels would take 100 MB.
      orvtest::AllocationBudget memory(size_t{48} << 20);
      page = CHtmlPage::FromBytes(server.Url("/page.html"), html, "", 400, 240, nullptr);
      decodedTooMuch = memory.Refused();
    }
    EXPECT_FALSE(page->Failed());
    EXPECT_FALSE(decodedTooMuch);
    litehtml::size size;
    page->Container().get_image_size(server.Url("/picture").c_str(), nullptr, size);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
}

// litehtml throws from deep inside; a step that throws breaks the page
// (logged once, why kept), and every later step answers false untouched.
TEST(HtmlPageBounds, AStepThatThrowsBreaksThePageAndLaterStepsAreRefused) {
  struct Case {
    const char* name;
    void (*fault)();
    const char* why;
  };
  const Case cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, "more memory than a page may take"},
      {"a library fault", [] { throw std::out_of_range("position"); }, "litehtml failed: position"},
      {"anything else", [] { throw 7; }, "litehtml failed"},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(400, 240, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const litehtml::position clip(0, 0, 400, 240);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CHtmlPage> page =
        CHtmlPage::FromBytes("http://127.0.0.1:9/page.html", hostilepages::OrdinaryPage(), "", 400, 240, nullptr);
    ASSERT_TRUE(page->LayOut(400));
    ASSERT_TRUE(page->Draw(dc, 0, 0, clip));
    orvtest::LogWatch log;
    int steps = 0;
    EXPECT_FALSE(page->Guarded([&](litehtml::document&) {
      ++steps;
      c.fault();
    }));
    EXPECT_TRUE(page->Broken());
    EXPECT_FALSE(page->Failed());
    EXPECT_EQ(page->FailureWhy(), c.why);
    EXPECT_FALSE(page->LayOut(400));
    EXPECT_FALSE(page->Draw(dc, 0, 0, clip));
    EXPECT_FALSE(page->Guarded([&](litehtml::document&) { ++steps; }));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(log.Count("网页无法显示"), 1);
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// Memory running out anywhere inside litehtml, as it does in a process at
// its address-space limit: making the page gives the error page, refused
// for its memory and logged once; laying it out or drawing it breaks the
// page, with why. Nothing crashes, and what was half made is taken apart.
TEST(HtmlPageBounds, MemoryRunningOutInsideLitehtmlGivesTheErrorPage) {
  if (!orvtest::AllocationBudget::Holds()) GTEST_SKIP() << "the sanitizers' operator new keeps no budget";
  const std::string html = hostilepages::OrdinaryPage();
  const std::string url = "http://127.0.0.1:9/page.html";
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(400, 240, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const litehtml::position clip(0, 0, 400, 240);
  // The drawing layer builds its character tables once per process, at the
  // first text it measures: not within a page's budget.
  ASSERT_TRUE(CHtmlPage::FromBytes(url, html, "", 400, 240, nullptr)->LayOut(400));
  enum Step { kMake, kLayOut, kDraw };
  for (const Step step : {kMake, kLayOut, kDraw}) {
    int shown = 0;
    int outOfMemory = 0;
    // The error page takes some 200 KB to make; below that, running out of
    // memory while making a page is left to FromBytes' caller.
    for (size_t budget = step == kMake ? size_t{256} << 10 : 16; budget <= (size_t{16} << 20); budget *= 2) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", budget " << budget);
      orvtest::LogWatch log;
      std::unique_ptr<CHtmlPage> page;
      if (step != kMake) {
        page = CHtmlPage::FromBytes(url, html, "", 400, 240, nullptr);
        if (step == kDraw) {
          ASSERT_TRUE(page->LayOut(400));
        }
      }
      bool ok = true;
      bool ranOut = false;
      {
        orvtest::AllocationBudget memory(budget);
        if (step == kMake) page = CHtmlPage::FromBytes(url, html, "", 400, 240, nullptr);
        if (step == kLayOut) ok = page->LayOut(400);
        if (step == kDraw) ok = page->Draw(dc, 0, 0, clip);
        ranOut = memory.Refused();
      }
      ASSERT_NE(page, nullptr);
      if (step == kMake) {
        EXPECT_EQ(page->Refused(), ranOut);
        EXPECT_TRUE(page->LayOut(400));
        EXPECT_TRUE(page->Draw(dc, 0, 0, clip));
      } else {
        EXPECT_EQ(ok, !ranOut);
        EXPECT_EQ(page->Broken(), ranOut);
      }
      EXPECT_EQ(page->FailureWhy(), ranOut ? "more memory than a page may take" : "");
      // A step that ran out may leave no memory for the log line.
      const int lines = log.Count("网页");
      if (ranOut && step != kMake) {
        EXPECT_LE(lines, 1);
      } else {
        EXPECT_EQ(lines, ranOut ? 1 : 0);
      }
      ++(ranOut ? outOfMemory : shown);
    }
    EXPECT_GT(shown, 0) << "step " << step;
    EXPECT_GT(outOfMemory, 0) << "step " << step;
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
