// twtools DUMP -N1 L on a compiled nodelist whose nets each appear in two
// regions of the list (every other node of a net in a second copy of the
// net's block, so that the sorted index jumps between the two regions at
// each node), and on the same list in its plain order; beside the floor of
// reading the list once and writing a listing of the same size. Also the
// bytes of the list that reached the program through read calls.
//
//   dump_bench [--runs N] [--bin DIR] [--lines N]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/common/bench_util.h"
#include "core/config.h"
#include "core/files.h"
#include "nodelist_gen.h"
#include "platform/file.h"
#include "tools/dump.h"
#include "tools/nodelist.h"

namespace {

using namespace tw;
using namespace tw::bench;

// Every net's node lines split in two: the even ones stay, the odd ones
// follow in a second copy of the list's Zone, Region and Host lines.
std::string SplitNets(const std::string& text) {
  std::string first, second;
  size_t node_in_net = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string_view line(text.data() + at, end - at);
    at = end;
    if (line.empty() || line[0] == '\x1A') continue;
    bool head = line.rfind("Zone,", 0) == 0 || line.rfind("Region,", 0) == 0 ||
                line.rfind("Host,", 0) == 0;
    if (head) {
      node_in_net = 0;
      first.append(line);
      second.append(line);
    } else {
      (node_in_net++ % 2 == 0 ? first : second).append(line);
    }
  }
  return first + second;
}

uint64_t ReadChars() {
  std::FILE* f = std::fopen("/proc/self/io", "r");
  unsigned long long v = 0;
  char line[128];
  while (f && std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "rchar: %llu", &v) == 1) break;
  if (f) std::fclose(f);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = IntOption(argc, argv, "--runs", 5);
  size_t lines = size_t(IntOption(argc, argv, "--lines", 400000));
  std::string twtools = BinDir(argc, argv) + "/twtools";
  setenv("TW_CONSOLE", "none", 1);
  TempDirectory tmp("dumpbench");
  NodelistGenOptions o;
  o.node_lines = lines;
  o.seed = 20240503;
  std::string plain = GenerateNodelist(o).text;

  std::printf("twtools DUMP -N1 L, %zu node lines; process time (user + system), best of %d\n"
              "runs, files in the page cache. Floor: reading the list once and writing a\n"
              "listing of the same size. \"list bytes read\": what reached the program through\n"
              "read calls while it listed, over the list's size (the list itself is mapped).\n\n",
              lines, runs);
  std::printf("| list order | list MB | DUMP | floor | x floor | list bytes read / list size |\n"
              "|---|---:|---:|---:|---:|---:|\n");
  for (bool split : {false, true}) {
    std::string root = tmp.path() + (split ? "split/" : "plain/");
    MakeDir(root);
    MakeDir(root + "NODES");
    std::string text = split ? SplitNets(plain) : plain;
    PutFile(root + "NODELIST.001", text);
    TConfig cfg;
    SetConfigDefaults(cfg);
    cfg.NodePath = root + "NODES/";
    cfg.FidoNodelist1 = root + "NODELIST";
    cfg.FidoNodelist2 = "";
    cfg.PrimaryBbsNode = "2:250/1";
    cfg.LogType = 0;
    WriteConfig(root, cfg);
    RunProgram({twtools, "COMPILE", "-N1"}, root);
    Times dump = Best(runs, [&] { return RunProgram({twtools, "DUMP", "-N1", "L"}, root); });
    uint64_t out_size = FileSize(root + "FIDO_A.TXT");
    // The bytes read: the same listing in a child of this program.
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    RunChild([&] {
      uint64_t before = ReadChars();
      DumpNodelist(cfg, root, false, true);
      uint64_t index = FileSize(root + "NODES/FIDO_A/NODELIST.MDX");
      uint64_t got = ReadChars() - before - index;
      if (::write(fds[1], &got, sizeof got) != sizeof got) ::_exit(1);
    });
    uint64_t list_read = 0;
    if (::read(fds[0], &list_read, sizeof list_read) != sizeof list_read) return 1;
    ::close(fds[0]);
    ::close(fds[1]);
    std::string list = root + "NODELIST.001";
    Times floor = Best(runs, [&] {
      return RunChild([&] {
        std::vector<char> buf(size_t(1) << 20);
        int in = ::open(list.c_str(), O_RDONLY);
        while (::read(in, buf.data(), buf.size()) > 0) {
        }
        ::close(in);
        int out = ::open((root + "FLOOR.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (uint64_t left = out_size; left > 0;) {
          size_t n = size_t(std::min<uint64_t>(left, buf.size()));
          if (::write(out, buf.data(), n) < 0) ::_exit(1);
          left -= n;
        }
        ::close(out);
      });
    });
    std::printf("| %s | %.1f | %s | %s | %.1f | %.2f |\n",
                split ? "every net in two regions" : "as generated", double(text.size()) / 1e6,
                Seconds(dump.cpu()).c_str(), Seconds(floor.cpu()).c_str(),
                dump.cpu() / floor.cpu(), double(list_read) / double(text.size()));
    std::fflush(stdout);
  }
  return 0;
}
