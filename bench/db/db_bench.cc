// Sorts and indexes synthetic UUCP VIP databases (TWUUCP_1.DAT) of 100,000
// and 1,000,000 records and rebuilds the area indexes of a 10,000-area
// FOLDERS.TW, each beside the floor of copying the same file.
//
//   db_bench [--runs N] [--dir DIR] [--quick]
//   db_bench --generate-vip N FILE     (a TWUUCP_1.DAT of N users)
//   db_bench --generate-areas N FILE   (a FOLDERS.TW of N areas)
//
// Every measurement runs in a fresh process of its own (this program started
// again with --child), so that its peak resident memory is its own; the peak
// reported is that of the measuring process less that of a process that does
// nothing. Before each run the database is put back as it was generated
// (unsorted), so that every sort does the whole work; the file is then in
// the page cache. Times are wall-clock times around the work itself, the
// best of N runs; the process (CPU) time is shown too.
//
// The floor is a copy of the same file as a crash-safe writer must make
// it: read in 1 MiB blocks, written to a new file beside it, flushed to the
// disk and renamed over a scratch name. The sort writes the database that
// way too, and its four index files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/db/bench_child.h"
#include "core/config.h"
#include "core/folder.h"
#include "db/databases.h"
#include "db/indexes.h"
#include "db/sort.h"
#include "db/uucp_records.h"
#include "platform/file.h"


namespace {

using namespace tw::bench;

// --- child side -----------------------------------------------------------

bool Passed(const tw::PassResult& r, const char* what) {
  if (!r.ok) std::fprintf(stderr, "%s failed: %s\n", what, r.reason.c_str());
  return r.ok;
}

int RunChild(const std::string& mode, const std::string& file, const std::string& dir) {
  tw::TConfig cfg = ConfigFor(dir);
  if (mode != "idle" && mode != "copy" && mode != "sort" && mode != "areas") return 2;
  return MeasureChild([&] {
    if (mode == "copy") CopyFile(file, dir);
    if (mode == "sort")
      return Passed(tw::SortAndIndex(tw::Database(tw::DatabaseId::kUucpUsers), cfg), "sort");
    if (mode == "areas") return Passed(tw::RebuildAreaIndexes(cfg), "area indexes");
    return true;
  });
}

// --- the databases --------------------------------------------------------

const char* const kFirst[] = {"John",  "Mary", "Peter", "Anna",  "Paul",   "Eva",  "Mark",
                              "Julia", "Hans", "Ingrid", "Pedro", "Lucia", "Tom",  "Sara",
                              "Karl",  "Olga", "Ivan",  "Mia",   "Lars",  "Nina"};
const char* const kLast[] = {"Smith",  "Jones",   "Miller", "Garcia",  "Schmidt", "Rossi",
                             "Novak",  "Dubois",  "Kowalski", "Jansen", "Silva",  "Berg",
                             "Larsen", "Nakamura", "Okafor", "Petrov",  "Horvat", "Weber"};

// TWUUCP_1.DAT: `n` users in random order.
std::string VipDatabase(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out;
  out.reserve(n * tw::TUucpUser::kSize);
  for (size_t i = 0; i < n; ++i) {
    tw::TUucpUser u;
    const char* first = kFirst[rng() % std::size(kFirst)];
    const char* last = kLast[rng() % std::size(kLast)];
    u.user_name = std::string(first) + " " + last + " " + std::to_string(rng() % 100000);
    u.uucp_user = std::string(first) + "." + last + std::to_string(i) + "@host" +
                  std::to_string(rng() % 5000) + ".example.org";
    u.fido_node = tw::TFidoAddr{int16_t(1 + rng() % 6), int16_t(rng() % 5000),
                                int16_t(rng() % 1000), int16_t(rng() % 4)};
    u.user_id = char('A' + rng() % 26);
    u.info1 = "Member since " + std::to_string(1990 + rng() % 30);
    u.cost_rate = 1.0 + double(rng() % 8) / 4;
    out += tw::EncodedBytes(u);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2], argv[3], argv[4]);
  // The databases alone, for trying twsetup --index on them.
  if (argc == 4 && std::strcmp(argv[1], "--generate-vip") == 0) {
    tw::WriteFileAtomic(argv[3], VipDatabase(size_t(std::atol(argv[2])), 20240601));
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--generate-areas") == 0) {
    tw::WriteFileAtomic(argv[3], AreaDatabase(size_t(std::atol(argv[2])), 20240602));
    return 0;
  }

  int runs = 5;
  bool quick = false;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) dir = argv[++i];
    else if (std::strcmp(argv[i], "--quick") == 0) quick = true;
  }
  std::unique_ptr<tw::TempDirectory> tmp;
  if (dir.empty()) {
    tmp = std::make_unique<tw::TempDirectory>("dbbench");
    dir = tmp->path();
  } else if (dir.back() != '/') {
    dir += '/';
  }
  std::string self = tw::ProgramFilePath();
  tw::TConfig cfg = ConfigFor(dir);
  auto nothing = [] {};

  Measure idle = Best(self, "idle", "-", dir, 3, nothing);
  std::printf("Wall time, best of %d runs, each in a fresh process, the file in the page cache;\n"
              "process (CPU) time in brackets. Floor: copying the same file (read, write, flush,\n"
              "rename). Peak: the peak resident set less that of an idle process (%ld KiB).\n\n",
              runs, idle.peak_kb);
  std::printf("| work | records | file MB | floor ms | work ms | x floor | x floor (process) | "
              "peak MB |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
  auto row = [&](const char* what, size_t records, double mb, const Measure& floor,
                 const Measure& work) {
    std::printf("| %s | %zu | %.1f | %.0f (%.0f) | %.0f (%.0f) | %.2f | %.2f | %.1f |\n", what,
                records, mb, floor.wall * 1e3, floor.cpu * 1e3, work.wall * 1e3, work.cpu * 1e3,
                work.wall / floor.wall, work.cpu / floor.cpu,
                double(work.peak_kb - idle.peak_kb) * 1024 / 1e6);
    std::fflush(stdout);
  };

  const tw::DatabaseSpec& vip = tw::Database(tw::DatabaseId::kUucpUsers);
  std::string db = tw::DatabasePath(vip, cfg);
  std::vector<std::string> vip_indexes = tw::IndexPaths(vip, cfg);
  std::vector<size_t> sizes = quick ? std::vector<size_t>{100000}
                                    : std::vector<size_t>{100000, 1000000};
  for (size_t n : sizes) {
    std::string pristine = dir + "PRISTINE.DAT";
    tw::WriteFileAtomic(pristine, VipDatabase(n, 20240601));
    double mb = double(n * tw::TUucpUser::kSize) / 1e6;
    auto restore = [&] { Restore(pristine, db, vip_indexes); };
    restore();
    Measure floor = Best(self, "copy", db, dir, runs, restore);
    Measure sort = Best(self, "sort", db, dir, runs, restore);
    row("TWUUCP_1.DAT sort + 4 indexes, random order", n, mb, floor, sort);
    // Sorted already (the file of the last run): only the indexes are written.
    tw::SortAndIndex(vip, cfg);
    Measure again = Best(self, "sort", db, dir, runs, nothing);
    row("TWUUCP_1.DAT sort + 4 indexes, sorted already", n, mb, floor, again);
    // The common case: the file was sorted by the last run and the engine
    // appended a record since.
    tw::SortAndIndex(vip, cfg);
    tw::TUucpUser late;
    late.user_name = "Aaron Appended";
    tw::AppendToFile(db, tw::EncodedBytes(late));
    tw::RenamePath(db, pristine);
    restore();
    Measure floor2 = Best(self, "copy", db, dir, runs, restore);
    Measure sorted = Best(self, "sort", db, dir, runs, restore);
    row("TWUUCP_1.DAT sort + 4 indexes, sorted but one appended", n + 1, mb, floor2, sorted);
    tw::RemoveFile(pristine);
  }

  const size_t areas = 10000;
  std::string folders = dir + "FOLDERS.TW";
  tw::WriteFileAtomic(folders, AreaDatabase(areas, 20240602));
  std::vector<std::string> area_indexes =
      tw::IndexPaths(tw::Database(tw::DatabaseId::kFolders), cfg);
  auto drop_indexes = [&] {
    for (const std::string& p : area_indexes) tw::RemoveFile(p);
  };
  Measure floor = Best(self, "copy", folders, dir, runs, nothing);
  Measure rebuild = Best(self, "areas", folders, dir, runs, drop_indexes);
  row("FOLDERS.TW area indexes", areas, double(areas * tw::TFolder::kSize) / 1e6, floor, rebuild);
  return 0;
}
