// The message-area work of twsetup at the size of a big echomail network:
// importing an AREAS.BBS of 10,000 areas with 20 Fido links each into an
// empty FOLDERS.TW, and Global on a FOLDERS.TW of 10,000 areas that are all
// in the group changed, each beside the floor of copying the FOLDERS.TW it
// makes (read, write, flush, rename: the file read and written once).
//
//   area_bench [--runs N] [--dir DIR] [--areas N]
//
// Each measurement runs in a fresh process (see bench_child.h), the best of
// N runs; before each run the files are put back as they were. Both jobs
// end with FOLDERS.TW and its four indexes written crash-safe.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/db/bench_child.h"
#include "core/address.h"
#include "core/files.h"
#include "db/databases.h"
#include "platform/file.h"
#include "setup/areas/area_rules.h"
#include "setup/areas/areas_bbs.h"
#include "setup/areas/global.h"

namespace {

using namespace tw::bench;

constexpr size_t kLinks = 20;

// AREAS.BBS: a first line, then `n` areas in random order, each with a
// Hudson board or a Squish path and 20 nodes written short.
std::string AreasBbs(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out = "; AREAS.BBS of a test network\r\n";
  for (size_t i = 0; i < n; ++i) {
    std::string line =
        i % 4 == 0 ? std::to_string(1 + rng() % 200) : "$D:\\SQUISH\\A" + std::to_string(i);
    line += " NET." + std::to_string(rng() % 1000000) + ".AREA" + std::to_string(i);
    int net = int(rng() % 400) + 1;
    line += " 2:" + std::to_string(net) + "/1";
    for (size_t k = 2; k <= kLinks; ++k)
      line += k % 7 == 0 ? " " + std::to_string(net + 1) + "/" + std::to_string(k)
                         : " " + std::to_string(k);
    out += line + "\r\n";
  }
  return out;
}

// The template Global pushes: levels, origin, flags, and links to add.
tw::TFolder GlobalTemplate(const tw::TConfig& cfg) {
  tw::TFolder t = tw::NewAreaFromTemplate(cfg);
  t.read_level = 20;
  t.write_level = 30;
  t.origin_line = "A big network, pushed by Global";
  t.flags2 |= tw::TFolder::kNws;
  for (int k = 1; k <= 5; ++k) tw::AddLink(t.fido_links, tw::TFidoAddr{2, 999, int16_t(k), 0});
  return t;
}

int RunChild(const std::string& mode, const std::string& file, const std::string& dir) {
  tw::TConfig cfg = ConfigFor(dir);
  if (mode != "idle" && mode != "copy" && mode != "import" && mode != "global") return 2;
  return MeasureChild([&] {
    if (mode == "copy") CopyFile(file, dir);
    if (mode == "import") {
      tw::AreasBbsOptions o;
      o.file_name = file;
      o.overwrite = true;
      tw::ImportResult r = tw::ImportAreasBbs(cfg, o);
      if (!r.pass.ok) std::fprintf(stderr, "import failed: %s\n", r.pass.reason.c_str());
      return r.ran && r.pass.ok;
    }
    if (mode == "global") {
      tw::GlobalOptions o;
      o.group = 0;
      tw::GlobalResult r = tw::RunGlobal(cfg, GlobalTemplate(cfg), o);
      if (!r.pass.ok) std::fprintf(stderr, "Global failed: %s\n", r.pass.reason.c_str());
      return r.pass.ok;
    }
    return true;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2], argv[3], argv[4]);
  int runs = 5;
  size_t areas = 10000;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
      dir = argv[++i];
    else if (std::strcmp(argv[i], "--areas") == 0 && i + 1 < argc)
      areas = size_t(std::atol(argv[++i]));
  }
  std::unique_ptr<tw::TempDirectory> tmp;
  if (dir.empty()) {
    tmp = std::make_unique<tw::TempDirectory>("areabench");
    dir = tmp->path();
  } else if (dir.back() != '/') {
    dir += '/';
  }
  std::string self = tw::ProgramFilePath();
  tw::TConfig cfg = ConfigFor(dir);
  std::string folders = tw::DatabasePath(tw::Database(tw::DatabaseId::kFolders), cfg);
  std::vector<std::string> indexes = tw::IndexPaths(tw::Database(tw::DatabaseId::kFolders), cfg);
  auto nothing = [] {};

  Measure idle = Best(self, "idle", "-", dir, 3, nothing);
  std::printf(
      "Wall time, best of %d runs, each in a fresh process, the files in the page cache;\n"
      "process (CPU) time in brackets. Floor: copying the FOLDERS.TW the work writes (read,\n"
      "write, flush, rename). Peak: the peak resident set less that of an idle process\n"
      "(%ld KiB).\n\n",
      runs, idle.peak_kb);
  std::printf("| work | areas | FOLDERS.TW MB | floor ms | work ms | x floor | peak MB |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
  auto row = [&](const char* what, const Measure& floor, const Measure& work) {
    std::printf("| %s | %zu | %.1f | %.0f (%.0f) | %.0f (%.0f) | %.2f | %.1f |\n", what, areas,
                double(tw::FileSize(folders)) / 1e6, floor.wall * 1e3, floor.cpu * 1e3,
                work.wall * 1e3, work.cpu * 1e3, work.wall / floor.wall,
                double(work.peak_kb - idle.peak_kb) * 1024 / 1e6);
    std::fflush(stdout);
  };

  // The import, into no areas at all.
  std::string bbs = dir + "AREAS.BBS";
  tw::WriteFileAtomic(bbs, AreasBbs(areas, 20240603));
  auto empty = [&] {
    tw::RemoveFile(folders);
    for (const std::string& p : indexes) tw::RemoveFile(p);
  };
  Measure import = Best(self, "import", bbs, dir, runs, empty);
  Measure floor = Best(self, "copy", folders, dir, runs, nothing);
  row("AREAS.BBS import, 20 links an area", floor, import);

  // Global, every area in the group changed.
  std::string pristine = dir + "PRISTINE.TW";
  tw::WriteFileAtomic(pristine, AreaDatabase(areas, 20240602, 1));
  auto restore = [&] { Restore(pristine, folders, indexes); };
  restore();
  floor = Best(self, "copy", folders, dir, runs, restore);
  Measure global = Best(self, "global", folders, dir, runs, restore);
  row("Global on a group of every area", floor, global);
  return 0;
}
