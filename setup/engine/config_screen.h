// The configuration-screen engine: a menu window of items beside a boxed
// column of their values, each item editing one field of TConfig with one
// of the field editors (setup/engine/field_editor.h), opening another
// screen, or ending the screen.
//
// A screen is a table:
//
//   const ConfigScreen kSiteScreen{"050", {
//       {'0', "BBS Sysop", "Name of the local Fidonet Sysop",
//        edit::Text("SysopName", 35).Trimmed().Capitalised().Fallback("Sysop")},
//       {'1', "BBS ~Name", "Name of your system", edit::Text("BbsName", 25)},
//       ...
//       {'6', "Quit", "Return to Previous Menu", edit::Quit()},
//   }};
//   TW_REGISTER_CONFIG_SCREEN(kSiteScreen);
//
// The label table is built from the table: item character, label text
// with its "~" and help line, under the screen's menu number (the first
// two characters of its number). Fields are named as in TConfig's field
// table (core/config_fields.cc), one entry of an array by its 1-based
// number ("SpecialUser[2]"); a test checks every registered screen against
// the table.
//
// How the screen works:
//   - The menu opens at the given position with the banner, F1 help and a
//     shadow. The value column V is four columns right of the menu's label
//     width; each item's value is written on its row from V to V + 40,
//     white on blue (text files and file groups light grey; flag items show
//     nothing), inside a box from the first to the last item that shows a
//     value (in screens that mix submenus and fields only the field rows
//     are boxed). The values are redrawn before every key.
//   - A hot key (or Enter) runs the item's editor at its value row; a
//     change sets the modified flag of the program. A submenu item opens
//     its screen three columns right of the menu's left edge, at its top
//     row.
//   - Right opens a submenu item and an item with RightOpens(); F3 edits the
//     file of a text-file name or a file group; other extended keys are
//     ignored.
//   - The screen ends on ESC, on Left and on its last item (Quit/Return).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/engine/field_editor.h"
#include "setup/ui/labels.h"
#include "setup/ui/setup_state.h"

namespace tw {

struct ConfigItem {
  char item;              // "0".."9", "A".."L"
  std::string_view label;  // the label text with its "~"
  std::string_view help;   // the help line without its leading blank
  FieldEditor editor;
};

struct ConfigScreen {
  std::string_view id;  // "050": the label table is [050] to [05L]
  std::vector<ConfigItem> items;  // in item order; the last one ends the screen
};

// The label table of a screen.
LabelTable ConfigScreenLabels(const ConfigScreen& screen);

// Runs the screen with its menu at (x, y) until it ends.
void RunConfigScreen(const ConfigScreen& screen, SetupState& state, int x, int y);

// What is wrong with a table ("" when nothing): a field TConfig has not or
// an editor that cannot edit it, item characters out of order or twice, a
// last item that does not end the screen.
std::string CheckConfigScreen(const ConfigScreen& screen);

// Every screen registered with TW_REGISTER_CONFIG_SCREEN.
const std::vector<const ConfigScreen*>& RegisteredConfigScreens();

struct ConfigScreenRegistrar {
  explicit ConfigScreenRegistrar(const ConfigScreen& screen);
};
#define TW_REGISTER_CONFIG_SCREEN(screen)                                             \
  static const ::tw::ConfigScreenRegistrar TW_REGISTRY_CONCAT(tw_config_screen_, \
                                                              __LINE__)(screen)

}  // namespace tw
