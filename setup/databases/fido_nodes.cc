// FIDO config > Node Manager [090]: FNODES_.DAT, the linked Fido systems
// with their passwords and compressor.
#include "db/fido_records.h"
#include "setup/engine/db_editor.h"

namespace tw {
namespace {

// Describes the editor as data only: there are no callbacks here, so new records, writes and
// deletes follow the engine's own handling.
DbEditorSpec FidoNodes() {
  DbEditorSpec s;
  s.database = DatabaseId::kFidoNodes;
  s.record = RecordTypeOf<TFidoNode>();
  s.menu = "09";
  // The two passwords differ in length, 8 characters for packets and 16 for AreaFix, so they
  // cannot share one editor definition.
  s.items = {
      {'0', "NodeNumber", "Address of the linked Fido system", edit::Address("node").Quiet(),
       true},
      {'1', "Sysop", "Name of the system's sysop", edit::Text("sysop", 35).Trimmed().Capitalised()},
      {'2', "Packet pwd", "Password of the mail packets",
       edit::Text("packet_password", 8).Trimmed().Secret()},
      {'3', "AreaFix Pwd", "Password of the system's AreaFix requests",
       edit::Text("areafix_password", 16).Trimmed().Secret()},
      {'4', "Compressor", "Compression program of the system's mail. Each key takes the next",
       edit::ArchiverCycle("compressor")},
      {'5', "Flags ~1", "General flags of the system", edit::FlagGrid("flags1")},
      {'6', "Flags ~2", "More flags of the system", edit::FlagGrid("flags2")},
      {'7', "Quit", "Return to Previous Menu", edit::Quit()},
  };
  // Chosen explicitly because the key is a node address rather than a name; the TIC node editor
  // makes the same choice.
  s.duplicates = KeyCompare::kExact;
  s.pick_title = "    Choose Node  ";
  return s;
}
TW_REGISTER_DATABASE_EDITOR("090", FidoNodes());

}  // namespace
}  // namespace tw
