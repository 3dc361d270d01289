// Pages that cost a parser and a layout engine far more than their size:
// deep nesting, long selectors, one huge paragraph. Made from a compact
// description so that tests, the benchmark and the fuzzer's seeds share
// them without keeping megabytes of markup.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace hostilepages {

inline std::string Repeat(const std::string& part, int times) {
  std::string out;
  out.reserve(part.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// `depth` unclosed elements of one kind inside each other.
inline std::string NestedB(int depth) { return "<html><body>" + Repeat("<b>", depth) + "x"; }
inline std::string NestedDiv(int depth) { return "<html><body>" + Repeat("<div>", depth) + "x"; }
inline std::string NestedList(int depth) { return "<html><body>" + Repeat("<ul><li>", depth) + "x"; }
inline std::string NestedTable(int depth) { return "<html><body>" + Repeat("<table><tr><td>", depth) + "x"; }

// One descendant selector of `parts` divs over `depth` nested divs.
inline std::string LongSelector(int parts, int depth) {
  return "<html><head><style>" + Repeat("div ", parts - 1) + "div { color: red }</style></head><body>" +
         Repeat("<div>", depth) + "x";
}

// A descendant selector of `parts` parts whose first part matches nothing,
// over `depth` nested divs: a matcher that backtracks tries every chain.
inline std::string FailingSelector(int parts, int depth) {
  return "<html><head><style>span " + Repeat("div ", parts - 1) + "{ color: red }</style></head><body>" +
         Repeat("<div>", depth) + "x";
}

// `count` elements side by side, under `depth` nested divs.
inline std::string ManyElements(int count, int depth) {
  return "<html><body>" + Repeat("<div>", depth) + Repeat("<span>x</span>", count);
}

// `depth` nested elements that each shrink to fit their content.
inline std::string NestedFloats(int depth) {
  return "<html><body>" + Repeat("<div style=\"float:left\">", depth) + "x";
}
inline std::string NestedInlineBlocks(int depth) {
  return "<html><body>" + Repeat("<div style=\"display:inline-block\">", depth) + "x";
}

// `count` different Chinese characters at `size` pixels: the drawing layer
// renders and keeps each.
inline std::string BigGlyphs(int size, int count) {
  std::string page = "<html><body><p style=\"font-size:" + std::to_string(size) + "px\">";
  for (unsigned c = 0x4E00; c < 0x4E00u + static_cast<unsigned>(count); ++c) {
    page += static_cast<char>(0xE0 | (c >> 12));
    page += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    page += static_cast<char>(0x80 | (c & 0x3F));
  }
  return page;
}

// One paragraph whose tag carries `count` attributes: different ones, or
// the same again and again.
inline std::string ManyAttributes(int count, bool different) {
  std::string tag = "<html><body><p";
  for (int i = 0; i < count; ++i) tag += different ? " a" + std::to_string(i) : std::string(" a");
  return tag + ">x";
}

// `count` mistakes in the markup: stray '<' signs in the text.
inline std::string Mistakes(int count) { return "<html><body><p>" + Repeat("< ", count); }

// A table of one cell spanning `colspan` columns (as written) over `rows`
// rows of one cell: litehtml's grid makes every row as wide as the widest.
inline std::string SpanningTable(const std::string& colspan, int rows) {
  return "<html><body><table><tr><td colspan=" + colspan + ">x</td></tr>" + Repeat("<tr><td>x</td></tr>", rows) +
         "</table>";
}

// `rows` rows whose one cell spans down to the end: each row starts a
// column further right.
inline std::string RowSpanTriangle(int rows) {
  return "<html><body><table>" + Repeat("<tr><td rowspan=65534>x", rows) + "</table>";
}

// `count` floats side by side in each of `blocks` blocks that hold their
// own floats.
inline std::string Floats(int count, int blocks) {
  return "<html><body>" +
         Repeat("<div style=\"overflow:hidden\">" + Repeat("<i style=\"float:left\">x</i>", count) + "</div>", blocks);
}

// `count` positioned elements, with `values` different z-index values.
inline std::string ZIndexes(int count, int values) {
  std::string page = "<html><body>";
  for (int i = 0; i < count; ++i) {
    page += "<div style=\"position:relative;z-index:" + std::to_string(i % values) + "\">x</div>";
  }
  return page;
}

// One paragraph of `words` one-letter words.
inline std::string LongParagraph(int words) { return "<html><body><p>" + Repeat("a ", words); }

// An ordinary page: a heading, text, a table, a list and links.
inline std::string OrdinaryPage() {
  std::string page =
      "<html><head><meta charset=\"utf-8\"><title>Shop</title><style>"
      "body { margin: 0; font-size: 12px; background-color: #f0f8ff; }"
      "h1 { font-size: 16px; color: #003399; margin: 8px; }"
      "table { border-collapse: collapse; margin: 8px; }"
      "td, th { border: 1px solid #6699cc; padding: 3px 6px; }"
      "th { background-color: #cce0ff; } ul li a { color: #0000ee; } .price { font-weight: bold; }"
      "</style></head><body><h1>Props of the week</h1><p>Welcome! Prices below.</p>"
      "<table><tr><th>Prop</th><th>Price</th><th>What it does</th></tr>";
  for (int i = 0; i < 40; ++i) {
    page += "<tr><td>Prop " + std::to_string(i) + "</td><td class=\"price\">" + std::to_string(10 + i) +
            "</td><td>Sends one line to the <i>whole</i> room</td></tr>";
  }
  page += "</table><ul>";
  for (int i = 0; i < 40; ++i) page += "<li><a href=\"/item" + std::to_string(i) + ".html\">Item</a> news</li>";
  return page + "</ul></body></html>";
}

// `count` characters of Chinese text in GBK, from the common characters
// in a fixed order (a step that visits each of them before repeating),
// with a comma every 13 and a full stop every 29.
inline std::string ChineseText(int count, int from = 0) {
  constexpr int kCommon = 3755;  // 0xB0A1 to 0xD7F9, in rows of 94
  std::string text;
  text.reserve(2 * static_cast<size_t>(count));
  for (int i = from; i < from + count; ++i) {
    if (i % 29 == 28) {
      text += "\xA1\xA3";
    } else if (i % 13 == 12) {
      text += "\xA3\xAC";
    } else {
      const int c = static_cast<int>((static_cast<int64_t>(i) * 7919) % kCommon);
      text += static_cast<char>(0xB0 + c / 94);
      text += static_cast<char>(0xA1 + c % 94);
    }
  }
  return text;
}

// `count` English-like words of 2 to 8 letters, each followed by a space.
inline std::string Words(int count) {
  static const char* const kStems[] = {"ab", "mahjong", "card", "table", "round", "player", "room", "seat",
                                       "zone", "prize", "notice", "update", "rule", "game", "hand", "score"};
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += kStems[(i * 7) % 16];
    if (i % 3 == 0) text += "s";
    text += ' ';
  }
  return text;
}

// The heaviest pages within every bound of what a page may cost, of three
// kinds: Chinese text (a GBK page), bytes no GBK character has (a page
// that declares nothing and is not UTF-8, so is read as GBK), and words.
inline std::string ChineseParagraphs(int characters, int perParagraph) {
  std::string page = "<html><head><meta charset=\"gbk\"></head><body>";
  for (int at = 0; at < characters; at += perParagraph) {
    page += "<p>" + ChineseText(std::min(perParagraph, characters - at), at) + "</p>";
  }
  return page;
}
inline std::string InvalidGbk(size_t bytes) {
  // A lead byte before a byte no character ends with, and bytes no
  // character starts with: each sequence shows as '?'.
  const std::string word = "\x81\x7F\xFF\x80\x81\x7F\xFE\x7F ";
  std::string page = "<html><body>";
  for (int words = 0; page.size() + word.size() < bytes; ++words) {
    if (words % 100 == 0) page += "<p>";
    page += word;
  }
  return page;
}
inline std::string WordParagraphs(int words, int perParagraph) {
  std::string page = "<html><body>";
  for (int at = 0; at < words; at += perParagraph) page += "<p>" + Words(std::min(perParagraph, words - at)) + "</p>";
  return page;
}

// A long notice as sites write them: a GBK page of headed sections, each
// a few paragraphs of Chinese text with links in it, links that change as
// the pointer goes over them.
inline std::string LongNotice(int sections) {
  std::string page =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"><style>"
      "body { font-size: 14px; line-height: 1.6; color: #333333; } h3 { color: #003399; }"
      "a { color: #0044aa; text-decoration: none; } a:hover { color: #ff6600; text-decoration: underline; }"
      "</style></head><body>";
  int at = 0;
  for (int s = 0; s < sections; ++s) {
    page += "<h3>" + ChineseText(12, at) + "</h3>";
    at += 12;
    for (int p = 0; p < 4; ++p) {
      page += "<p>" + ChineseText(60, at) + "<a href=\"/notice/" + std::to_string(s) + "_" + std::to_string(p) +
              ".html\">" + ChineseText(8, at + 60) + "</a>" + ChineseText(80, at + 68) + "</p>";
      at += 148;
    }
  }
  return page + "</body></html>";
}

struct Page {
  const char* name;
  std::string html;
};

// The pages of the hostile review, as named in the benchmark.
inline std::vector<Page> ReviewPages() {
  return {
      {"b_5000", NestedB(5000)},
      {"b_10000", NestedB(10000)},
      {"b_40000", NestedB(40000)},
      {"div_40000", NestedDiv(40000)},
      {"ul_li_40000", NestedList(40000)},
      {"table_3000", NestedTable(3000)},
      {"table_30000", NestedTable(30000)},
      {"selector_2000_over_300_divs", LongSelector(2000, 300)},
      {"selector_50000", LongSelector(50000, 300)},
      {"paragraph_2M_words", LongParagraph(2000000)},
  };
}

// Pages just within the pane's bounds, or just over, in each direction.
inline std::vector<Page> EdgePages() {
  return {
      {"b_250", NestedB(250)},
      {"div_250", NestedDiv(250)},
      {"ul_li_125", NestedList(125)},
      {"table_60", NestedTable(60)},
      {"table_12", NestedTable(12)},
      {"floats_250", NestedFloats(250)},
      {"inline_blocks_250", NestedInlineBlocks(250)},
      {"selector_64_over_250_divs", LongSelector(64, 250)},
      {"failing_selector_64_over_250_divs", FailingSelector(64, 250)},
      {"failing_selector_4_over_250_divs", FailingSelector(4, 250)},
      {"failing_selector_3_over_250_divs", FailingSelector(3, 250)},
      {"spans_49000_under_250_divs", ManyElements(49000, 250)},
      {"spans_49000", ManyElements(49000, 0)},
      {"spans_38000", ManyElements(38000, 0)},
      {"paragraph_99000_words", LongParagraph(99000)},
      {"chinese_paragraph_1300000", "<html><body><p>" + Repeat("\xE4\xB8\xAD", 1300000)},
      {"big_glyphs_3000", BigGlyphs(1500, 3000)},
      {"glyphs_3000", BigGlyphs(24, 3000)},
      {"spaces_2000000", "<html><body><pre>" + Repeat(" ", 2000000)},
      {"chinese_paragraph_190000", "<html><body><p>" + Repeat("\xE4\xB8\xAD", 190000)},
      {"spans_49000_and_50000_words", ManyElements(49000, 0) + "<p>" + Repeat("a ", 50000)},
      {"stray_end_tags_under_250_divs", "<html><body>" + Repeat("<div>", 250) + Repeat("</x>", 100000)},
  };
}

}  // namespace hostilepages
