/*
 * Turns RemoteAccess message areas and groups into areas and groups of this program.
 * ImportMessagesRa reads its two input files completely before it starts, then builds areas with
 * AreaOf and lets ImportIntoFolders collect and commit them. ImportMgroupsRa works without
 * FolderWork: it assembles the new group file as one byte string and writes it in a single step.
 * In both, an input that is missing or of the wrong size returns with ran false, while a read
 * error sets ran and a failed pass.
 */
#include "setup/areas/ra_import.h"

#include <optional>
#include <unordered_set>
#include <vector>

#include "core/address.h"
#include "core/files.h"
#include "core/text.h"
#include "db/area_records.h"
#include "db/databases.h"
#include "db/ra_records.h"
#include "db/record_file.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "setup/areas/area_rules.h"
#include "setup/areas/folder_work.h"

namespace tw {
namespace {

// A string[128] takes 129 bytes with its length byte, so config starts at 129 and the flag at 258,
// which makes the 259 bytes of kSize.
constexpr Field kMessagesRaOptionFields[] = {
    TW_FIELD(MessagesRaOptions, messages).At(0).Cap(128).Label("MESSAGES.RA"),
    TW_FIELD(MessagesRaOptions, config).At(129).Cap(128).Label("CONFIG.RA"),
    TW_FIELD(MessagesRaOptions, overwrite).At(258).Label("Overwrite config"),
};
// The name fills bytes 0 to 128 and the flag byte 129, together the 130 bytes of kSize.
constexpr Field kMgroupsRaOptionFields[] = {
    TW_FIELD(MgroupsRaOptions, file_name).At(0).Cap(128).Label("MGROUPS.RA"),
    TW_FIELD(MgroupsRaOptions, overwrite).At(129).Label("Overwrite config"),
};

// Every record of a file that is a whole number of them; nothing when the
// file is missing, not an ordinary file or of another size. Throws DosError
// when a record cannot be read.
template <class R>
std::optional<std::vector<R>> WholeFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::optional<RecordFileOf<R>> f = RecordFileOf<R>::Open(path);
  if (!f || f->file().tail_size() != 0) return std::nullopt;
  std::vector<R> records;
  records.reserve(f->count());
  f->ForEach([&](size_t, R r) {
    records.push_back(std::move(r));
    return true;
  });
  return records;
}

std::string MainNodeOf(const TRaConfig& config, uint8_t index, const TFolder& tmpl) {
  // The index comes from the imported file, so it is checked before it selects an address.
  if (index >= config.addresses.size()) return tmpl.main_node;
  const TFidoAddr& a = config.addresses[index];
  if (a == TFidoAddr{}) return tmpl.main_node;  // a slot without an address
  return FormatAddress(a);
}

TFolder AreaOf(const TRaMessageArea& ra, size_t number, const TRaConfig& config,
               const TConfig& cfg) {
  TFolder area = NewAreaFromTemplate(cfg);
  // Set before the switch below, where the list address and the newsgroup are derived from it.
  area.area_name = UpperText(TrimText(ra.name));
  area.hudson_board = HudsonBoardOf(static_cast<long long>(number));
  area.group = ra.group;
  area.base_path = ra.jam_base;
  area.read_level = ra.read_security;
  area.write_level = ra.write_security;
  area.sysop_level = ra.sysop_security;
  area.main_node = MainNodeOf(config, ra.address_index, cfg.DefaultArea);
  // A blank origin leaves the template's line in place.
  if (std::string origin = TrimText(ra.origin); !origin.empty()) area.origin_line = origin;
  area.area_type = (ra.attribute & TRaMessageArea::kJamBase) ? TFolder::kJam : TFolder::kHudson;
  // A kind not listed here keeps the template's echo_area. LST and NWS are added to the template's
  // flags, not put in their place.
  switch (ra.kind) {
    case TRaMessageArea::kNetmail:
      area.echo_area = false;
      break;
    case TRaMessageArea::kEchomail:
      area.echo_area = true;
      break;
    case TRaMessageArea::kInternet:
      area.echo_area = true;
      area.flags2 |= TFolder::kLst;
      area.list_area = Cut(ListAddressOf(area.area_name, cfg), 80);
      break;
    case TRaMessageArea::kNewsgroup:
      area.echo_area = true;
      area.flags2 |= TFolder::kNws;
      area.newsgroup = NewsgroupOf(area.area_name);
      break;
    default:
      break;
  }
  return area;
}

}  // namespace

TW_DEFINE_PART(MessagesRaOptions, kMessagesRaOptionFields)
TW_DEFINE_PART(MgroupsRaOptions, kMgroupsRaOptionFields)

ImportResult ImportMessagesRa(const TConfig& cfg, const MessagesRaOptions& o,
                              const PassProgress& progress) {
  ImportResult result;
  std::string messages = TrimText(o.messages), config = TrimText(o.config);
  std::optional<std::vector<TRaMessageArea>> ra;
  std::optional<TRaConfig> setup;
  try {
    if (config.empty()) return result;
    if (std::optional<RecordFileOf<TRaConfig>> c = RecordFileOf<TRaConfig>::Open(config))
      setup = c->Read(0);
    // Empty when the file could not be opened or gave no first record.
    if (!setup) return result;
    ra = WholeFile<TRaMessageArea>(messages);
    if (!ra) return result;
  } catch (const DosError& e) {
    result.ran = true;
    // setup is filled once the configuration has been read, so it tells which of the two files the
    // error came from.
    result.pass = PassResult{false, StoppedReason(setup ? messages : config, e)};
    return result;
  }
  result.ran = true;
  result.pass = ImportIntoFolders(cfg, o.overwrite, progress, [&](FolderWork& work) {
    for (size_t i = 0; i < ra->size(); ++i) {
      // The position counts records that are left out too: when record 2 has no name, record 3 is
      // still number 3.
      TFolder area = AreaOf((*ra)[i], i + 1, *setup, cfg);
      if (area.area_name.empty()) continue;
      // Areas added earlier in this loop are found as well. With overwrite the work starts empty,
      // so only repeats within the imported file are skipped.
      if (work.Find(area.area_name)) {
        ++result.skipped;
        continue;
      }
      CompleteNewArea(area, cfg);
      work.Add(area);
      ++result.added;
    }
  });
  return result;
}

ImportResult ImportMgroupsRa(const TConfig& cfg, const MgroupsRaOptions& o,
                             const PassProgress& progress) {
  ImportResult result;
  std::string file = TrimText(o.file_name);
  std::string groups = DatabasePath(Database(DatabaseId::kGroups), cfg);
  std::optional<std::vector<TRaGroup>> ra;
  try {
    ra = WholeFile<TRaGroup>(file);
  } catch (const DosError& e) {
    result.ran = true;
    result.pass = PassResult{false, StoppedReason(file, e)};
    return result;
  }
  if (!ra) return result;
  result.ran = true;
  try {
    if (progress) progress("Updating groups....");
    std::string bytes;
    std::unordered_set<std::string> names;
    std::unordered_set<uint16_t> numbers;
    // With overwrite the sets and bytes start empty, and the new file holds the imported groups
    // alone.
    if (!o.overwrite) {
      if (std::optional<RecordFileOf<TGroup>> f = RecordFileOf<TGroup>::Open(groups)) {
        f->file().ForEach([&](size_t, const uint8_t* r) {
          TGroup g = TGroup::Decode(r);
          names.insert(UpperText(g.name));
          numbers.insert(g.number);
          // The raw record is kept instead of encoding the decoded group again, so existing groups
          // go back byte for byte.
          bytes.append(reinterpret_cast<const char*>(r), TGroup::kSize);
          return true;
        });
        std::vector<uint8_t> tail = f->file().ReadTail();
        if (!tail.empty()) {
          // A group being written by another program: it stays at the end.
          result.pass = PassResult{
              false, ReasonName(groups) + ": ends in part of a record; nothing was changed"};
          return result;
        }
      }
    }
    // The limit keeps i + 1 within 16 bits: the last i is 65534 and gives number 65535, the next
    // would wrap to 0.
    for (size_t i = 0; i < ra->size() && i < 65535; ++i) {
      TGroup g;
      // Shortened before the lookup, so the name compared is the name that will be stored.
      g.name = Cut(UpperText(TrimText((*ra)[i].name)), 51);
      if (g.name.empty()) continue;
      g.number = uint16_t(i + 1);
      g.security = (*ra)[i].security;
      // Tested before the number, so a group whose name and number are both taken counts as
      // skipped and gives no note.
      if (names.count(g.name)) {
        ++result.skipped;
        continue;
      }
      if (numbers.count(g.number)) {
        result.notes.push_back(g.name + ": group number " + std::to_string(g.number) +
                               " is taken by another group");
        continue;
      }
      // Both sets grow with the file, so later records are checked against the groups just added
      // too.
      names.insert(g.name);
      numbers.insert(g.number);
      bytes += EncodedBytes(g);
      ++result.added;
    }
    // Old and new groups are written together. The message below says that nothing was changed,
    // which relies on this write being atomic.
    WriteFileAtomic(groups, bytes);
  } catch (const DosError& e) {
    result.pass = PassResult{false, StoppedReason(groups, e)};
  }
  return result;
}

}  // namespace tw
