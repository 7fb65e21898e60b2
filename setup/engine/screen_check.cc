/*
 * Collects every id the menus and the registered configuration screens' submenu items name, looks
 * each one up, and returns those without an answer together with the place that names them.
 */
#include "setup/engine/screen_check.h"

#include "setup/engine/config_screen.h"
#include "setup/ui/navigation.h"
#include "setup/ui/setup_state.h"

namespace tw {

std::vector<std::string> MissingScreens() {
  std::vector<std::string> missing;
  auto need = [&](std::string_view id, bool item, std::string_view from) {
    // An id naming an item must be found as an item; the others may be either a screen or a
    // navigation menu.
    bool found = item ? FindItem(id) != nullptr : FindScreen(id) || FindNavMenu(id);
    if (!found) missing.push_back(std::string(id) + " (" + std::string(from) + ")");
  };
  for (const NamedScreen& n : ScreensNamedByMenus()) need(n.id, n.item, "item of " + n.from);
  for (const ConfigScreen* s : RegisteredConfigScreens())
    for (const ConfigItem& it : s->items)
      if (it.editor.kind == EditorKind::kSubmenu)
        need(it.editor.screen, false, "item of [" + std::string(s->id) + "]");
  return missing;
}

}  // namespace tw
