// Color config [460]: F1 to F7 step the seven menu colours of the palette
// (15 wraps to 0) and the menu shows each change at once. The top menu
// takes the new palette and writes TWSETUP.INI when the screen is left.
#include "setup/ui/label_registry.h"
#include "setup/ui/labels.h"
#include "setup/ui/menu.h"
#include "setup/ui/setup_state.h"

namespace tw {
namespace {

constexpr std::string_view kColourHelp =
    "Use these function keys to change the colors: F1 F2 F3 F4 F5 F6 F7";

LabelTable ColourLabels() {
  return MakeLabelTable("46", {{'0', "Menu Bar 1", kColourHelp},
                               {'1', "Menu ~Bar 2", kColourHelp},
                               {'2', "M~Enu Bar 3", kColourHelp},
                               {'3', "Quit", kColourHelp}});
}
TW_REGISTER_LABEL_TABLE("460", ColourLabels);

void RunColours(SetupState& st, int, int y) {
  LabelTable t = ColourLabels();
  MenuOptions o;  // F1 help off: F1 is a colour key here
  o.shadow = true;
  std::unique_ptr<MenuWindow> m = OpenMenu(st.banner, o, 7, y, st.palette, t.labels, t.helps);
  for (;;) {
    MenuChoice c = ReadMenuChoice(*m);
    if (c.extended) {
      if (c.code == scan::kLeft) break;
      int entry = c.code - scan::kF1;  // F1 .. F7: entries 1 to 7
      if (entry < 0 || entry > 6) continue;
      st.palette[size_t(entry)] = uint8_t((st.palette[size_t(entry)] + 1) % 16);
      SetMenuPalette(*m, st.palette);
      SetMenuRedraw(*m);
      continue;
    }
    if (c.code == 27 || c.Is('Q')) break;
  }
  CloseMenu(m);
}
TW_REGISTER_SCREEN("460", RunColours);

}  // namespace
}  // namespace tw
