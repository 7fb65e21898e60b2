// The personal list of TIC areas that TWTOOLS TIC NOTIFY mails to a
// downlink: the areas of the groups it may see, with its connection state
// in each, the MAGIC areas, and its configuration rights.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/tic_records.h"

namespace tw {

// One area as the list needs it.
struct TicAreaEntry {
  std::string name;         // at most 16
  std::string description;  // at most 80
  char group = 'A';
  bool magic = false;
};

// The areas of TICAREAS.DAT in file order; empty when the file is missing.
// A short record at the end of the file is not an area.
std::vector<TicAreaEntry> LoadTicAreaList(std::string_view tic_directory);

// The flags of `node_address` in an area's node list, or nothing when the
// node is not listed there.
using TicAreaLinkLookup =
    std::function<std::optional<uint16_t>(const TicAreaEntry& area, std::string_view node_address)>;

// Looks the node up in the area's .NTC file in `tic_directory`: the first
// entry whose address text equals the node's exactly. A file that cannot be
// opened lists no node; a read error inside it throws DosError.
std::optional<uint16_t> FindTicAreaLink(std::string_view tic_directory, const TicAreaEntry& area,
                                        std::string_view node_address);

// The lines of the list for one node (without line ends).
std::vector<std::string> TicAreaListLines(const TTicNode& node,
                                          const std::vector<TicAreaEntry>& areas,
                                          const std::array<std::string, 26>& group_desc,
                                          const TicAreaLinkLookup& link);

// The five-character marker field of an area line: "*" when the node is
// listed, then "#", "$" and "&" for the send, receive and active flags.
std::string TicAreaMarker(std::optional<uint16_t> link_flags);

}  // namespace tw
