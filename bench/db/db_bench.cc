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
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/folder.h"
#include "db/databases.h"
#include "db/indexes.h"
#include "db/sort.h"
#include "db/uucp_records.h"
#include "platform/file.h"

extern char** environ;

namespace {

using tw::File;
using tw::OpenMode;

struct Measure {
  double wall = 0, cpu = 0;
  long peak_kb = 0;
};

double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return sec(ru.ru_utime) + sec(ru.ru_stime);
}

long PeakResidentKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

tw::TConfig ConfigFor(const std::string& dir) {
  tw::TConfig cfg;
  tw::SetConfigDefaults(cfg);
  cfg.UucpServerPath = dir;
  cfg.AreasPath = dir;
  cfg.UucpNodelistId = '1';
  return cfg;
}

// The floor: the file copied as a crash-safe writer copies it.
void CopyFile(const std::string& from, const std::string& dir) {
  File in = File::Open(from, OpenMode::kRead);
  tw::FileReplacement out = tw::FileReplacement::Begin(dir + "COPY.DAT");
  std::vector<char> buf(size_t(1) << 20);
  while (size_t n = in.Read(buf.data(), buf.size())) out.file().Write(buf.data(), n);
  out.Commit();
}

// --- child side -----------------------------------------------------------

int RunChild(const std::string& mode, const std::string& file, const std::string& dir) {
  tw::TConfig cfg = ConfigFor(dir);
  double cpu0 = CpuSeconds();
  auto wall0 = std::chrono::steady_clock::now();
  if (mode == "idle") {
    // nothing
  } else if (mode == "copy") {
    CopyFile(file, dir);
  } else if (mode == "sort") {
    tw::PassResult r = tw::SortAndIndex(tw::Database(tw::DatabaseId::kUucpUsers), cfg);
    if (!r.ok) {
      std::fprintf(stderr, "sort failed: %s\n", r.reason.c_str());
      return 1;
    }
  } else if (mode == "areas") {
    tw::PassResult r = tw::RebuildAreaIndexes(cfg);
    if (!r.ok) {
      std::fprintf(stderr, "area indexes failed: %s\n", r.reason.c_str());
      return 1;
    }
  } else {
    return 2;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  std::printf("%.9f %.6f %ld\n", wall, CpuSeconds() - cpu0, PeakResidentKb());
  return 0;
}

// --- parent side ----------------------------------------------------------

Measure Spawn(const std::string& self, const std::string& mode, const std::string& file,
              const std::string& dir) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> args = {self, "--child", mode, file, dir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "child %s failed\n", mode.c_str());
    std::exit(1);
  }
  Measure m;
  std::sscanf(out.c_str(), "%lf %lf %ld", &m.wall, &m.cpu, &m.peak_kb);
  return m;
}

// The best of `runs` runs (peak memory: the highest); `prepare` runs before
// each one.
template <class Prepare>
Measure Best(const std::string& self, const std::string& mode, const std::string& file,
             const std::string& dir, int runs, Prepare prepare) {
  // The best wall time and, apart from it, the best process time.
  Measure best;
  for (int i = 0; i < runs; ++i) {
    prepare();
    Measure m = Spawn(self, mode, file, dir);
    best.wall = i == 0 ? m.wall : std::min(best.wall, m.wall);
    best.cpu = i == 0 ? m.cpu : std::min(best.cpu, m.cpu);
    best.peak_kb = std::max(best.peak_kb, m.peak_kb);
  }
  return best;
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

// FOLDERS.TW: `n` areas, some gated to newsgroups and lists, with links.
std::string AreaDatabase(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out;
  out.reserve(n * tw::TFolder::kSize);
  for (size_t i = 0; i < n; ++i) {
    tw::TFolder f;
    f.area_name = "AREA." + std::to_string(rng() % 1000000) + "." + std::to_string(i);
    f.group = uint16_t(rng() % 50);
    f.read_level = uint16_t(rng() % 100);
    f.echo_area = true;
    for (size_t k = 0, links = rng() % 20; k < links; ++k)
      f.fido_links[k].node = tw::TFidoAddr{2, int16_t(rng() % 500), int16_t(k + 1), 0};
    if (i % 3 == 0) {
      f.flags2 |= tw::TFolder::kNws;
      f.newsgroup = "COMP.GROUP" + std::to_string(i);
      f.news_links[0].node_name = "UPLINK";
    }
    if (i % 5 == 0) {
      f.flags2 |= tw::TFolder::kLst;
      f.list_area = "LIST" + std::to_string(i) + "@EXAMPLE.ORG";
      f.postmaster = "\"List Owner\" <OWNER" + std::to_string(i) + "@EXAMPLE.ORG>";
    }
    out += tw::EncodedBytes(f);
  }
  return out;
}

void Restore(const std::string& pristine, const std::string& target,
             const std::vector<std::string>& indexes) {
  File in = File::Open(pristine, OpenMode::kRead);
  File out = File::Open(target, OpenMode::kCreate);
  std::vector<char> buf(size_t(1) << 20);
  while (size_t n = in.Read(buf.data(), buf.size())) out.Write(buf.data(), n);
  out.Close();
  for (const std::string& p : indexes) tw::RemoveFile(p);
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
