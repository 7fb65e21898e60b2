// twtools TIC MAINT on a hold folder of K TIC files, K TEMP files and K
// file-attach netmails (every TIC file attached, every TEMP file named in a
// TIC file, so that the runs delete nothing and can be repeated), beside
// the floor of reading every one of those files once.
//
//   tic_maint_bench [--runs N] [--bin DIR]
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/common/bench_util.h"
#include "core/config.h"
#include "core/netmail.h"
#include "platform/file.h"

namespace {

using namespace tw;
using namespace tw::bench;

// The longest name built here, such as FILE00042.ZIP, has 13 characters, well within the 31 the
// buffer can hold.
std::string Name(const char* fmt, int i) {
  char b[32];
  std::snprintf(b, sizeof b, fmt, i);
  return b;
}

// `root` must end in "/", because folder and file names are appended to it directly. TIC file i
// goes with TEMP file i and netmail i + 1.
void BuildTree(const std::string& root, int k) {
  // Parents stand before their subfolders in this list, so each folder is made inside one that
  // exists.
  for (const char* d : {"TIC", "TIC/HOLD", "TIC/HOLD/TEMP", "MAIL", "OUT"}) MakeDir(root + d);
  for (int i = 0; i < k; ++i) {
    std::string tic = Name("T%07d.TIC", i), file = Name("FILE%05d.ZIP", i);
    PutFile(root + "TIC/HOLD/" + tic,
            "Area NODEDIFF\r\nOrigin 2:250/1\r\nFrom 2:250/1\r\nTo 2:250/" + std::to_string(i) +
                "\r\nFile " + file + "\r\nDesc The weekly difference file of the nodelist\r\n"
                "Path 2:250/1 812345678 Mon Jan 01 12:00:00 UTC 2024\r\nSeenby 2:250/1\r\n"
                "Seenby 2:250/20\r\nCrc 1A2B3C4D\r\nPw SECRET\r\n");
    PutFile(root + "TIC/HOLD/TEMP/" + file, std::string(100, 'z'));
    TMsgHeader h;
    h.from_name = "Tidewire";
    h.to_name = "Downlink";
    // The path in the subject, together with kMsgFileAttached below, is what ties this netmail to
    // its TIC file.
    h.subject = "C:\\TW\\TIC\\HOLD\\" + tic;
    h.date_time = "05 Mar 95 14:03:07";
    h.attribute = kMsgFileAttached | kMsgLocal | kMsgPrivate;
    // Encode writes into a buffer of exactly the header's length, and the message text follows it
    // directly. The octal escape \001 ends after three digits, so the P belongs to the text.
    std::string bytes(TMsgHeader::kEncodedLength, '\0');
    h.Encode(reinterpret_cast<uint8_t*>(bytes.data()));
    PutFile(root + "MAIL/" + std::to_string(i + 1) + ".MSG", bytes + "\001PID: TW 0.24\r\r");
  }
  // A few flow files of the outbound, each naming some TIC files.
  for (int f = 0; f < k / 100 + 1; ++f) {
    std::string text;
    // The step equals the number of flow files, so each TIC file is named in exactly one of them.
    // With k = 1000 there are 11 files; file 0 names 0, 11, 22 and so on up to 990, which makes 91
    // lines.
    for (int i = f; i < k; i += k / 100 + 1) text += "^C:\\TW\\TIC\\HOLD\\" + Name("T%07d.TIC", i) + "\r\n";
    PutFile(root + "OUT/" + Name("%08X.FLO", f), text);
  }
}

// Reads every file of a folder once.
uint64_t ReadFolder(const std::string& dir) {
  uint64_t bytes = 0;
  char buf[8192];
  DIR* d = ::opendir(dir.c_str());
  // A folder that cannot be opened ends the loop at once and counts 0 bytes.
  while (dirent* e = d ? ::readdir(d) : nullptr) {
    // This passes over "." and ".." and also subfolders: TEMP inside HOLD is read by a call of its
    // own.
    if (e->d_type != DT_REG) continue;
    int fd = ::open((dir + e->d_name).c_str(), O_RDONLY);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes += uint64_t(n);
    ::close(fd);
  }
  if (d) ::closedir(d);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = IntOption(argc, argv, "--runs", 5);
  std::string twtools = BinDir(argc, argv) + "/twtools";
  TempDirectory tmp("ticbench");
  std::printf("twtools TIC MAINT: K TIC files, K TEMP files, K attach netmails; process time\n"
              "(user + system), best of %d runs, files in the page cache. Floor: reading every\n"
              "file of the hold folder, the netmail folder and the outbound once.\n\n", runs);
  std::printf("| K | TIC MAINT | floor | x floor | wall |\n|---:|---:|---:|---:|---:|\n");
  struct Row { int k; double ours, floor; };
  std::vector<Row> rows;
  for (int k : {1000, 3000, 10000}) {
    // Each size gets its own tree, with the trailing "/" that BuildTree and the paths below rely
    // on.
    std::string root = tmp.path() + std::to_string(k) + "/";
    MakeDir(root);
    BuildTree(root, k);
    TConfig cfg;
    SetConfigDefaults(cfg);
    cfg.TicDirectory = root + "TIC/";
    cfg.MailPath = root + "MAIL/";
    cfg.PacketPath = root + "OUT/";
    cfg.LogType = 0;
    cfg.ScreenActive = false;
    WriteConfig(root, cfg);
    Times ours = Best(runs, [&] { return RunProgram({twtools, "TIC", "MAINT"}, root); });
    Times floor = Best(runs, [&] {
      // The floor goes through RunChild so that it yields the same kind of Times as the program
      // run, and the two CPU figures can be divided.
      return RunChild([&] {
        for (const char* d : {"TIC/HOLD/", "TIC/HOLD/TEMP/", "MAIL/", "OUT/"}) ReadFolder(root + d);
      });
    });
    std::printf("| %d | %s | %s | %.1f | %s |\n", k, Seconds(ours.cpu()).c_str(),
                Seconds(floor.cpu()).c_str(), ours.cpu() / floor.cpu(), Seconds(ours.wall).c_str());
    // Shows the finished row before the next, larger tree is built, even when stdout is a pipe.
    std::fflush(stdout);
    rows.push_back({k, ours.cpu(), floor.cpu()});
  }
  std::printf("\nGrowth from %d to %d (1.0 = linear): TIC MAINT %.2f, floor %.2f\n", rows.front().k,
              rows.back().k, Growth(rows.front().ours, rows.back().ours, rows.front().k, rows.back().k),
              Growth(rows.front().floor, rows.back().floor, rows.front().k, rows.back().k));
  return 0;
}
