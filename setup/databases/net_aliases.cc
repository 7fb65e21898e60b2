// Alias config > Edit Aliases [450]: ALIAS_.DAT, netmail to a name and
// node redirected to a UUCP, fax or netmail destination.
#include "core/text.h"
#include "db/alias_records.h"
#include "setup/engine/db_editor.h"

namespace tw {
namespace {

// "*" stands for every user and is kept as it is; names are capitalised.
bool AliasName(const TConfig&, std::string& name) {
  if (name != "*") name = CapitalizeWords(name);
  return true;
}

DbEditorSpec NetAliases() {
  DbEditorSpec s;
  s.database = DatabaseId::kNetAliases;
  s.record = RecordTypeOf<TNetAlias>();
  s.menu = "45";
  s.items = {
      {'0', "To: ~User Name", "User name of inbound netmail, or * for every user",
       edit::Text("to_user", 35).Trimmed().Check(AliasName), true},
      {'1', "~To: Node Number", "Destination node of inbound netmail",
       edit::Address("to_node").Quiet()},
      {'2', "UUC~P/Fax/Net", "Destination: UUCP address, fax syntax or netmail user",
       edit::Text("destination", 80).Trimmed()},
      {'3', "Send To: ~Node", "Node the outbound netmail is sent to",
       edit::Address("send_to_node").Quiet()},
      {'4', "Fla~gs", "Flags of the alias. NET, UUP and FAX exclude each other, 1ST excludes LST",
       edit::FlagGrid("flags").FixFlags(TNetAlias::ExclusiveFlags)},
      {'5', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  s.searched_key = [](std::string_view key) { return key != "*"; };
  s.write_only_with_key = true;
  s.defaults = [](DbSession& session, EditRecord& r) {
    r.as<TNetAlias>() = TNetAlias::NewRecord(session.cfg());
  };
  s.pick_title = "    Choose ALIAS  ";
  s.directory_first = true;
  return s;
}
TW_REGISTER_DATABASE_EDITOR("450", NetAliases());

}  // namespace
}  // namespace tw
