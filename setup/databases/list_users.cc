// Area editor > Gateway > F2 [350]: the subscribers of a local mailing
// list, list name + ".DAT" in AreasPath, sorted by address and indexed by
// list name + ".IDX" when the editor closes.
#include "core/mail_address.h"
#include "db/area_records.h"
#include "setup/engine/db_editor.h"

namespace tw {
namespace {

bool SubscriberAddress(const TConfig&, std::string& text) {
  return !text.empty() && IsInternetAddress(text);
}

DbEditorSpec ListUsers() {
  DbEditorSpec s;
  s.database = DatabaseId::kListUsers;
  s.record = RecordTypeOf<TListUser>();
  s.menu = "35";
  s.items = {
      {'0', "~User Domain", "Internet address of the subscriber",
       edit::Text("user_domain", 80).Trimmed().Check(SubscriberAddress), true},
      {'1', "User ~Name", "Full name of the subscriber",
       edit::Text("user_name", 80).Trimmed().Capitalised()},
      {'2', "Fla~gs", "Flags of the subscriber", edit::FlagGrid("flags")},
      {'3', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  s.pick_title = "  Choose subscribed user  ";
  return s;
}
TW_REGISTER_DATABASE_EDITOR("350", ListUsers());

}  // namespace
}  // namespace tw
