// A RemoteAccess set from outside, imported as the Area Manager does:
// MESSAGES.RA (with the address table of a CONFIG.RA) into FOLDERS.TW, or
// MGROUPS.RA into GROUPS.TW, each over an empty set or over one that holds
// two areas and two groups already.
//
// The first byte is a set of switches (kGroups and the others below). For
// MESSAGES.RA the second byte is the number of CONFIG.RA address slots
// taken from the input (eight bytes each, from the third byte on); the
// rest of the input is the file imported. Unless kAsGiven, the file is cut
// to a whole number of records, so that most inputs reach the merge.
//
// Whatever the import says it did must be what the database then holds.
#include <algorithm>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/files.h"
#include "core/layout.h"
#include "db/area_records.h"
#include "db/databases.h"
#include "db/ra_records.h"
#include "setup/areas/ra_import.h"
#include "tests/fuzz/area_imports.h"
#include "tests/fuzz/fuzz_support.h"

namespace tw::fuzz {
namespace {

enum Switch : uint8_t {
  kGroups = 1,       // MGROUPS.RA, else MESSAGES.RA
  kOverwrite = 2,    // the import's Overwrite config
  kExisting = 4,     // FOLDERS.TW and GROUPS.TW hold two records each first
  kAsGiven = 8,      // the file as it is, not cut to whole records
  kCutDatabase = 16, // the database there ends in part of a record
  kShortConfig = 32, // CONFIG.RA ends before its record does
};

const TConfig& Config() {
  static const TConfig cfg = [] {
    TConfig c = ScratchAreasConfig();
    c.UucpDomain[0] = "bbs.example";
    return c;
  }();
  return cfg;
}

// Two groups whose names and numbers an import may meet.
std::string ExistingGroups() {
  std::vector<TGroup> groups(2);
  groups[0].name = "LOCAL";
  groups[0].number = 1;
  groups[1].name = "FIDONET";
  groups[1].number = 3;
  return EncodedFile<TGroup>(groups);
}

std::string WholeRecords(std::string_view bytes, size_t record, bool as_given) {
  return std::string(as_given ? bytes : bytes.substr(0, bytes.size() - bytes.size() % record));
}

// A pass that went well leaves the records there before (unless
// overwritten) with the part of a record after them, and the new ones.
void Check(const ImportResult& r, const std::string& path, size_t record, size_t before,
           size_t tail, bool overwrite) {
  if (r.ran && r.pass.ok)
    ExpectRecords(path, record, (overwrite ? 0 : before) + r.added, overwrite ? 0 : tail);
}

}  // namespace
}  // namespace tw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  using namespace tw::fuzz;
  if (size == 0) return 0;
  const TConfig& cfg = Config();
  const uint8_t switches = data[0];
  std::string_view rest = AsText(data + 1, size - 1);
  const bool overwrite = switches & kOverwrite, as_given = switches & kAsGiven;
  const std::string cut = (switches & kCutDatabase) ? std::string(7, 'x') : std::string();
  ClearScratch();

  if (switches & kGroups) {
    std::string groups = DatabasePath(Database(DatabaseId::kGroups), cfg);
    size_t before = 0;
    if (switches & kExisting) {
      PutScratchFile(NameAndExt(groups), ExistingGroups() + cut);
      before = 2;
    }
    MgroupsRaOptions o;
    o.file_name = PutScratchFile("MGROUPS.RA", WholeRecords(rest, TRaGroup::kSize, as_given));
    o.overwrite = overwrite;
    ImportResult r = ImportMgroupsRa(cfg, o);
    Check(r, groups, TGroup::kSize, before, before ? cut.size() : 0, overwrite);
    return 0;
  }

  FoldersBefore folders = PutFolders(cfg, switches & kExisting, {"LOCAL CHAT", "USERS"}, cut);
  size_t slots = rest.empty() ? 0 : uint8_t(rest[0]);
  if (!rest.empty()) rest.remove_prefix(1);
  std::string config(TRaConfig::kSize, '\0');
  std::string_view addresses = rest.substr(0, std::min(rest.size(), slots * 8));
  config.replace(TRaConfig::kAddressOffset, addresses.size(), addresses);
  rest.remove_prefix(addresses.size());
  if (switches & kShortConfig) config.resize(TRaConfig::kAddressOffset + addresses.size());
  MessagesRaOptions o;
  o.config = PutScratchFile("CONFIG.RA", config);
  o.messages = PutScratchFile("MESSAGES.RA", WholeRecords(rest, TRaMessageArea::kSize, as_given));
  o.overwrite = overwrite;
  ImportResult r = ImportMessagesRa(cfg, o);
  Check(r, folders.path, TFolder::kSize, folders.areas, folders.areas ? cut.size() : 0, overwrite);
  return 0;
}
