// System > Aliases [2D0]: TWALIAS.DAT, the destination aliases of the
// netmail folder.
#include "db/alias_records.h"
#include "setup/engine/db_editor.h"

namespace tw {
namespace {

// The alias is trimmed and capitalised but the destination only trimmed, because that one field
// may hold a node, fax syntax or a UUCP address, which capitalising would alter.
DbEditorSpec FolderAliases() {
  DbEditorSpec s;
  s.database = DatabaseId::kFolderAliases;
  s.record = RecordTypeOf<TFolderAlias>();
  s.menu = "2D";
  s.items = {
      {'0', "Main Alias", "User name to whom the message is addressed",
       edit::Text("main_alias", 35).Trimmed().Capitalised(), true},
      {'1', "Destination", "Destination: node, fax syntax or UUCP destination",
       edit::Text("destination", 80).Trimmed()},
      {'2', "Alias ~Flags", "Flags of the alias", edit::FlagGrid("flags").Caption("User Flags:")},
      {'3', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  s.pick_title = "    Choose alias  ";
  return s;
}
// The id repeats the menu string "2D" with a 0 after it, so change the two together.
TW_REGISTER_DATABASE_EDITOR("2D0", FolderAliases());

}  // namespace
}  // namespace tw
