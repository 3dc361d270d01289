// Which link of a page lies at a point, from the rectangles its page
// process sent (PageLinks.h collects them there): the web pane's hit test,
// with no renderer behind it.
#pragma once

#include <vector>

#include "lobby/webpage/PageChannel.h"

// The link at a point of the page, as the index `areas` give it; -1 for
// none. Areas later in the list lie over earlier ones.
int PageLinkAt(const std::vector<pagechannel::LinkArea>& areas, int x, int y);
