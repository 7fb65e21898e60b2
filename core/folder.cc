/*
 * Maps an area record and its two kinds of embedded link onto 7824 bytes on disk, as field tables
 * that the codec of core/layout walks. The flag-name arrays stand apart from the tables, which
 * point to them, and the macros at the end turn each table into a Layout(), for TFolder with
 * Encode and Decode as well. Offsets are disk positions, so a changed capacity or slot count moves
 * each field behind it; the macros' compile-time check rejects a gap or an overlap.
 */
#include "core/folder.h"

namespace tw {

const FlagNames kAreaLinkFlagNames = {"SND", "RCV"};
// A name's position is its bit number and must agree with the constants in TFolder: "TO:" has
// index 10, so it names 0x0400, which is kTo.
const FlagNames kFolderFlags2Names = {"VIP", "NWS", "LST", "LOC", "PVT", "PUB", "FIL", "822",
                                      "FRW", "NID", "TO:", "DIG", "CLS", "FRM", "INF", "POM"};
// The blanks hold the places of bits 4 to 14, which keeps "MOD" at index 15, kMod = 0x8000.
const FlagNames kFolderFlags3Names = {"PKT", "FAX", "FIX", "NTY", "", "", "", "",
                                      "",    "",    "",    "",    "", "", "", "MOD"};

namespace {

constexpr Field kFidoLinkFields[] = {
    TW_FIELD(TFidoLink, node).At(0).Label("Node"),
    TW_FIELD(TFidoLink, flags).At(8).Flags(&kAreaLinkFlagNames).Label("Flags"),
};

// A string takes one length byte more than its capacity: 14 + 1 puts flags at 15, and its two
// bytes end at 17, the kSize of the part.
constexpr Field kNewsLinkFields[] = {
    TW_FIELD(TNewsLink, node_name).At(0).Cap(14).Label("UUCP Node"),
    TW_FIELD(TNewsLink, flags).At(15).Flags(&kAreaLinkFlagNames).Label("Flags"),
};

// The link arrays make the two big jumps: 405 + 255 x 10 = 2955 and 3036 + 255 x 17 = 7371.
constexpr Field kFolderFields[] = {
    TW_FIELD(TFolder, area_name).At(0).Cap(51).Label("Echomail Area"),
    TW_FIELD(TFolder, hudson_board).At(52).Label("Hudson Board").Range(0, 200),
    TW_FIELD(TFolder, group).At(53).Label("Area group"),
    TW_FIELD(TFolder, read_level).At(55).Label("Read level"),
    TW_FIELD(TFolder, write_level).At(57).Label("Write level"),
    TW_FIELD(TFolder, sysop_level).At(59).Label("Sysop level"),
    TW_FIELD(TFolder, base_path).At(61).Cap(128).Label("Base Path"),
    TW_FIELD(TFolder, main_node).At(190).Cap(40).Label("Main Node"),
    TW_FIELD(TFolder, origin_line).At(231).Cap(60).Label("Origin Line"),
    TW_FIELD(TFolder, tear_line).At(292).Cap(60).Label("Tear Line"),
    TW_FIELD(TFolder, gateway_area).At(353).Cap(51).Label("Gateway Area"),
    TW_FIELD(TFolder, fido_links).At(405).Label("Fido Links"),
    TW_FIELD(TFolder, newsgroup).At(2955).Cap(80).Label("Newsgroup"),
    TW_FIELD(TFolder, news_links).At(3036).Label("News Links"),
    TW_FIELD(TFolder, list_area).At(7371).Cap(80).Label("List Area"),
    TW_FIELD(TFolder, list_title).At(7452).Cap(40).Label("List Title"),
    TW_FIELD(TFolder, postmaster).At(7493).Cap(80).Label("PostMaster"),
    TW_FIELD(TFolder, welcome_file).At(7574).Cap(8).Label("Welcome file"),
    TW_FIELD(TFolder, query_file).At(7583).Cap(8).Label("Query file"),
    TW_FIELD(TFolder, list_userbase).At(7592).Cap(8).Label("List Userbase"),
    TW_FIELD(TFolder, signature).At(7601).Cap(8).Label("Signature"),
    TW_FIELD(TFolder, get_paths).At(7610).Cap(8).Label("GET paths"),
    TW_FIELD(TFolder, distribution).At(7619).Cap(44).Label("Distribution"),
    TW_FIELD(TFolder, file_server).At(7664).Cap(79).Label("File Server"),
    TW_FIELD(TFolder, fax_base).At(7744).Cap(70).Label("Fax Base"),
    TW_FIELD(TFolder, fax_grade).At(7815).Label("Fax Grade"),
    TW_FIELD(TFolder, area_type).At(7816).Label("Area Type"),
    TW_FIELD(TFolder, echomail_toss).At(7817).Label("Echomail Toss"),
    TW_FIELD(TFolder, echo_area).At(7818).Label("Echo/Net Area"),
    TW_FIELD(TFolder, flags2).At(7819).Flags(&kFolderFlags2Names).Label("Flags 2"),
    TW_FIELD(TFolder, flags3).At(7821).Flags(&kFolderFlags3Names).Label("Flags 3"),
    TW_FIELD(TFolder, status).At(7823),
};

}  // namespace

TW_DEFINE_PART(TFidoLink, kFidoLinkFields)
TW_DEFINE_PART(TNewsLink, kNewsLinkFields)
TW_DEFINE_RECORD(TFolder, kFolderFields)

}  // namespace tw
