// The label tables of the screens and database editors made with the two
// engines, for the manual: each engine keeps the list of what registered
// with it, and this source hands their tables to the manual's registry.
#include "setup/engine/config_screen.h"
#include "setup/engine/db_editor.h"
#include "setup/engine/items.h"
#include "setup/ui/label_registry.h"

namespace tw {
namespace {

std::vector<ManualTable> EngineTables() {
  std::vector<ManualTable> tables;
  for (const ConfigScreen* s : RegisteredConfigScreens())
    tables.push_back({std::string(s->id), ConfigScreenLabels(*s)});
  for (const DbEditorSpec* d : RegisteredDbEditors())
    tables.push_back({std::string(d->menu) + "0", ItemLabels(d->menu, d->items)});
  return tables;
}
TW_REGISTER_LABEL_TABLES(EngineTables);

}  // namespace
}  // namespace tw
