/*
 * Describes the records of the TIC tables and names their files. The field tables map each member
 * to its byte offset, text capacity and label, and the record macros at the end bind each table to
 * its struct. The functions after them supply the defaults of a new area and build the paths of
 * its files, with the upper-cased stem as the common part. Offsets and flag positions are the file
 * format: changing one makes existing files read wrongly.
 */
#include "db/tic_records.h"

#include "core/config.h"
#include "core/files.h"
#include "core/text.h"

namespace tw {

// The place of a name gives its bit: HLD is 0x0001, DIR 0x0002, CSH 0x0004. A name put in between
// would shift those after it.
const FlagNames kTicAreaFlags1Names = {"HLD", "DIR", "CSH", "KIL", "SND", "RCV", "DUP", "CRC",
                                       "AUT", "VIR", "RES", "DIF", "SCN", "FIX", "MAG", "EXC"};
const FlagNames kTicAreaFlags2Names = {"RAF", "SOP", "PST", "ARC", "BAN"};
const FlagNames kTicAreaNodeFlagNames = {"HLD", "DIR", "CSH", "KIL", "SND", "RCV", "ACT"};
// The fifth place has no name, which keeps RCV at the sixth, where the node list has it too.
const FlagNames kTicAreaUserFlagNames = {"HLD", "DIR", "CSH", "KIL", "",   "RCV",
                                         "ACT", "BNK", "ATT"};
const FlagNames kTicNodeFlagNames = {"HLD", "DIR", "CSH", "KIL", "FRW", "NEW",
                                     "AUT", "MAG", "FMG", "NFY", "MSG", "BNK"};
const FlagNames kFileFixFlagNames = {"HLD", "DIR", "CSH", "KIL", "RQT"};

namespace {

// Each text takes its capacity plus one byte, and the next field follows directly: 17 + 81 gives
// 98 for the path, 98 + 80 gives 178 for the main node.
constexpr Field kTicAreaFields[] = {
    TW_FIELD(TTicArea, area_name).At(0).Cap(16).Label("AreaName"),
    TW_FIELD(TTicArea, description).At(17).Cap(80).Label("Description"),
    TW_FIELD(TTicArea, area_path).At(98).Cap(79).Label("Area Path"),
    TW_FIELD(TTicArea, tic_main_node).At(178).Cap(40).Label("TIC Main Node"),
    TW_FIELD(TTicArea, echo_node).At(219).Cap(40).Label("Echo Node"),
    TW_FIELD(TTicArea, files_bbs).At(260).Cap(80).Label("FILES.BBS"),
    TW_FIELD(TTicArea, compressor).At(341).Label("Compressor"),
    TW_FIELD(TTicArea, ra_area_index).At(342).Label("RA Area Index"),
    TW_FIELD(TTicArea, file_desc).At(344).Cap(80).Label("File Desc"),
    TW_FIELD(TTicArea, echo_area).At(425).Cap(51).Label("Echo Area"),
    TW_FIELD(TTicArea, tic_group).At(477).Label("TIC Group"),
    TW_FIELD(TTicArea, flags1).At(478).Flags(&kTicAreaFlags1Names).Label("Flags 1"),
    TW_FIELD(TTicArea, flags2).At(480).Flags(&kTicAreaFlags2Names).Label("Flags 2"),
};

constexpr Field kTicAreaNodeFields[] = {
    TW_FIELD(TTicAreaNode, address).At(0).Cap(40).Label("TIC Node"),
    TW_FIELD(TTicAreaNode, flags).At(41).Flags(&kTicAreaNodeFlagNames).Label("Flags"),
    TW_FIELD(TTicAreaNode, reserved).At(43),
};

constexpr Field kTicAreaUserFields[] = {
    TW_FIELD(TTicAreaUser, user_name).At(0).Cap(35).Label("User Name"),
    TW_FIELD(TTicAreaUser, address).At(36).Cap(40).Label("Downlink Node"),
    TW_FIELD(TTicAreaUser, flags).At(77).Flags(&kTicAreaUserFlagNames).Label("Flags"),
    TW_FIELD(TTicAreaUser, reserved).At(79),
};

// The groups fill the 26 bytes from 95 to 120, so the flags start at 121.
constexpr Field kTicNodeFields[] = {
    TW_FIELD(TTicNode, address).At(0).Cap(40).Label("Node Number"),
    TW_FIELD(TTicNode, sysop).At(41).Cap(35).Label("Sysop"),
    TW_FIELD(TTicNode, tic_password).At(77).Cap(8).Label("TIC Password"),
    TW_FIELD(TTicNode, raid_password).At(86).Cap(8).Label("RAID Password"),
    TW_FIELD(TTicNode, groups).At(95).Label("Groups"),
    TW_FIELD(TTicNode, flags).At(121).Flags(&kTicNodeFlagNames).Label("Flags"),
    TW_FIELD(TTicNode, reserved).At(123),
};

// The node has no capacity because it is not stored as text here: it takes the 8 bytes before
// files_bbs.
constexpr Field kFileFixFields[] = {
    TW_FIELD(TFileFixEntry, node).At(0).Label("FidoNet Node"),
    TW_FIELD(TFileFixEntry, files_bbs).At(8).Cap(12).Label("FILES.BBS"),
    TW_FIELD(TFileFixEntry, description).At(21).Cap(80).Label("Description"),
    TW_FIELD(TFileFixEntry, flags).At(102).Flags(&kFileFixFlagNames).Label("Flags"),
};

}  // namespace

TW_DEFINE_RECORD(TTicArea, kTicAreaFields)
TW_DEFINE_RECORD(TTicAreaNode, kTicAreaNodeFields)
TW_DEFINE_RECORD(TTicAreaUser, kTicAreaUserFields)
TW_DEFINE_RECORD(TTicNode, kTicNodeFields)
TW_DEFINE_RECORD(TFileFixEntry, kFileFixFields)

TTicArea NewTicArea(const TConfig& cfg) {
  TTicArea a;
  // The texts are cut to the capacities of the field table above, so a long setting is shortened
  // here and not when the record is encoded. The path is only a starting value; MakeNewTicArea
  // sets one for the area itself.
  a.area_path = Cut(cfg.TicDirectory, 79);
  a.tic_main_node = Cut(cfg.TicMainNode, 40);
  a.echo_node = Cut(cfg.TicEchoNode, 40);
  a.echo_area = Cut(cfg.DefaultTicEcho, 51);
  a.tic_group = 'A';
  a.flags1 = cfg.TicAreaFlags1;
  a.flags2 = cfg.TicAreaFlags2;
  return a;
}

// Names that differ only in case give one stem and so share their files. The result may be empty,
// which callers test before they build a path.
std::string TicAreaFileStem(std::string_view area_name) {
  return UpperText(FileStem(area_name));
}

const char* TicAreaFileExtension(TicAreaFile kind) {
  switch (kind) {
    case TicAreaFile::kNodes: return ".NTC";
    case TicAreaFile::kUsers: return ".UTC";
    case TicAreaFile::kFileFixText: return ".ECH";
    case TicAreaFile::kBanner: return ".BAN";
    case TicAreaFile::kBatch: return ".BAT";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so a compiler can
  // warn when a new kind lacks its case.
  return "";
}

std::string TicTablePath(std::string_view tic_directory, std::string_view file_name) {
  return AddBackslash(tic_directory) + std::string(file_name);
}

// The full area name goes in, not the stem: the stem is taken here, so reading, deleting and
// renaming arrive at the same path.
std::string TicAreaFilePath(std::string_view tic_directory, std::string_view area_name,
                            TicAreaFile kind) {
  return TicTablePath(tic_directory, TicAreaFileStem(area_name) + TicAreaFileExtension(kind));
}

}  // namespace tw
