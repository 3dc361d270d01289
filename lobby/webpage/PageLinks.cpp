// A laid-out page's links as rectangles.
#include "lobby/webpage/PageLinks.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

class LinkCollector {
 public:
  explicit LinkCollector(const CHtmlContainer& container) : m_container(container) {}

  void Collect(const litehtml::element::ptr& root) {
    struct Item {
      litehtml::element::ptr element;
      int x;  // of the parent's origin in the page
      int y;
      int link;
    };
    // A stack of its own: pages may nest deeper than a thread's stack
    // goes.
    std::vector<Item> stack{{root, 0, 0, -1}};
    while (!stack.empty()) {
      const Item item = std::move(stack.back());
      stack.pop_back();
      const litehtml::element::ptr& el = item.element;
      if (el->skip() || el->get_display() == litehtml::display_none ||
          el->get_visibility() != litehtml::visibility_visible) {
        continue;
      }
      const int link = item.link >= 0 ? item.link : LinkOf(*el);
      const litehtml::position& pos = el->get_position();
      const int x = item.x + pos.x;
      const int y = item.y + pos.y;
      if (link >= 0) AddArea(link, *el, x, y);
      // Children are pushed last first, so they come out in page order.
      for (size_t i = el->get_children_count(); i-- > 0;) {
        if (litehtml::element::ptr child = el->get_child(static_cast<int>(i))) stack.push_back({child, x, y, link});
      }
    }
  }

  PageLinks result;

 private:
  // Where litehtml finds an element under the pointer: an inline element
  // (or a table row) on its boxes, a line each, padding and borders
  // included; the words of an inline element only within them; any other
  // element on its box.
  void AddArea(int link, litehtml::element& el, int x, int y) {
    const litehtml::style_display display = el.get_display();
    if (display == litehtml::display_inline_text) return;
    if (display == litehtml::display_inline || display == litehtml::display_table_row) {
      litehtml::position::vector boxes;
      el.get_inline_boxes(boxes);
      for (const litehtml::position& b : boxes) {
        if (b.width > 0 && b.height > 0) Add(link, x + b.x, y + b.y, x + b.right(), y + b.bottom());
      }
      return;
    }
    const litehtml::position& pos = el.get_position();
    if (pos.width <= 0 || pos.height <= 0) return;
    Add(link, x - el.padding_left() - el.border_left(), y - el.padding_top() - el.border_top(),
        x + pos.width + el.padding_right() + el.border_right(),
        y + pos.height + el.padding_bottom() + el.border_bottom());
  }

  // The address an <a> element leads to, as an index of the links; -1 for
  // any other element, an anchor within the page, or an address the pane
  // would not follow.
  int LinkOf(litehtml::element& el) {
    const char* tag = el.get_tagName();
    if (tag == nullptr || strcmp(tag, "a") != 0) return -1;
    const char* href = el.get_attr("href");
    if (href == nullptr || *href == '\0' || *href == '#') return -1;
    const std::string address = m_container.Resolve(href);
    if (!pagechannel::IsFollowableAddress(address)) return -1;
    const auto found = m_index.find(address);
    if (found != m_index.end()) return found->second;
    if (result.links.size() >= pagechannel::kMaxLinks) return -1;
    result.links.push_back(address);
    m_index.emplace(address, static_cast<int>(result.links.size() - 1));
    return static_cast<int>(result.links.size() - 1);
  }

  void Add(int link, int left, int top, int right, int bottom) {
    const auto clamp = [](int v) { return std::clamp(v, -pagechannel::kMaxCoordinate, pagechannel::kMaxCoordinate); };
    pagechannel::LinkArea a{clamp(left), clamp(top), clamp(right), clamp(bottom), static_cast<DWORD>(link)};
    std::vector<pagechannel::LinkArea>& areas = result.areas;
    if (!areas.empty()) {
      pagechannel::LinkArea& last = areas.back();
      if (last.link == a.link && last.top == a.top && last.bottom == a.bottom && a.left <= last.right + 1 &&
          a.right >= last.left - 1) {
        last.left = std::min(last.left, a.left);
        last.right = std::max(last.right, a.right);
        return;
      }
    }
    if (areas.size() < pagechannel::kMaxLinkAreas) areas.push_back(a);
  }

  const CHtmlContainer& m_container;
  std::unordered_map<std::string, int> m_index;
};

}  // namespace

PageLinks CollectPageLinks(const CHtmlContainer& container, const litehtml::element::ptr& root) {
  LinkCollector collector(container);
  collector.Collect(root);
  return std::move(collector.result);
}

void FitPageLinks(size_t room, PageLinks* links) {
  std::vector<size_t> areasOf(links->links.size(), 0);
  for (const pagechannel::LinkArea& a : links->areas) {
    if (a.link < areasOf.size()) ++areasOf[a.link];
  }
  size_t used = 0;
  size_t kept = 0;
  for (; kept < links->links.size(); ++kept) {
    const size_t cost = sizeof(DWORD) + links->links[kept].size() + areasOf[kept] * sizeof(pagechannel::LinkArea);
    if (cost > room - used) break;
    used += cost;
  }
  links->links.resize(kept);
  links->areas.erase(std::remove_if(links->areas.begin(), links->areas.end(),
                                    [kept](const pagechannel::LinkArea& a) { return a.link >= kept; }),
                     links->areas.end());
}
