// FIDO config > Origin lines [080]: ORIGIN.DAT, the origin lines the area
// editors offer.
#include "db/fido_records.h"
#include "setup/engine/db_editor.h"

namespace tw {
namespace {

DbEditorSpec OriginLines() {
  DbEditorSpec s;
  s.database = DatabaseId::kOriginLines;
  s.record = RecordTypeOf<TOriginLine>();
  s.menu = "08";
  s.items = {
      {'0', "~Origin Line", "Origin line. ALT-O: choose one from the list",
       edit::Text("text", 60), true},
      {'1', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  s.duplicates = KeyCompare::kNone;
  s.pick_title = "    Choose Origin Line  ";
  s.pick_key = AltKey('O');
  s.pick_first_equal = true;
  return s;
}
TW_REGISTER_DATABASE_EDITOR("080", OriginLines());

}  // namespace
}  // namespace tw
