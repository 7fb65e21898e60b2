// An AREAS.BBS from outside, imported into FOLDERS.TW as the Area Manager
// does, over an empty set or one that holds two areas already. The first
// byte is a set of switches (below), the rest the file.
//
// Whatever the import says it did must be what FOLDERS.TW then holds.
#include <string>

#include "core/address.h"
#include "core/config.h"
#include "setup/areas/areas_bbs.h"
#include "tests/fuzz/area_imports.h"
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
    TConfig c = ScratchAreasConfig();
    // The template links one node, which a new area starts with.
    c.DefaultArea.fido_links[0].node = ParseAddress("2:250/1");
    return c;
  }();
  return cfg;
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

  FoldersBefore folders =
      PutFolders(cfg, switches & kExisting, {"FIDO.SYSOP", "LOCAL"}, {}, ParseAddress("2:250/7"));
  AreasBbsOptions o;
  o.message_base = switches & kMessageBase;
  o.only_nodes = switches & kOnlyNodes;
  o.overwrite = switches & kOverwrite;
  o.file_name = PutScratchFile("AREAS.BBS", text);
  ImportResult r = ImportAreasBbs(cfg, o);
  if (!r.ran || !r.pass.ok) return 0;
  size_t before = o.overwrite && !o.only_nodes ? 0 : folders.areas;
  ExpectRecords(folders.path, TFolder::kSize, before + r.added);
  return 0;
}
