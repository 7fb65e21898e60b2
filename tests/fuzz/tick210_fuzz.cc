// A TICK210.CFG from outside: read, then imported over a TIC set that holds
// one area with its node list, as the TIC Area Manager does.
//
// The import makes each area's directory wherever the file says. Every DOS
// drive is the scratch directory here, so an area directory that is a DOS
// path ("C:\FILES\", "\FILES\") stays inside it; a file naming a host path
// ("/srv/files"), a relative one or one that climbs out ("..") is only
// read, not imported. So is one of more areas than a run should take time
// for (each area costs a directory, a list and a netmail).
#include <string>

#include "core/config.h"
#include "core/layout.h"
#include "db/tic_areas.h"
#include "db/tic_records.h"
#include "platform/file.h"
#include "tests/fuzz/fuzz_support.h"

namespace tw::fuzz {
namespace {

constexpr size_t kMostAreas = 32;

const TConfig& Config() {
  static const TConfig cfg = [] {
    MapDrivesToScratch();
    TConfig c;
    SetConfigDefaults(c);
    c.TicDirectory = "\\TIC\\";
    c.MailPath = "\\MAIL\\";
    return c;
  }();
  return cfg;
}

bool InsideScratch(std::string_view dir) {
  if (dir.find("..") != std::string_view::npos) return false;
  if (!dir.empty() && dir[0] == '\\') return true;
  // A drive letter ("1:\X" would be relative to the current directory).
  return dir.size() >= 3 && dir[0] >= 'A' && dir[0] <= 'Z' && dir[1] == ':' && dir[2] == '\\';
}

bool Importable(const Tick210Config& parsed) {
  if (parsed.areas.size() > kMostAreas) return false;
  for (const Tick210Area& a : parsed.areas)
    if (!InsideScratch(a.directory)) return false;
  return true;
}

// The TIC set the import replaces: one area, its node list and a text of
// its own that stays.
void PutOldSet() {
  MakeDirectory(Scratch() + "TIC");
  MakeDirectory(Scratch() + "MAIL");
  TTicArea old = MakeNewTicArea(Config(), TicAreaRequest{"", "", "OLDAREA", "", false});
  PutScratchFile("TIC/TICAREAS.DAT", EncodedBytes(old));
  TTicAreaNode node;
  node.address = "2:250/1";
  node.flags = TTicAreaNode::kSnd | TTicAreaNode::kRcv;
  PutScratchFile("TIC/OLDAREA.NTC", EncodedBytes(node));
  PutScratchFile("TIC/OLDAREA.BAT", "kept");
}

}  // namespace
}  // namespace tw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  using namespace tw::fuzz;
  std::string_view text = AsText(data, size);
  Tick210Config parsed = ParseTick210(text);
  if (parsed.areas.empty() || !Importable(parsed)) return 0;

  ClearScratch();
  PutOldSet();
  TConfig cfg = Config();
  Tick210Result r = ImportTick210(cfg, PutScratchFile("TICK210.CFG", text));
  // Imported: every area read, each with the node list of its lines.
  if (r.status != Tick210Status::kImported) return 0;
  ExpectRecords("\\TIC\\TICAREAS.DAT", TTicArea::kSize, parsed.areas.size());
  for (const Tick210Area& a : parsed.areas)
    if (!a.nodes.empty())
      ExpectRecords("\\TIC\\" + a.name + ".NTC", TTicAreaNode::kSize, a.nodes.size());
  return 0;
}
