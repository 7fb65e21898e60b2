/*
 * Finds, creates and imports the areas of the TIC table and looks after the files that belong to
 * them, which are tied to an area by nothing but the stem of its name. Two areas can give the same
 * stem, so the delete, move and group functions check for sharing before they touch a file.
 * Creating and importing follow one path: MakeNewTicArea builds the record, the table is written,
 * NotifyNewTicArea tells the sysop and SortAndIndex runs last. The sort may renumber records, so a
 * number from FindTicArea holds only until then.
 */
#include "db/tic_areas.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/address.h"
#include "core/config.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/netmail.h"
#include "core/text.h"
#include "db/databases.h"
#include "db/sort.h"
#include "platform/dos_error.h"

namespace tw {
namespace {

std::string AreasPath(const TConfig& cfg) { return TicTablePath(cfg.TicDirectory, kTicAreasFileName); }

std::string ListPath(const TConfig& cfg, std::string_view area_name) {
  return TicAreaFilePath(cfg.TicDirectory, area_name, TicAreaFile::kNodes);
}

// Every area of the file, or nothing when it is there but cannot be read.
std::optional<std::vector<TTicArea>> ReadAreas(const TConfig& cfg) {
  int code = 0;
  std::optional<RecordFileOf<TTicArea>> f = RecordFileOf<TTicArea>::Open(AreasPath(cfg),
                                                                         RecordAccess::kRead, &code);
  if (!f) {
    // Codes 2 and 3 are DOS's file not found and path not found: a table that does not exist yet
    // counts as one without areas, while another code means it is there but closed to us.
    if (code == 2 || code == 3) return std::vector<TTicArea>{};
    return std::nullopt;
  }
  std::vector<TTicArea> areas;
  f->ForEach([&](size_t, TTicArea a) {
    areas.push_back(std::move(a));
    return true;
  });
  return areas;
}

// The range test comes first because it guards the index: 'C' looks at groups[2], while a blank or
// a lower-case letter belongs to no group and never reaches the array.
bool InGroups(const TicGroupSet& groups, char letter) {
  return letter >= 'A' && letter <= 'Z' && groups[size_t(letter - 'A')];
}

}  // namespace

TicAreaFound FindTicArea(const TConfig& cfg, std::string_view text, TicAreaMatch how) {
  TicAreaFound found;
  int code = 0;
  std::optional<RecordFileOf<TTicArea>> f =
      RecordFileOf<TTicArea>::Open(AreasPath(cfg), RecordAccess::kRead, &code);
  if (!f) {
    found.status = code == 2 || code == 3 ? TicLookup::kNotFound : TicLookup::kUnreadable;
    return found;
  }
  // The text and each record's name go through the same conversion, so the comparison below
  // ignores case in both modes.
  std::string wanted = how == TicAreaMatch::kName ? UpperText(text) : TicAreaFileStem(text);
  // An empty key stays kNotFound; without this test it would match the first area whose name gives
  // no stem.
  if (wanted.empty()) return found;
  try {
    // The callback returns true to go on and false to stop, which is what makes the first match in
    // file order win.
    f->ForEach([&](size_t n, TTicArea a) {
      std::string key = how == TicAreaMatch::kName ? UpperText(a.area_name)
                                                   : TicAreaFileStem(a.area_name);
      if (key != wanted) return true;
      found.status = TicLookup::kFound;
      found.area = std::move(a);
      found.number = n;
      return false;
    });
  } catch (const DosError&) {
    // A read error during the walk must not look like a missing area, or a caller could take the
    // name as free.
    found.status = TicLookup::kUnreadable;
  }
  return found;
}

uint16_t GlobalNodeFlags(const TConfig& cfg) {
  // The mask keeps the four low bits, which have the same meaning in the area and the node flags
  // (HLD, DIR, CSH, KIL): 0x0485 gives 0x0005. The higher area bits mean other things in a node
  // record and must not get through.
  return uint16_t((cfg.TicAreaFlags1 & 0x000F) | TTicAreaNode::kSnd | TTicAreaNode::kRcv |
                  TTicAreaNode::kAct);
}

AreaNodeAdd AddTicAreaNode(std::string_view ntc_path, std::string_view node, uint16_t flags,
                           bool create_missing) {
  if (node.empty()) return AreaNodeAdd::kEmpty;
  // With create_missing a first node starts the list; without it a list that does not exist ends
  // in kCannotOpen, which AddNodeToGroups counts as no change.
  std::optional<RecordFileOf<TTicAreaNode>> f =
      create_missing ? RecordFileOf<TTicAreaNode>::OpenOrCreate(ntc_path)
                     : RecordFileOf<TTicAreaNode>::Open(ntc_path, RecordAccess::kUpdate);
  if (!f) return AreaNodeAdd::kCannotOpen;
  bool there = false;
  f->ForEach([&](size_t, const TTicAreaNode& n) {
    // The walk has to stop at the match: the next record would set the variable again and lose the
    // result.
    there = n.address == node;
    return !there;
  });
  if (there) return AreaNodeAdd::kAlreadyThere;
  TTicAreaNode rec;
  rec.address = Cut(node, 40);
  rec.flags = flags;
  f->Append(rec);
  return AreaNodeAdd::kAdded;
}

RewriteResult RemoveTicAreaNode(std::string_view ntc_path, std::string_view node, bool* removed) {
  if (removed) *removed = false;
  std::optional<RecordFile> f =
      RecordFile::Open(ntc_path, TTicAreaNode::kSize, RecordAccess::kUpdate);
  if (!f) return {};
  bool any = false;
  // Pack drops the records for which the callback returns true and keeps the rest.
  RewriteResult r = f->Pack([&](const uint8_t* bytes) {
    bool match = TTicAreaNode::Decode(bytes).address == node;
    // Unlike a search, this visits the records after a match too, so the result is gathered with
    // "or" instead of being overwritten.
    any = any || match;
    return match;
  });
  // A match alone is not enough: when the rewrite fails the old list stays, and the node with it.
  if (removed) *removed = r.ok && any;
  return r;
}

namespace {

// Deleting and renaming both run over this table, so a new kind of file added here is handled by
// both.
constexpr TicAreaFile kAreaFiles[] = {TicAreaFile::kNodes, TicAreaFile::kUsers,
                                      TicAreaFile::kFileFixText, TicAreaFile::kBanner,
                                      TicAreaFile::kBatch};

// The name of area n as the file holds it, or nothing.
std::optional<std::string> StoredName(RecordFile& areas, size_t n) {
  std::vector<uint8_t> buf(TTicArea::kSize);
  if (!areas.Read(n, buf.data())) return std::nullopt;
  return TTicArea::Decode(buf.data()).area_name;
}

// Another area than n has this file stem (and so the same files).
bool StemShared(RecordFile& areas, size_t n, const std::string& stem) {
  bool shared = false;
  areas.ForEach([&](size_t i, const uint8_t* bytes) {
    // Record n is left out because it has its own stem by definition. Returning false at the first
    // other match keeps the result from being overwritten.
    shared = i != n && TicAreaFileStem(TTicArea::Decode(bytes).area_name) == stem;
    return !shared;
  });
  return shared;
}

}  // namespace

// Call it while record n is still in the table: the name, and with it the paths, are read from
// there. Once the record is gone, n would mean another area or none.
int DeleteTicAreaFiles(const TConfig& cfg, RecordFile& areas, size_t n) {
  std::optional<std::string> name = StoredName(areas, n);
  if (!name) return 0;
  std::string stem = TicAreaFileStem(*name);
  // Without a stem the paths would be bare extensions such as ".NTC", which belong to no area.
  if (stem.empty() || StemShared(areas, n, stem)) return 0;
  int deleted = 0;
  for (TicAreaFile kind : kAreaFiles) {
    std::string path = TicAreaFilePath(cfg.TicDirectory, *name, kind);
    if (!FileExists(path)) continue;
    // DOS and Windows refuse to delete a file marked read-only, so the mark is cleared first.
    SetReadOnly(path, false);
    if (RemoveFile(path) == 0) ++deleted;
  }
  return deleted;
}

// Call it before the renamed record is saved: the old name comes from the table, and after the
// save both stems would be equal and nothing would move.
int MoveTicAreaFiles(const TConfig& cfg, RecordFile& areas, size_t n, std::string_view new_name) {
  std::optional<std::string> old_name = StoredName(areas, n);
  if (!old_name) return 0;
  std::string from = TicAreaFileStem(*old_name), to = TicAreaFileStem(new_name);
  // Stems are upper-cased, so a rename that changes only the case of the name ends here.
  if (from.empty() || to.empty() || from == to || StemShared(areas, n, from)) return 0;
  int moved = 0;
  for (TicAreaFile kind : kAreaFiles) {
    std::string path = TicAreaFilePath(cfg.TicDirectory, *old_name, kind);
    if (!FileExists(path)) continue;
    // A file the new stem has already is another area's: it is not replaced.
    if (RenameNoReplace(path, TicAreaFilePath(cfg.TicDirectory, new_name, kind)) == 0) ++moved;
  }
  return moved;
}

size_t AddNodeToGroups(const TConfig& cfg, const TicGroupSet& groups, std::string_view node) {
  std::optional<std::vector<TTicArea>> areas = ReadAreas(cfg);
  if (!areas) return 0;
  uint16_t flags = GlobalNodeFlags(cfg);
  size_t changed = 0;
  std::set<std::string> done;  // areas that share a stem share one list
  for (const TTicArea& a : *areas) {
    // The group test comes before the stem is noted as done. When an area outside the groups
    // shares a list with one inside them, the list is therefore still changed on behalf of the
    // second.
    if (!InGroups(groups, a.tic_group) || TicAreaFileStem(a.area_name).empty()) continue;
    if (!done.insert(TicAreaFileStem(a.area_name)).second) continue;
    if (AddTicAreaNode(ListPath(cfg, a.area_name), node, flags, false) == AreaNodeAdd::kAdded)
      ++changed;
  }
  return changed;
}

size_t RemoveNodeFromGroups(const TConfig& cfg, const TicGroupSet& groups, std::string_view node,
                            std::string* failure) {
  std::optional<std::vector<TTicArea>> areas = ReadAreas(cfg);
  if (!areas) return 0;
  size_t changed = 0;
  std::set<std::string> done;
  for (const TTicArea& a : *areas) {
    if (!InGroups(groups, a.tic_group) || TicAreaFileStem(a.area_name).empty()) continue;
    if (!done.insert(TicAreaFileStem(a.area_name)).second) continue;
    bool removed = false;
    RewriteResult r = RemoveTicAreaNode(ListPath(cfg, a.area_name), node, &removed);
    // Only the first failure is kept, and the loop goes on: one list that cannot be rewritten does
    // not keep the node in the others. A caller must pass an empty string, or nothing is stored.
    if (!r.ok && failure && failure->empty())
      *failure = TicAreaFileStem(a.area_name) + ".NTC: " + r.reason;
    if (removed) ++changed;
  }
  return changed;
}

TTicArea MakeNewTicArea(const TConfig& cfg, const TicAreaRequest& request) {
  // The defaults come first and the lines below replace those that must not carry over to a single
  // area; tic_main_node, echo_node, echo_area and the flags stay as configured.
  TTicArea a = NewTicArea(cfg);
  a.area_name = Cut(request.name, 16);
  a.files_bbs.clear();
  a.ra_area_index = 0;
  a.file_desc.clear();
  a.compressor = 0;
  // A magic area takes the fixed description and group Z even when the request brings a
  // description of its own.
  if (request.magic) {
    a.description = "New MAGIC Area - No description";
    a.tic_group = 'Z';
    a.flags1 |= TTicArea::kMag;
  } else {
    a.description = Cut(request.description.empty() ? "New Area - No description"
                                                    : request.description,
                        80);
    a.tic_group = 'A';
  }
  // The default is built from the name already cut to 16 characters, so it fits the stored record:
  // with TicDirectory C:\TIC and the name news it is C:\TIC\NEWS\. A directory from the request is
  // upper-cased instead.
  std::string dir = request.directory.empty()
                        ? AddBackslash(cfg.TicDirectory) + TicAreaFileStem(a.area_name) + "\\"
                        : AddBackslash(UpperText(request.directory));
  a.area_path = Cut(dir, 79);
  if (!DirectoryExists(a.area_path)) MakeDirectoryPath(a.area_path);
  return a;
}

bool NotifyNewTicArea(const TConfig& cfg, NetmailSender& sender, const TTicArea& area,
                      std::string_view creator, std::string* reason) {
  TNetmailRequest r;
  ClearNetmailRequest(&r);
  r.from_name = "Tidewire";
  r.to_name = Cut(cfg.SysopName, kMsgNameCapacity);
  r.from_address = Cut(cfg.PrimaryBbsNode, kMsgAddressCapacity);
  // The sysop writes to himself, so the one configured address serves as sender and receiver.
  r.to_address = r.from_address;
  r.attribute = 0x0181;
  r.subject = "Notification of new TIC Area in the system";
  r.date_text = FtsDateText();
  NetmailPrefix lines = {"Area: " + area.area_name + "\r\n",
                         "Directory: " + area.area_path + "\r\n",
                         "Description: " + area.description + "\r\n",
                         "Created by: " + std::string(creator) + "\r\n", "", ""};
  try {
    NetmailResult sent = sender.SendNetmail(cfg, r, {}, "", lines);
    // An empty first name is how the sender reports that it wrote nothing, as opposed to a disk
    // error, which arrives as the exception caught below.
    if (sent.first_name.empty()) {
      if (reason) *reason = "the sysop's name or PrimaryBbsNode is empty";
      return false;
    }
    return true;
  } catch (const DosError& e) {
    // The error ends here as a reason text, so callers can finish an area that is already in the
    // table.
    if (reason) *reason = "the netmail cannot be written in " + cfg.MailPath + " (" +
                          FileErrorText(e.code()) + ")";
    return false;
  }
}

TicCreateResult CreateTicArea(const TConfig& cfg, NetmailSender& sender,
                              const TicAreaRequest& request) {
  TicCreateResult result;
  result.area = MakeNewTicArea(cfg, request);
  if (!AppendRecord(AreasPath(cfg), result.area)) {
    result.reason = "Invalid TIC directory";
    return result;
  }
  // From here on the area exists. A failed netmail or sort no longer clears ok; it shows in
  // notified and reason.
  result.ok = true;
  // The list is made here when missing, but only for a creator with some text and an area with a
  // stem to name the file.
  if (!TrimText(request.creator).empty() && !TicAreaFileStem(result.area.area_name).empty())
    AddTicAreaNode(ListPath(cfg, result.area.area_name), TrimText(request.creator),
                   GlobalNodeFlags(cfg), true);
  result.notified =
      NotifyNewTicArea(cfg, sender, result.area, request.creator, &result.reason);
  PassResult sorted = SortAndIndex(Database(DatabaseId::kTicAreas), cfg);
  // A reason left by the netmail is not replaced by that of the sort.
  if (!sorted.ok && result.reason.empty()) result.reason = sorted.reason;
  return result;
}

namespace {

// The first word of a text and the rest after it (both trimmed).
std::pair<std::string, std::string> FirstWord(std::string_view text) {
  // Only blanks divide words; ParseTick210 turns tabs into blanks before it calls this.
  std::string t = TrimText(text);
  size_t blank = t.find(' ');
  if (blank == std::string::npos) return {t, {}};
  return {t.substr(0, blank), TrimText(std::string_view(t).substr(blank + 1))};
}

bool StartsWithNoCase(std::string_view line, std::string_view keyword) {
  // The length is tested first, so a line shorter than the keyword is refused without a
  // comparison.
  return line.size() >= keyword.size() && EqualsNoCase(line.substr(0, keyword.size()), keyword);
}

unsigned FirstNumber(std::string_view rest) {
  long long v = 0;
  // A missing, malformed, negative or too large number becomes 0, which the parser takes as not
  // given: "70000" has the same effect as no line at all.
  if (!ParseDecimal(FirstWord(rest).first, &v) || v < 0 || v > 65535) return 0;
  return unsigned(v);
}

// The name of an AREA line: upper case, only what a file name may hold,
// no periods, at most 8 characters.
std::string AreaStemOf(std::string_view text) {
  std::string name;
  for (char c : UpperText(TrimText(text))) {
    if (c == '.') continue;
    // Each character is tested alone, so one that is refused drops out without affecting its
    // neighbours: "new.files1" becomes NEWFILES1 and is then cut to NEWFILES.
    std::string one = MakeDosName(std::string(1, c));
    if (!one.empty()) name += one;
  }
  return Cut(name, 8);
}

uint16_t NodeLineFlags(std::string_view rest) {
  // KIL and ACT are given to each node. An asterisk adds RCV, while "&" works the other way round
  // and takes SND away: "*&H" gives KIL, ACT, RCV and HLD. The marks count wherever they stand,
  // the letters in upper case only.
  uint16_t flags = TTicAreaNode::kKil | TTicAreaNode::kAct;
  if (rest.find('*') != std::string_view::npos) flags |= TTicAreaNode::kRcv;
  if (rest.find('&') == std::string_view::npos) flags |= TTicAreaNode::kSnd;
  if (rest.find('C') != std::string_view::npos) flags |= TTicAreaNode::kCsh;
  if (rest.find('H') != std::string_view::npos) flags |= TTicAreaNode::kHld;
  return flags;
}

}  // namespace

// Reads line by line in two stages: address lines until the first AREA line, then node lines for
// the area in `current`. There is no way back, so a ZONE line after an AREA line is tried as a
// node and dropped.
Tick210Config ParseTick210(std::string_view file) {
  const std::string_view text = DosText(file);  // a Ctrl-Z ends the text
  Tick210Config out;
  unsigned zone = 0, net = 0, node = 0, point = 0;
  std::map<std::string, size_t> by_name;
  Tick210Area* current = nullptr;
  bool in_areas = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a line feed ends at the end of the text; `at` then passes the size and
    // the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    at = end + 1;
    std::replace(line.begin(), line.end(), '\t', ' ');
    line.erase(std::remove_if(line.begin(), line.end(),
                              [](char c) { return c == '\r'; }),
               line.end());
    line = TrimText(line);
    if (line.empty() || line[0] == ';') continue;
    if (StartsWithNoCase(line, "AREA ")) {
      in_areas = true;
      auto [dir, rest] = FirstWord(std::string_view(line).substr(5));
      std::string name = AreaStemOf(rest);
      // Cleared before the name is judged, so the nodes under an AREA line without a usable name
      // are skipped and do not fall to the area before it.
      current = nullptr;
      if (name.empty()) continue;
      // The map holds indexes because push_back may move the areas; `current` is set again after
      // each one. A repeated name adds its nodes to the first entry, whose directory stands.
      auto [it, added] = by_name.emplace(name, out.areas.size());
      if (added) out.areas.push_back(Tick210Area{UpperText(dir), name, {}});
      current = &out.areas[it->second];
      continue;
    }
    if (!in_areas) {
      std::string_view l = line;
      if (StartsWithNoCase(l, "ZONE ")) zone = FirstNumber(l.substr(5));
      else if (StartsWithNoCase(l, "NET ")) net = FirstNumber(l.substr(4));
      else if (StartsWithNoCase(l, "NODE ")) node = FirstNumber(l.substr(5));
      else if (StartsWithNoCase(l, "POINT ")) point = FirstNumber(l.substr(6));
      else continue;
      if (!out.main_node && zone && net && node) {
        std::string main = FormatAddress(int(zone), int(net), int(node), int(point));
        out.main_node = main;
        // Without a point the echo node is point 1 of the main address: 2:300/5 gives 2:300/5.1.
        // With a point both are the same.
        out.echo_node = point == 0 ? main + ".1" : main;
      }
      continue;
    }
    if (!current) continue;
    auto [word, rest] = FirstWord(line);
    std::string address = std::move(word);  // clang 14 lets no lambda capture a binding
    // The address is brought to its normal form before the duplicate test, which compares plain
    // text. A line that does not start with an address is ignored, and for a repeated node the
    // flags of the first line stand.
    if (!NormalizeAddress(&address)) continue;
    bool there = std::any_of(current->nodes.begin(), current->nodes.end(),
                             [&](const TTicAreaNode& n) { return n.address == address; });
    if (there) continue;
    TTicAreaNode n;
    n.address = address;
    n.flags = NodeLineFlags(rest);
    current->nodes.push_back(n);
  }
  return out;
}

Tick210Result ImportTick210(TConfig& cfg, std::string_view path) {
  Tick210Result result;
  int code = 0;
  std::optional<std::string> text = ReadWholeFile(path, &code);
  if (!text) {
    result.status = Tick210Status::kUnreadable;
    result.reason = FileErrorText(code);
    return result;
  }
  Tick210Config parsed = ParseTick210(*text);
  if (parsed.areas.empty()) {
    result.status = Tick210Status::kNoArea;
    return result;
  }

  // The new areas take the main address of the file as their default.
  TConfig next = cfg;
  // The parser sets both addresses together, so testing one covers both. They go into the copy;
  // `cfg` is untouched until the import has succeeded.
  if (parsed.main_node) {
    next.TicMainNode = *parsed.main_node;
    next.TicEchoNode = *parsed.echo_node;
  }
  // The new lists are written beside the old ones and take their places
  // only once TICAREAS.DAT is replaced: a failure on the way leaves the old
  // set up whole.
  std::vector<TTicArea> areas;
  std::set<std::string> lists;  // the upper-cased names of the lists written
  try {
    std::vector<FileReplacement> replaced;
    for (const Tick210Area& a : parsed.areas) {
      TicAreaRequest request;
      request.directory = a.directory;
      request.name = a.name;
      areas.push_back(MakeNewTicArea(next, request));
      // An area without nodes gets no new list, and since its name is then not in `lists`, an old
      // list of that name is removed below.
      if (a.nodes.empty()) continue;
      std::string list = ListPath(next, a.name);
      replaced.push_back(FileReplacement::Begin(list));
      replaced.back().file().Write(EncodedFile<TTicAreaNode>(a.nodes));
      // The names are upper-cased here and in the clean-up, so the match does not depend on the
      // case the directory reports.
      lists.insert(UpperText(NameAndExt(list)));
      result.nodes += a.nodes.size();
    }
    WriteFileAtomic(AreasPath(next), EncodedFile<TTicArea>(areas));
    for (FileReplacement& r : replaced) r.Commit();
  } catch (const DosError& e) {
    result.status = Tick210Status::kCannotWrite;
    result.reason = FileErrorText(e.code());
    return result;
  }
  // Runs after the commits, so the old files go only when the new set is in place. `lists` holds
  // .NTC names alone: user lists, texts and banners are removed even for areas that were imported
  // again, while .BAT files stay.
  for (const char* mask : {"*.NTC", "*.UTC", "*.ECH", "*.BAN"}) {
    for (const DirEntry& e : FindFiles(AddBackslash(next.TicDirectory) + mask)) {
      if (lists.count(UpperText(e.name))) continue;
      std::string old = AddBackslash(next.TicDirectory) + e.name;
      SetReadOnly(old, false);
      RemoveFile(old);
    }
  }
  // One netmail per area: the folder is scanned for the first free number
  // once, and the numbers after it are tried in turn.
  uint32_t number = 0;
  // With 12 as the first free number the calls return 12, 13, 14 and so on; 0 means no number is
  // left. The counter has 32 bits so that it goes on to 65536 after 65535 and is refused, where 16
  // bits would wrap to 0 and start a new scan.
  NetmailSender sender([&number](std::string_view dir) -> uint16_t {
    if (number == 0) number = NextMsgNumber(dir);
    return number == 0 || number > 65535 ? 0 : uint16_t(number++);
  });
  // A netmail that fails is counted and the next area is still tried; the import itself stands.
  for (const TTicArea& a : areas)
    if (!NotifyNewTicArea(next, sender, a, "")) ++result.not_notified;
  PassResult sorted = SortAndIndex(Database(DatabaseId::kTicAreas), next);
  // The areas are already in place, so a failed sort leaves only its reason beside the status
  // kImported.
  if (!sorted.ok) result.reason = sorted.reason;
  result.areas = areas.size();
  result.main_node_set = parsed.main_node.has_value();
  result.status = Tick210Status::kImported;
  cfg = next;
  return result;
}

}  // namespace tw
