// The web pane's hit test of a page's links.
#include "lobby/webpage/LinkHitTest.h"

int PageLinkAt(const std::vector<pagechannel::LinkArea>& areas, int x, int y) {
  for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
    if (x >= it->left && x <= it->right && y >= it->top && y <= it->bottom) return static_cast<int>(it->link);
  }
  return -1;
}
