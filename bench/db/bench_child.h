// What the record-layer benchmarks share: each measurement in a fresh
// process of its own (the program started again with --child), so that its
// peak resident memory is its own; the floor of copying a file as a
// crash-safe writer copies it; the synthetic FOLDERS.TW.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/common/bench_util.h"
#include "core/config.h"
#include "core/folder.h"
#include "platform/file.h"


namespace tw::bench {

using tw::File;
using tw::OpenMode;

struct Measure {
  double wall = 0, cpu = 0;
  long peak_kb = 0;
};

inline double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return sec(ru.ru_utime) + sec(ru.ru_stime);
}

inline long PeakResidentKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

inline tw::TConfig ConfigFor(const std::string& dir) {
  tw::TConfig cfg;
  tw::SetConfigDefaults(cfg);
  cfg.UucpServerPath = dir;
  cfg.AreasPath = dir;
  cfg.UucpNodelistId = '1';
  return cfg;
}

// The floor: the file copied as a crash-safe writer copies it.
inline void CopyFile(const std::string& from, const std::string& dir) {
  File in = File::Open(from, OpenMode::kRead);
  tw::FileReplacement out = tw::FileReplacement::Begin(dir + "COPY.DAT");
  std::vector<char> buf(size_t(1) << 20);
  while (size_t n = in.Read(buf.data(), buf.size())) out.file().Write(buf.data(), n);
  out.Commit();
}

// Runs the work of a child and prints its wall time, process time and
// peak memory for the parent; false when the work failed.
template <class Work>
int MeasureChild(Work work) {
  double cpu0 = CpuSeconds();
  auto wall0 = std::chrono::steady_clock::now();
  if (!work()) return 1;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  std::printf("%.9f %.6f %ld\n", wall, CpuSeconds() - cpu0, PeakResidentKb());
  return 0;
}

// --- parent side ----------------------------------------------------------

inline Measure Spawn(const std::string& self, const std::string& mode, const std::string& file,
                     const std::string& dir) {
  std::string out = ChildOutput(self, mode, file, dir);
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

// FOLDERS.TW: `n` areas, some gated to newsgroups and lists, with links.
inline std::string AreaDatabase(size_t n, unsigned seed, uint16_t groups = 50) {
  std::mt19937 rng(seed);
  std::string out;
  out.reserve(n * tw::TFolder::kSize);
  for (size_t i = 0; i < n; ++i) {
    tw::TFolder f;
    f.area_name = "AREA." + std::to_string(rng() % 1000000) + "." + std::to_string(i);
    f.group = uint16_t(rng() % groups);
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

inline void Restore(const std::string& pristine, const std::string& target,
                    const std::vector<std::string>& indexes) {
  File in = File::Open(pristine, OpenMode::kRead);
  File out = File::Open(target, OpenMode::kCreate);
  std::vector<char> buf(size_t(1) << 20);
  while (size_t n = in.Read(buf.data(), buf.size())) out.Write(buf.data(), n);
  out.Close();
  for (const std::string& p : indexes) tw::RemoveFile(p);
}

}  // namespace tw::bench
