/*
 * Composes the text of a node's TIC area list from records already loaded. LoadTicAreaList
 * supplies the areas, and TicAreaListLines walks them once per visible group and once more for the
 * MAGIC section, then turns the node's flags into sentences. The connection state comes through a
 * lookup passed in by the caller, so the layout does not depend on files; FindTicAreaLink is the
 * lookup that reads them.
 */
#include "tools/tic_area_list.h"

#include "core/text.h"
#include "db/record_file.h"

namespace tw {
namespace {

const std::string kSeparator = " " + std::string(50, '-');

// One right of a node: the bit to test in its flags and the sentence for each outcome.
struct RightLine {
  uint16_t flag;
  const char* yes;
  const char* no;
};

// The order here is the order of the sentences at the end of the list.
constexpr RightLine kRightLines[] = {
    {TTicNode::kFrw, "You may process remote maintenance for other nodes",
     "You cannot process remote maintenance for other nodes"},
    {TTicNode::kNew, "You may create new TIC Areas in the system",
     "You cannot create new TIC areas in the system"},
    {TTicNode::kAut, "Your system will be automatically subscribed in a TIC Area",
     "Your system will not be automatically subscribed in a TIC Area"},
    {TTicNode::kMag, "You may create new MAGIC Areas in the system",
     "You cannot create new MAGIC Areas in the system"},
    {TTicNode::kFmg, "You may update MAGIC Areas in the system",
     "You cannot update MAGIC Areas in the system"},
    {TTicNode::kNfy, "Notify function ON", "Notify function OFF"},
    {TTicNode::kMsg, "Message function ON", "Message function OFF"},
};

// The text followed by blanks up to `width` characters; a longer text stays.
std::string PadTo(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void AddSeparator(std::vector<std::string>* lines) {
  lines->push_back("");
  lines->push_back(kSeparator);
  lines->push_back("");
}

}  // namespace

std::vector<TicAreaEntry> LoadTicAreaList(std::string_view tic_directory) {
  std::vector<TicAreaEntry> areas;
  for (const TTicArea& a : ReadAllRecords<TTicArea>(TicTablePath(tic_directory, kTicAreasFileName)))
    areas.push_back(TicAreaEntry{a.area_name, a.description, a.tic_group, a.is_magic()});
  return areas;
}

std::optional<uint16_t> FindTicAreaLink(std::string_view tic_directory, const TicAreaEntry& area,
                                        std::string_view node_address) {
  // Doubles as the stop signal: once it is set, the callback returns false and the walk ends. An
  // entry whose flags are 0 still counts as listed, because the optional holds a value.
  std::optional<uint16_t> flags;
  if (auto nodes = RecordFileOf<TTicAreaNode>::Open(
          TicAreaFilePath(tic_directory, area.name, TicAreaFile::kNodes))) {
    nodes->ForEach([&](size_t, const TTicAreaNode& n) {
      if (n.address == node_address) flags = n.flags;
      return !flags;
    });
  }
  return flags;
}

std::string TicAreaMarker(std::optional<uint16_t> link_flags) {
  // The width is the same for unlisted nodes, so area names line up. The fifth character stays
  // blank and parts the marker from the name. Send and active without receive give "*# & ".
  std::string marker(5, ' ');
  if (!link_flags) return marker;
  marker[0] = '*';
  if (*link_flags & TTicAreaNode::kSnd) marker[1] = '#';
  if (*link_flags & TTicAreaNode::kRcv) marker[2] = '$';
  if (*link_flags & TTicAreaNode::kAct) marker[3] = '&';
  return marker;
}

std::vector<std::string> TicAreaListLines(const TTicNode& node,
                                          const std::vector<TicAreaEntry>& areas,
                                          const std::array<std::string, 26>& group_desc,
                                          const TicAreaLinkLookup& link) {
  std::vector<std::string> lines;
  lines.push_back("This is the List of TIC Areas available to " + node.address);
  lines.push_back("");
  lines.push_back("* indicates that you are active in the Area");
  lines.push_back("# indicates that you may SEND files to this Area");
  lines.push_back("$ indicates that you will RECEIVE files from this Area");
  lines.push_back("& indicates that you are ACTIVE in this Area");
  lines.push_back("");

  // g indexes both node.groups and group_desc, so kTicGroupCount must not exceed the 26
  // descriptions.
  for (size_t g = 0; g < kTicGroupCount; ++g) {
    if (!node.groups[g]) continue;
    char letter = char('A' + g);
    // The heading is written before the areas are looked at, so a group without areas still shows
    // up.
    lines.push_back("");
    lines.push_back(std::string("Group ") + letter + ": " + group_desc[g]);
    lines.push_back("");
    for (const TicAreaEntry& area : areas) {
      if (area.group != letter) continue;
      // The lookup runs once for each area shown; with FindTicAreaLink that means opening one node
      // file per line.
      std::string line = TicAreaMarker(link(area, node.address)) + area.name;
      // Five marker characters and a name of up to 10 fill 15, so the description starts in column
      // 16; a longer name pushes it to the right.
      lines.push_back(PadTo(line, 15) + area.description);
    }
  }

  AddSeparator(&lines);
  lines.push_back("This is the list of MAGIC files available for file request:");
  lines.push_back("");
  // Groups are not checked here, so a MAGIC area appears even if its group is hidden from the
  // node. Two blanks and 13 characters keep the description in column 16.
  for (const TicAreaEntry& area : areas)
    if (area.magic) lines.push_back("  " + PadTo(area.name, 13) + area.description);
  AddSeparator(&lines);

  lines.push_back(" Configuration status for system " + node.address);
  lines.push_back("");
  for (const RightLine& r : kRightLines) lines.push_back((node.flags & r.flag) ? r.yes : r.no);
  return lines;
}

}  // namespace tw
