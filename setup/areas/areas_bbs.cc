/*
 * Turns text lines into area records and area records back into text lines. The import parses the
 * whole file into entries in memory first, then hands a callback to the shared folder import,
 * which looks up, updates or adds one area per entry. The export scans the folder database, builds
 * the complete text in memory and writes it in one step. Both directions shorten or complete a
 * node against the one before it on the line, so the order of the nodes carries meaning.
 */
#include "setup/areas/areas_bbs.h"

#include <algorithm>
#include <cstdio>

#include "core/files.h"
#include "core/line_reader.h"
#include "core/text.h"
#include "db/databases.h"
#include "db/record_file.h"
#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "setup/areas/area_rules.h"
#include "setup/areas/folder_work.h"

namespace tw {
namespace {

// The offsets must stay in step with kSize: the file name begins at 1 and has the bytes up to 129,
// and the last switch at 131 ends the 132 bytes.
constexpr Field kAreasBbsOptionFields[] = {
    TW_FIELD(AreasBbsOptions, message_base).At(0).Label("Message Base"),
    TW_FIELD(AreasBbsOptions, file_name).At(1).Cap(128).Label("File Name"),
    TW_FIELD(AreasBbsOptions, only_nodes).At(130).Label("Only Nodes"),
    TW_FIELD(AreasBbsOptions, overwrite).At(131).Label("Overwrite config"),
};

constexpr size_t kNameColumns = 36;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The views point into the caller's line, which must outlive them. Runs of blanks produce no empty
// entries, so later code may look at the first character of an entry without a length check.
std::vector<std::string_view> Entries(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The tests run in order, so an entry of digits alone is a board even if a directory has that
// name. The line is already upper-cased, so a small "p" also means no base.
void ReadMessageBase(std::string_view first, AreasBbsEntry& e) {
  if (AllDigits(first)) {
    long long n = 0;
    // The cap keeps a long number from overflowing and cannot turn it into a valid board: 99999
    // goes 9, 99, 999, 1000, 1000 and gives board 0, as 201 does.
    for (char c : first) n = std::min(n * 10 + (c - '0'), 1000LL);  // any size reads as none
    e.area_type = TFolder::kHudson;
    e.board = HudsonBoardOf(n);
  } else if (first[0] == '$') {
    e.area_type = TFolder::kSquish;
    e.base_path = Cut(first.substr(1), 128);
  } else if (first[0] == '!') {
    e.area_type = TFolder::kJam;
    e.base_path = Cut(first.substr(1), 128);
  } else if (first == "P" || first == "##") {
    e.area_type = TFolder::kHudson;
  } else {
    e.area_type = TFolder::kMsgType;
    e.base_path = Cut(AddBackslash(first), 128);
  }
}

// A node entry written short, completed from the node before it.
std::string Completed(std::string entry, const std::string& previous) {
  // The missing parts are put in front from the inside out, each step leaving what the next one
  // tests. After 2:123/789, ".1" becomes "789.1", then "123/789.1", then "2:123/789.1". The first
  // node of a line has nothing to borrow from and stays as written.
  if (previous.empty()) return entry;
  if (entry[0] == '.') entry = AddrNode(previous) + entry;
  if (entry.find('/') == std::string::npos) entry = AddrNet(previous) + "/" + entry;
  if (entry.find(':') == std::string::npos) entry = AddrZone(previous) + ":" + entry;
  return entry;
}

std::string DateStamp() {
  LocalTime t = Now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buf;
}

}  // namespace

TW_DEFINE_PART(AreasBbsOptions, kAreasBbsOptionFields)

std::optional<AreasBbsEntry> ParseAreasBbsLine(std::string_view text, bool message_base) {
  std::string line = UpperText(TrimText(text));
  if (line.empty() || line[0] == ';') return std::nullopt;
  std::vector<std::string_view> entries = Entries(line);
  size_t next = 0;
  AreasBbsEntry e;
  if (message_base && next < entries.size()) ReadMessageBase(entries[next++], e);
  // A line that holds only a message base ends here, as it names no area.
  if (next >= entries.size()) return std::nullopt;
  e.name = Cut(entries[next++], 51);
  std::string previous;
  for (; next < entries.size(); ++next) {
    std::string node = Completed(std::string(entries[next]), previous);
    // An entry that is no address is dropped and does not become the base for the next short one.
    if (!NormalizeAddress(&node)) continue;
    // This comes before the duplicate and slot checks, so a repeated node still serves to complete
    // the one after it.
    previous = node;
    TFidoAddr a = ParseAddress(node);
    bool listed = false;
    for (const TFidoAddr& l : e.links) listed = listed || l == a;
    if (!listed && e.links.size() < kAreaLinkSlots) e.links.push_back(a);
  }
  return e;
}

ImportResult ImportAreasBbs(const TConfig& cfg, const AreasBbsOptions& o,
                            const PassProgress& progress) {
  ImportResult result;
  std::string path = TrimText(o.file_name);
  if (path.empty()) return result;
  // Without a file name, or when the file does not open, the result goes back with ran still
  // unset, which tells this apart from an import that began and stopped.
  std::optional<LineReader> in = LineReader::Open(path);
  if (!in) return result;
  in->KeepWholeLines();
  result.ran = true;
  // The file first, whole: a read error stops the import before anything.
  std::vector<AreasBbsEntry> entries;
  try {
    std::string line;
    in->ReadLine(&line);  // the first line is not an area
    while (in->ReadLine(&line))
      if (std::optional<AreasBbsEntry> e = ParseAreasBbsLine(line, o.message_base))
        entries.push_back(std::move(*e));
  } catch (const DosError& e) {
    result.pass = PassResult{false, StoppedReason(path, e)};
    return result;
  }
  // The template's own links, which a new area starts with: a node of the
  // line is added unless it is one of them (the line's are each once).
  const TFolder& tmpl = cfg.DefaultArea;
  std::vector<TFidoAddr> tmpl_links;
  for (size_t slot : UsedSlots(tmpl.fido_links)) tmpl_links.push_back(tmpl.fido_links[slot].node);
  result.pass =
      ImportIntoFolders(cfg, o.overwrite && !o.only_nodes, progress, [&](FolderWork& work) {
        for (const AreasBbsEntry& e : entries) {
          if (std::optional<size_t> known = work.Find(e.name)) {
            if (!o.only_nodes) {
              ++result.skipped;
              continue;
            }
            TFolder area = work.Get(*known);
            // The line replaces the links instead of adding to them, so a line without nodes
            // leaves the area with none. The entry holds no more nodes than there are slots, so
            // each one fits.
            ClearLinks(area.fido_links);
            for (const TFidoAddr& a : e.links) AddLink(area.fido_links, a);
            work.Put(*known, area);
            ++result.updated;
            continue;
          }
          // Only Nodes does not keep unknown areas out: they are added here in either mode.
          TFolder area = NewAreaFromTemplate(cfg);
          area.area_name = e.name;
          area.area_type = e.area_type;
          area.hudson_board = e.board;
          // This must be set before the area is completed, which would otherwise treat it as
          // netmail and clear the links just added.
          area.echo_area = true;
          if (o.message_base) area.base_path = e.base_path;
          for (const TFidoAddr& a : e.links)
            if (std::find(tmpl_links.begin(), tmpl_links.end(), a) == tmpl_links.end())
              AddLink(area.fido_links, a);
          CompleteNewArea(area, cfg);
          work.Add(area);
          ++result.added;
        }
      });
  return result;
}

std::string AreasBbsLine(const TFolder& area) {
  // "P" stays for a Hudson area without a board, a JAM or Squish area without a path, and the
  // remaining types.
  std::string line = "P";
  if (area.area_type == TFolder::kHudson && area.hudson_board != 0)
    line = std::to_string(area.hudson_board);
  else if (area.area_type == TFolder::kJam && !area.base_path.empty())
    line = "!" + area.base_path;
  else if (area.area_type == TFolder::kSquish && !area.base_path.empty())
    line = "$" + area.base_path;
  line += "  " + UpperText(area.area_name);
  // A shorter start is padded and a longer one is kept whole; the blank put before each node
  // separates them in both cases.
  if (line.size() < kNameColumns) line.resize(kNameColumns, ' ');
  const TFidoAddr* prev = nullptr;
  for (const TFidoLink& l : area.fido_links) {
    if (!l.used()) continue;
    const TFidoAddr& a = l.node;
    std::string text;
    // Only what differs from the previous node is written: 2:123/456, 2:123/789 and 2:123/789.1
    // come out as "2:123/456 789 .1". A node without a point is written by its number even after a
    // point of the same node, because a bare "." could not express it.
    if (!prev || a.zone != prev->zone)
      text = FormatAddress(a);
    else if (a.net != prev->net)
      text = FormatAddress(a).substr(FormatAddress(a).find(':') + 1);
    else if (a.node != prev->node || a.point == 0)
      text = FormatAddress(a).substr(FormatAddress(a).find('/') + 1);
    else
      text = "." + std::to_string(a.point);
    line += " " + text;
    prev = &a;
  }
  return line;
}

ExportResult ExportAreasBbs(const TConfig& cfg, std::string_view path) {
  ExportResult result;
  std::string folders = DatabasePath(Database(DatabaseId::kFolders), cfg);
  std::string text = "; " + NameAndExt(path) + " of Tidewire, written " + DateStamp() + "\r\n";
  try {
    // When the database does not open and no error is thrown, the file is still written, with its
    // first line alone.
    if (std::optional<RecordFileOf<TFolder>> f = RecordFileOf<TFolder>::Open(folders)) {
      f->ForEach([&](size_t, const TFolder& area) {
        if (area.echo_area && !area.deleted()) {
          text += AreasBbsLine(area) + "\r\n";
          ++result.areas;
        }
        return true;
      });
    }
    // All reading is done by now, so an error during the scan leaves the old file untouched.
    WriteFileAtomic(path, text);
  } catch (const DosError& e) {
    result.pass = PassResult{false, ReasonName(path) + ": " + IoErrorReason(e, ReasonName(path)) +
                                        "; the old file was kept"};
  }
  return result;
}

}  // namespace tw
