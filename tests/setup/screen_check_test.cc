// Every menu item of the program opens something: the screens, menus and
// items that the menus name are all registered in a build of every screen
// file, and the installer is there.
#include "setup/engine/screen_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/ui/navigation.h"
#include "setup/ui/setup_state.h"

namespace tw {
namespace {

TEST(ScreenCheck, EveryMenuItemOfTheProgramOpensSomething) {
  EXPECT_EQ(MissingScreens(), std::vector<std::string>{});
  EXPECT_NE(FindInstaller(), nullptr);
  EXPECT_TRUE(DuplicateRegistrations().empty());
  // The walk covers the menus themselves, not only their first level.
  std::vector<NamedScreen> named = ScreensNamedByMenus();
  auto names = [&](const std::string& id) {
    for (const NamedScreen& n : named)
      if (n.id == id) return true;
    return false;
  };
  for (const char* id : {"000", "460", "4F0", "0C0", "3D0", "18C"}) EXPECT_TRUE(names(id)) << id;
}

}  // namespace
}  // namespace tw
