// twcrc32 beside its floor, a single-threaded reader that feeds libdeflate
// 128 KiB at a time (from a page-aligned buffer, a fresh process like the
// program), and beside the peers that are installed, on a file in
// the page cache; process time (user + system) and wall time. With
// --sweep, the read sizes and thread counts the program could use.
//
//   crc32_bench [--runs N] [--mb SIZE] [--bin DIR] [--sweep 1]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/common/bench_util.h"
#include "crc32/crc32_file.h"
#include "platform/file.h"

namespace {

using namespace tw;
using namespace tw::bench;

// The fixed seed gives the same bytes on each invocation, so figures from separate invocations are
// taken on equal data. The block is refilled for each MiB, so the content doesn't repeat block by
// block.
void MakeFile(const std::string& path, size_t mb) {
  std::mt19937_64 rng(5);
  // 131072 words of 8 bytes make the 1 MiB that each write call below sends.
  std::vector<uint64_t> block((1 << 20) / 8);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (size_t i = 0; i < mb; ++i) {
    for (uint64_t& w : block) w = rng();
    if (::write(fd, block.data(), 1 << 20) != 1 << 20) std::exit(1);
  }
  ::close(fd);
}

// Looks in the same three folders as Which, not in PATH; the two lists must stay alike, or a tool
// found here would not be resolved there.
bool Installed(const std::string& program) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    if (::access((dir + program).c_str(), X_OK) == 0) return true;
  return false;
}

// RunProgram uses execve, which does no PATH search, so a full path is needed. The bare name is
// returned when nothing matches; main avoids that case by asking Installed first.
std::string Which(const std::string& program) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    if (::access((dir + program).c_str(), X_OK) == 0) return dir + program;
  return program;
}

// The floor's process time is the divisor, so the floor's own row shows 1.00. Throughput uses wall
// time: 1024 MB in 0.5 s prints 2.00.
void Row(const char* what, const Times& t, const Times& floor, double mb) {
  std::printf("| %s | %.3f | %.3f | %.2f | %.2f |\n", what, t.cpu(), t.wall, t.cpu() / floor.cpu(),
              mb / 1024 / t.wall);
}

}  // namespace

// The measured work of a fresh process: the floor, or Crc32OfFile with
// given threads and read size.
int Child(int argc, char** argv) {
  File f = File::Open(argv[2], OpenMode::kRead);
  uint32_t crc = 0;
  if (std::string(argv[1]) == "--floor") {
    // A page-aligned buffer, as the program's own.
    char* buf = static_cast<char*>(::operator new(128 << 10, std::align_val_t(4096)));
    // Each call continues from the previous CRC, so the blocks add up to the checksum of the whole
    // file; a read of 0 bytes ends the loop.
    for (size_t n; (n = f.Read(buf, 128 << 10)) > 0;) crc = crc32::Crc32(crc, buf, n);
  } else if (argc >= 5) {
    // The read size arrives in KiB: an argument of 128 becomes 131072 bytes.
    crc = crc32::Crc32OfFile(f, crc32::CrcReadOptions{.threads = unsigned(std::atoi(argv[3])),
                                                      .read_size = size_t(std::atoi(argv[4])) << 10});
  }
  // Letting the exit code depend on crc keeps the compiler from discarding the computation being
  // measured.
  return crc == 1 ? 1 : 0;
}

int main(int argc, char** argv) {
  // Child modes are handled before the options, because RunSelf starts this same program with the
  // mode as its first argument; falling through would start a whole benchmark inside a measured
  // run.
  if (argc >= 3 && (std::string(argv[1]) == "--floor" || std::string(argv[1]) == "--crc"))
    return Child(argc, argv);
  int runs = IntOption(argc, argv, "--runs", 5);
  bool sweep = IntOption(argc, argv, "--sweep", 0) != 0;
  std::vector<size_t> sizes;
  // A given --mb replaces both default sizes, which leaves one growth entry and so no growth line
  // at the end.
  if (int mb = IntOption(argc, argv, "--mb", 0)) sizes = {size_t(mb)};
  else sizes = {256, 1024};
  std::string bin = BinDir(argc, argv);
  TempDirectory tmp("crcbench");
  std::string file = tmp.path() + "DATA.BIN";

  std::vector<std::pair<double, double>> growth;  // twcrc32, floor
  for (size_t mb : sizes) {
    MakeFile(file, mb);
    RunProgram({"/bin/cat", file}, tmp.path());  // into the page cache
    // Measured first for each size, since the other rows are divided by it. It goes through
    // RunSelf so that it pays for process start-up just as twcrc32 does.
    Times floor = Best(runs, [&] { return RunSelf({"--floor", file}, tmp.path()); });
    std::printf("\nCRC-32 of %zu MB in the page cache, best of %d runs, %ld cores\n\n", mb, runs,
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("| tool | cpu s | wall s | cpu x floor | GB/s (wall) |\n|---|---:|---:|---:|---:|\n");
    Row("floor: libdeflate, 128 KiB reads, 1 thread", floor, floor, double(mb));
    Times ours = Best(runs, [&] { return RunProgram({bin + "/twcrc32", file}, tmp.path()); });
    Row("twcrc32", ours, floor, double(mb));
    growth.push_back({ours.cpu(), floor.cpu()});
    Row("cat file > /dev/null", Best(runs, [&] { return RunProgram({"/bin/cat", file}, tmp.path()); }),
        floor, double(mb));
    // The peers below are optional: a tool that isn't found just has no row.
    if (Installed("python3")) {
      Row("python3 zlib.crc32 (4 MiB reads)",
          Best(runs, [&] {
            // With -c, Python sets sys.argv[0] to "-c", so the file is sys.argv[1]. buffering=0
            // makes each read go straight to the file, without Python's own buffer.
            return RunProgram({Which("python3"), "-c",
                               "import sys,zlib\nc=0\nf=open(sys.argv[1],'rb',buffering=0)\n"
                               "while True:\n b=f.read(1<<22)\n if not b: break\n c=zlib.crc32(b,c)\n",
                               file},
                              tmp.path());
          }),
          floor, double(mb));
    }
    if (Installed("rhash"))
      Row("rhash --crc32", Best(runs, [&] { return RunProgram({Which("rhash"), "--crc32", file}, tmp.path()); }),
          floor, double(mb));
    if (Installed("7z"))
      Row("7z h -scrcCRC32",
          Best(runs, [&] { return RunProgram({Which("7z"), "h", "-scrcCRC32", file}, tmp.path()); }),
          floor, double(mb));
    if (sweep) {
      std::printf("\nRead sizes and threads (Crc32OfFile in a fresh process):\n\n"
                  "| read size | threads | cpu s | wall s | cpu x floor |\n|---:|---:|---:|---:|---:|\n");
      // Four read sizes by four thread counts make 16 rows; with the default 5 runs that is 80
      // processes for each file size.
      for (size_t kb : {64, 128, 256, 1024})
        for (unsigned threads : {1u, 2u, 4u, 8u}) {
          Times t = Best(runs, [&] {
            // The order matters: Child reads the file from argv[2], the threads from argv[3] and
            // the KiB from argv[4].
            return RunSelf({"--crc", file, std::to_string(threads), std::to_string(kb)}, tmp.path());
          });
          std::printf("| %zu KiB | %u | %.3f | %.3f | %.2f |\n", kb, threads, t.cpu(), t.wall,
                      t.cpu() / floor.cpu());
          // Rows are flushed one at a time so that a long sweep shows its progress even when
          // stdout is a pipe or a file.
          std::fflush(stdout);
        }
    }
    std::fflush(stdout);
  }
  // Growth compares two sizes, and the entries of growth are in the order of sizes, so index 0 is
  // the smaller default and index 1 the larger.
  if (growth.size() == 2)
    std::printf("\nGrowth from %zu to %zu MB (1.0 = linear): twcrc32 %.2f, floor %.2f\n", sizes[0],
                sizes[1], Growth(growth[0].first, growth[1].first, double(sizes[0]), double(sizes[1])),
                Growth(growth[0].second, growth[1].second, double(sizes[0]), double(sizes[1])));
  return 0;
}
