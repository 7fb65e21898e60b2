// The run-time state of the setup program that every screen works on, and
// the registry through which the configuration screens and database
// editors plug into the menu tree.
//
// A screen registers under the number of its label table ("030", "0A0",
// "2C0"); an item without a table of its own (a single field, an action)
// registers under its item identifier ("028", "2AB"). A menu of the tree
// whose number is registered is replaced as a whole by the registered
// screen (the FIDO menu "020", for instance, once its value column exists).
// Whatever is not registered shows that its screen is not available yet.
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

void RegisterScreen(std::string_view id, ScreenFn fn);
void RegisterItem(std::string_view id, ScreenFn fn);
const ScreenFn* FindScreen(std::string_view id);
const ScreenFn* FindItem(std::string_view id);
void ClearScreenRegistry();

// The installer (run for the command-line argument INSTALL): returns
// whether to go on into the menus.
using InstallerFn = std::function<bool(SetupState& state)>;
void SetInstaller(InstallerFn fn);
const InstallerFn* FindInstaller();
inline constexpr const char* kInstallerNotAvailableText =
    "The installer is not available yet. Press ESC";

// The box shown for an item whose screen is not available yet.
void ShowNotAvailable();
inline constexpr const char* kNotAvailableText = "This screen is not available yet. Press ESC";

}  // namespace tw
