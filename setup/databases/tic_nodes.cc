// The TIC server's other databases: TIC config > Node Manager [200]
// (TICNODE.DAT, the systems that exchange TIC files with this one), the
// FileFix database [220] (FILEFIX.DAT) and the two lists of each area,
// its nodes [1E0] (stem + ".NTC") and its users [1F0] (stem + ".UTC"),
// which the area editor opens.
#include "db/tic_records.h"
#include "setup/engine/db_editor.h"
#include "setup/screens/tic_groups.h"

namespace tw {
namespace {

// Edits a copy of the node's groups, so a cancelled dialog leaves the record untouched. The result
// is true only when the accepted set differs: a node with groups A and B that is confirmed again
// with A and B returns false, and nothing is stored. Since n is a reference into the session's
// record, the assignment changes that record directly.
bool EditNodeGroups(DbSession& s, const ValuePlace&) {
  TTicNode& n = s.record<TTicNode>();
  LetterSet groups = n.groups;
  if (!EditTicGroups(s.cfg(), groups) || groups == n.groups) return false;
  n.groups = groups;
  return true;
}

DbEditorSpec TicNodes() {
  DbEditorSpec s;
  s.database = DatabaseId::kTicNodes;
  s.record = RecordTypeOf<TTicNode>();
  s.menu = "20";
  // The Groups row has an empty FieldEditor because its value is a set of letters: EditNodeGroups
  // changes it, and the lambda after it turns the set into the text shown.
  s.items = {
      {'0', "~Node Number", "Address of the system", edit::Address("address").Required().Quiet(),
       true},
      {'1', "~Sysop", "Name of the system's sysop", edit::Text("sysop", 35).Trimmed().Capitalised()},
      {'2', "~TIC Password", "Password of the TIC files of the system",
       edit::Text("tic_password", 8).Trimmed().Secret()},
      {'3', "~RAID Password", "Password of the system's remote maintenance (RAID) requests",
       edit::Text("raid_password", 8).Trimmed().Secret()},
      {'4', "~Groups", "TIC groups the system may see and join", FieldEditor{}, false,
       EditNodeGroups,
       [](DbSession& s) { return TicGroupLetters(s.record<TTicNode>().groups); }},
      {'5', "~Flags", "Netmail flags, rights and functions of the system",
       edit::FlagGrid("flags")},
      {'6', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  // Set explicitly, as for the linked Fido systems, since the key here is also an address.
  s.duplicates = KeyCompare::kExact;
  s.pick_title = "    Choose TIC Node  ";
  return s;
}
TW_REGISTER_DATABASE_EDITOR("200", TicNodes());

// The key is a bare file name of at most 12 characters, enough for an 8.3 name such as FILES.BBS,
// and it is stored in upper case. The directory is not part of the field.
DbEditorSpec FileFixLists() {
  DbEditorSpec s;
  s.database = DatabaseId::kFileFix;
  s.record = RecordTypeOf<TFileFixEntry>();
  s.menu = "22";
  s.items = {
      {'0', "FILES.~BBS", "File list in the FILEFIX subdirectory of the TIC directory",
       edit::Text("files_bbs", 12).Trimmed().Upper(), true},
      {'1', "~FidoNet Node", "Fido address of the system the list belongs to",
       edit::Address("node").Quiet()},
      {'2', "~Description", "Description of the system, used in FileFix reports",
       edit::Text("description", 80).Trimmed()},
      {'3', "Fla~gs", "Netmail flags of the replies", edit::FlagGrid("flags")},
      {'4', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  s.pick_title = "    Choose FILES.BBS  ";
  return s;
}
TW_REGISTER_DATABASE_EDITOR("220", FileFixLists());

// The area editor finds this spec through its database id and runs it with the area's file stem,
// so the same spec serves the node list of every area. If the id or the registration is dropped,
// that lookup finds nothing and the area's row opens no list.
DbEditorSpec AreaNodes() {
  DbEditorSpec s;
  s.database = DatabaseId::kTicAreaNodes;
  s.record = RecordTypeOf<TTicAreaNode>();
  s.menu = "1E";
  s.items = {
      {'0', "~TIC Node", "A system linked to the area",
       edit::Address("address").Required().Quiet(), true},
      {'1', "~Flags", "Netmail flags and what the system does in the area",
       edit::FlagGrid("flags").Caption("TIC  flags:")},
      {'2', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  return s;
}
TW_REGISTER_DATABASE_EDITOR("1E0", AreaNodes());

// Opened like the node list, with the stem of the current area. The downlink node is plain text of
// 40 characters here, not an address editor, so input is trimmed but not parsed as a Fido address
// by this row.
DbEditorSpec AreaUsers() {
  DbEditorSpec s;
  s.database = DatabaseId::kTicAreaUsers;
  s.record = RecordTypeOf<TTicAreaUser>();
  s.menu = "1F";
  s.items = {
      {'0', "~User Name", "A user who gets the area's reports or file attaches",
       edit::Text("user_name", 35).Trimmed(), true},
      {'1', "~Downlink Node", "The node the user is reached at", edit::Text("address", 40).Trimmed()},
      {'2', "~Flags", "Netmail flags and what the user gets",
       edit::FlagGrid("flags").Caption("TIC  flags:")},
      {'3', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  return s;
}
TW_REGISTER_DATABASE_EDITOR("1F0", AreaUsers());

}  // namespace
}  // namespace tw
