// UUCP config > Echo users [160]: TWECHO_.DAT, the UUCP users of the echo
// gateway with their Fido node and name. Not sorted; its three indexes are
// rebuilt at the close.
#include "db/uucp_records.h"
#include "setup/engine/db_editor.h"

namespace tw {
namespace {

// Only an Internet address is an echo user.
bool EchoAddress(const TConfig&, std::string& text) { return text.find('@') != std::string::npos; }

DbEditorSpec EchoUsers() {
  DbEditorSpec s;
  s.database = DatabaseId::kEchoUsers;
  s.record = RecordTypeOf<TEchoUser>();
  s.menu = "16";
  s.items = {
      {'0', "UUCP User", "Internet address of the echo user",
       edit::Text("uucp_user", 80).Trimmed().Check(EchoAddress), true},
      {'1', "FidoNet Node", "Fido node of the user", edit::Address("fido_node").Quiet()},
      {'2', "User ~Name", "Full name of the user",
       edit::Text("user_name", 35).Trimmed().Capitalised()},
      {'3', "Fla~gs", "Flags of the user", edit::FlagGrid("flags")},
      {'4', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  s.pick_title = "    Choose Echo User  ";
  s.directory_first = true;
  return s;
}
TW_REGISTER_DATABASE_EDITOR("160", EchoUsers());

}  // namespace
}  // namespace tw
