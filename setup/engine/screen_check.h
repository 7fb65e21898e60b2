// Whether every menu item of the program opens something: each number that
// the top menu, a navigation menu or a configuration screen's submenu item
// names must have a registered screen, menu or item. A number that has none
// is a fault of the build (a screen file left out of it), which the program
// reports before it starts rather than on the item.
#pragma once

#include <string>
#include <vector>

namespace tw {

// The numbers named but not answered, each with where it is named
// ("0C0 (item of [0B0])"); empty when every item opens something.
std::vector<std::string> MissingScreens();

}  // namespace tw
