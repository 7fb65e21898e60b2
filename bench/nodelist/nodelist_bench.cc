// Compiles synthetic nodelists of 40,000, 400,000 and 4,000,000 node lines
// and compares the time with the floor of reading the list and writing the
// index's bytes.
//
//   nodelist_bench [--runs N] [--dir DIR]
//
// Every measurement runs in a fresh process of its own (this program started
// again with --child), so that its peak resident memory is its own; the
// figure reported is that peak less the peak of a process that does
// nothing (both read from the child's own VmHWM). Times are the child's
// process (CPU) time and wall time around the work itself, each the best of
// N runs, with the file in the page cache. The larger lists are compiled
// twice: as TWTOOLS COMPILE does it (on several threads) and on one thread.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/bench_util.h"
#include "nodelist_gen.h"
#include "platform/file.h"
#include "tools/nodelist.h"
#include "tools/nodelist_reader.h"


namespace {

using tw::File;
using tw::OpenMode;

struct CpuTimes {
  double user = 0, sys = 0;
};
CpuTimes Cpu() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return CpuTimes{sec(ru.ru_utime), sec(ru.ru_stime)};
}

// The peak resident set of this process image (not of the one it was
// started from, which rusage would mix in).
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

// --- child side -----------------------------------------------------------

int RunChild(const std::string& mode, const std::string& file, const std::string& dir) {
  CpuTimes cpu0 = Cpu();
  auto wall0 = std::chrono::steady_clock::now();
  uint64_t count = 0;
  if (mode == "idle") {
    // nothing
  } else if (mode == "read") {
    File f = File::Open(file, OpenMode::kRead);
    tw::PageBuffer buf(size_t(1) << 20);
    while (size_t n = f.Read(buf.data(), buf.size())) count += n;
  } else if (mode == "scan") {
    // Reading the list in pieces of whole lines and finding every line.
    File f = File::Open(file, OpenMode::kRead);
    constexpr size_t kPiece = size_t(1) << 20;
    tw::PageBuffer buf(2 * kPiece + tw::NodelistLineScanner::kSlack);
    tw::NodelistLineScanner scanner(255, 2 * kPiece);
    tw::ScannedLine line;
    size_t kept = 0;
    uint64_t at = 0;
    for (;;) {
      size_t n = kept + f.Read(buf.data() + kept, kPiece);
      bool end = n == kept;
      size_t whole = n;
      if (!end)
        while (whole > 0 && buf[whole - 1] != '\n') --whole;
      if (whole == 0) whole = n;
      scanner.Start(buf.data(), whole, buf.size(), at);
      while (scanner.Next(&line)) ++count;
      if (end) break;
      std::memmove(buf.data(), buf.data() + whole, n - whole);
      kept = n - whole;
      at += whole;
    }
  } else if (mode == "floor") {
    // Reading the list and writing index files of the compile's size (dir
    // holds "BYTES" for it), each under a temporary name put in place.
    File f = File::Open(file, OpenMode::kRead);
    tw::PageBuffer buf(size_t(1) << 20);
    while (size_t n = f.Read(buf.data(), buf.size())) count += n;
    uint64_t want = std::strtoull(dir.substr(dir.rfind(':') + 1).c_str(), nullptr, 10);
    std::string out_dir = dir.substr(0, dir.rfind(':'));
    uint64_t half = want / 2;
    for (const char* name : {"A.MDX", "B.MDX"}) {
      File out = File::Open(out_dir + name + ".new", OpenMode::kCreate);
      for (uint64_t left = name[0] == 'A' ? half : want - half; left > 0;) {
        size_t n = size_t(std::min<uint64_t>(left, buf.size()));
        out.Write(buf.data(), n);
        left -= n;
      }
      out.Close();
      tw::RenamePath(out_dir + name + ".new", out_dir + name);
    }
  } else if (mode == "compile" || mode == "compile1") {
    // As TWTOOLS COMPILE does it, or parsed on this one thread.
    tw::NodelistCompiler work;
    work.show_progress = false;
    if (mode == "compile1") work.options.threads = 1;
    int rc = tw::CompileNodelist('A', "1:1/1", dir, file, "", work);
    if (rc != tw::kCompileOk) {
      std::fprintf(stderr, "compile failed: %d\n", rc);
      return 1;
    }
    count = uint64_t(work.stamp.node_index_size) + uint64_t(work.stamp.user_index_size);
  } else {
    return 2;
  }
  CpuTimes cpu1 = Cpu();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  std::printf("%.6f %.6f %.9f %llu %ld\n", cpu1.user - cpu0.user, cpu1.sys - cpu0.sys, wall,
              static_cast<unsigned long long>(count), PeakResidentKb());
  return 0;
}

// --- parent side ----------------------------------------------------------

struct Sample {
  double cpu = 0, user = 0, sys = 0, wall = 0;
  uint64_t count = 0;
  long max_rss_kb = 0;
};

Sample Spawn(const std::string& self, const std::string& mode, const std::string& file,
             const std::string& dir) {
  std::string out = tw::bench::ChildOutput(self, mode, file, dir);
  Sample s;
  unsigned long long count = 0;
  std::sscanf(out.c_str(), "%lf %lf %lf %llu %ld", &s.user, &s.sys, &s.wall, &count,
              &s.max_rss_kb);
  s.cpu = s.user + s.sys;
  s.count = count;
  return s;
}

Sample Best(const std::string& self, const std::string& mode, const std::string& file,
            const std::string& dir, int runs) {
  // The best process time and, apart from it, the best wall time.
  Sample best;
  double wall = 0;
  for (int i = 0; i < runs; ++i) {
    Sample s = Spawn(self, mode, file, dir);
    wall = i == 0 ? s.wall : std::min(wall, s.wall);
    if (i == 0 || s.cpu < best.cpu) {
      long rss = std::max(best.max_rss_kb, s.max_rss_kb);
      best = s;
      best.max_rss_kb = rss;
    } else {
      best.max_rss_kb = std::max(best.max_rss_kb, s.max_rss_kb);
    }
  }
  best.wall = wall;
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "--child") == 0)
    return RunChild(argv[2], argv[3], argc > 4 ? argv[4] : "");

  int runs = 5;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) dir = argv[++i];
  }
  std::unique_ptr<tw::TempDirectory> tmp;
  if (dir.empty()) {
    tmp = std::make_unique<tw::TempDirectory>("nlbench");
    dir = tmp->path();
  } else if (dir.back() != '/') {
    dir += '/';
  }
  std::string self = tw::ProgramFilePath();

  struct Case {
    size_t node_lines;
    bool crlf;
  };
  const Case cases[] = {{40000, true}, {400000, true}, {400000, false}, {4000000, true}};

  Sample idle = Best(self, "idle", "-", dir, 3);
  std::printf("Best of %d runs, each in a fresh process; file in the page cache.\n", runs);
  std::printf("Peak memory: the compiling process's peak resident set less that of an idle "
              "process (%ld KiB).\n\n",
              idle.max_rss_kb);
  std::printf("\"read\" is reading the list; \"floor\" reading it and writing the index's bytes\n"
              "into two new files put in place, the unavoidable I/O of a compile.\n\n");
  std::printf("\"threads\": as TWTOOLS COMPILE parses (\"default\": on several threads for a\n"
              "large list), or on one thread. \"x floor\" compares process times, \"x floor\n"
              "(wall)\" wall times.\n\n");
  std::printf("| node lines | line ends | threads | list MB | read ms | floor ms (wall ms) | "
              "split lines ms | compile ms (user + sys) | compile wall ms | MB/s (wall) | "
              "x floor | x floor (wall) | index MB | peak MB | peak / index |\n");
  std::printf("|---:|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  double small_cpu = 0, small_lines = 0;
  for (const Case& c : cases) {
    tw::bench::NodelistGenOptions o;
    o.node_lines = c.node_lines;
    o.crlf = c.crlf;
    o.seed = 20240503;
    std::string file = dir + (c.crlf ? "NODELIST.001" : "NODELIST.002");
    double mb;
    {
      tw::bench::GeneratedNodelist list = tw::bench::GenerateNodelist(o);
      tw::WriteFileAtomic(file, list.text);
      mb = double(list.text.size()) / 1e6;
    }
    Sample read = Best(self, "read", file, dir, runs);
    Sample scan = Best(self, "scan", file, dir, runs);
    Sample compile = Best(self, "compile", file, dir, runs);
    Sample floor = Best(self, "floor", file, dir + ":" + std::to_string(compile.count), runs);
    auto row = [&](const char* threads, const Sample& s) {
      double index_mb = double(s.count) / 1e6;
      double peak_mb = double(s.max_rss_kb - idle.max_rss_kb) * 1024 / 1e6;
      std::printf("| %zu | %s | %s | %.1f | %.1f | %.1f (%.1f) | %.1f | %.1f (%.1f + %.1f) | %.1f | "
                  "%.0f | %.2f | %.2f | %.1f | %.1f | %.2f |\n",
                  c.node_lines, c.crlf ? "CR LF" : "LF", threads, mb, read.cpu * 1e3,
                  floor.cpu * 1e3, floor.wall * 1e3, scan.cpu * 1e3, s.cpu * 1e3, s.user * 1e3,
                  s.sys * 1e3, s.wall * 1e3, mb / s.wall, s.cpu / floor.cpu, s.wall / floor.wall,
                  index_mb, peak_mb, peak_mb / index_mb);
      std::fflush(stdout);
    };
    row("default", compile);
    if (c.node_lines >= 400000) row("one", Best(self, "compile1", file, dir, runs));
    if (c.node_lines == 400000 && c.crlf) small_cpu = compile.cpu, small_lines = double(c.node_lines);
    if (c.node_lines == 4000000 && small_cpu > 0)
      std::printf("\nGrowth of the process time from 400,000 to 4,000,000 lines (1.0 = linear): "
                  "%.2f\n",
                  (compile.cpu / small_cpu) / (double(c.node_lines) / small_lines));
    tw::RemoveFile(file);
    tw::RemoveFile(dir + "A.MDX");
    tw::RemoveFile(dir + "B.MDX");
  }
  return 0;
}
