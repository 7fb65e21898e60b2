/*
 * Ties the members of both alias records to fixed byte offsets, and supplies the start values and
 * flag exclusions of a netmail alias. A string takes one byte more than its capacity, so a
 * 35-character name at 0 puts the next field at 36.
 */
#include "db/alias_records.h"

#include "core/config.h"

namespace tw {

// Names stand in bit order, lowest first. The two lists differ: NET is 0x20 here but 0x10 in the
// folder aliases.
const FlagNames kNetAliasFlagNames = {"HLD", "DIR", "CSH", "KIL", "OFF",
                                      "NET", "UUP", "FAX", "1ST", "LST"};
const FlagNames kFolderAliasFlagNames = {"HLD", "DIR", "CSH", "KIL", "NET", "FAX", "UUP", "BCC"};

namespace {

constexpr Field kNetAliasFields[] = {
    TW_FIELD(TNetAlias, to_user).At(0).Cap(35).Label("To: User Name"),
    TW_FIELD(TNetAlias, to_node).At(36).Label("To: Node Number"),
    TW_FIELD(TNetAlias, destination).At(44).Cap(80).Label("UUCP/Fax/Net"),
    TW_FIELD(TNetAlias, send_to_node).At(125).Label("Send To: Node"),
    TW_FIELD(TNetAlias, flags).At(133).Flags(&kNetAliasFlagNames).Label("Flags"),
};

constexpr Field kFolderAliasFields[] = {
    TW_FIELD(TFolderAlias, main_alias).At(0).Cap(35).Label("Main Alias"),
    TW_FIELD(TFolderAlias, destination).At(36).Cap(80).Label("Destination"),
    TW_FIELD(TFolderAlias, flags).At(117).Flags(&kFolderAliasFlagNames).Label("Alias Flags"),
};

}  // namespace

TW_DEFINE_RECORD(TNetAlias, kNetAliasFields)
TW_DEFINE_RECORD(TFolderAlias, kFolderAliasFields)

TNetAlias TNetAlias::NewRecord(const TConfig& cfg) {
  TNetAlias a;
  a.to_node = ParseAddress(cfg.PrimaryBbsNode);
  a.send_to_node = a.to_node;
  return a;
}

uint16_t TNetAlias::ExclusiveFlags(uint16_t flags) {
  // The order decides the winner: 0x00E0 (NET, UUP, FAX) loses UUP here and ends as 0x0020.
  if (flags & kNet) flags &= uint16_t(~(kUup | kFax));
  if (flags & kUup) flags &= uint16_t(~kFax);
  if (flags & k1st) flags &= uint16_t(~kLst);
  return flags;
}

}  // namespace tw
