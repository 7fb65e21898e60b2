// What flushing the small files to the disk before they are put in place
// costs: WriteFileAtomic (flushed) beside the same replacement without the
// flush, for the sizes of the nodelist stamp, a sequence file and TW.CFG;
// and a whole `twsetup --set` run. Wall time matters here: the flush waits
// for the disk, and takes little processor time.
//
//   flush_bench [--runs N] [--bin DIR]
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>
#include <cstdio>
#include <string>

#include "bench/common/bench_util.h"
#include "core/config.h"
#include "platform/file.h"

namespace {

using namespace tw;
using namespace tw::bench;

double Wall(const std::function<void()>& work) {
  auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = IntOption(argc, argv, "--runs", 50);
  std::string twsetup = BinDir(argc, argv) + "/twsetup";
  TempDirectory tmp("flushbench");
  std::printf("Replacing a small file, median of %d runs each, on the temporary folder's disk.\n\n"
              "| file | bytes | flushed (WriteFileAtomic) | not flushed | cost of the flush | "
              "mean cost |\n|---|---:|---:|---:|---:|---:|\n", runs);
  const std::pair<const char*, size_t> files[] = {
      {"VALIDNDE.DAT", 310}, {"UUNET.SEQ", 6}, {"TW.CFG", TConfig::kSize}};
  for (const auto& [name, size] : files) {
    std::string path = tmp.path() + name;
    std::string bytes(size, 'x');
    // The two in turn, so that the disk's own ups and downs fall on both.
    std::vector<double> with, without;
    for (int i = 0; i < runs; ++i) {
      with.push_back(Wall([&] { WriteFileAtomic(path, bytes); }));
      without.push_back(Wall([&] {
        TempFile t = TempFile::Create(tmp.path());
        t.file().Write(bytes);
        if (t.ReplaceInto(path) != 0) std::exit(1);
      }));
    }
    double flushed = Median(with), plain = Median(without);
    double mean_with = 0, mean_without = 0;
    for (int i = 0; i < runs; ++i) mean_with += with[size_t(i)] / runs, mean_without += without[size_t(i)] / runs;
    std::printf("| %s | %zu | %s | %s | %s | %s |\n", name, size, Seconds(flushed).c_str(),
                Seconds(plain).c_str(), Seconds(flushed - plain).c_str(),
                Seconds(mean_with - mean_without).c_str());
  }
  Times set = Best(runs / 5 + 1, [&] {
    return RunProgram({twsetup, "--dir", tmp.path(), "--set", "SysopName=Flush Bench"}, tmp.path());
  });
  std::printf("\nA whole `twsetup --set` run (lock, read, merge, flushed write): %s wall, %s cpu\n",
              Seconds(set.wall).c_str(), Seconds(set.cpu()).c_str());
  return 0;
}
