// Work on the TIC tables beyond editing one record: finding an area by
// name or file stem, the node lists of the areas, creating an area (with
// the sysop's notification netmail), deleting an area's own files, adding
// or removing a node in every area of some groups, and the import of a
// TICK210.CFG.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/record_file.h"
#include "db/tic_records.h"

namespace tw {

struct TConfig;
class NetmailSender;

// Looking an area up in TICAREAS.DAT, in file order; the first match wins.
enum class TicAreaMatch {
  kName,  // the upper-cased text equals the area's name
  kStem,  // the text and the name give the same file stem (TicAreaFileStem)
};
enum class TicLookup { kFound, kNotFound, kUnreadable };
struct TicAreaFound {
  TicLookup status = TicLookup::kNotFound;
  TTicArea area;      // when found
  size_t number = 0;  // its record number
};
TicAreaFound FindTicArea(const TConfig& cfg, std::string_view text, TicAreaMatch how);

// The flags a node gets in an area when it is added by Globals or as the
// creator of an area: the netmail flags HLD, DIR, CSH and KIL of the
// default area flags, with SND, RCV and ACT.
uint16_t GlobalNodeFlags(const TConfig& cfg);

// Adding a node to an area's node list (`ntc_path`). The node text is
// taken as it is; it is appended when no record holds exactly that text.
enum class AreaNodeAdd { kAdded, kAlreadyThere, kCannotOpen, kEmpty };
AreaNodeAdd AddTicAreaNode(std::string_view ntc_path, std::string_view node, uint16_t flags,
                           bool create_missing);
// Removing every record holding exactly `node`: the list is rewritten
// without them (crash-safe); a missing list or a node not in it changes
// nothing. `*removed` tells whether a record went.
[[nodiscard]] RewriteResult RemoveTicAreaNode(std::string_view ntc_path, std::string_view node,
                                              bool* removed = nullptr);

// The area's own files (stem + .NTC, .UTC, .ECH, .BAN, .BAT in
// TicDirectory), deleted when area `n` of `areas` is deleted. Nothing is
// deleted for an area without a stem, nor while another area of the file
// has the same stem (it owns the files too). Returns how many went.
int DeleteTicAreaFiles(const TConfig& cfg, RecordFile& areas, size_t n);
// The same files when area `n` of `areas` (as the file still holds it) is
// given the name `new_name`: each moves from the old stem to the new one,
// so that the renamed area keeps its node and user lists and its texts.
// Nothing moves when the stem stays, when either name gives no stem, or
// while another area has the old stem (the files are its too); a file the
// new stem has already (another area's) is not replaced, and the old one
// then stays. Returns how many moved.
int MoveTicAreaFiles(const TConfig& cfg, RecordFile& areas, size_t n, std::string_view new_name);

// Adding a node to (or removing it from) the node list of every area of
// TICAREAS.DAT whose group is among `groups` (index 0 = group A). Adding
// never creates a missing list. Returns the number of lists changed;
// `*failure` gets the reason of a list that could not be rewritten.
using TicGroupSet = std::array<bool, kTicGroupCount>;
size_t AddNodeToGroups(const TConfig& cfg, const TicGroupSet& groups, std::string_view node);
size_t RemoveNodeFromGroups(const TConfig& cfg, const TicGroupSet& groups, std::string_view node,
                            std::string* failure = nullptr);

// A new area.
struct TicAreaRequest {
  std::string creator;    // the node that created it (address text), may be empty
  std::string directory;  // the area's directory, or empty: TicDirectory + stem
  std::string name;
  std::string description;
  bool magic = false;
};
// The record of a new area from the configuration's defaults (the area
// directory is made on the way).
TTicArea MakeNewTicArea(const TConfig& cfg, const TicAreaRequest& request);
// The sysop's netmail about a new area: from "Tidewire" to SysopName, both
// at PrimaryBbsNode. False, with the reason, when it cannot be written
// (the netmail folder missing, a full disk).
bool NotifyNewTicArea(const TConfig& cfg, NetmailSender& sender, const TTicArea& area,
                      std::string_view creator, std::string* reason = nullptr);

struct TicCreateResult {
  bool ok = false;         // false: TICAREAS.DAT could be neither opened nor created
  TTicArea area;
  bool notified = false;   // the netmail was written
  std::string reason;      // why something failed
};
// Appends the new area to TICAREAS.DAT (made when missing), adds the
// creator to its node list, notifies the sysop and sorts the areas.
TicCreateResult CreateTicArea(const TConfig& cfg, NetmailSender& sender,
                              const TicAreaRequest& request);

// TICK210.CFG: the main address of its ZONE, NET, NODE and POINT lines and
// its areas with their node lines.
struct Tick210Area {
  std::string directory;  // upper-cased, as written
  std::string name;       // at most 8 characters, a file stem
  std::vector<TTicAreaNode> nodes;
};
struct Tick210Config {
  std::optional<std::string> main_node;  // set once zone, net and node are non-zero
  std::optional<std::string> echo_node;
  std::vector<Tick210Area> areas;  // in file order, one per name
};
Tick210Config ParseTick210(std::string_view text);

enum class Tick210Status { kImported, kUnreadable, kNoArea, kCannotWrite };
struct Tick210Result {
  Tick210Status status = Tick210Status::kUnreadable;
  std::string reason;          // for the failures
  size_t areas = 0, nodes = 0;
  bool main_node_set = false;  // cfg's TicMainNode and TicEchoNode changed
  int not_notified = 0;        // areas whose netmail could not be written
};
// Reads the whole file first; a file that cannot be read, or holds no area,
// changes nothing. Otherwise the areas and their node lists replace
// TICAREAS.DAT and every .NTC, .UTC, .ECH and .BAN of TicDirectory (the
// new lists are written before the old ones go), the sysop is notified of
// every area, the areas are sorted, and `cfg` takes the main address.
Tick210Result ImportTick210(TConfig& cfg, std::string_view path);

}  // namespace tw
