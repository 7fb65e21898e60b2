// UUCP config > Node Manager [130]: UNODES_.DAT, the UUCP downlinks that
// exchange mail with this system, with their Fido contact, passwords,
// compressors and UUCICO program. Not sorted; its name index is rebuilt at
// the close.
#include "db/uucp_records.h"
#include "setup/engine/db_editor.h"
#include "setup/ui/labels.h"

namespace tw {
namespace {

// Adapts MailerName to the signature the pick list is given. The value is narrowed to 8 bits, so
// mailer numbers have to stay within 0 to 255; 256 would be shown as 0.
std::string Uucico(const TConfig&, unsigned v) { return MailerName(uint8_t(v)); }

// Besides the rows, this spec supplies two callbacks for new records: one fills the whole record,
// the other offers a text for the name.
DbEditorSpec UucpNodes() {
  DbEditorSpec s;
  s.database = DatabaseId::kUucpNodes;
  s.record = RecordTypeOf<TUucpNode>();
  s.menu = "13";
  // Keys continue with letters after 9, so the eleventh row is A and Quit is D. The local Fido
  // node is required and offers this system's own addresses, while the alternative route may stay
  // empty. An empty sysop name falls back to "Sysop".
  s.items = {
      {'0', "UUCP ~Node", "UUCP name of the downlink system",
       edit::Text("node_name", 14).Trimmed(), true},
      {'1', "Postmaster", "Internet address of the system's postmaster",
       edit::Text("postmaster", 80).Trimmed()},
      {'2', "FidoN~et Sysop", "Name of the system's sysop in Fidonet",
       edit::Text("fido_sysop", 35).Trimmed().Capitalised().Fallback("Sysop")},
      {'3', "Local Fido Node", "Fido address of this system that the downlink uses",
       edit::Address("local_fido_node").AkaChoice().Required()},
      {'4', "Alternative Ro~ute", "Fido node mail to the system may take instead. May be empty",
       edit::Address("alternative_route").Quiet()},
      {'5', "Inbound UUCP File", "Name of the inbound UUCP files of the system",
       edit::Text("inbound_file", 8).Trimmed()},
      {'6', "Outbound UUCP File", "Name of the outbound UUCP files of the system",
       edit::Text("outbound_file", 8).Trimmed()},
      {'7', "AreaFix P~wd", "Password of the system's AreaFix requests",
       edit::Text("areafix_password", 16).Trimmed().Secret()},
      {'8', "Fido ZIP Pa~ssword", "Password of the system's compressed Fido mail",
       edit::Text("zip_password", 16).Trimmed().Secret()},
      {'9', "Compressor", "Compression program of the system's newsgroups. Each key takes the next",
       edit::ArchiverCycle("news_compressor")},
      {'A', "File compressor", "Compression program of the system's file attaches",
       edit::ArchiverCycle("file_compressor")},
      {'B', "Fla~gs", "Flags of the system", edit::FlagGrid("flags")},
      {'C', "UUCICO ~Mailer", "UUCP transfer program of the system",
       edit::PickList("mailer", UucicoPickTable, Uucico)},
      {'D', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  // Assigns a complete record, so anything the record held before is replaced. The system's first
  // address, Aka[0], is the starting point for the new link.
  s.defaults = [](DbSession& session, EditRecord& r) {
    r.as<TUucpNode>() = TUucpNode::NewRecord(session.cfg().Aka[0]);
  };
  // The first link is most often the default host.
  s.insert_text = [](DbSession& session) {
    // With no records the configured DefaultHost is offered; from one record on the text is empty.
    // The count is read at each call, so deleting the last node brings the offer back.
    return session.count() == 0 ? session.cfg().DefaultHost : std::string();
  };
  s.pick_title = "    Choose UUCP Node  ";
  s.directory_first = true;
  return s;
}
TW_REGISTER_DATABASE_EDITOR("130", UucpNodes());

}  // namespace
}  // namespace tw
