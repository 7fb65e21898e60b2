// twtools NET writing many messages, and the cost reports of a large log,
// each beside its floor from the same run:
//
//  - "-#F" with K files to attach (one message per file) and "-Z" with K
//    UUCP users of the address (one cost report per user), K from 500 to
//    4000; floor: writing K files of the messages' size into a folder.
//  - one message into an empty netmail folder and into one of 4000.
//  - the cost reports (-Z -M -G) of a log of 100,000 and 1,000,000 records
//    (100 users); floor: reading the log and writing the reports' bytes.
//
//   net_bench [--runs N] [--bin DIR] [--records N]
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench/common/bench_util.h"
#include "core/config.h"
#include "platform/file.h"
#include "db/uucp_records.h"
#include "tools/cost.h"

namespace {

using namespace tw;
using namespace tw::bench;

// The same address is written out as a TFidoAddr in WriteUsers, stands in every log record and
// follows -N in the NET runs, so a change here needs one there too.
constexpr const char* kAddress = "2:250/20";

// Names are joined to dir as they stand, so dir must end in a slash. Entries starting with a dot
// are passed over, and a folder that can't be opened counts as 0 files and 0 bytes.
uint64_t BytesInFolder(const std::string& dir, int* files) {
  uint64_t bytes = 0;
  *files = 0;
  DIR* d = ::opendir(dir.c_str());
  while (dirent* e = d ? ::readdir(d) : nullptr) {
    struct stat st;
    if (e->d_name[0] == '.' || ::stat((dir + e->d_name).c_str(), &st) != 0) continue;
    bytes += uint64_t(st.st_size);
    ++*files;
  }
  if (d) ::closedir(d);
  return bytes;
}

// The floor of writing `files` files of `bytes` in all into a new folder.
Times WriteFloor(const std::string& dir, int files, uint64_t bytes) {
  // The division drops the remainder and needs files above 0: 2,001,000 bytes in 4000 files gives
  // 500 bytes each. O_EXCL makes the open fail on a name already there, and the write to the bad
  // descriptor then ends the child with 1, so the caller empties the folder first.
  return RunChild([&] {
    std::string each(size_t(bytes / uint64_t(files)), 'x');
    for (int i = 0; i < files; ++i) {
      int fd = ::open((dir + std::to_string(i + 1) + ".MSG").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (::write(fd, each.data(), each.size()) < 0) ::_exit(1);
      ::close(fd);
    }
  });
}

TCostRecord Record(const std::string& user, int i) {
  std::time_t now = std::time(nullptr);
  std::tm t;
  localtime_r(&now, &t);
  TCostRecord r;
  r.user_name = user;
  r.address = kAddress;
  r.internet_address = "someone" + std::to_string(i % 97) + "@example.com";
  r.bytes = 1000 + i % 5000;
  r.day = uint16_t(t.tm_mday);
  r.month = uint16_t(t.tm_mon + 1);
  r.year = uint16_t(t.tm_year + 1900);
  r.hour = 12;
  r.minute = int16_t(i % 60);
  r.second = int16_t(i % 60);
  r.from_internet = i % 2 == 0;
  return r;
}

// The names "User 0", "User 1" and so on must stay spelled as in WriteLog, since they are what
// ties a log record to its user.
void WriteUsers(const std::string& path, int users) {
  std::string bytes;
  for (int i = 0; i < users; ++i) {
    TUucpUser u;
    u.fido_node = TFidoAddr{2, 250, 20, 0};
    u.uucp_user = "user" + std::to_string(i) + "@example.com";
    u.user_name = "User " + std::to_string(i);
    bytes += EncodedBytes(u);
  }
  PutFile(path, bytes);
}

// Records go to the users in turn, so users must be above 0. With as many records as users each
// has exactly one; 1,000,000 records over 100 users give each 10,000.
void WriteLog(const std::string& path, int users, int records) {
  std::string bytes;
  bytes.reserve(size_t(records) * TCostRecord::kSize);
  for (int i = 0; i < records; ++i) bytes += EncodedBytes(Record("User " + std::to_string(i % users), i));
  PutFile(path, bytes);
}

// The folder paths all end in a slash, as file names are appended to them directly.
struct Tree {
  std::string root, mail, files, server;
  TConfig cfg;
};

Tree MakeTree(const std::string& root) {
  Tree t;
  t.root = root;
  t.mail = root + "MAIL/";
  t.files = root + "FILES/";
  t.server = root + "UUCP/";
  // The root comes first because the other three folders lie inside it.
  for (const std::string& d : {root, t.mail, t.files, t.server}) MakeDir(d);
  // The defaults are filled in before the fields below are set, or they would overwrite them; the
  // file is written only once all are in place.
  SetConfigDefaults(t.cfg);
  t.cfg.MailPath = t.mail;
  t.cfg.UucpServerPath = t.server;
  t.cfg.RescanSemaphore = "";
  t.cfg.LogType = 0;
  t.cfg.ScreenActive = false;
  WriteConfig(root, t.cfg);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = IntOption(argc, argv, "--runs", 3);
  int big = IntOption(argc, argv, "--records", 1000000);
  std::string twtools = BinDir(argc, argv) + "/twtools";
  TempDirectory tmp("netbench");

  std::printf("twtools NET, process time (user + system), best of %d runs, files in the page\n"
              "cache. Floor: writing as many files of the messages' size into a folder.\n\n",
              runs);
  std::printf("| messages | -#F (attaches) | -Z (cost reports) | floor | x floor (-#F, -Z) |\n"
              "|---:|---:|---:|---:|---:|\n");
  // The last table uses this type again with k as the number of records, attach as NET's time and
  // reports left at 0.
  struct Row { int k; double attach, reports, floor; };
  std::vector<Row> rows;
  // Each size gets a tree of its own, so no files of a smaller size are left in its folders.
  for (int k : {500, 1000, 2000, 4000}) {
    Tree t = MakeTree(tmp.path() + "k" + std::to_string(k) + "/");
    for (int i = 0; i < k; ++i) PutFile(t.files + "F" + std::to_string(i) + ".ZIP", "x");
    WriteUsers(t.server + "TWUUCP_1.DAT", k);
    WriteLog(t.server + "TWCOST_1.DAT", k, k);
    // The mail folder is cleared before each run, in this process, while the time returned is that
    // of the program started after it.
    Times attach = Best(runs, [&] {
      RemoveOthers(t.mail, {});
      return RunProgram({twtools, "NET", "-#F", "-S" + t.files + "*.ZIP", std::string("-N") + kAddress}, t.root);
    });
    // This looks at what the last -#F run left, so it has to come before the -Z runs clear the
    // folder. A wrong count is only reported on stderr; the row is still printed.
    int files = 0;
    uint64_t bytes = BytesInFolder(t.mail, &files);
    if (files != k) std::fprintf(stderr, "-#F wrote %d messages, not %d\n", files, k);
    Times reports = Best(runs, [&] {
      RemoveOthers(t.mail, {});
      return RunProgram({twtools, "NET", "-Z", std::string("-N") + kAddress}, t.root);
    });
    uint64_t report_bytes = BytesInFolder(t.mail, &files);
    if (files != k) std::fprintf(stderr, "-Z wrote %d messages, not %d\n", files, k);
    // One floor serves both columns, so it writes the mean of the two sizes: 1,000,000 bytes of
    // attaches and 3,000,000 of reports with 500 messages make 500 files of 4000 bytes.
    Times floor = Best(runs, [&] {
      RemoveOthers(t.mail, {});
      return WriteFloor(t.mail, k, (bytes + report_bytes) / 2);
    });
    std::printf("| %d | %s | %s | %s | %.1f, %.1f |\n", k, Seconds(attach.cpu()).c_str(),
                Seconds(reports.cpu()).c_str(), Seconds(floor.cpu()).c_str(),
                attach.cpu() / floor.cpu(), reports.cpu() / floor.cpu());
    std::fflush(stdout);
    rows.push_back({k, attach.cpu(), reports.cpu(), floor.cpu()});
  }
  // The first and last rows are 500 and 4000 messages, so eight times the time counts as linear.
  // No row is added after this, which keeps the references valid.
  const Row& a = rows.front();
  const Row& b = rows.back();
  std::printf("\nGrowth from %d to %d messages (1.0 = linear): -#F %.2f, -Z %.2f, floor %.2f\n",
              a.k, b.k, Growth(a.attach, b.attach, a.k, b.k), Growth(a.reports, b.reports, a.k, b.k),
              Growth(a.floor, b.floor, a.k, b.k));

  // One message into an empty folder and into a folder of 4000.
  {
    Tree t = MakeTree(tmp.path() + "one/");
    PutFile(t.root + "BODY.TXT", "A short message.\r\n");
    // The runs below capture this list by reference: while it is empty the whole folder is
    // cleared, and once filled it spares the 4000 messages.
    std::vector<std::string> keep;
    Times empty = Best(runs * 3, [&] {
      RemoveOthers(t.mail, keep);
      return RunProgram({twtools, "NET", "-TBODY.TXT", std::string("-N") + kAddress}, t.root);
    });
    for (int i = 1; i <= 4000; ++i) {
      keep.push_back(std::to_string(i) + ".MSG");
      PutFile(t.mail + keep.back(), std::string(400, 'm'));
    }
    // Only the message added by the run before is removed, so each run starts from the same 4000
    // files.
    Times full = Best(runs * 3, [&] {
      RemoveOthers(t.mail, keep);
      return RunProgram({twtools, "NET", "-TBODY.TXT", std::string("-N") + kAddress}, t.root);
    });
    // Reads the names alone, without opening or examining a file, to show how much of the time
    // above a single pass over the folder could explain.
    Times scan = Best(runs * 3, [&] {
      return RunChild([&] {
        DIR* d = ::opendir(t.mail.c_str());
        while (d && ::readdir(d)) {
        }
        if (d) ::closedir(d);
      });
    });
    std::printf("\nOne message: into an empty folder %s, into a folder of 4000 messages %s "
                "(wall %s, %s); one listing of that folder alone: %s\n",
                Seconds(empty.cpu()).c_str(), Seconds(full.cpu()).c_str(),
                Seconds(empty.wall).c_str(), Seconds(full.wall).c_str(), Seconds(scan.cpu()).c_str());
  }

  // The cost reports of a large log.
  std::printf("\nCost reports (-Z -M -G, 100 users), floor: reading the log and writing the "
              "reports' bytes.\n\n| records | NET | floor | x floor | per record |\n"
              "|---:|---:|---:|---:|---:|\n");
  std::vector<Row> cost_rows;
  for (int n : {big / 10, big}) {
    Tree t = MakeTree(tmp.path() + "cost" + std::to_string(n) + "/");
    WriteUsers(t.server + "TWUUCP_1.DAT", 100);
    std::string log = t.server + "TWCOST_1.DAT";
    WriteLog(log, 100, n);
    Times ours = Best(runs, [&] {
      RemoveOthers(t.mail, {});
      return RunProgram({twtools, "NET", "-Z", "-M", "-G", std::string("-N") + kAddress}, t.root);
    });
    int files = 0;
    // Taken before the floor's runs clear the reports away, since their size decides how much the
    // floor writes.
    uint64_t report_bytes = BytesInFolder(t.mail, &files);
    Times floor = Best(runs, [&] {
      RemoveOthers(t.mail, {});
      // Unlike WriteFloor, this puts all the bytes into one file, so the cost of creating a file
      // per report counts in NET's time but not in the floor.
      return RunChild([&] {
        std::vector<char> buf(size_t(1) << 20);
        int in = ::open(log.c_str(), O_RDONLY);
        while (::read(in, buf.data(), buf.size()) > 0) {
        }
        ::close(in);
        int out = ::open((t.mail + "REPORTS").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (uint64_t left = report_bytes; left > 0;) {
          // This n is the size of one piece and hides the record count outside. For 2,500,000
          // bytes the pieces are 1,048,576 twice and then 402,848.
          size_t n = size_t(std::min<uint64_t>(left, buf.size()));
          if (::write(out, buf.data(), n) < 0) ::_exit(1);
          left -= n;
        }
        ::close(out);
      });
    });
    // Seconds over records, times a million: 2 s for 1,000,000 records prints as 2.00 us.
    std::printf("| %d | %s | %s | %.1f | %.2f us |\n", n, Seconds(ours.cpu()).c_str(),
                Seconds(floor.cpu()).c_str(), ours.cpu() / floor.cpu(), ours.cpu() / n * 1e6);
    std::fflush(stdout);
    cost_rows.push_back({n, ours.cpu(), 0, floor.cpu()});
  }
  std::printf("\nGrowth from %d to %d records (1.0 = linear): NET %.2f, floor %.2f\n",
              cost_rows[0].k, cost_rows[1].k,
              Growth(cost_rows[0].attach, cost_rows[1].attach, cost_rows[0].k, cost_rows[1].k),
              Growth(cost_rows[0].floor, cost_rows[1].floor, cost_rows[0].k, cost_rows[1].k));
  return 0;
}
