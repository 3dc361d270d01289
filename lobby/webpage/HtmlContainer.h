// The drawing side of the web pane: litehtml lays a page out and calls this
// container to measure and draw it on the platform's drawing layer: text
// through the drawing layer's fonts (UTF-16, so whatever the page's own
// encoding was, every character it holds is drawn), pictures through the
// platform's picture loader, backgrounds, borders and list markers, with
// the clip rectangles litehtml asks for.
//
// A container belongs to one page, in the page process. While the page is
// being made it records the pictures the page asks for and fetches style
// sheets through the function it is given; afterwards the page is laid
// out, drawn and given pointer events, one step at a time.
//
// Limits: rectangles only (rounded corners are drawn square); colours with
//   alpha are drawn opaque or, below half, not at all; a picture shows its
//   first frame.
// Depends on: litehtml; the drawing layer (gdi.h).
#pragma once

#include <litehtml/litehtml.h>

#include <functional>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "lobby/webpage/HtmlText.h"
#include "lobby/webpage/PageAddress.h"
#include "platform/gdi/gdi.h"

class CHtmlContainer final : public litehtml::document_container {
 public:
  CHtmlContainer();
  ~CHtmlContainer();
  CHtmlContainer(const CHtmlContainer&) = delete;
  CHtmlContainer& operator=(const CHtmlContainer&) = delete;

  // The page's address (UTF-8); relative addresses resolve against it, or
  // against the page's own <base>. Queries the page writes are sent in
  // `encoding`, the page's own.
  void SetPageUrl(const std::string& url, pageaddress::Encoding encoding = pageaddress::Encoding::kUtf8);
  // An absolute address for `src` as the page wrote it, taken as browsers
  // take it (pageaddress::Resolve), against `base` when given, else the
  // page's base; addresses with a scheme of their own ("app:...") as
  // written; empty where a browser finds no address.
  std::string Resolve(const char* src, const char* base = nullptr) const;

  // Style sheets the page links, fetched while the page is made: the
  // function gets an absolute address and answers the sheet's text.
  std::function<bool(const std::string& url, std::string* text)> m_fetchStyleSheet;
  // Pictures the page asked for (absolute addresses, in order, once each);
  // further ones are not fetched, and counted, each once.
  static constexpr size_t kMaxPictures = 256;
  const std::vector<std::string>& GetWantedPictures() const { return m_wanted; }
  size_t PicturesPastBound() const { return m_pastBound.size(); }
  // Pictures and style sheets asked for at an address that does not
  // parse, each once (as written, against its base).
  size_t UnparsedAddresses() const { return m_unparsed.size(); }
  // A picture for an address; the container takes the reference.
  void AddPicture(const std::string& url, IPicture* picture);

  // The pane's client size, for the layout and media queries.
  void SetViewport(int width, int height);
  // Where a click on a link goes (the address as resolved); called from
  // inside litehtml's event handling, so it must only note the address.
  std::function<void(const std::string& url)> m_onAnchorClick;
  // The drawing layer keeps every glyph it renders, and a glyph costs the
  // square of its size: a page measuring more distinct glyphs than its
  // budget allows is measured no further (its widths are guesses) and
  // answers true here, to be shown as the error page.
  bool GlyphsOverBudget() const { return m_glyphBytes > kGlyphBudget; }
  static constexpr const char* kOverGlyphBudget =
      "glyphs of more than 16 MB to draw, a glyph the square of its font's height in bytes";

  // The height of the tallest font the page has asked for: how far a
  // glyph may reach outside its text's box.
  int TallestFont() const { return m_tallestFont; }

  // The pointer the page asks for ("pointer" over links), and its title.
  const std::string& GetCursor() const { return m_cursor; }
  const std::string& GetCaption() const { return m_caption; }

  // litehtml::document_container
  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                 litehtml::font_style italic, unsigned int decoration,
                                 litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr font) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redrawOnReady) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& drawPos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t* caption) override;
  void set_base_url(const litehtml::tchar_t* baseUrl) override;
  void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
  void set_cursor(const litehtml::tchar_t* cursor) override;
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool validX,
                bool validY) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tagName,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

 private:
  struct Font;
  IPicture* FindPicture(const char* src, const char* base) const;
  // The clip stack (and `extra`, when given) as the DC's clip region.
  void ApplyClip(HDC dc, const litehtml::position* extra = nullptr) const;
  void FillSolid(HDC dc, int x, int y, int width, int height, const litehtml::web_color& color) const;
  void DrawPicture(HDC dc, IPicture* picture, int x, int y, int width, int height) const;

  std::string m_pageUrl;
  std::string m_baseUrl;
  pageaddress::Encoding m_encoding = pageaddress::Encoding::kUtf8;
  std::string m_caption;
  std::string m_cursor;
  // Notes an address that does not parse.
  void Unparsed(const char* src, const char* base);

  std::vector<std::string> m_wanted;
  // Known by their hashes: a page may name tens of thousands.
  std::unordered_set<size_t> m_pastBound;
  std::unordered_set<size_t> m_unparsed;
  std::map<std::string, IPicture*> m_pictures;
  static constexpr uint64_t kGlyphBudget = uint64_t{16} << 20;
  std::unordered_set<uint64_t> m_glyphs;  // font and character measured
  uint64_t m_glyphBytes = 0;
  int m_nFonts = 0;
  int m_tallestFont = 0;
  std::vector<litehtml::position> m_clips;
  int m_viewWidth = 0;
  int m_viewHeight = 0;
  HDC m_hMeasureDC;
};
