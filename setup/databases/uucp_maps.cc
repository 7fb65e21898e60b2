// UUCP config > UUCP Maps [140]: TWUMAP_.DAT, the special UUCP subdomains
// and the Fido node behind each. Not sorted; its two indexes are rebuilt
// at the close.
#include "db/uucp_records.h"
#include "setup/engine/db_editor.h"

namespace tw {
namespace {

DbEditorSpec UucpMaps() {
  DbEditorSpec s;
  s.database = DatabaseId::kUucpMaps;
  s.record = RecordTypeOf<TUucpMap>();
  s.menu = "14";
  s.items = {
      {'0', "UUCP Map Domain", "UUCP subdomain whose users are on a Fido node",
       edit::Text("domain", 14).Trimmed(), true},
      {'1', "FidoNet Node", "Fido node where the subdomain's users are",
       edit::Address("fido_node").Quiet()},
      {'2', "Description", "Description of the subdomain",
       edit::Text("description", 80).Trimmed()},
      {'3', "Fla~gs", "Flags of the subdomain", edit::FlagGrid("flags")},
      {'4', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  s.pick_title = "    Choose UUCP Map  ";
  s.directory_first = true;
  return s;
}
TW_REGISTER_DATABASE_EDITOR("140", UucpMaps());

}  // namespace
}  // namespace tw
