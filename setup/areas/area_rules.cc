/*
 * Edits the link slots of an area, derives the values of a new area from the configuration, and
 * works out which files may go when an area does. Adding, removing and listing links run through
 * templates that both slot types share. A new area is copied from the template, then named and
 * typed by the caller, and only then completed, because completion builds addresses from the name
 * and branches on the echomail flag.
 */
#include "setup/areas/area_rules.h"

#include <algorithm>
#include <unordered_set>

#include "core/coding.h"
#include "core/files.h"
#include "core/text.h"

namespace tw {
namespace {

// The fill runs only on a free slot, so a full array stays as it was.
template <class Links>
bool AddAt(Links& links, auto fill) {
  for (auto& slot : links) {
    if (!slot.used()) {
      fill(slot);
      return true;
    }
  }
  return false;
}

// A slot past the end is ignored. With A, B, C and a free slot, removing slot 1 gives A, C, free,
// free; if the last slot were not cleared, a full array would end with its last entry twice.
template <class Links>
void RemoveAt(Links& links, size_t slot) {
  if (slot >= links.size()) return;
  for (size_t i = slot; i + 1 < links.size(); ++i) links[i] = links[i + 1];
  links.back() = typename Links::value_type{};
}

template <class Links>
std::vector<size_t> Used(const Links& links) {
  std::vector<size_t> used;
  for (size_t i = 0; i < links.size(); ++i)
    if (links[i].used()) used.push_back(i);
  return used;
}

}  // namespace

// Free slots are passed over, so an all-zero address is never found.
std::optional<size_t> FindLink(const FidoLinks& links, const TFidoAddr& node) {
  for (size_t i = 0; i < links.size(); ++i)
    if (links[i].used() && links[i].node == node) return i;
  return std::nullopt;
}

std::optional<size_t> FindLink(const NewsLinks& links, std::string_view name) {
  for (size_t i = 0; i < links.size(); ++i)
    if (links[i].used() && EqualsNoCase(links[i].node_name, name)) return i;
  return std::nullopt;
}

bool AddLink(FidoLinks& links, const TFidoAddr& node, uint16_t flags) {
  return AddAt(links, [&](TFidoLink& l) { l = TFidoLink{node, flags}; });
}

bool AddLink(NewsLinks& links, std::string_view name, uint16_t flags) {
  // A slot with an empty name counts as free, so storing one would report success without taking a
  // slot.
  if (name.empty()) return false;
  return AddAt(links, [&](TNewsLink& l) { l = TNewsLink{Cut(name, 14), flags}; });
}

void RemoveLink(FidoLinks& links, size_t slot) { RemoveAt(links, slot); }
void RemoveLink(NewsLinks& links, size_t slot) { RemoveAt(links, slot); }
std::vector<size_t> UsedSlots(const FidoLinks& links) { return Used(links); }
std::vector<size_t> UsedSlots(const NewsLinks& links) { return Used(links); }

void ClearLinks(FidoLinks& links) { links.fill(TFidoLink{}); }
void ClearLinks(NewsLinks& links) { links.fill(TNewsLink{}); }

std::string ListDomain(const TConfig& cfg) { return TrimText(cfg.UucpDomain[0]); }

std::string ListAddressOf(std::string_view area_name, const TConfig& cfg) {
  return UpperText(std::string(area_name) + "@" + ListDomain(cfg));
}

std::string NewsgroupOf(std::string_view area_name) {
  std::string group;
  // Blanks go before the cut, so they use up none of the 80 characters: "My Area" becomes MYAREA.
  for (char c : UpperText(area_name))
    if (c != ' ') group.push_back(c);
  return Cut(group, 80);
}

TFolder NewAreaFromTemplate(const TConfig& cfg) {
  TFolder area = cfg.DefaultArea;
  // This resets the whole status byte, while links, flags and file names come along from the
  // template.
  area.status = 0;
  return area;
}

void CompleteNewArea(TFolder& area, const TConfig& cfg) {
  if (!area.echo_area) {
    ClearLinks(area.fido_links);
    return;
  }
  // From here on flags are only added, so one that the template already carries stays set
  // whichever way the options stand.
  if (cfg.ListNameFromArea) {
    area.list_area = Cut(ListAddressOf(area.area_name, cfg), 80);
    area.flags2 |= TFolder::kLst;
    std::string base = FileStem(area.list_userbase);
    if (!base.empty() && FileExists(AddBackslash(cfg.AreasPath) + base + ".DAT"))
      area.flags2 |= TFolder::kLoc;
  } else {
    area.welcome_file.clear();
    area.query_file.clear();
    area.list_userbase.clear();
  }
  if (cfg.NewsNameFromArea) {
    area.flags2 |= TFolder::kNws;
    area.newsgroup = NewsgroupOf(area.area_name);
  } else {
    ClearLinks(area.news_links);
  }
  if (!area.fax_base.empty()) area.flags3 |= TFolder::kFax;
}

namespace {

// Names are upper-cased and listed once, so that they can be compared exactly: welcome "hello" and
// query "HELLO" give a single HELLO.SRA, and userbase "subs" gives SUBS.DAT and SUBS.IDX.
std::vector<std::string> FileNamesOf(std::string_view welcome, std::string_view query,
                                     std::string_view userbase) {
  std::vector<std::string> names;
  auto add = [&](std::string_view field, std::initializer_list<const char*> extensions) {
    std::string stem = UpperText(FileStem(field));
    if (stem.empty()) return;
    for (const char* ext : extensions) {
      std::string name = stem + ext;
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  };
  add(welcome, {".SRA"});
  add(query, {".SRA"});
  add(userbase, {".DAT", ".IDX"});
  return names;
}

std::string TextAt(const uint8_t* record, const Field& f) {
  return DecodeString(record + f.offset, f.capacity);
}

}  // namespace

std::vector<std::string> AreaFileNames(const TFolder& area) {
  return FileNamesOf(area.welcome_file, area.query_file, area.list_userbase);
}

std::vector<std::string> RemovableAreaFiles(const TFolder& area, RecordFile& areas, size_t self) {
  std::vector<std::string> mine = AreaFileNames(area);
  if (mine.empty()) return mine;
  // Only the three names and the status byte of the other areas are read.
  const RecordLayout& l = TFolder::Layout();
  const Field& welcome = *l.Find("welcome_file");
  const Field& query = *l.Find("query_file");
  const Field& userbase = *l.Find("list_userbase");
  const Field& status = *l.Find("status");
  std::unordered_set<std::string> others;
  areas.ForEach([&](size_t n, const uint8_t* r) {
    // The area's own record must be left out, or all its files would seem to be in use elsewhere.
    if (n == self || (r[status.offset] & TFolder::kDeleted)) return true;
    for (std::string& name : FileNamesOf(TextAt(r, welcome), TextAt(r, query), TextAt(r, userbase)))
      others.insert(std::move(name));
    return true;
  });
  // If the area names HELLO.SRA, SUBS.DAT and SUBS.IDX and another area has HELLO as its query
  // file, only the two SUBS files are returned.
  std::vector<std::string> removable;
  for (std::string& name : mine)
    if (!others.count(name)) removable.push_back(std::move(name));
  return removable;
}

}  // namespace tw
