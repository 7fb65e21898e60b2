// What the two engines share about the items of a table: where each item
// stands in the menu, and the check of their item characters.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "setup/ui/labels.h"
#include "setup/ui/menu.h"

namespace tw {

// The items by menu row (1-based); nullptr for rows without one.
template <class Item>
using ItemRows = std::array<const Item*, kMenuItems + 1>;

template <class Item>
ItemRows<Item> RowsOf(const std::vector<Item>& items) {
  ItemRows<Item> rows{};
  for (const Item& it : items) {
    size_t i = kItemChars.find(it.item);
    if (i != std::string_view::npos) rows[i + 1] = &it;
  }
  return rows;
}

// "" when every item character is one of kItemChars, in order, once;
// otherwise what is wrong.
template <class Item>
std::string CheckItemOrder(const std::vector<Item>& items) {
  size_t previous = std::string_view::npos;
  for (const Item& it : items) {
    size_t i = kItemChars.find(it.item);
    if (i == std::string_view::npos) return std::string("item character ") + it.item + " is not one";
    if (previous != std::string_view::npos && i <= previous)
      return std::string("item ") + it.item + " is out of order or twice";
    previous = i;
  }
  return {};
}

// The label table of the items under a menu number.
template <class Item>
LabelTable ItemLabels(std::string_view menu, const std::vector<Item>& items) {
  std::vector<LabelEntry> entries;
  for (const Item& it : items) entries.push_back({it.item, it.label, it.help});
  return MakeLabelTable(menu, entries);
}

}  // namespace tw
