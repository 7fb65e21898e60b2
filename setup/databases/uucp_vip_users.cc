// UUCP config > UUCP VIP users [150]: TWUUCP_.DAT, the Internet users who
// may exchange mail through the gateway. Deleted records are marked and
// packed at the close; the file is then sorted by user name and its four
// indexes are rebuilt.
#include "db/uucp_records.h"
#include "setup/engine/db_editor.h"

namespace tw {
namespace {

// An Internet address has no blank; a bare user name is taken to be one
// of the system's main domain.
bool VipAddress(const TConfig& cfg, std::string& text) {
  if (text.find(' ') != std::string::npos) return false;
  if (text.find('@') == std::string::npos) text += "@" + cfg.UucpDomain[0];
  return true;
}

DbEditorSpec UucpVipUsers() {
  DbEditorSpec s;
  s.database = DatabaseId::kUucpUsers;
  s.record = RecordTypeOf<TUucpUser>();
  s.menu = "15";
  s.items = {
      {'0', "UUCP User", "Internet address of the user; a name alone gets the main UUCP domain",
       edit::Text("uucp_user", 80).Trimmed().Check(VipAddress), true},
      {'1', "FidoNet Node", "Fido node through which the user is reached",
       edit::Address("fido_node").AkaChoice().Quiet()},
      {'2', "User ~Name", "Full name of the user",
       edit::Text("user_name", 35).Trimmed().Capitalised()},
      {'3', "User ~ID", "Character that groups users for the reports, 0 to 9 or A to Z",
       edit::Char("user_id", edit::kDigitsAndLetters)},
      {'4', "Info ~1", "Information about the user", edit::Text("info1", 80).Trimmed()},
      {'5', "Info ~2", "Information about the user", edit::Text("info2", 80).Trimmed()},
      {'6', "UUCP Cost ~Rate", "Rate applied to the UUCP cost of every Kbyte of the user's mail",
       edit::Real("cost_rate")},
      {'7', "Fla~gs", "Flags of the user", edit::FlagGrid("flags")},
      {'8', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  s.pick_title = "    Choose VIP  ";
  s.pick_field = "user_name";
  s.directory_first = true;
  return s;
}
TW_REGISTER_DATABASE_EDITOR("150", UucpVipUsers());

}  // namespace
}  // namespace tw
