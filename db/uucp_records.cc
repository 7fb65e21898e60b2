/*
 * Gives the four UUCP record types their byte layouts and supplies the display names, defaults and
 * file names that go with them. Each layout is a table of field offsets and string capacities, and
 * the macro lines after the tables pair it with its record type. The offsets are the file format
 * itself, so moving a field makes existing files read wrongly.
 */
#include "db/uucp_records.h"

#include "core/files.h"

namespace tw {

// The place in the list is the bit number: BAD stands ninth and names bit 8, 0x0100. The blank
// entries hold bits 9 to 14 so that OFF lands on bit 15, 0x8000.
const FlagNames kUucpUserFlagNames = {"HLD", "DIR", "CSH", "KIL", "ECH", "UUP", "OUT", "UAS",
                                      "BAD", "",    "",    "",    "",    "",    "",    "OFF"};
const FlagNames kUucpNodeFlagNames = {"HLD", "DIR", "CSH", "KIL", "AFX", "BAT", "CUN", "STR",
                                      "ZIP", "GTW", "OUT", "BNK", "BAG", "CNV", "LOK", "OFF"};

namespace {

// A string takes one length byte more than its capacity, so uucp_user at 8 with 80 characters ends
// at 88 and user_name starts at 89. The last field, status at 298, completes the 299 bytes of
// kSize.
constexpr Field kUucpUserFields[] = {
    TW_FIELD(TUucpUser, fido_node).At(0).Label("FidoNet Node"),
    TW_FIELD(TUucpUser, uucp_user).At(8).Cap(80).Label("UUCP User"),
    TW_FIELD(TUucpUser, user_name).At(89).Cap(35).Label("User Name"),
    TW_FIELD(TUucpUser, user_id).At(125).Label("User ID"),
    TW_FIELD(TUucpUser, info1).At(126).Cap(80).Label("Info 1"),
    TW_FIELD(TUucpUser, info2).At(207).Cap(80).Label("Info 2"),
    TW_FIELD(TUucpUser, cost_rate).At(288).Label("UUCP Cost Rate"),
    TW_FIELD(TUucpUser, flags).At(294).Flags(&kUucpUserFlagNames).Label("Flags"),
    TW_FIELD(TUucpUser, reserved).At(296),
    TW_FIELD(TUucpUser, status).At(298),
};

// No member holds the last two bytes; ReservedField covers 271 and 272 so that the table reaches
// the 273 bytes of kSize.
constexpr Field kUucpNodeFields[] = {
    TW_FIELD(TUucpNode, node_name).At(0).Cap(14).Label("UUCP Node"),
    TW_FIELD(TUucpNode, postmaster).At(15).Cap(80).Label("Postmaster"),
    TW_FIELD(TUucpNode, fido_sysop).At(96).Cap(35).Label("FidoNet Sysop"),
    TW_FIELD(TUucpNode, local_fido_node).At(132).Cap(40).Label("Local Fido Node"),
    TW_FIELD(TUucpNode, alternative_route).At(173).Cap(40).Label("Alternative Route"),
    TW_FIELD(TUucpNode, inbound_file).At(214).Cap(8).Label("Inbound UUCP File"),
    TW_FIELD(TUucpNode, outbound_file).At(223).Cap(8).Label("Outbound UUCP File"),
    TW_FIELD(TUucpNode, areafix_password).At(232).Cap(16).Label("AreaFix Pwd"),
    TW_FIELD(TUucpNode, zip_password).At(249).Cap(16).Label("Fido ZIP Password"),
    TW_FIELD(TUucpNode, news_compressor).At(266).Label("Compressor"),
    TW_FIELD(TUucpNode, file_compressor).At(267).Label("File compressor"),
    TW_FIELD(TUucpNode, flags).At(268).Flags(&kUucpNodeFlagNames).Label("Flags"),
    TW_FIELD(TUucpNode, mailer).At(270).Label("UUCICO Mailer"),
    ReservedField(271, 2),
};

constexpr Field kUucpMapFields[] = {
    TW_FIELD(TUucpMap, fido_node).At(0).Label("FidoNet Node"),
    TW_FIELD(TUucpMap, domain).At(8).Cap(14).Label("UUCP Map Domain"),
    TW_FIELD(TUucpMap, description).At(23).Cap(80).Label("Description"),
    TW_FIELD(TUucpMap, flags).At(104).Flags(&kUucpUserFlagNames).Label("Flags"),
};

constexpr Field kEchoUserFields[] = {
    TW_FIELD(TEchoUser, fido_node).At(0).Label("FidoNet Node"),
    TW_FIELD(TEchoUser, uucp_user).At(8).Cap(80).Label("UUCP User"),
    TW_FIELD(TEchoUser, user_name).At(89).Cap(35).Label("User Name"),
    TW_FIELD(TEchoUser, flags).At(125).Flags(&kUnnamedFlagNames).Label("Flags"),
};

}  // namespace

TW_DEFINE_RECORD(TUucpUser, kUucpUserFields)
TW_DEFINE_RECORD(TUucpNode, kUucpNodeFields)
TW_DEFINE_RECORD(TUucpMap, kUucpMapFields)
TW_DEFINE_RECORD(TEchoUser, kEchoUserFields)

std::string MailerName(uint8_t mailer) {
  switch (mailer) {
    case kMailerWaffle: return " Waffle";
    case kMailerPcbUucp: return " PCB Uucp";
    case kMailerUupc: return " UUPC";
  }
  return "Unknown";
}

// Only capitals match: 'F' gives index 5, GZ, while 'f' or the 0 of an unset field gives NONE. The
// range test guards the index, so it must stay in step with the six names.
std::string CompressorName(char letter) {
  static const char* const kNames[] = {"ARC", "ZIP", "ARJ", "LHA", "ZOO", "GZ"};
  if (letter >= 'A' && letter <= 'F') return kNames[letter - 'A'];
  return "NONE";
}

TUucpNode TUucpNode::NewRecord(std::string_view main_aka) {
  TUucpNode n;
  n.fido_sysop = "Sysop";
  // Cut to the 40 characters local_fido_node can store; an empty address stays empty.
  n.local_fido_node = std::string(main_aka.substr(0, 40));
  n.news_compressor = 'F';
  n.file_compressor = 'B';
  // AFX, BAT, CUN and STR: 0x10 + 0x20 + 0x40 + 0x80.
  n.flags = 0x00F0;
  n.mailer = kMailerWaffle;
  return n;
}

std::string UucpUserFileName(char set_id) { return SetFileName(kUucpUserFileName, set_id); }

std::string UucpUserIndexFileName(char set_id) {
  return SetFileName(kUucpUserIndexFileName, set_id);
}

}  // namespace tw
