// A laid-out page's links as the web pane needs them, so that the pane
// can show the pointer's hand and follow a click without asking the page
// process: each address once, and the rectangles of the page where a
// click leads to it.
//
// A link is an <a> element with an address (not one within the page);
// its rectangles are those of every element inside it that has a size of
// its own (each word, space and picture of an inline link, the box of a
// block one), the words of one line joined. Rectangles later in the list
// lie over earlier ones. At most kMaxLinks addresses and kMaxLinkAreas
// rectangles are kept, addresses of at most kMaxAddressBytes.
//
// The pane finds the link at a point with PageLinkAt (LinkHitTest.h),
// which needs no renderer.
//
// Depends on: litehtml; the page's container (addresses resolve against
//   the page); the channel's bounds.
#pragma once

#include <litehtml/litehtml.h>

#include <string>
#include <vector>

#include "lobby/webpage/HtmlContainer.h"
#include "lobby/webpage/PageChannel.h"

struct PageLinks {
  std::vector<std::string> links;  // absolute addresses, UTF-8
  std::vector<pagechannel::LinkArea> areas;
};

// The links of the page `root` belongs to, as laid out last.
PageLinks CollectPageLinks(const CHtmlContainer& container, const litehtml::element::ptr& root);

// Keeps the first links whose addresses (each after its length, as a
// layout answer carries them) and areas take at most `room` bytes; the
// others go whole, address and areas, so every link kept still works.
void FitPageLinks(size_t room, PageLinks* links);
