// Measuring a page before the web pane builds it.
//
// [SECTION] Text
// [SECTION] The tag scan
// [SECTION] The budgeted parse
// [SECTION] Tables
// [SECTION] Style sheets
#include "lobby/webpage/HtmlBounds.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// [SECTION] Text
// ---------------------------------------------------------------------------

void HtmlTextMeasure::Add(std::string_view text, bool ampersandEndsWords) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  size_t word = 0;  // characters of the word being read
  while (p < end) {
    const unsigned char c = *p;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      ++runs;
      word = 0;
      ++p;
      continue;
    }
    if (c >= 0xE4 && c <= 0xE9 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
      const unsigned code = ((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      if (code >= 0x4E00 && code <= 0x9FCC) {
        ++runs;
        word = 0;
        p += 3;
        continue;
      }
    }
    if (c == '&' && ampersandEndsWords) {
      word = 0;
      ++p;
      continue;
    }
    if (word == 0) ++runs;
    if ((c & 0xC0) != 0x80) longestWord = std::max(longestWord, ++word);  // a character starts
    ++p;
  }
}

void HtmlTextMeasure::Add(const HtmlTextMeasure& other, uint64_t times) {
  runs += other.runs * times;
  if (times > 0) longestWord = std::max(longestWord, other.longestWord);
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] The tag scan
// ---------------------------------------------------------------------------

// The scan follows the parser's tree building only as far as the common
// ways a tag closes without its end tag; where it is unsure it counts the
// element as still open, so the depth it finds is at least the parser's
// for ordinary pages. It only has to keep what the parser is given within
// reach of the exact measure; this margin over the bounds allows for what
// it cannot know.
constexpr int kScanMargin = 2;

// What building the document costs: litehtml styles an element in about
// the time it takes to look forty levels up the tree for an inherited
// property, a word in about seven; each more the deeper it lies.
constexpr uint64_t kElementWork = 40;
constexpr uint64_t kWordWork = 7;

bool NameIn(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

bool IsVoidTag(const std::string& name) {
  return NameIn(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img",
                       "input", "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Tags whose content is text up to their end tag.
bool IsRawTextTag(const std::string& name) {
  return NameIn(name, {"script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes"});
}

// Elements that stop the parser's search for an element to close.
bool IsScopeBoundary(const std::string& name) {
  return NameIn(name, {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template", "button",
                       "select", "svg", "math"});
}

bool IsSpecial(const std::string& name) {
  return IsScopeBoundary(name) ||
         NameIn(name, {"address", "area", "article", "aside", "base", "basefont", "bgsound", "blockquote", "body",
                       "br", "center", "col", "colgroup", "dd", "details", "dir", "div", "dl", "dt", "embed",
                       "fieldset", "figcaption", "figure", "footer", "form", "frame", "frameset", "h1", "h2", "h3",
                       "h4", "h5", "h6", "head", "header", "hgroup", "hr", "iframe", "img", "input", "isindex", "li",
                       "link", "listing", "main", "menu", "meta", "nav", "noembed", "noframes", "noscript", "ol", "p",
                       "param", "plaintext", "pre", "script", "section", "source", "style", "summary", "tbody",
                       "textarea", "tfoot", "thead", "title", "tr", "track", "ul", "wbr", "xmp"});
}

// Start tags that close an open <p>.
bool ClosesParagraph(const std::string& name) {
  return NameIn(name, {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
                       "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "main", "menu", "nav", "ol",
                       "p", "section", "summary", "ul", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "listing", "form",
                       "li", "dd", "dt", "plaintext", "hr", "xmp"});
}

bool IsHeading(const std::string& name) { return NameIn(name, {"h1", "h2", "h3", "h4", "h5", "h6"}); }

// Elements the parser keeps in its list of active formatting elements.
bool IsFormatting(const std::string& name) {
  return NameIn(name,
                {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"});
}

// Elements that put a marker in that list: the parser looks no further
// back than the last, and clears the list to it when they close.
bool PutsMarker(const std::string& name) {
  return NameIn(name, {"td", "th", "caption", "applet", "object", "marquee", "template"});
}

// Start tags before which the parser opens again the formatting elements
// that a block closed (as it does before any text).
bool ReopensFormatting(const std::string& name) {
  return !IsSpecial(name) || NameIn(name, {"applet", "marquee", "object", "area", "br", "embed", "img", "keygen", "wbr",
                                           "input", "image", "select", "xmp"});
}

class TagScan {
 public:
  explicit TagScan(const std::string& text) : m_text(text) {}

  // Walks the whole text; answers false, with Exceeded() saying which, as soon
  // as the depth, the count of start tags or the attributes pass their
  // bounds.
  bool Run(int maxDepth, size_t maxTags, size_t maxTagAttributes, size_t maxAttributes) {
    Push("html", 0);
    Push("body", 0);
    size_t i = 0;
    const size_t n = m_text.size();
    auto within = [&] {
      if (static_cast<int>(m_open.size()) > maxDepth) {
        m_exceeded = kDepth;
      } else if (m_tags > maxTags) {
        m_exceeded = kTags;
      } else {
        return true;
      }
      return false;
    };
    while (i < n) {
      const size_t lt = m_text.find('<', i);
      if (lt != i) {  // text
        Reopen();
        m_textMeasure.Add(std::string_view(m_text).substr(i, lt == std::string::npos ? std::string::npos : lt - i),
                          true);
      }
      if (!within()) return false;
      if (lt == std::string::npos) break;
      i = lt + 1;
      if (m_text.compare(i, 3, "!--") == 0) {
        const size_t end = m_text.find("-->", i + 3);
        i = end == std::string::npos ? n : end + 3;
        continue;
      }
      if (i < n && (m_text[i] == '!' || m_text[i] == '?')) {
        const size_t end = m_text.find('>', i);
        i = end == std::string::npos ? n : end + 1;
        continue;
      }
      const bool endTag = i < n && m_text[i] == '/';
      if (endTag) ++i;
      if (i >= n || !std::isalpha(static_cast<unsigned char>(m_text[i]))) continue;
      std::string name;
      while (i < n && !std::isspace(static_cast<unsigned char>(m_text[i])) && m_text[i] != '/' && m_text[i] != '>') {
        if (name.size() < 32) name += static_cast<char>(std::tolower(static_cast<unsigned char>(m_text[i])));
        ++i;
      }
      const size_t attributesAt = i;
      size_t attributes = 0;
      i = TagEnd(i, &attributes, maxTagAttributes);
      m_attributes += attributes;
      if (attributes > maxTagAttributes || m_attributes > maxAttributes) {
        m_exceeded = attributes > maxTagAttributes ? kTagAttributes : kAttributes;
        return false;
      }
      if (endTag) {
        Close(name);
        continue;
      }
      if (ReopensFormatting(name)) Reopen();
      ++m_tags;
      Open(name, std::hash<std::string_view>()(std::string_view(m_text).substr(attributesAt, i - attributesAt)));
      if (!within()) return false;
      if (name == "plaintext") break;
      if (IsRawTextTag(name)) i = RawTextEnd(i, name);
    }
    return true;
  }

  enum Bound { kDepth, kTags, kTagAttributes, kAttributes };
  Bound Exceeded() const { return m_exceeded; }
  // The text outside tags, references unresolved.
  const HtmlTextMeasure& Text() const { return m_textMeasure; }
  int MaxDepth() const { return m_maxDepth; }

 private:
  // Past the '>' that ends a tag whose attributes start at `i`, with the
  // count of its attributes as the parser reads them, duplicates and all
  // (the parser drops a duplicate only after comparing it with every
  // attribute before it); the count stops past `most`, and with it the
  // reading. A quote only opens a value after '='.
  size_t TagEnd(size_t i, size_t* attributes, size_t most = SIZE_MAX) const {
    const size_t n = m_text.size();
    enum { kBetween, kName, kAfterName, kBeforeValue, kValue } state = kBetween;
    while (i < n) {
      const char c = m_text[i];
      if (c == '>') return i + 1;
      if ((c == '"' || c == '\'') && state == kBeforeValue) {
        const size_t close = m_text.find(c, i + 1);
        if (close == std::string::npos) return n;
        i = close + 1;
        state = kBetween;
        continue;
      }
      if (std::isspace(static_cast<unsigned char>(c))) {
        if (state == kName) state = kAfterName;
        if (state == kValue) state = kBetween;
      } else if (c == '=' && (state == kName || state == kAfterName)) {
        state = kBeforeValue;
      } else if (c == '/' && state != kValue && state != kBeforeValue) {
        state = kBetween;
      } else if (state == kBetween || state == kAfterName) {
        if (++*attributes > most) return i;
        state = kName;
      } else if (state == kBeforeValue) {
        state = kValue;
      }
      ++i;
    }
    return n;
  }

  // Past the end tag of raw text element `name` (or the end of the text).
  size_t RawTextEnd(size_t i, const std::string& name) {
    const size_t n = m_text.size();
    for (;;) {
      const size_t at = m_text.find("</", i);
      if (at == std::string::npos) return n;
      if (at + 2 + name.size() <= n && strncasecmp(m_text.c_str() + at + 2, name.c_str(), name.size()) == 0) {
        Pop();
        size_t attributes = 0;
        return TagEnd(at + 2 + name.size(), &attributes);
      }
      i = at + 2;
    }
  }

  // The index of the nearest open element named `name` that the search
  // reaches, or -1; the search stops at elements `stop` accepts.
  template <typename Stop>
  int Find(std::initializer_list<const char*> names, Stop stop) const {
    for (int k = static_cast<int>(m_open.size()) - 1; k >= 0; --k) {
      const std::string& e = m_open[static_cast<size_t>(k)];
      for (const char* n : names) {
        if (e == n) return k;
      }
      if (stop(e)) return -1;
    }
    return -1;
  }

  void Push(const std::string& name, uint64_t formatting) {
    m_open.push_back(name);
    m_openFormatting.push_back(formatting);
    if (formatting != 0) m_openSerials.insert(formatting);
    m_maxDepth = std::max(m_maxDepth, static_cast<int>(m_open.size()));
  }

  void Pop() {
    if (m_openFormatting.back() != 0) m_openSerials.erase(m_openFormatting.back());
    if (PutsMarker(m_open.back())) {
      while (!m_formatting.empty() && m_formatting.back().serial != 0) m_formatting.pop_back();
      if (!m_formatting.empty()) m_formatting.pop_back();
    }
    m_open.pop_back();
    m_openFormatting.pop_back();
  }

  void PopTo(int k) {
    while (k >= 2 && static_cast<int>(m_open.size()) > k) Pop();
  }

  // The formatting elements after the last marker that a block closed,
  // opened again as the parser does: each is a new element.
  void Reopen() {
    size_t k = m_formatting.size();
    while (k > 0 && m_formatting[k - 1].serial != 0 && m_openSerials.count(m_formatting[k - 1].serial) == 0) --k;
    for (; k < m_formatting.size(); ++k) {
      Push(m_formatting[k].name, m_formatting[k].serial);
      ++m_tags;
    }
  }

  // A formatting element joins the list; of three alike (the same name and
  // attributes) after the last marker, the earliest leaves it.
  void AddFormatting(const std::string& name, size_t attributes) {
    int alike = 0;
    size_t earliest = m_formatting.size();
    for (size_t k = m_formatting.size(); k > 0 && m_formatting[k - 1].serial != 0; --k) {
      if (m_formatting[k - 1].name == name && m_formatting[k - 1].attributes == attributes) {
        ++alike;
        earliest = k - 1;
      }
    }
    if (alike >= 3) m_formatting.erase(m_formatting.begin() + static_cast<std::ptrdiff_t>(earliest));
    m_formatting.push_back({name, attributes, m_nextSerial});
    Push(name, m_nextSerial++);
  }

  void Open(const std::string& name, size_t attributes) {
    if (name == "html" || name == "head" || name == "body") return;  // merged into the ones there are
    if (ClosesParagraph(name)) PopTo(Find({"p"}, IsScopeBoundary));
    if (name == "li") {
      PopTo(Find({"li"}, [](const std::string& e) { return IsSpecial(e) && !NameIn(e, {"address", "div", "p"}); }));
    } else if (name == "dd" || name == "dt") {
      PopTo(Find({"dd", "dt"}, [](const std::string& e) { return IsSpecial(e) && !NameIn(e, {"address", "div", "p"}); }));
    } else if (IsHeading(name) && IsHeading(m_open.back())) {
      Pop();
    } else if (name == "td" || name == "th") {
      PopTo(Find({"td", "th"}, [](const std::string& e) { return e == "table"; }));
    } else if (name == "tr") {
      PopTo(Find({"tr"}, [](const std::string& e) { return e == "table"; }));
    } else if (name == "tbody" || name == "thead" || name == "tfoot") {
      PopTo(Find({"tbody", "thead", "tfoot"}, [](const std::string& e) { return e == "table"; }));
    } else if (name == "option" || name == "optgroup") {
      if (m_open.back() == "option") Pop();
      if (name == "optgroup" && m_open.back() == "optgroup") Pop();
    } else if (name == "a") {
      Close("a");  // an <a> open or in the list is ended first
    }
    if (IsVoidTag(name)) return;
    if (IsFormatting(name)) {
      AddFormatting(name, attributes);
      return;
    }
    if (PutsMarker(name)) m_formatting.push_back({std::string(), 0, 0});
    Push(name, 0);
  }

  void Close(const std::string& name) {
    if (name == "html" || name == "body" || name == "head" || name == "br" || name == "p") {
      if (name == "p") PopTo(Find({"p"}, IsScopeBoundary));
      return;
    }
    if (IsFormatting(name)) {
      // The parser's adoption of what the element held is left out: the
      // element leaves the list and the open elements.
      for (size_t k = m_formatting.size(); k > 0 && m_formatting[k - 1].serial != 0; --k) {
        if (m_formatting[k - 1].name != name) continue;
        const uint64_t serial = m_formatting[k - 1].serial;
        m_formatting.erase(m_formatting.begin() + static_cast<std::ptrdiff_t>(k - 1));
        for (size_t e = m_open.size(); e > 2; --e) {
          if (m_openFormatting[e - 1] == serial) {
            PopTo(static_cast<int>(e - 1));
            break;
          }
        }
        return;
      }
    }
    const bool plain = !IsSpecial(name);
    PopTo(Find({name.c_str()}, [plain](const std::string& e) { return IsScopeBoundary(e) || (plain && IsSpecial(e)); }));
  }

  const std::string& m_text;
  std::vector<std::string> m_open;
  // The parser's list of active formatting elements: an element a block
  // closed stays in it until its own end tag, and the parser opens it
  // again, a new element, at the next text or inline tag. A marker
  // (serial 0) stands for a table cell, a caption or an object.
  struct Formatting {
    std::string name;
    size_t attributes;  // a hash of the tag's attributes as written
    uint64_t serial;
  };
  std::vector<Formatting> m_formatting;
  std::vector<uint64_t> m_openFormatting;  // beside m_open: which entry each is, 0 for none
  std::unordered_set<uint64_t> m_openSerials;
  uint64_t m_nextSerial = 1;
  int m_maxDepth = 2;
  size_t m_tags = 0;  // start tags
  size_t m_attributes = 0;
  HtmlTextMeasure m_textMeasure;
  Bound m_exceeded = kTags;
};

// ---------------------------------------------------------------------------
// [SECTION] The budgeted parse
// ---------------------------------------------------------------------------

// Everything the parser allocates, in one list so that a parse given up
// half-way is freed whole; past the budget the parse is abandoned by a
// jump back to where it began (the parser is C and holds nothing that
// needs unwinding).
struct ParserMemory {
  struct Block {
    Block* prev;
    Block* next;
    size_t cost;    // what the block takes of the budget
    size_t unused;  // keeps what follows aligned for any type
  };
  // What malloc keeps beside each block it hands out. The parser makes
  // millions of small blocks of some pages: this and the block's header
  // are most of what they take.
  static constexpr size_t kMallocOverhead = 16;
  Block head{&head, &head, 0, 0};
  size_t live = 0;
  size_t limit = 0;
  jmp_buf overrun;

  ~ParserMemory() {
    while (head.next != &head) {
      Block* b = head.next;
      head.next = b->next;
      std::free(b);
    }
  }
};

void* ParserAllocate(void* userdata, size_t size) {
  auto* memory = static_cast<ParserMemory*>(userdata);
  const size_t cost = size + sizeof(ParserMemory::Block) + ParserMemory::kMallocOverhead;
  if (size > memory->limit || cost > memory->limit - memory->live) longjmp(memory->overrun, 1);
  auto* b = static_cast<ParserMemory::Block*>(std::malloc(sizeof(ParserMemory::Block) + size));
  if (b == nullptr) longjmp(memory->overrun, 1);
  b->cost = cost;
  b->prev = &memory->head;
  b->next = memory->head.next;
  memory->head.next->prev = b;
  memory->head.next = b;
  memory->live += cost;
  return b + 1;
}

void ParserFree(void* userdata, void* p) {
  if (p == nullptr) return;
  auto* memory = static_cast<ParserMemory*>(userdata);
  auto* b = static_cast<ParserMemory::Block*>(p) - 1;
  b->prev->next = b->next;
  b->next->prev = b->prev;
  memory->live -= b->cost;
  std::free(b);
}

// The parse, or nullptr when it went over the budget. Nothing here may
// need destroying: a jump may leave it.
GumboOutput* ParseWithin(ParserMemory* memory, const GumboOptions* options, const char* text, size_t size) {
  if (setjmp(memory->overrun) != 0) return nullptr;
  return gumbo_parse_with_options(options, text, size);
}

void CountWords(const char* text, std::unordered_map<std::string, size_t>* counts) {
  std::unordered_set<std::string> seen;
  const char* p = text;
  while (*p != '\0') {
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* start = p;
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p > start) {
      std::string word(start, p);
      if (seen.insert(word).second) ++(*counts)[word];
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Tables
// ---------------------------------------------------------------------------

// The span a colspan or rowspan value gives, as browsers read it: at least
// 1, at most `limit`. `mend` tells whether litehtml, which reads it with
// atoi (blanks, a sign, digits) and takes what comes, reads another.
int Span(const char* value, int limit, bool* mend) {
  const char* p = value;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t span = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)) && span <= limit; ++p) span = span * 10 + (*p - '0');
  if (negative) span = 0;
  *mend = span < 1 || span > limit;
  return static_cast<int>(std::clamp<int64_t>(span, 1, limit));
}

int SpanAttribute(const GumboElement& cell, const char* name, int limit) {
  const GumboAttribute* attribute = gumbo_get_attribute(&cell.attributes, name);
  bool mend = false;
  return attribute == nullptr ? 1 : Span(attribute->value, limit, &mend);
}

bool IsElement(const GumboNode* node, GumboTag tag) {
  return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

// What litehtml's grid of one table costs: it holds a cell for every row
// and column (every row as wide as the widest), and before placing each
// cell, and at each column a cell from a row above spans down into, it
// looks at the rows above one by one. Rows are the table's <tr> and those
// of its row groups, cells their <td> and <th>, as the default style sheet
// makes them; only the first column of a cell spans rows, as in litehtml.
// The measure stops once the cells pass `maxCells`.
struct TableCost {
  uint64_t cells = 0;
  uint64_t scans = 0;
};

TableCost MeasureTable(const GumboNode* table, const HtmlBoundsLimits& limits, uint64_t maxCells) {
  TableCost cost;
  std::vector<uint64_t> spannedTo;  // per column, one past the last row a cell above spans to
  uint64_t rows = 0;
  uint64_t columns = 0;
  auto addRow = [&](const GumboNode* row) {
    uint64_t column = 0;
    const GumboVector& cells = row->v.element.children;
    for (unsigned i = 0; i < cells.length && column <= maxCells; ++i) {
      const auto* cell = static_cast<const GumboNode*>(cells.data[i]);
      if (!IsElement(cell, GUMBO_TAG_TD) && !IsElement(cell, GUMBO_TAG_TH)) continue;
      for (; column < spannedTo.size() && spannedTo[column] > rows; ++column) cost.scans += rows;
      cost.scans += rows;
      const int rowSpan = SpanAttribute(cell->v.element, "rowspan", limits.maxRowSpan);
      if (rowSpan > 1) {
        if (spannedTo.size() <= column) spannedTo.resize(column + 1, 0);
        spannedTo[column] = std::max(spannedTo[column], rows + static_cast<uint64_t>(rowSpan));
      }
      column += static_cast<uint64_t>(SpanAttribute(cell->v.element, "colspan", limits.maxColSpan));
    }
    columns = std::max(columns, column);
    ++rows;
    cost.cells = rows * columns;
  };
  const GumboVector& children = table->v.element.children;
  for (unsigned i = 0; i < children.length && cost.cells <= maxCells; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (IsElement(child, GUMBO_TAG_TR)) addRow(child);
    const bool group =
        IsElement(child, GUMBO_TAG_TBODY) || IsElement(child, GUMBO_TAG_THEAD) || IsElement(child, GUMBO_TAG_TFOOT);
    if (!group) continue;
    const GumboVector& rowsOfGroup = child->v.element.children;
    for (unsigned k = 0; k < rowsOfGroup.length && cost.cells <= maxCells; ++k) {
      const auto* row = static_cast<const GumboNode*>(rowsOfGroup.data[k]);
      if (IsElement(row, GUMBO_TAG_TR)) addRow(row);
    }
  }
  return cost;
}

// ---------------------------------------------------------------------------
// [SECTION] Style sheets
// ---------------------------------------------------------------------------

std::string WithoutComments(const std::string& css) {
  std::string out;
  out.reserve(css.size());
  for (size_t i = 0; i < css.size();) {
    if (css.compare(i, 2, "/*") == 0) {
      const size_t end = css.find("*/", i + 2);
      i = end == std::string::npos ? css.size() : end + 2;
      out += ' ';
      continue;
    }
    out += css[i++];
  }
  return out;
}

// The index of the first of `stops` at or after `i` outside quotes,
// brackets and parentheses, or npos.
size_t FindOutside(const std::string& s, size_t i, const char* stops) {
  int nesting = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const size_t close = s.find(c, i + 1);
      if (close == std::string::npos) return std::string::npos;
      i = close;
      continue;
    }
    if (c == '\\') {
      ++i;
      continue;
    }
    if (nesting == 0 && std::strchr(stops, c) != nullptr) return i;
    if (c == '(' || c == '[') ++nesting;
    if ((c == ')' || c == ']') && nesting > 0) --nesting;
  }
  return std::string::npos;
}

// Past the block whose '{' is at `open`.
size_t BlockEnd(const std::string& s, size_t open) {
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const size_t close = s.find(c, i + 1);
      if (close == std::string::npos) return s.size();
      i = close;
    } else if (c == '\\') {
      ++i;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i + 1;
    }
  }
  return s.size();
}

uint64_t SaturatingMul(uint64_t a, uint64_t b) {
  constexpr uint64_t kMax = uint64_t{1} << 62;
  if (a == 0 || b == 0) return 0;
  return a > kMax / b ? kMax : a * b;
}

// C(n + k, k): at most how many chains of k ancestors (or earlier
// siblings) out of n a failing match can try.
uint64_t Chains(uint64_t n, int k) {
  uint64_t c = 1;
  for (int j = 1; j <= k; ++j) {
    c = SaturatingMul(c, n + static_cast<uint64_t>(j));
    c /= static_cast<uint64_t>(j);
    if (c >= (uint64_t{1} << 61)) return uint64_t{1} << 61;
  }
  return c;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Pseudo-classes whose argument is a list of selectors, tested against
// the element (and its ancestors, for a combinator) at every test.
bool TakesSelectors(const std::string& pseudoClass) {
  return NameIn(pseudoClass, {"not", "is", "matches", "any", "-webkit-any", "-moz-any", "where", "has"});
}

// Pointer states by name in any case, or any escape, which might spell
// them: comments and strings included, as what matters is never missing
// one.
bool MentionsPointerStates(const std::string& css) {
  std::string lower(css);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* state : {"hover", "active", "visited", "\\"}) {
    if (lower.find(state) != std::string::npos) return true;
  }
  return false;
}

std::string LowerTrimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n\f");
  if (a == std::string::npos) return std::string();
  std::string out = s.substr(a, s.find_last_not_of(" \t\r\n\f") - a + 1);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The text the `content` declarations of a rule's block make for each
// element the rule applies to, an element a piece (words and white-space
// characters, as litehtml splits them): the words of its strings and of
// every value of the attributes its attr() names, all of them added up.
HtmlTextMeasure ContentText(const std::string& block,
                            const std::unordered_map<std::string, HtmlTextMeasure>& attributes) {
  HtmlTextMeasure text;
  for (size_t at = 0; at < block.size();) {
    size_t end = FindOutside(block, at, ";");
    if (end == std::string::npos) end = block.size();
    const std::string declaration = block.substr(at, end - at);
    at = end + 1;
    const size_t colon = FindOutside(declaration, 0, ":");
    if (colon == std::string::npos || LowerTrimmed(declaration.substr(0, colon)) != "content") continue;
    const std::string value = declaration.substr(colon + 1);
    for (size_t i = 0; i < value.size(); ++i) {
      const char c = value[i];
      if (c == '"' || c == '\'') {
        size_t close = value.find(c, i + 1);
        if (close == std::string::npos) close = value.size();
        text.Add(std::string_view(value).substr(i + 1, close - i - 1));
        i = close;
      } else if (strncasecmp(value.c_str() + i, "attr(", 5) == 0) {
        size_t close = value.find(')', i);
        if (close == std::string::npos) close = value.size();
        const auto found = attributes.find(LowerTrimmed(value.substr(i + 5, close - i - 5)));
        if (found != attributes.end()) text.Add(found->second, 1);
        i = close;
      }
    }
  }
  return text;
}

}  // namespace

CHtmlBounds::CHtmlBounds(const HtmlBoundsLimits& limits) : m_limits(limits) {}

std::string CHtmlBounds::CheckPage(const std::string& utf8) {
  std::string over = ScanTags(utf8);
  if (over.empty()) over = MeasureTree(utf8);
  if (over.empty()) over = AddStyleSheet(m_ownStyles);
  m_ownStyles.clear();
  return over;
}

std::string CHtmlBounds::ScanTags(const std::string& utf8) {
  TagScan scan(utf8);
  if (scan.Run(m_limits.maxDepth * kScanMargin, m_limits.maxElements * kScanMargin, m_limits.maxTagAttributes,
               m_limits.maxAttributes)) {
    if (scan.Text().runs > m_limits.maxTextRuns * kScanMargin) return TooManyWords();
    if (scan.Text().longestWord > m_limits.maxWordChars * kScanMargin) return TooLongAWord();
    return std::string();
  }
  switch (scan.Exceeded()) {
    case TagScan::kDepth: return TooDeep();
    case TagScan::kTags: return TooManyElements();
    case TagScan::kTagAttributes:
      return "a tag of more than " + std::to_string(m_limits.maxTagAttributes) + " attributes";
    case TagScan::kAttributes: return "more than " + std::to_string(m_limits.maxAttributes) + " attributes in all";
  }
  return TooManyElements();
}

std::string CHtmlBounds::MeasureTree(const std::string& utf8) {
  ParserMemory memory;
  memory.limit = m_limits.maxParserBytes;
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &ParserAllocate;
  options.deallocator = &ParserFree;
  options.userdata = &memory;
  // One record past the bound tells that the page is over it.
  options.max_errors = static_cast<int>(std::min<size_t>(m_limits.maxParseErrors, INT_MAX - 1)) + 1;
  GumboOutput* output = ParseWithin(&memory, &options, utf8.c_str(), utf8.size());
  if (output == nullptr) return "the parser needs more than " + std::to_string(m_limits.maxParserBytes >> 20) + " MB";
  if (output->errors.length > m_limits.maxParseErrors) {
    return "more than " + std::to_string(m_limits.maxParseErrors) + " mistakes in its markup";
  }

  // Depth first without recursion; the parser's memory goes with `memory`.
  uint64_t buildWork = 0;
  uint64_t tableCells = 0;
  uint64_t tableScans = 0;
  // Where each is written, its address.
  std::vector<std::pair<unsigned, std::string>> sheets;
  std::vector<std::pair<unsigned, std::string>> pictures;
  std::vector<std::pair<unsigned, std::string>> bases;
  std::vector<std::pair<const GumboNode*, int>> pending{{output->root, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
      const GumboTag parent = node->parent != nullptr && node->parent->type == GUMBO_NODE_ELEMENT
                                  ? node->parent->v.element.tag
                                  : GUMBO_TAG_UNKNOWN;
      // The words of a style sheet or a script are elements too, but never
      // measured or drawn.
      HtmlTextMeasure text;
      text.Add(node->v.text.text);
      const bool hidden = parent == GUMBO_TAG_STYLE || parent == GUMBO_TAG_SCRIPT || parent == GUMBO_TAG_TITLE ||
                          parent == GUMBO_TAG_NOSCRIPT;
      if (hidden) text.longestWord = 0;
      m_text.Add(text, 1);
      buildWork += text.runs * (kWordWork + static_cast<uint64_t>(depth) / 4);
      if (parent == GUMBO_TAG_STYLE) {
        m_ownStyles += node->v.text.text;
        m_ownStyles += '\n';
      }
      continue;
    }
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
    const GumboElement& e = node->v.element;
    ++m_elements;
    m_depth = std::max(m_depth, depth);
    buildWork += kElementWork + static_cast<uint64_t>(depth);
    if (m_elements > m_limits.maxElements || m_depth > m_limits.maxDepth) break;
    std::string tag = e.tag == GUMBO_TAG_UNKNOWN ? std::string() : gumbo_normalized_tagname(e.tag);
    if (tag.empty()) {
      GumboStringPiece original = e.original_tag;
      gumbo_tag_from_original_text(&original);
      tag.assign(original.data, original.length);
      for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    ++m_tags[tag];
    for (unsigned a = 0; a < e.attributes.length; ++a) {
      const auto* attribute = static_cast<const GumboAttribute*>(e.attributes.data[a]);
      if (strcasecmp(attribute->name, "class") == 0) CountWords(attribute->value, &m_classes);
      if (strcasecmp(attribute->name, "id") == 0) ++m_ids[attribute->value];
      m_attributeText[attribute->name].Add(attribute->value);
      if (strcasecmp(attribute->name, "colspan") == 0) ClampSpan(utf8, *attribute, m_limits.maxColSpan);
      if (strcasecmp(attribute->name, "rowspan") == 0) ClampSpan(utf8, *attribute, m_limits.maxRowSpan);
      if (strcasecmp(attribute->name, "href") == 0 || strcasecmp(attribute->name, "src") == 0) {
        KeepControlCharacters(utf8, *attribute);
      }
    }
    if (e.tag == GUMBO_TAG_LINK) NoteLinked(e, "href", "rel", "stylesheet", &sheets);
    if (e.tag == GUMBO_TAG_IMG) NoteLinked(e, "src", nullptr, nullptr, &pictures);
    if (e.tag == GUMBO_TAG_BASE) NoteLinked(e, "href", nullptr, nullptr, &bases);
    if (e.tag == GUMBO_TAG_TABLE && tableCells <= m_limits.maxTableCells) {
      const TableCost cost = MeasureTable(node, m_limits, m_limits.maxTableCells - tableCells);
      tableCells += cost.cells;
      tableScans += cost.scans;
    }
    m_maxSiblings = std::max<size_t>(m_maxSiblings, e.children.length);
    for (unsigned c = 0; c < e.children.length; ++c) {
      pending.emplace_back(static_cast<const GumboNode*>(e.children.data[c]), depth + 1);
    }
  }
  // The walk takes the last child first.
  for (auto [found, into] : {std::pair(&sheets, &m_linkedSheets), std::pair(&pictures, &m_linkedPictures)}) {
    std::sort(found->begin(), found->end());
    for (auto& address : *found) into->push_back(std::move(address.second));
  }
  if (!bases.empty()) m_baseAddress = std::min_element(bases.begin(), bases.end())->second;
  if (m_depth > m_limits.maxDepth) return TooDeep();
  if (m_elements > m_limits.maxElements) return TooManyElements();
  if (m_text.runs > m_limits.maxTextRuns) return TooManyWords();
  if (m_text.longestWord > m_limits.maxWordChars) return TooLongAWord();
  if (buildWork > m_limits.maxBuildWork) {
    return "elements and words together weighing more than " + std::to_string(m_limits.maxBuildWork) +
           " to build, an element " + std::to_string(kElementWork) + " and a word " + std::to_string(kWordWork) +
           ", each plus its depth (a word a quarter of it)";
  }
  if (tableCells > m_limits.maxTableCells) {
    return "tables of more than " + std::to_string(m_limits.maxTableCells) + " cells, rows by columns";
  }
  if (tableScans > m_limits.maxTableScans) {
    return "tables of more than " + std::to_string(m_limits.maxTableScans) +
           " row look-ups (each cell looks at every row above it)";
  }
  return std::string();
}

void CHtmlBounds::NoteLinked(const GumboElement& e, const char* address, const char* attribute, const char* value,
                             std::vector<std::pair<unsigned, std::string>>* found) {
  const GumboAttribute* href = gumbo_get_attribute(&e.attributes, address);
  if (href == nullptr || href->value[0] == '\0') return;
  if (attribute != nullptr) {
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, attribute);
    if (a == nullptr || strcasecmp(a->value, value) != 0) return;
  }
  found->emplace_back(e.start_pos.offset, href->value);
}

std::string CHtmlBounds::TooDeep() const {
  return "elements nested deeper than " + std::to_string(m_limits.maxDepth);
}

std::string CHtmlBounds::TooManyElements() const {
  return "more than " + std::to_string(m_limits.maxElements) + " elements";
}

std::string CHtmlBounds::TooManyWords() const {
  return "more than " + std::to_string(m_limits.maxTextRuns) + " words";
}

std::string CHtmlBounds::TooLongAWord() const {
  return "a word of more than " + std::to_string(m_limits.maxWordChars) + " characters";
}

void CHtmlBounds::ClampSpan(const std::string& utf8, const GumboAttribute& attribute, int limit) {
  bool mend = false;
  const int span = Span(attribute.value, limit, &mend);
  if (mend) NoteMend(utf8, attribute, "\"" + std::to_string(span) + "\"");
}

void CHtmlBounds::KeepControlCharacters(const std::string& utf8, const GumboAttribute& attribute) {
  const auto replaced = [](unsigned char c) {
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
  };
  const std::string_view written(attribute.original_value.data, attribute.original_value.length);
  if (std::none_of(written.begin(), written.end(), replaced)) return;
  std::string kept;
  for (const char c : written) {
    if (replaced(static_cast<unsigned char>(c))) {
      kept += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
    } else {
      kept += c;
    }
  }
  NoteMend(utf8, attribute, std::move(kept));
}

void CHtmlBounds::NoteMend(const std::string& utf8, const GumboAttribute& attribute, std::string value) {
  const GumboStringPiece& written = attribute.original_value;
  if (written.data < utf8.data() || written.data + written.length > utf8.data() + utf8.size()) return;
  m_mends.push_back({static_cast<size_t>(written.data - utf8.data()), written.length, std::move(value)});
}

std::string CHtmlBounds::Mended(const std::string& utf8) const {
  std::vector<Mend> mends = m_mends;
  std::sort(mends.begin(), mends.end(), [](const Mend& a, const Mend& b) { return a.at < b.at; });
  std::string out;
  out.reserve(utf8.size());
  size_t from = 0;
  for (const Mend& mend : mends) {
    if (mend.at < from) continue;  // an element the parser made again from the same tag
    out.append(utf8, from, mend.at - from);
    out += mend.value;
    from = mend.at + mend.length;
  }
  out.append(utf8, from, std::string::npos);
  return out;
}

std::string CHtmlBounds::AddStyleSheet(const std::string& css) {
  m_pointerStates = m_pointerStates || MentionsPointerStates(css);
  m_styleBytes += css.size();
  if (m_styleBytes > m_limits.maxStyleBytes) {
    return "style sheets larger than " + std::to_string(m_limits.maxStyleBytes >> 10) + " KB";
  }
  const std::string s = WithoutComments(css);
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == '}' || s[i] == ';')) ++i;
    if (i >= s.size()) break;
    const size_t open = FindOutside(s, i, s[i] == '@' ? "{;" : "{");
    if (open == std::string::npos) break;
    if (s[i] == '@') {
      const bool grouping = s.compare(i, 6, "@media") == 0 || s.compare(i, 9, "@supports") == 0;
      // A grouping rule's rules are read as the sheet's own; other blocks
      // (fonts, pages, key frames) hold no selectors.
      i = s[open] == ';' || grouping ? open + 1 : BlockEnd(s, open);
      continue;
    }
    const std::string prelude = s.substr(i, open - i);
    i = BlockEnd(s, open);
    const HtmlTextMeasure content = ContentText(s.substr(open + 1, i - open - 1), m_attributeText);
    for (size_t from = 0; from <= prelude.size();) {
      size_t comma = FindOutside(prelude, from, ",");
      if (comma == std::string::npos) comma = prelude.size();
      uint64_t admitted = 0;
      std::string over = CheckSelector(prelude.substr(from, comma - from), &admitted);
      if (!over.empty()) return over;
      m_text.Add(content, admitted);
      from = comma + 1;
    }
    if (m_text.runs > m_limits.maxTextRuns) return TooManyWords();
    if (m_text.longestWord > m_limits.maxWordChars) return TooLongAWord();
  }
  return std::string();
}

bool CHtmlBounds::ReadSelector(const std::string& selector, int nesting, SelectorShape* shape) const {
  if (nesting > m_limits.maxSelectorParts) return false;
  bool pendingSpace = false;
  bool combinator = false;
  size_t i = 0;
  while (i < selector.size()) {
    const char c = selector[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      pendingSpace = shape->parts > 0;
      ++i;
      continue;
    }
    if (c == '>' || c == '+' || c == '~') {
      if (c == '~') ++shape->siblings;
      combinator = true;
      pendingSpace = false;
      ++i;
      continue;
    }
    // A compound part: a tag, ids, classes, attributes and pseudo classes.
    if (shape->parts > 0 && pendingSpace && !combinator) ++shape->descendants;
    pendingSpace = false;
    combinator = false;
    if (++shape->parts > m_limits.maxSelectorParts) return false;
    shape->lastTag.clear();
    shape->lastClasses.clear();
    shape->lastIds.clear();
    std::string pseudoClass;  // the one just read, whose argument may follow
    while (i < selector.size() && !std::isspace(static_cast<unsigned char>(selector[i])) && selector[i] != '>' &&
           selector[i] != '+' && selector[i] != '~') {
      const char k = selector[i];
      if (k == '[' || k == '(') {
        size_t close = FindOutside(selector, i + 1, k == '[' ? "]" : ")");
        if (close == std::string::npos) close = selector.size();
        if (k == '(' && TakesSelectors(pseudoClass)) {
          const std::string list = selector.substr(i + 1, close - i - 1);
          for (size_t from = 0; from <= list.size();) {
            size_t comma = FindOutside(list, from, ",");
            if (comma == std::string::npos) comma = list.size();
            SelectorShape inner;
            if (!ReadSelector(list.substr(from, comma - from), nesting + 1, &inner)) return false;
            shape->parts += inner.parts;
            if (shape->parts > m_limits.maxSelectorParts) return false;
            shape->structural += inner.structural;
            shape->innerChains += SaturatingMul(Chains(static_cast<uint64_t>(m_depth), inner.descendants),
                                                Chains(m_maxSiblings, inner.siblings)) +
                                  inner.innerChains;
            from = comma + 1;
          }
        }
        pseudoClass.clear();
        i = std::min(close + 1, selector.size());
        continue;
      }
      size_t start = i + ((k == '.' || k == '#' || k == ':') ? 1 : 0);
      if (k == ':' && start < selector.size() && selector[start] == ':') ++start;
      size_t end = start;
      while (end < selector.size() && (IsNameChar(selector[end]) || selector[end] == '\\')) {
        end += selector[end] == '\\' ? 2 : 1;
      }
      end = std::min(end, selector.size());
      std::string name = selector.substr(start, end - start);
      pseudoClass.clear();
      if (k == '.') {
        shape->lastClasses.push_back(name);
      } else if (k == '#') {
        shape->lastIds.push_back(name);
      } else if (k == ':') {
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (name.find("child") != std::string::npos || name.find("of-type") != std::string::npos) {
          ++shape->structural;
        }
        pseudoClass = name;
      } else if (k != '*') {
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        shape->lastTag = name;
      }
      i = std::max(end, i + 1);
    }
  }
  return true;
}

// The work one selector can make: every element is tried against it; each
// that its last part admits may try every chain of ancestors (or earlier
// siblings) for its descendant (general sibling) combinators, every
// selector inside its :not() and the like the same, and each nth-child
// kind of test, inside those too, counts siblings.
std::string CHtmlBounds::CheckSelector(const std::string& selector, uint64_t* admittedOut) {
  SelectorShape shape;
  if (!ReadSelector(selector, 0, &shape)) {
    return "a selector of more than " + std::to_string(m_limits.maxSelectorParts) + " parts";
  }
  if (shape.parts == 0) return std::string();
  // How many elements the last part can admit.
  uint64_t admitted = m_elements;
  auto fewest = [&admitted](const std::unordered_map<std::string, size_t>& counts, const std::string& key) {
    const auto found = counts.find(key);
    admitted = std::min<uint64_t>(admitted, found == counts.end() ? 0 : found->second);
  };
  if (!shape.lastTag.empty()) fewest(m_tags, shape.lastTag);
  for (const std::string& c : shape.lastClasses) fewest(m_classes, c);
  for (const std::string& id : shape.lastIds) fewest(m_ids, id);
  *admittedOut = admitted;
  const uint64_t chains = SaturatingMul(Chains(static_cast<uint64_t>(m_depth), shape.descendants),
                                        Chains(m_maxSiblings, shape.siblings));
  uint64_t work = SaturatingMul(admitted, chains + shape.innerChains);
  work += SaturatingMul(admitted, SaturatingMul(static_cast<uint64_t>(shape.structural), m_maxSiblings));
  m_selectorWork += m_elements + work;
  if (m_selectorWork > m_limits.maxSelectorWork) {
    return "style sheets needing more than " + std::to_string(m_limits.maxSelectorWork) +
           " selector tests to apply to the page";
  }
  return std::string();
}

std::string CHtmlBounds::CheckLayout(const litehtml::element::ptr& root) const {
  constexpr double kTableFactor = 2.5;
  constexpr const char* kTableFactorText = "2.5";
  double work = 0;
  // Floats by the block that holds them (its floats lie side by side);
  // elements and z-index values by the stacking context they are drawn in
  // (litehtml's: the nearest positioned element above, or the root).
  std::vector<uint64_t> floats{0};
  struct Context {
    uint64_t elements = 0;
    std::unordered_set<int> zIndexes;
  };
  std::vector<Context> contexts(1);
  struct Pending {
    litehtml::element::ptr element;
    double layouts;
    size_t holder;
    size_t context;
  };
  std::vector<Pending> pending{{root, 1.0, 0, 0}};
  while (!pending.empty()) {
    Pending p = std::move(pending.back());
    pending.pop_back();
    const litehtml::element& element = *p.element;
    const litehtml::style_display display = element.get_display();
    if (display == litehtml::display_table || display == litehtml::display_inline_table) p.layouts *= kTableFactor;
    work += p.layouts;
    if (work > m_limits.maxLayoutWork) {
      return "more than " + std::to_string(static_cast<uint64_t>(m_limits.maxLayoutWork)) +
             " layouts of elements and words (each " + kTableFactorText + " times in each table around it)";
    }
    if (element.get_float() != litehtml::float_none) ++floats[p.holder];
    ++contexts[p.context].elements;
    size_t holder = p.holder;
    if (element.is_floats_holder()) {
      holder = floats.size();
      floats.push_back(0);
    }
    size_t context = p.context;
    if (element.is_positioned()) {
      contexts[p.context].zIndexes.insert(element.get_zindex());
      context = contexts.size();
      contexts.emplace_back();
    }
    const size_t children = element.get_children_count();
    for (size_t c = 0; c < children; ++c) {
      pending.push_back({element.get_child(static_cast<int>(c)), p.layouts, holder, context});
    }
  }
  uint64_t floatWork = 0;
  for (const uint64_t n : floats) floatWork += n * n * n;
  if (floatWork > m_limits.maxFloatWork) {
    return "floats side by side whose count cubed, block by block, adds up to more than " +
           std::to_string(m_limits.maxFloatWork);
  }
  uint64_t paintWork = 0;
  for (const Context& c : contexts) paintWork += c.zIndexes.size() * c.elements;
  if (paintWork > m_limits.maxPaintWork) {
    return "more than " + std::to_string(m_limits.maxPaintWork) +
           " in z-index values times the elements of their stacking contexts";
  }
  return std::string();
}
