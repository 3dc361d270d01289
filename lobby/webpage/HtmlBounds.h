// What a page may cost the web pane, checked before litehtml builds its
// document. litehtml (and the HTML parser inside it) recurse once per
// nesting level, make one element per word, and match a descendant
// selector by trying every chain of ancestors, so a small page can take
// the stack, minutes or gigabytes. A page is measured first:
//   - a quick scan of its tags for how deep they nest, how many there are
//     and how many attributes they carry, so the parser never sees a page
//     that is deep by far;
//   - then a parse of its own, under a memory budget, for the exact depth,
//     element count, text and tables (their grids' cells) of the tree
//     litehtml will build, and the mistakes in its markup;
//   - then its style sheets (its own <style> elements, and each sheet it
//     links as it is fetched) for their size, their selectors' length, the
//     matching work those selectors can make over that tree and the words
//     their content makes;
//   - last the document litehtml built, for the layouts its tables nest,
//     its floats and the z-index values each paint goes through.
// A page over any bound is refused whole; the pane shows its error page.
// A page within them goes to litehtml mended: its colspan and rowspan
// values clamped as browsers clamp them, the control characters of its
// addresses kept as browsers keep them.
#pragma once

#include <gumbo.h>
#include <litehtml/litehtml.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct HtmlBoundsLimits {
  int maxDepth = 256;
  size_t maxElements = 50000;
  // Words and white-space characters: litehtml keeps an element for each,
  // the page's own and those its style sheets make (content).
  size_t maxTextRuns = 200000;
  // A word is measured whole, and drawn whole wherever a piece of it
  // shows: some 0.4 microseconds a character, every paint.
  size_t maxWordChars = 8192;
  // Building the document: each element and each word costs some, and
  // more the deeper it is, as styles are inherited down the tree.
  uint64_t maxBuildWork = 2000000;
  // All the page's style sheets together.
  size_t maxStyleBytes = size_t{1} << 20;
  int maxSelectorParts = 64;
  // Selector tests litehtml may make to style the page at the worst.
  uint64_t maxSelectorWork = 20000000;
  // Element layouts litehtml may make: a table lays out its content some
  // two and a half times, so nested tables multiply.
  double maxLayoutWork = 2e6;
  // Placing a float looks at the floats of its block line by line: some
  // 0.25 nanoseconds times the cube of a block's floats, where each takes
  // a line of its own.
  uint64_t maxFloatWork = 300000000;
  // Every paint walks each stacking context once for each z-index value
  // its positioned elements use: some 20 nanoseconds an element a value.
  uint64_t maxPaintWork = 1000000;
  // What the parser may hold while parsing, its allocator's own share
  // counted.
  size_t maxParserBytes = size_t{96} << 20;
  // The parser compares each attribute of a tag with every one before it,
  // and keeps a record of every mistake in the markup, litehtml's own parse
  // all of them: some 100 bytes, and 8 for each element open at the time
  // (100,000 stray end tags under 250 elements: 200 MB).
  size_t maxTagAttributes = 256;
  size_t maxAttributes = 200000;
  size_t maxParseErrors = 10000;
  // A cell spans at least one and at most this many columns and rows, as
  // browsers clamp them; litehtml takes any number.
  int maxColSpan = 1000;
  int maxRowSpan = 65534;
  // litehtml's grid of a table holds a cell (some 64 bytes) for each row
  // and column, every table's at once; and placing each cell it looks at
  // every row above for cells that span down to it.
  uint64_t maxTableCells = 1000000;
  uint64_t maxTableScans = 50000000;
};

// The pieces litehtml splits text into, an element each (words, every
// white-space character on its own, every CJK ideograph from U+4E00 to
// U+9FCC on its own), and the longest word, in characters.
struct HtmlTextMeasure {
  uint64_t runs = 0;
  size_t longestWord = 0;
  // Adds a text (UTF-8). With `ampersandEndsWords`, '&' ends a word: for
  // a reader that does not resolve character references, which may stand
  // for ideographs.
  void Add(std::string_view text, bool ampersandEndsWords = false);
  // Adds `times` a text measured before.
  void Add(const HtmlTextMeasure& other, uint64_t times);
};

class CHtmlBounds {
 public:
  explicit CHtmlBounds(const HtmlBoundsLimits& limits = HtmlBoundsLimits());

  // Measures the page (UTF-8) and the style sheets it holds. Empty when it
  // is within the bounds, else what it is over.
  std::string CheckPage(const std::string& utf8);
  // The page measured by CheckPage, as litehtml is to get it: colspan and
  // rowspan values clamped to their bounds, 1 at the least, and control
  // characters in its addresses written as character references.
  std::string Mended(const std::string& utf8) const;

  // A style sheet the page links or imports, counted with the page's own;
  // CheckPage first. Empty when the page stays within the bounds.
  std::string AddStyleSheet(const std::string& css);

  // The document litehtml built from the page, before its first layout.
  // Empty when laying it out and drawing it stay within the bounds.
  std::string CheckLayout(const litehtml::element::ptr& root) const;

  // What CheckPage found the page links: the addresses of its style
  // sheets (<link rel=stylesheet>) and pictures (<img src>) as written, in
  // page order, and the address of its first <base> ("" for none).
  // litehtml asks for the sheets one by one as it builds the document, and
  // names the pictures as it goes: they can be fetched side by side
  // before.
  const std::vector<std::string>& LinkedStyleSheets() const { return m_linkedSheets; }
  const std::vector<std::string>& LinkedPictures() const { return m_linkedPictures; }
  const std::string& BaseAddress() const { return m_baseAddress; }
  // Whether a style sheet added may style an element by what the pointer
  // did (:hover, :active, :visited): any that names them, or escapes a
  // character, as far as can be told from its text.
  bool StylesPointerStates() const { return m_pointerStates; }

  int Depth() const { return m_depth; }
  size_t Elements() const { return m_elements; }

 private:
  std::string ScanTags(const std::string& utf8);
  std::string MeasureTree(const std::string& utf8);
  // What matching a selector takes: its parts, those of the selectors
  // inside its functional pseudo-classes (:not() and the like) too.
  struct SelectorShape {
    int parts = 0;
    int descendants = 0;  // descendant combinators of the selector itself
    int siblings = 0;     // its general sibling combinators
    int structural = 0;   // nth-child kinds of test, inside too
    // The chains of ancestors and siblings the selectors inside try, for
    // each element tested.
    uint64_t innerChains = 0;
    // Its last part: what picks the elements it may apply to.
    std::string lastTag;
    std::vector<std::string> lastClasses;
    std::vector<std::string> lastIds;
  };
  // False when the selector has more parts, or nests deeper, than a
  // selector may.
  bool ReadSelector(const std::string& selector, int nesting, SelectorShape* shape) const;
  // The work of one selector, added up; `admitted` gets how many elements
  // its last part may apply to.
  std::string CheckSelector(const std::string& selector, uint64_t* admitted);
  std::string TooDeep() const;
  std::string TooManyElements() const;
  std::string TooManyWords() const;
  std::string TooLongAWord() const;
  // Notes the address in `address` of an element (<link>, <img>, <base>)
  // whose `attribute` is `value` (any, for none), with where it is
  // written.
  static void NoteLinked(const GumboElement& e, const char* address, const char* attribute, const char* value,
                         std::vector<std::pair<unsigned, std::string>>* found);
  // Notes the value of a colspan or rowspan attribute of the page `utf8`
  // for clamping when it is below 1 or over `limit`.
  void ClampSpan(const std::string& utf8, const GumboAttribute& attribute, int limit);
  // Notes the control characters written in an address of the page
  // `utf8` (a href or src attribute) to go to litehtml as character
  // references: its parser reads them written as they are as U+FFFD,
  // where browsers keep them and send them percent-encoded.
  void KeepControlCharacters(const std::string& utf8, const GumboAttribute& attribute);
  // Notes `value` (quotes and all) to be written in place of what
  // `attribute` is written with in the page `utf8`; an attribute the
  // parser made, written nowhere in it, keeps what it has.
  void NoteMend(const std::string& utf8, const GumboAttribute& attribute, std::string value);

  HtmlBoundsLimits m_limits;
  int m_depth = 0;
  size_t m_elements = 0;
  size_t m_maxSiblings = 0;
  size_t m_styleBytes = 0;
  uint64_t m_selectorWork = 0;
  // How many elements have each tag name, class and id.
  std::unordered_map<std::string, size_t> m_tags;
  std::unordered_map<std::string, size_t> m_classes;
  std::unordered_map<std::string, size_t> m_ids;
  std::string m_ownStyles;  // the text of the page's <style> elements
  HtmlTextMeasure m_text;   // the page's, and what its style sheets add
  // The values of each attribute (by name) together, for attr().
  std::unordered_map<std::string, HtmlTextMeasure> m_attributeText;
  // An attribute's value written anew.
  struct Mend {
    size_t at;      // where the value is written in the page, quotes and all
    size_t length;
    std::string value;
  };
  std::vector<Mend> m_mends;
  std::vector<std::string> m_linkedSheets;
  std::vector<std::string> m_linkedPictures;
  std::string m_baseAddress;
  bool m_pointerStates = false;
};
