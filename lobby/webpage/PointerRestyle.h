// What a pointer event on a page may restyle, and whether the restyle may
// have moved anything.
//
// litehtml restyles after a pointer event by going over every element of
// the page, though few can change: an element's pointer states (:hover,
// :active) style only what a selector naming them reaches from it, its
// own subtree and, through a sibling combinator (a:hover + p), the
// siblings after it with theirs. The page's pointer selectors are read
// once from the selectors litehtml keeps for each element; an event then
// touches the subtrees of the elements whose states it changes and which
// such a selector names. Nor does litehtml lay anything out again after a
// restyle: most restyles (a link's colour and underline) need none, and
// the others are told apart by what the selectors taken up or dropped
// declare, and by the generated content (::before, ::after) litehtml
// makes anew.
//
// Limits: pointer states a selector names by an escape, or through
//   :visited, count as any; more than kMostCompounds pointer selectors and
//   every element whose states change counts as named by one.
// Depends on: litehtml, and the selectors it keeps for each element, which
//   it leaves to the classes of its elements.
#pragma once

#include <litehtml/litehtml.h>

#include <unordered_map>
#include <unordered_set>
#include <vector>

class CPointerRestyle {
 public:
  // What a pointer event may restyle: the subtrees of `roots`, none within
  // another; `inside` holds them and their ancestors.
  struct Touched {
    std::vector<litehtml::element::ptr> roots;
    std::unordered_set<const litehtml::element*> rootSet;
    std::unordered_set<const litehtml::element*> inside;
    // Each element whose pointer states the event may change: those it
    // may change (State bits), and those it had before.
    struct Changing {
      litehtml::element::ptr element;
      unsigned may;
      unsigned was;
    };
    std::vector<Changing> changing;
  };
  enum State : unsigned { kHover = 1, kActive = 2 };
  static constexpr size_t kMostCompounds = 1000;

  // The pointer selectors of the document `root` is the root of.
  explicit CPointerRestyle(const litehtml::element::ptr& root);

  // What an event may restyle as the pointer leaves the chain of `before`
  // (the element litehtml had it over, null when that chain holds no
  // pointer states) for the chain of `over`: the elements of one chain
  // change, those of both only as far as :active goes, and only while
  // `pressing`.
  Touched TouchedBy(const litehtml::element::ptr& before, const litehtml::element::ptr& over, bool pressing) const;
  // After the event: whether litehtml changed pointer states only where
  // `touched` foresaw.
  static bool AsForeseen(const Touched& touched);

  // What the touched parts of the page are styled by, noted before an
  // event to tell after it whether the restyle may have moved anything.
  class Watch {
   public:
    explicit Watch(const Touched& touched);
    // Generated content made anew, or a selector that does more than
    // paint taken up or dropped.
    bool Moved(CPointerRestyle& restyle) const;

   private:
    struct Noted {
      litehtml::element::ptr element;
      size_t children;
      // Held, so that new generated content is never at their address.
      litehtml::element::ptr first;
      litehtml::element::ptr last;
      size_t from;  // its selectors' flags in m_used
      size_t count;
    };
    std::vector<Noted> m_noted;
    std::vector<bool> m_used;
  };

  // Whether the selector styles only how an element paints, not its size
  // or place.
  bool PaintsOnly(const litehtml::css_selector* selector);

  // The selectors litehtml keeps for `e`: those that may ever style it
  // (that it matches whatever its pseudo-classes), each with whether it
  // does now; nullptr for an element that is no tag.
  static const litehtml::used_selector::vector* KeptSelectors(litehtml::element* e);

  // Where `root` and all in it were placed, forgotten before a layout:
  // litehtml places afresh only what its layout places, and an element
  // restyled from a box of its own (a block, a float) into its line would
  // keep the place it had as a box, its children drawn from there.
  static void ForgetPlaces(const litehtml::element::ptr& root);

 private:
  // A compound selector that names a pointer state (a:hover in "a:hover
  // span"), its pseudo-classes left out: an element it matches styles by
  // those states its own subtree, and with `siblings` the siblings after
  // it with theirs.
  struct Compound {
    litehtml::css_element_selector compound;
    unsigned states;
    bool siblings;
  };
  std::vector<Compound> m_compounds;
  bool m_anySiblings = false;
  std::unordered_map<const litehtml::css_selector*, bool> m_paintsOnly;
};
