// Fax config > Edit Fax Users [420]: TWFAX_.DAT, the users who may send
// fax through the gateway.
#include "db/fax_records.h"
#include "setup/engine/db_editor.h"

namespace tw {
namespace {

// Builds the complete description of the fax user editor by value. Field editors refer to record
// fields by string, so renaming a field of TFaxUser means changing the string here as well.
DbEditorSpec FaxUsers() {
  DbEditorSpec s;
  s.database = DatabaseId::kFaxUsers;
  s.record = RecordTypeOf<TFaxUser>();
  s.menu = "42";
  // Item keys run from 0 to 6 in order, and only the first row carries the trailing true that
  // marks the record's key field.
  s.items = {
      {'0', "User ~Name", "Name of the fax VIP user",
       edit::Text("user_name", 80).Trimmed().Capitalised(), true},
      {'1', "Net or ~UUCP", "ON: a Fidonet (netmail) user. OFF: a UUCP user. ENTER toggles",
       edit::Switch("netmail_user")},
      {'2', "Session Pwd", "Password of the fax session", edit::Text("session_password", 8).Trimmed().Secret()},
      {'3', "FidoNet Node", "Fido node the user's netmail comes from",
       edit::Address("fido_node").Quiet()},
      {'4', "Gra~de", "Fax grade of the user, A to Z", edit::Char("grade", edit::kLetters)},
      {'5', "Fla~gs", "Flags of the user's fax netmail", edit::FlagGrid("flags")},
      {'6', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  s.pick_title = "    Choose FAX VIP  ";
  s.directory_first = true;
  return s;
}
TW_REGISTER_DATABASE_EDITOR("420", FaxUsers());

}  // namespace
}  // namespace tw
