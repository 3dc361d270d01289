// What a pointer event on a page may restyle.
#include "lobby/webpage/PointerRestyle.h"

#include <cctype>
#include <set>
#include <string>
#include <utility>

namespace {

// The pointer states a pseudo-class names, as litehtml keeps it (lower
// case, with its argument: "not(:hover)"). An escape might spell any, and
// :visited is taken as any state, as a link followed may be styled so.
unsigned StatesNamed(const std::string& pseudoClass) {
  if (pseudoClass.find('\\') != std::string::npos || pseudoClass.find("visited") != std::string::npos) {
    return CPointerRestyle::kHover | CPointerRestyle::kActive;
  }
  unsigned states = 0;
  if (pseudoClass.find("hover") != std::string::npos) states |= CPointerRestyle::kHover;
  if (pseudoClass.find("active") != std::string::npos) states |= CPointerRestyle::kActive;
  return states;
}

// The pointer states `e` has now.
unsigned StatesOf(litehtml::element& e) {
  static const auto named = [](const char* state) {
    litehtml::css_element_selector s;
    s.parse(state);
    return s;
  };
  static const litehtml::css_element_selector hover = named(":hover");
  static const litehtml::css_element_selector active = named(":active");
  return (e.select(hover) != litehtml::select_no_match ? CPointerRestyle::kHover : 0u) |
         (e.select(active) != litehtml::select_no_match ? CPointerRestyle::kActive : 0u);
}

// litehtml keeps, for each element, the selectors that may ever style it
// (those it matches whatever its pseudo-classes), each with whether it
// does now.
class UsedStyles : public litehtml::html_tag {
 public:
  static const litehtml::used_selector::vector* Of(litehtml::element* e) {
    auto* tag = dynamic_cast<litehtml::html_tag*>(e);
    return tag != nullptr ? &(tag->*(&UsedStyles::m_used_styles)) : nullptr;
  }
};

// Properties that change how an element paints, never its size or place.
bool PaintsOnlyProperty(const std::string& name) {
  static const std::unordered_set<std::string> kNames = {
      "color", "background", "background-color", "background-image", "background-position", "background-repeat",
      "background-attachment", "background-clip", "background-origin", "background-size", "text-decoration",
      "text-decoration-line", "text-decoration-color", "text-decoration-style", "cursor", "outline", "outline-color",
      "outline-style", "outline-width", "outline-offset", "border-color", "border-top-color", "border-right-color",
      "border-bottom-color", "border-left-color", "border-radius", "border-top-left-radius", "border-top-right-radius",
      "border-bottom-left-radius", "border-bottom-right-radius", "opacity", "box-shadow", "text-shadow"};
  return kNames.count(name) != 0;
}

// Whether declarations as a selector holds them ("color: red; ...") name
// only properties that paint. Each ';' ends one, inside a string or not,
// so that no way of reading them hides a property that moves things; a
// piece that is not a name and a value counts as one that may.
bool DeclaresPaintOnly(const std::string& declarations) {
  constexpr const char* kBlank = " \t\r\n\f";
  size_t at = 0;
  while (at <= declarations.size()) {
    size_t end = declarations.find(';', at);
    if (end == std::string::npos) end = declarations.size();
    const std::string piece = declarations.substr(at, end - at);
    at = end + 1;
    if (piece.find_first_not_of(kBlank) == std::string::npos) continue;
    const size_t colon = piece.find(':');
    if (colon == std::string::npos) return false;
    std::string name = piece.substr(0, colon);
    const size_t first = name.find_first_not_of(kBlank);
    if (first == std::string::npos) return false;
    name = name.substr(first, name.find_last_not_of(kBlank) - first + 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!PaintsOnlyProperty(name)) return false;
  }
  return true;
}

// `e` and its ancestors.
std::vector<litehtml::element::ptr> Chain(litehtml::element::ptr e) {
  std::vector<litehtml::element::ptr> chain;
  for (; e != nullptr; e = e->parent()) chain.push_back(e);
  return chain;
}

// Each element of the subtrees of `roots`, in document order.
template <typename Visit>
void EachWithin(const std::vector<litehtml::element::ptr>& roots, Visit&& visit) {
  std::vector<litehtml::element::ptr> open(roots.rbegin(), roots.rend());
  while (!open.empty()) {
    litehtml::element::ptr e = std::move(open.back());
    open.pop_back();
    for (size_t i = e->get_children_count(); i-- > 0;) {
      if (litehtml::element::ptr child = e->get_child(static_cast<int>(i))) open.push_back(std::move(child));
    }
    visit(e);
  }
}

}  // namespace

CPointerRestyle::CPointerRestyle(const litehtml::element::ptr& root) {
  std::unordered_set<const litehtml::css_selector*> seen;
  std::set<std::string> kept;
  EachWithin({root}, [&](const litehtml::element::ptr& e) {
    const litehtml::used_selector::vector* used = UsedStyles::Of(e.get());
    if (used == nullptr) return;
    for (const litehtml::used_selector::ptr& u : *used) {
      const litehtml::css_selector* selector = u->m_selector.get();
      if (selector == nullptr || !seen.insert(selector).second) continue;
      // From the element styled leftwards: the combinator right of each
      // compound is kept with the compound before it.
      litehtml::css_combinator right = litehtml::combinator_descendant;
      bool subject = true;
      for (const litehtml::css_selector* s = selector; s != nullptr; s = s->m_left.get()) {
        Compound c{{}, 0, false};
        c.compound.m_tag = s->m_right.m_tag;
        std::string key = s->m_right.m_tag;
        for (const litehtml::css_attribute_selector& a : s->m_right.m_attrs) {
          if (a.condition == litehtml::select_pseudo_class) {
            c.states |= StatesNamed(a.val);
          } else if (a.condition != litehtml::select_pseudo_element) {
            c.compound.m_attrs.push_back(a);
            key += '\0' + a.attribute + '\0' + std::to_string(a.condition) + '\0' + a.val;
          }
        }
        c.siblings = !subject && (right == litehtml::combinator_adjacent_sibling ||
                                  right == litehtml::combinator_general_sibling);
        key += '\0' + std::to_string(c.states) + (c.siblings ? "+" : "");
        if (c.states != 0 && kept.insert(key).second) {
          m_anySiblings = m_anySiblings || c.siblings;
          m_compounds.push_back(std::move(c));
        }
        right = s->m_combinator;
        subject = false;
      }
    }
  });
}

CPointerRestyle::Touched CPointerRestyle::TouchedBy(const litehtml::element::ptr& before,
                                                     const litehtml::element::ptr& over, bool pressing) const {
  const std::vector<litehtml::element::ptr> from = Chain(before);
  const std::vector<litehtml::element::ptr> to = Chain(over);
  std::unordered_set<const litehtml::element*> inFrom;
  for (const litehtml::element::ptr& e : from) inFrom.insert(e.get());
  std::unordered_set<const litehtml::element*> inTo;
  for (const litehtml::element::ptr& e : to) inTo.insert(e.get());
  Touched touched;
  for (const litehtml::element::ptr& e : to) {
    const unsigned may = inFrom.count(e.get()) != 0 ? (pressing ? kActive : 0u) : kHover | kActive;
    touched.changing.push_back({e, may, StatesOf(*e)});
  }
  for (const litehtml::element::ptr& e : from) {
    if (inTo.count(e.get()) == 0) touched.changing.push_back({e, kHover | kActive, StatesOf(*e)});
  }
  // Those whose changing states a selector names, with what it may style.
  std::vector<litehtml::element::ptr> roots;
  for (const Touched::Changing& changing : touched.changing) {
    const litehtml::element::ptr& e = changing.element;
    bool styles = m_compounds.size() > kMostCompounds;
    bool siblings = styles && m_anySiblings;
    for (const Compound& c : m_compounds) {
      if (styles && (siblings || !c.siblings)) continue;
      if ((c.states & changing.may) == 0 || e->select(c.compound) == litehtml::select_no_match) continue;
      styles = true;
      siblings = siblings || c.siblings;
    }
    if (!styles) continue;
    roots.push_back(e);
    const litehtml::element::ptr parent = e->parent();
    if (!siblings || parent == nullptr) continue;
    bool later = false;
    for (size_t i = 0, n = parent->get_children_count(); i < n; ++i) {
      litehtml::element::ptr sibling = parent->get_child(static_cast<int>(i));
      if (later && sibling != nullptr) roots.push_back(sibling);
      later = later || sibling == e;
    }
  }
  // Each subtree once: none within another.
  std::unordered_set<const litehtml::element*> all;
  for (const litehtml::element::ptr& e : roots) all.insert(e.get());
  for (litehtml::element::ptr& e : roots) {
    bool within = false;
    for (litehtml::element::ptr a = e->parent(); a != nullptr && !within; a = a->parent()) {
      within = all.count(a.get()) != 0;
    }
    if (within || !touched.rootSet.insert(e.get()).second) continue;
    for (litehtml::element::ptr a = e; a != nullptr; a = a->parent()) {
      if (!touched.inside.insert(a.get()).second) break;
    }
    touched.roots.push_back(std::move(e));
  }
  return touched;
}

bool CPointerRestyle::AsForeseen(const Touched& touched) {
  for (const Touched::Changing& c : touched.changing) {
    if (((StatesOf(*c.element) ^ c.was) & ~c.may) != 0) return false;
  }
  return true;
}

CPointerRestyle::Watch::Watch(const Touched& touched) {
  EachWithin(touched.roots, [this](const litehtml::element::ptr& e) {
    const litehtml::used_selector::vector* used = UsedStyles::Of(e.get());
    if (used == nullptr) return;
    const size_t children = e->get_children_count();
    Noted noted{e, children, nullptr, nullptr, m_used.size(), used->size()};
    if (children > 0) {
      noted.first = e->get_child(0);
      noted.last = e->get_child(static_cast<int>(children - 1));
    }
    for (const litehtml::used_selector::ptr& u : *used) m_used.push_back(u->m_used);
    m_noted.push_back(std::move(noted));
  });
}

bool CPointerRestyle::Watch::Moved(CPointerRestyle& restyle) const {
  for (const Noted& n : m_noted) {
    // litehtml makes ::before and ::after anew whenever it restyles their
    // element, and lays out nothing it makes.
    const size_t children = n.element->get_children_count();
    if (children != n.children) return true;
    if (children > 0 &&
        (n.element->get_child(0) != n.first || n.element->get_child(static_cast<int>(children - 1)) != n.last)) {
      return true;
    }
    const litehtml::used_selector::vector* used = UsedStyles::Of(n.element.get());
    if (used == nullptr || used->size() != n.count) return true;
    for (size_t i = 0; i < n.count; ++i) {
      const litehtml::used_selector& u = *(*used)[i];
      if (u.m_used != m_used[n.from + i] && !restyle.PaintsOnly(u.m_selector.get())) return true;
    }
  }
  return false;
}

bool CPointerRestyle::PaintsOnly(const litehtml::css_selector* selector) {
  if (selector == nullptr) return false;
  const auto found = m_paintsOnly.find(selector);
  if (found != m_paintsOnly.end()) return found->second;
  const bool paints = DeclaresPaintOnly(selector->m_style);
  m_paintsOnly.emplace(selector, paints);
  return paints;
}

const litehtml::used_selector::vector* CPointerRestyle::KeptSelectors(litehtml::element* e) {
  return UsedStyles::Of(e);
}

void CPointerRestyle::ForgetPlaces(const litehtml::element::ptr& root) {
  EachWithin({root}, [](const litehtml::element::ptr& e) { e->get_position() = litehtml::position(); });
}
