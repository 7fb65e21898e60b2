// System > Users [2C0]: TWUSERS.DAT, the users who may use twsetup. The
// password is stored as the hash the login checks (setup/password.h).
#include "db/system_user.h"
#include "setup/engine/db_editor.h"
#include "setup/password.h"

namespace tw {
namespace {

DbEditorSpec SystemUsers() {
  DbEditorSpec s;
  s.database = DatabaseId::kSystemUsers;
  s.record = RecordTypeOf<TSystemUser>();
  s.menu = "2C";
  s.items = {
      {'0', "User Name", "Name the user logs in with",
       edit::Text("user_name", 35).Trimmed().Capitalised(), true},
      {'1', "Password", "Password of the user (not shown). Clear the entry for none",
       edit::PasswordHash("password")},
      {'2', "Security", "Security level of the user, 0 to 65535", edit::Number("security")},
      {'3', "User Fla~gs", "Flags of the user. SUP: may configure the system",
       edit::FlagGrid("flags").Caption("User Flags:")},
      {'4', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  // A clear password of an older file goes as soon as its record is written.
  s.before_write = [](DbSession&, EditRecord& r) { SealPassword(r.as<TSystemUser>()); };
  s.pick_title = "    Choose user  ";
  return s;
}
TW_REGISTER_DATABASE_EDITOR("2C0", SystemUsers());

}  // namespace
}  // namespace tw
