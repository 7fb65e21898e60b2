/*
 * Pushes chosen fields and links of a template area into the areas of one group. RunGlobal picks
 * the records by their group, passes them through ApplyGlobal and puts them back into a
 * FolderWork, whose Commit rewrites the file once at the end. ApplyGlobal copies fields before it
 * touches links, because the flags and echo_area just copied decide which of the later steps
 * apply.
 */
#include "setup/areas/global.h"

#include "core/coding.h"
#include "core/text.h"
#include "platform/dos_error.h"
#include "setup/areas/area_rules.h"
#include "setup/areas/folder_work.h"

namespace tw {
namespace {

using G = GlobalField;

// ADD stops at the first template link the area already has.
template <class Links, class Same>
void ApplyLinks(Links& area, const Links& tmpl, LinkMode mode, Same same) {
  auto has = [&](const auto& link) {
    for (const auto& l : area)
      if (l.used() && same(l, link)) return true;
    return false;
  };
  switch (mode) {
    case LinkMode::kAdd:
      for (const auto& link : tmpl) {
        if (!link.used()) continue;
        // With area links A and B and template links C, B and D, C is added, B ends the loop and D
        // is not reached.
        if (has(link)) break;
        // The search starts at the front for every link, so a gap between used slots is filled
        // first; a full list ends the loop.
        size_t free = 0;
        while (free < area.size() && area[free].used()) ++free;
        if (free == area.size()) break;
        area[free] = link;
      }
      break;
    case LinkMode::kOverwrite:
      // Unused slots are copied too, so a template without links empties the area's list.
      area = tmpl;
      break;
    case LinkMode::kRemove:
      for (const auto& link : tmpl) {
        if (!link.used()) continue;
        for (size_t i = 0; i < area.size();) {
          // i does not move on after a removal, so whatever RemoveLink leaves in this slot is
          // tested as well.
          if (area[i].used() && same(area[i], link))
            RemoveLink(area, i);
          else
            ++i;
        }
      }
      break;
    case LinkMode::kNone:
      break;
  }
}

}  // namespace

const char* LinkModeName(LinkMode mode) {
  switch (mode) {
    case LinkMode::kAdd:
      return "ADD";
    case LinkMode::kOverwrite:
      return "OVERWRITE";
    case LinkMode::kRemove:
      return "REMOVE";
    default:
      return "none";
  }
}

LinkMode NextLinkMode(LinkMode mode) {
  switch (mode) {
    case LinkMode::kAdd:
      return LinkMode::kOverwrite;
    case LinkMode::kOverwrite:
      return LinkMode::kRemove;
    case LinkMode::kRemove:
      return LinkMode::kNone;
    default:
      return LinkMode::kAdd;
  }
}

void ApplyGlobal(TFolder& a, const TFolder& t, const GlobalOptions& o) {
  // The member pointer selects the same field in area and template, whatever its type.
  auto copy = [&](G f, auto member) {
    if (o.includes(f)) a.*member = t.*member;
  };
  copy(G::kReadLevel, &TFolder::read_level);
  copy(G::kWriteLevel, &TFolder::write_level);
  copy(G::kSysopLevel, &TFolder::sysop_level);
  copy(G::kMainNode, &TFolder::main_node);
  copy(G::kOriginLine, &TFolder::origin_line);
  copy(G::kTearLine, &TFolder::tear_line);
  copy(G::kAreaType, &TFolder::area_type);
  copy(G::kEchoToss, &TFolder::echomail_toss);
  copy(G::kEchoNet, &TFolder::echo_area);
  copy(G::kPostMaster, &TFolder::postmaster);
  copy(G::kListUserbase, &TFolder::list_userbase);
  copy(G::kWelcomeFile, &TFolder::welcome_file);
  copy(G::kQueryFile, &TFolder::query_file);
  copy(G::kFileServer, &TFolder::file_server);
  copy(G::kFaxBase, &TFolder::fax_base);
  copy(G::kFaxGrade, &TFolder::fax_grade);
  copy(G::kDistribution, &TFolder::distribution);
  // Comes after the distribution was copied, so an empty one taken from the template also becomes
  // "world". A newsgroup the area already has is kept.
  if (o.includes(G::kFolderFlags2)) {
    a.flags2 = t.flags2;
    if ((a.flags2 & TFolder::kNws) && a.newsgroup.empty()) a.newsgroup = NewsgroupOf(a.area_name);
    if (a.distribution.empty()) a.distribution = "world";
  }
  // Tests the area after kEchoNet may have changed it, not as it was in the file.
  if (a.echo_area) copy(G::kFolderFlags3, &TFolder::flags3);
  // Uses the new flags2: an area that has just received LST and LOC from the template qualifies.
  if ((a.flags2 & TFolder::kLst) && (a.flags2 & TFolder::kLoc)) {
    copy(G::kSignature, &TFolder::signature);
    copy(G::kGetPaths, &TFolder::get_paths);
  }
  if (!a.echo_area) return;
  ApplyLinks(a.fido_links, t.fido_links, o.fido,
             [](const TFidoLink& x, const TFidoLink& y) { return x.node == y.node; });
  if (a.flags2 & TFolder::kNws)
    ApplyLinks(a.news_links, t.news_links, o.news, [](const TNewsLink& x, const TNewsLink& y) {
      return EqualsNoCase(x.node_name, y.node_name);
    });
}

GlobalResult RunGlobal(const TConfig& cfg, const TFolder& tmpl, const GlobalOptions& options,
                       const PassProgress& progress) {
  GlobalResult result;
  std::string path = DatabasePath(Database(DatabaseId::kFolders), cfg);
  try {
    FolderWork work(cfg, false);
    const Field& group = *TFolder::Layout().Find("group");
    for (size_t i = 0; i < work.count(); ++i) {
      const uint8_t* record = work.Bytes(i);
      // The group is read from the raw bytes. Areas of other groups are not Put, so Commit copies
      // their records unchanged.
      if (DecodeFixed16(record + group.offset) != options.group) continue;
      TFolder area = TFolder::Decode(record);
      ApplyGlobal(area, tmpl, options);
      work.Put(i, area);
      ++result.changed;
    }
    // No area matched, so the file and its indexes are not rewritten.
    if (result.changed == 0) return result;
    // No sort is needed, since ApplyGlobal leaves area_name alone.
    result.pass = work.Commit(false, progress);
  } catch (const DosError& e) {
    result.pass = PassResult{false, StoppedReason(path, e)};
  }
  return result;
}

}  // namespace tw
