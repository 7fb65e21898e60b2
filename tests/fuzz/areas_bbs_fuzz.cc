// An AREAS.BBS from outside, imported into FOLDERS.TW as the Area Manager
// does, over an empty set or one that holds two areas already. The first
// byte is a set of switches (below), the rest the file.
//
// Whatever the import says it did must be what FOLDERS.TW then holds.
#include <string>
#include <vector>

#include "core/config.h"
#include "core/files.h"
#include "core/folder.h"
#include "core/layout.h"
#include "db/databases.h"
#include "platform/file.h"
#include "setup/areas/area_rules.h"
#include "setup/areas/areas_bbs.h"
#include "tests/fuzz/fuzz_support.h"

namespace tw::fuzz {
namespace {

enum Switch : uint8_t {
  kMessageBase = 1,  // the first entry of a line names the message base
  kOnlyNodes = 2,    // areas there take the links of their line
  kOverwrite = 4,    // FOLDERS.TW starts empty
  kExisting = 8,     // FOLDERS.TW holds two areas first
};

const TConfig& Config() {
  static const TConfig cfg = [] {
    MapDrivesToScratch();
    TConfig c;
    SetConfigDefaults(c);
    c.AreasPath = Scratch();
    // The template links one node, which a new area starts with.
    c.DefaultArea.fido_links[0].node = ParseAddress("2:250/1");
    return c;
  }();
  return cfg;
}

std::string ExistingFolders() {
  std::vector<TFolder> areas;
  for (const char* name : {"FIDO.SYSOP", "LOCAL"}) {
    TFolder a = NewAreaFromTemplate(Config());
    a.area_name = name;
    a.fido_links[1].node = ParseAddress("2:250/7");
    areas.push_back(a);
  }
  return EncodedFile<TFolder>(areas);
}

}  // namespace
}  // namespace tw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  using namespace tw::fuzz;
  if (size == 0) return 0;
  const TConfig& cfg = Config();
  const uint8_t switches = data[0];
  std::string_view text = AsText(data + 1, size - 1);
  ClearScratch();

  std::string folders = DatabasePath(Database(DatabaseId::kFolders), cfg);
  size_t before = 0;
  if (switches & kExisting) {
    PutScratchFile(NameAndExt(folders), ExistingFolders());
    before = 2;
  }
  AreasBbsOptions o;
  o.message_base = switches & kMessageBase;
  o.only_nodes = switches & kOnlyNodes;
  o.overwrite = switches & kOverwrite;
  o.file_name = PutScratchFile("AREAS.BBS", text);
  ImportResult r = ImportAreasBbs(cfg, o);
  if (!r.ran || !r.pass.ok) return 0;
  if (o.overwrite && !o.only_nodes) before = 0;
  ExpectRecords(folders, TFolder::kSize, before + r.added);
  return 0;
}
