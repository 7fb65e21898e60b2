// The run-time state of the setup program that every screen works on, and
// the registry through which the configuration screens and database
// editors plug into the menu tree.
//
// A screen registers under the number of its label table ("030", "0A0",
// "2C0"); an item without a table of its own (a single field, an action)
// registers under its item identifier ("028", "2AB"). A menu of the tree
// whose number is registered is replaced as a whole by the registered
// screen (the FIDO menu "020", for instance, has a value column of its own).
// Every number a menu item names must be registered; MissingScreens
// (setup/engine/screen_check.h) lists any that is not, and the program
// refuses to start with one.
//
// A screen file registers itself while the program starts, so that adding
// a screen means adding a file and touching no shared list:
//
//   TW_REGISTER_SCREEN("030", [](SetupState& st, int x, int y) { ... });
//
// (the engines have their own macros on top of this one:
// TW_REGISTER_CONFIG_SCREEN in setup/engine/config_screen.h,
// TW_REGISTER_DATABASE_EDITOR in setup/engine/db_editor.h). Registering a
// number twice is an error that DuplicateRegistrations() lists. Tests
// replace screens with RegisterScreen / RegisterItem; ClearScreenRegistry
// removes those replacements and leaves the program's own screens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "db/desk_record.h"
#include "db/system_user.h"
#include "setup/ui/menu.h"

namespace tw {

struct SetupState {
  std::vector<std::string> args;  // the command line after the program name
  TConfig cfg;
  std::string config_dir;  // with a trailing separator, or empty (current directory)
  std::string program_dir;
  bool modified = false;
  ConfigStatus status = 255;
  Palette palette = kDefaultPalette;
  TDeskSettings desk;
  bool mouse = false;  // a mouse is in use for this run
  TSystemUser user;
  std::string user_address;
  std::string banner;  // the marquee text of the menus

  // The top menu's position, for screens that open relative to it.
  int top_x = 4, top_y = 4;

  bool may_configure() const { return (user.flags & TSystemUser::kSup) != 0; }
};

// Opens a screen at (x, y): the column and row its menu window takes.
using ScreenFn = std::function<void(SetupState& state, int x, int y)>;

// Replacements for tests: they win over the program's own screens.
void RegisterScreen(std::string_view id, ScreenFn fn);
void RegisterItem(std::string_view id, ScreenFn fn);
const ScreenFn* FindScreen(std::string_view id);
const ScreenFn* FindItem(std::string_view id);
void ClearScreenRegistry();

// The program's own screens, registered at start-up (use the macros).
struct ScreenRegistrar {
  enum Kind { kScreen, kItem };
  ScreenRegistrar(Kind kind, std::string_view id, ScreenFn fn);
};
// "screen 030", "item 028" for every number registered more than once.
std::vector<std::string> DuplicateRegistrations();

#define TW_REGISTRY_CONCAT2(a, b) a##b
#define TW_REGISTRY_CONCAT(a, b) TW_REGISTRY_CONCAT2(a, b)
#define TW_REGISTER_SCREEN(id, ...)                                              \
  static const ::tw::ScreenRegistrar TW_REGISTRY_CONCAT(tw_registered_screen_, \
                                                        __LINE__)(             \
      ::tw::ScreenRegistrar::kScreen, id, __VA_ARGS__)
#define TW_REGISTER_ITEM(id, ...)                                              \
  static const ::tw::ScreenRegistrar TW_REGISTRY_CONCAT(tw_registered_item_, \
                                                        __LINE__)(           \
      ::tw::ScreenRegistrar::kItem, id, __VA_ARGS__)

// The installer (run for the command-line argument INSTALL): returns
// whether to go on into the menus.
using InstallerFn = std::function<bool(SetupState& state)>;
void SetInstaller(InstallerFn fn);
const InstallerFn* FindInstaller();

}  // namespace tw
