#pragma once
// The description of one item of the threaded popup menu (views/PopupMenu.h).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tunesorter {

struct TPopupMenuItem;
using TPopupMenuItems = std::vector<TPopupMenuItem>;

struct TPopupMenuItem {
  // Identifies the item; becomes the name of its rectangle.
  std::string Name;
  // The caption; "-" makes a separator.
  std::string Text;
  // Free for the caller; the menu does not use it.
  int32_t Id = 0;
  // Whether the item shows when the menu is created.
  bool Visible = true;
  // What a click on the item runs; empty for separators and sub-menu items.
  std::function<void()> PopupItemEventProcessor;
  // The sub-menu; empty for a plain item.
  TPopupMenuItems SubMenuItems;
};

}  // namespace tunesorter
