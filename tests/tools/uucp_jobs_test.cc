/*
 * Checks how mail becomes job files in a UUCP spool: how the files are named, how jobs are
 * numbered, what the files hold and which recipients are refused. The main fixture makes the
 * directories below a temporary root and points a configuration at them; a derived one also puts
 * uunames on PATH. A typical test fills a recipient list, calls WriteJobs and reads the results
 * back from disk. WriteJobs clears the pending mark of recipients it has dealt with, so a list
 * must be rebuilt before it is sent again. Each link has its own counter file, so expected names
 * depend on the jobs written earlier in the same test.
 */
#include "tools/uucp_jobs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/config.h"
#include "core/runtime.h"
#include "core/version.h"
#include "platform/file.h"
#include "tests/support/kill_at.h"

namespace tw {
namespace {

// Puts the programs of the build (uunames) first on PATH for one test.
class ProgramsOnPath {
 public:
  // The environment belongs to the whole process, so the old value is copied before it is changed:
  // the pointer from getenv need not survive the setenv below. Nested objects put PATH back in
  // reverse order of construction.
  explicit ProgramsOnPath(const std::string& dirs) {
    const char* old = std::getenv("PATH");
    saved_ = old ? old : "";
    setenv("PATH", (dirs + ":" + saved_).c_str(), 1);
  }
  ~ProgramsOnPath() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

// A file that is not there reads as "<missing>", so a failed comparison shows the cause and the
// test goes on instead of reading an empty optional.
std::string Read(const std::string& path) {
  std::optional<std::string> text = ReadWholeFile(path);
  return text ? *text : std::string("<missing>");
}

// The "C rmail " line of an execute file, with its line end.
std::string RmailLine(const std::string& path) {
  // The search needs a line end before "C rmail", and the +1 drops it again. The result runs to
  // the end of the file, so an exact comparison also proves that nothing follows the command.
  // Without such a line the whole text is returned, for the failure message.
  std::string x = Read(path);
  size_t at = x.find("\nC rmail ");
  return at == std::string::npos ? x : x.substr(at + 1);
}

// The files below a directory, relative to it, sorted.
std::set<std::string> FilesBelow(const std::string& dir, const std::string& prefix = "") {
  // The directory must be given with its final slash, since "*" and the names are joined straight
  // to it. Only files are collected: an empty directory leaves no trace, so an empty result means
  // no files, not that no directory was made.
  std::set<std::string> out;
  for (const DirEntry& e : FindFiles(dir + "*", true)) {
    if (!e.is_dir) {
      out.insert(prefix + e.name);
      continue;
    }
    for (const std::string& f : FilesBelow(dir + e.name + "/", prefix + e.name + "/"))
      out.insert(f);
  }
  return out;
}

// Fixture with a fresh spool, counter and text directory for each test, so the first job for a
// link gets sequence 0001 unless the test writes a counter file first.
class UucpJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The defaults have to come first; set later, they would replace the values chosen below.
    SetConfigDefaults(*cfg);
    spool = root.path() + "SPOOL/";
    server = root.path() + "UUCP/";
    txt = root.path() + "TXT/";
    for (const std::string& d : {spool, server, txt}) ASSERT_EQ(MakeDirectory(d), 0);
    cfg->UucpSpoolPath = spool;
    cfg->UucpServerPath = server;
    cfg->TxtPath = txt;
    cfg->UucpNodeName = "mynode";
    cfg->UucpDomain[0] = "pinewood.example";
    cfg->DefaultHost = "uplink";
    cfg->TimeZone = "+0100";
    // Grade N appears in the expected names: after the node name in "D.mynodeN0001" and after the
    // digit in "1N0001.DAT".
    cfg->UucpGrade[0] = 'N';
    // With 0 each recipient gets a job of its own; tests that want several addresses in one job
    // raise it.
    cfg->MaxRmailUsers = 0;
    // Mixed case on purpose: the tests expect this address in lower case in the files, while the
    // caller's header must keep it as written here.
    header.from_address = "Postmast@Pinewood.Example";
    header.from_name = "Board Sysop";
    header.subject = "Uucp Costs for UPLINK";
    body = root.path() + "BODY.TXT";
    // One sample of each thing the conversion has to handle: CR LF line ends, a tab, a control
    // character and an empty line. It comes out as "First line\nTab    here\n\nLast line\n", the
    // tab as four spaces and the \x01 dropped.
    WriteFileAtomic(body, "First line\r\nTab\there\x01\r\n\r\nLast line\r\n");
  }

  // Builds a recipient ready to be spooled. Pending must be true or WriteJobs passes it over; the
  // mailer byte picks the naming scheme (0 Waffle, 1 PCBoard, 2 UUPC) and cnv asks for .D and .X
  // files without a command file.
  TRecipient To(const std::string& text, const std::string& link, uint8_t mailer = 0,
                bool cnv = false) {
    TRecipient r;
    r.address_text = text;
    r.link = link;
    r.mailer = mailer;
    r.cnv = cnv;
    r.addressed = true;
    r.pending = true;
    return r;
  }

  TempDirectory root{"uucpjobs"};
  std::unique_ptr<TConfig> cfg = std::make_unique<TConfig>();
  std::string spool, server, txt, body;
  TRfcHeader header;
};

// A stand-in for UUNAMES that shows what it was asked.
std::string FakeMap(std::string_view unix_name, std::string_view link) {
  // The answer contains the link, the first letter of the name and the whole name, so the expected
  // paths show which arguments were passed. For example "C.mynodeN00ff" for UPLINK gives
  // "UPLINK\C\C.mynodeN00ff", which the table expects in upper case.
  return std::string(link) + "\\" + std::string(1, unix_name[0]) + "\\" + std::string(unix_name);
}

TEST_F(UucpJobs, SpoolNamesForEachMailer) {
  // One row per naming rule. The leading digit keeps grades apart where file names ignore case:
  // grade N gives 1N00FF and grade n gives 2N00FF, while the remote names keep the letter as it
  // is. PCBoard names leave the grade out altogether. The long link is cut to eight characters
  // plus three: AVERYLONGLINKN becomes AVERYLON.GLI and the last three letters are lost.
  struct Case {
    const char* what;
    const char* link;
    bool cnv;
    uint8_t mailer;
    char grade;
    const char* remote_data;
    const char* remote_execute;
    const char* command_path;
    const char* data_path;
    const char* execute_path;
    const char* local_data;
    const char* local_execute;
  };
  const Case cases[] = {
      {"Waffle", "UPLINK", false, 0, 'N', "D.mynodeN00ff", "X.mynodeN00ff",
       "UPLINK\\1N00FF.CMD", "UPLINK\\1N00FF.DAT", "UPLINK\\1N00FF.XQT", "1N00FF.DAT",
       "1N00FF.XQT"},
      {"PCBoard", "UPLINK", false, 1, 'N', "D.mynode00ff", "X.mynode00ff", "UPLINK\\00FF.CMD",
       "UPLINK\\00FF.DAT", "UPLINK\\00FF.XQT", "00FF.DAT", "00FF.XQT"},
      {"lower-case grade", "UPLINK", false, 0, 'n', "D.mynoden00ff", "X.mynoden00ff",
       "UPLINK\\2N00FF.CMD", "UPLINK\\2N00FF.DAT", "UPLINK\\2N00FF.XQT", "2N00FF.DAT",
       "2N00FF.XQT"},
      {"CNV link", "UPLINK", true, 0, 'N', "D.mynodeN00ff", "X.mynodeN00ff", "",
       "UPLINK\\1N00FF.D", "UPLINK\\1N00FF.X", "1N00FF.D", "1N00FF.X"},
      {"CNV PCBoard", "UPLINK", true, 1, 'N', "D.mynode00ff", "X.mynode00ff", "",
       "UPLINK\\00FF.D", "UPLINK\\00FF.X", "00FF.D", "00FF.X"},
      {"own node", "MYNODE", false, 0, 'N', "D.uplinkN00ff", "X.uplinkN00ff", "",
       "MYNODE\\1N00FF.D", "MYNODE\\1N00FF.X", "1N00FF.D", "1N00FF.X"},
      {"UUPC", "UPLINK", false, 2, 'N', "D.mynodeN00ff", "X.mynodeN00ff",
       "UPLINK\\C\\C.MYNODEN00FF", "UPLINK\\D\\D.MYNODEN00FF", "UPLINK\\D\\D.MYNODEN00FFR",
       "D.mynodeN00ff", "D.mynodeN00ffr"},
      // The own node's jobs are mapped for the default host.
      {"UUPC own node", "MYNODE", false, 2, 'N', "D.uplinkN00ff", "X.uplinkN00ff",
       "UPLINK\\C\\C.UPLINKN00FF", "UPLINK\\D\\D.UPLINKN00FF", "UPLINK\\D\\D.UPLINKN00FFR",
       "D.uplinkN00ff", "D.uplinkN00ffr"},
      // A mailer byte of no known program is spooled as Waffle.
      {"unknown mailer", "UPLINK", false, 7, 'N', "D.mynodeN00ff", "X.mynodeN00ff",
       "UPLINK\\1N00FF.CMD", "UPLINK\\1N00FF.DAT", "UPLINK\\1N00FF.XQT", "1N00FF.DAT",
       "1N00FF.XQT"},
      // Long link names make a DOS directory name.
      {"long link", "AVERYLONGLINKN", false, 0, 'N', "D.mynodeN00ff", "X.mynodeN00ff",
       "AVERYLON.GLI\\1N00FF.CMD", "AVERYLON.GLI\\1N00FF.DAT", "AVERYLON.GLI\\1N00FF.XQT",
       "1N00FF.DAT", "1N00FF.XQT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpoolNames s = MakeSpoolNames(*cfg, c.link, c.cnv, c.mailer, c.grade, "00ff", FakeMap);
    EXPECT_EQ(s.remote_data, c.remote_data);
    EXPECT_EQ(s.remote_execute, c.remote_execute);
    EXPECT_EQ(s.command_path, c.command_path);
    // An empty command path is not the only sign of a job without a command file: the "UUPC own
    // node" row has a mapped path and must still report no_command.
    EXPECT_EQ(s.no_command, std::string(c.command_path).empty() || c.cnv ||
                                std::string(c.link) == "MYNODE");
    EXPECT_EQ(s.data_path, c.data_path);
    EXPECT_EQ(s.execute_path, c.execute_path);
    EXPECT_EQ(s.local_data, c.local_data);
    EXPECT_EQ(s.local_execute, c.local_execute);
  }
  // Without a UUPC name the Waffle names stay.
  SpoolNames s = MakeSpoolNames(*cfg, "UPLINK", false, 2, 'N', "00ff",
                                [](std::string_view, std::string_view) { return std::string(); });
  // An empty answer from the mapping function is how a failed mapping is reported, and mailer 2
  // then gets the same names as the first row of the table.
  EXPECT_EQ(s.command_path, "UPLINK\\1N00FF.CMD");
  EXPECT_EQ(s.data_path, "UPLINK\\1N00FF.DAT");
}

// The file holds the last number used, in decimal. A call adds one, writes the sum back and
// returns it as four hex digits: 4093 becomes 4094 in the file and 0FFE in the answer. Only the
// first four characters count, so "123456" is read as 1234 and gives 1235, which is 04D3. Text
// that is not a number, a negative number and an empty file all start again at 1.
TEST_F(UucpJobs, NextSequenceCountsInDecimalAndAnswersInHex) {
  struct Case {
    const char* before;  // nullptr: no file
    const char* sequence;
    const char* after;
  };
  const Case cases[] = {
      {nullptr, "0001", "1\r\n"},
      {"4093", "0FFE", "4094\r\n"},
      {"4094\r\n", "0FFF", "4095\r\n"},
      {"4095\r\n", "1000", "4096\r\n"},
      {"254\r\nthe rest is rewritten\r\n", "00FF", "255\r\n"},
      // Four characters at most: 9999 is followed by 1000.
      {"9999\r\n", "03E8", "1000\r\n"},
      {"123456", "04D3", "1235\r\n"},
      {"abc\r\n", "0001", "1\r\n"},
      {"-5\r\n", "0001", "1\r\n"},
      {"", "0001", "1\r\n"},
  };
  std::string path = server + "UPLINK.SEQ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before ? c.before : "(no file)");
    // The row before left its counter behind; without this the row with no file would go on
    // counting from it.
    RemoveFile(path);
    if (c.before) WriteFileAtomic(path, c.before);
    EXPECT_EQ(NextSequence(path), c.sequence);
    EXPECT_EQ(Read(path), c.after);
  }
  WriteFileAtomic(path, "4093\r\n");
  EXPECT_EQ(NextSequence(path), "0FFE");
  EXPECT_EQ(NextSequence(path), "0FFF");
  EXPECT_EQ(NextSequence(path), "1000");
  EXPECT_EQ(SequenceFilePath(*cfg, "UPLINK"), server + "UPLINK.SEQ");
}

// The answer is 0001 both times because nothing could be stored between the calls. Callers
// therefore can't rely on the number alone being new, which is why WriteJobs must also look at the
// names in the spool.
TEST_F(UucpJobs, NextSequenceWithoutAWritableFileStillAnswers) {
  std::string path = root.path() + "MISSING/UPLINK.SEQ";
  EXPECT_EQ(NextSequence(path), "0001");
  EXPECT_EQ(NextSequence(path), "0001");
  EXPECT_FALSE(FileExists(path));
}

TEST_F(UucpJobs, NextSequenceHandsOutEveryValueOnceToRunsAtTheSameTime) {
  std::string path = server + "UPLINK.SEQ";
  constexpr int kThreads = 8, kCalls = 40;
  // Every thread appends only to its own inner vector, and the outer one keeps its size, so the
  // counter file is the only thing the threads compete for.
  std::vector<std::vector<std::string>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCalls; ++i) got[t].push_back(NextSequence(path));
    });
  for (std::thread& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& g : got) all.insert(g.begin(), g.end());
  // A number handed out twice would shrink the set below 320, and a lost update would leave less
  // than 320 in the file, so both are checked.
  EXPECT_EQ(all.size(), size_t(kThreads * kCalls));
  EXPECT_EQ(Read(path), std::to_string(kThreads * kCalls) + "\r\n");
}

TEST_F(UucpJobs, WaffleJobFiles) {
  RecipientList list = {To("\"Up Postmaster\" <Postmaster@Uplink.Example>", "uplink")};
  // The last number used is 254, so this job gets 255, which is 00FF in the names below. The link
  // is given as "uplink" but counter and directory are in upper case.
  WriteFileAtomic(server + "UPLINK.SEQ", "254\r\n");
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  EXPECT_FALSE(list[0].pending);
  EXPECT_EQ(FilesBelow(spool),
            (std::set<std::string>{"UPLINK/1N00FF.CMD", "UPLINK/1N00FF.DAT", "UPLINK/1N00FF.XQT"}));
  // Each line names the local file first and then the name it gets on the other system. The data
  // file is listed before the execute file that refers to it.
  EXPECT_EQ(Read(spool + "UPLINK/1N00FF.CMD"),
            "S 1N00FF.DAT D.mynodeN00ff postmast - 1N00FF.DAT 0666\r\n"
            "S 1N00FF.XQT X.mynodeN00ff postmast - 1N00FF.XQT 0666\r\n");
  EXPECT_EQ(Read(spool + "UPLINK/1N00FF.XQT"),
            "# Tidewire " TW_VERSION "+\n"
            "R postmast@pinewood.example\n"
            "U postmast mynode\n"
            "F D.mynodeN00ff\n"
            "I D.mynodeN00ff\n"
            "C rmail postmaster@uplink.example\n");
  std::string data = Read(spool + "UPLINK/1N00FF.DAT");
  EXPECT_EQ(data.find("From pinewood.example!postmast "), 0u) << data;
  EXPECT_EQ(data.find('\r'), std::string::npos);
  EXPECT_NE(data.find("\nFrom:      Board Sysop <postmast@pinewood.example>\n"), std::string::npos);
  EXPECT_NE(data.find("\nTo:        \"Up Postmaster\" <Postmaster@Uplink.Example>\n"),
            std::string::npos);
  // The header ends with an empty line; the body lines are converted.
  size_t end = data.find("X-Mailer: Tidewire " TW_VERSION "+\n\n");
  ASSERT_NE(end, std::string::npos);
  // The 26 is the length of the text searched for above: 19 characters before the version, four
  // for the version and three after it. A version string of another length needs another offset
  // here.
  EXPECT_EQ(data.substr(end + 26), "First line\nTab    here\n\nLast line\n");
  // The caller's header is left as it was.
  EXPECT_EQ(header.from_address, "Postmast@Pinewood.Example");
  // Date and Message-ID are filled in for the written files only. If they were stored in the
  // caller's header, later jobs could end up sharing one ID.
  EXPECT_EQ(header.message_id, "");
  EXPECT_EQ(header.date, "");
}

TEST_F(UucpJobs, MaxRmailUsersSplitsTheRecipientsOfOneLink) {
  cfg->MaxRmailUsers = 3;
  RecipientList list = {To("a@uplink.example", "UPLINK"), To("b@uplink.example", "UPLINK"),
                        To("c@pcb.example", "PCBLINK", 1), To("d@uplink.example", "UPLINK"),
                        To("e@uplink.example", "UPLINK")};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  for (const TRecipient& r : list) EXPECT_FALSE(r.pending);
  // Jobs are gathered by link, not by place in the list: c stands between b and d but goes to
  // another link, so a, b and d fill the first UPLINK job and e is left for the second.
  EXPECT_EQ(RmailLine(spool + "UPLINK/1N0001.XQT"),
            "C rmail a@uplink.example b@uplink.example d@uplink.example\n");
  EXPECT_EQ(RmailLine(spool + "UPLINK/1N0002.XQT"), "C rmail e@uplink.example\n");
  EXPECT_EQ(RmailLine(spool + "PCBLINK/0001.XQT"), "C rmail c@pcb.example\n");
  EXPECT_EQ(Read(server + "UPLINK.SEQ"), "2\r\n");

  // Every data file has a Message-ID of its own.
  std::set<std::string> ids;
  for (const char* f : {"UPLINK/1N0001.DAT", "UPLINK/1N0002.DAT", "PCBLINK/0001.DAT"}) {
    std::string data = Read(spool + f);
    // The search for the end of the line starts one further on, since the match itself begins with
    // a line end.
    size_t at = data.find("\nMessage-ID: <");
    ASSERT_NE(at, std::string::npos) << f;
    ids.insert(data.substr(at, data.find('\n', at + 1) - at));
  }
  EXPECT_EQ(ids.size(), 3u);

  // 0 or 1: one address per job.
  cfg->MaxRmailUsers = 1;
  list = {To("a@uplink.example", "UPLINK"), To("b@uplink.example", "UPLINK")};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  EXPECT_EQ(RmailLine(spool + "UPLINK/1N0003.XQT"), "C rmail a@uplink.example\n");
  EXPECT_EQ(RmailLine(spool + "UPLINK/1N0004.XQT"), "C rmail b@uplink.example\n");
}

TEST_F(UucpJobs, AJobStillInTheSpoolIsNeverOverwritten) {
  cfg->MaxRmailUsers = 1;
  // The counter started over while the jobs 0001 and 0002 wait for a call:
  // the next job takes 0003.
  RecipientList list = {To("a@uplink.example", "UPLINK"), To("b@uplink.example", "UPLINK")};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  // Counting starts again at 1 while the files of 0001 and 0002 are still there, so both numbers
  // must be passed over.
  RemoveFile(server + "UPLINK.SEQ");
  list = {To("c@uplink.example", "UPLINK")};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  EXPECT_EQ(RmailLine(spool + "UPLINK/1N0001.XQT"), "C rmail a@uplink.example\n");
  EXPECT_EQ(RmailLine(spool + "UPLINK/1N0002.XQT"), "C rmail b@uplink.example\n");
  EXPECT_EQ(RmailLine(spool + "UPLINK/1N0003.XQT"), "C rmail c@uplink.example\n");
  EXPECT_EQ(Read(server + "UPLINK.SEQ"), "3\r\n");

  // A counter that cannot be written back gives every job the same
  // sequence: the first job is written, the others would overwrite it and
  // are not.
  cfg->UucpServerPath = root.path() + "MISSING/";
  list = {To("d@downlink.example", "DOWNLINK", 0, true), To("e@downlink.example", "DOWNLINK", 0, true)};
  // True means that at least one job was written: d is spooled here although e is not. The next
  // call writes nothing and returns false.
  EXPECT_TRUE(WriteJobs(*cfg, header, list, body));
  EXPECT_EQ(RmailLine(spool + "DOWNLINK/1N0001.X"), "C rmail d@downlink.example\n");
  list = {To("f@downlink.example", "DOWNLINK", 0, true)};
  EXPECT_FALSE(WriteJobs(*cfg, header, list, body));
  EXPECT_EQ(RmailLine(spool + "DOWNLINK/1N0001.X"), "C rmail d@downlink.example\n");
  EXPECT_EQ(FilesBelow(spool + "DOWNLINK/"), (std::set<std::string>{"1N0001.D", "1N0001.X"}));
}

// Whether a name is taken is answered from one listing of the spool
// directory kept through the run; names that come and go meanwhile still
// count as they are on disk.
TEST_F(UucpJobs, JobNamesAreCheckedAgainstTheSpoolAsItIsNow) {
  cfg->MaxRmailUsers = 1;
  RecipientList list = {To("a@uplink.example", "UPLINK")};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  ASSERT_TRUE(FileExists(spool + "UPLINK/1N0001.XQT"));

  // Another program's job in another case, after the listing was taken
  // (the directory's change time moved on, as it does a tick later).
  WriteFileAtomic(spool + "UPLINK/1n0002.dat", "theirs");
  // UTIME_OMIT leaves the access time alone; the second entry sets the modification time far
  // ahead. The file above may be made within the same clock tick as the listing, and then the
  // directory's time would not show that it had changed.
  struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (spool + "UPLINK").c_str(), later, 0), 0);
  // With the counter gone the numbers are tried from the start: 0001 is the first job, 0002 is
  // blocked by 1n0002.dat although the case differs and only one file of that job exists, so 0003
  // is taken.
  RemoveFile(server + "UPLINK.SEQ");
  list = {To("b@uplink.example", "UPLINK")};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  EXPECT_EQ(RmailLine(spool + "UPLINK/1N0003.XQT"), "C rmail b@uplink.example\n");
  EXPECT_EQ(Read(spool + "UPLINK/1n0002.dat"), "theirs");

  // Jobs sent and removed: their names are free again at once.
  for (const char* n : {"1N0001.CMD", "1N0001.DAT", "1N0001.XQT"}) RemoveFile(spool + "UPLINK/" + n);
  RemoveFile(server + "UPLINK.SEQ");
  list = {To("c@uplink.example", "UPLINK")};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  EXPECT_EQ(RmailLine(spool + "UPLINK/1N0001.XQT"), "C rmail c@uplink.example\n");
}

TEST_F(UucpJobs, AKillLeavesNoJobFileEmptyOrCutShort) {
  // The files of a job are made in this order, and each run is killed just
  // after the nth of them is made, before its bytes are written.
  const char* kinds[] = {".DAT", ".XQT", ".CMD"};
  // The last line of the data file and of the execute file; a file that ends with it was not cut
  // short. The command file needs no entry, because no run here gets as far as finishing it.
  const std::string complete[] = {"Last line\n", "C rmail a@uplink.example\n"};
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    RemoveFile(server + "UPLINK.SEQ");
    for (const DirEntry& e : FindFiles(spool + "UPLINK/*")) RemoveFile(e.host_path);
    RecipientList list = {To("a@uplink.example", "UPLINK")};
    ASSERT_EQ(testing::RunKilledAt("uucp.job-file-made", nth,
                                   [&] { (void)WriteJobs(*cfg, header, list, body); }),
              testing::KillOutcome::kKilled);
    // Under the job's names: the files finished before the kill, whole.
    std::set<std::string> expected;
    // Killed at the nth file, a run has finished n - 1 of them: nothing for 1, .DAT for 2, .DAT
    // and .XQT for 3. As .CMD comes last, a command file never names files that are not complete
    // yet.
    for (int k = 0; k + 1 < nth; ++k) {
      std::string name = std::string("1N0001") + kinds[k];
      expected.insert(name);
      // Taking the smaller of the two sizes keeps the start position from wrapping below zero when
      // the text is shorter than the expected ending.
      std::string text = Read(spool + "UPLINK/" + name);
      EXPECT_EQ(text.substr(text.size() - std::min(text.size(), complete[k].size())),
                complete[k]) << name;
    }
    std::set<std::string> named;
    // Names beginning with ~TW are files still being written. They may stay behind after a kill,
    // but must not appear under a job's name.
    for (const std::string& f : FilesBelow(spool + "UPLINK/"))
      if (f.rfind("~TW", 0) != 0) named.insert(f);
    EXPECT_EQ(named, expected);
  }
  // The next run goes on with the next sequence and removes what the
  // killed run was writing.
  RecipientList list = {To("b@uplink.example", "UPLINK")};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  EXPECT_EQ(FilesBelow(spool + "UPLINK/"),
            (std::set<std::string>{"1N0001.DAT", "1N0001.XQT", "1N0002.CMD", "1N0002.DAT",
                                   "1N0002.XQT"}));
}

TEST_F(UucpJobs, CnvAndOwnNodeJobsHaveNoCommandFile) {
  // The link MYNODE matches the configured node name "mynode" whatever the case. Each link counts
  // for itself, so both jobs are number 0001.
  RecipientList list = {To("root@downlink.example", "DOWNLINK", 0, true),
                        To("joe@pinewood.example", "MYNODE")};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  EXPECT_EQ(FilesBelow(spool), (std::set<std::string>{"DOWNLINK/1N0001.D", "DOWNLINK/1N0001.X",
                                                      "MYNODE/1N0001.D", "MYNODE/1N0001.X"}));
  // The own node's job is addressed to the default host.
  EXPECT_NE(Read(spool + "MYNODE/1N0001.X").find("\nF D.uplinkN0001\nI D.uplinkN0001\n"),
            std::string::npos);
  EXPECT_NE(Read(spool + "DOWNLINK/1N0001.X").find("\nF D.mynodeN0001\n"), std::string::npos);
}

TEST_F(UucpJobs, BangStyleWritesTheSenderAsABangPath) {
  cfg->BangStyle = true;
  header.reply_to_address = "Jane@Pinewood.Example";
  RecipientList list = {To("postmaster@uplink.example", "UPLINK")};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  std::string x = Read(spool + "UPLINK/1N0001.XQT");
  // Only the R line changes its form; the U line has the bare user and node in either style.
  EXPECT_NE(x.find("\nR pinewood.example!postmast\nU postmast mynode\n"), std::string::npos) << x;
  std::string data = Read(spool + "UPLINK/1N0001.DAT");
  EXPECT_EQ(data.find("From pinewood.example!postmast "), 0u);
  EXPECT_NE(data.find("\nFrom:      pinewood.example!postmast (Board Sysop)\n"), std::string::npos);
  EXPECT_NE(data.find("\nReply-To:  pinewood.example!jane\n"), std::string::npos);
}

TEST_F(UucpJobs, RecipientsThatCannotBeSpooled) {
  // Addresses end up as arguments on the "C rmail" line. One that begins with "-" would be taken
  // for an option there, and a ";" could end the command in a shell, so both are refused, as is a
  // recipient without a link.
  RecipientList list = {To("-oQ/tmp/x@uplink.example", "UPLINK"),
                        To("a;reboot@uplink.example", "UPLINK"), To("nolink@example.com", ""),
                        To("", "UPLINK")};
  list[3].address_text = "\"Nobody\" <>";
  EXPECT_FALSE(WriteJobs(*cfg, header, list, body));
  // The refusal must come before any file is made, so that no job is left without an address.
  EXPECT_TRUE(FilesBelow(spool).empty());
  EXPECT_TRUE(list[0].undeliverable);
  EXPECT_TRUE(list[1].undeliverable);
  EXPECT_TRUE(list[2].undeliverable);
  for (const TRecipient& r : list) EXPECT_FALSE(r.pending);
  // Nothing pending: nothing written.
  EXPECT_FALSE(WriteJobs(*cfg, header, list, body));
  // A spool directory that cannot be made: no job.
  cfg->UucpSpoolPath = body + "/";
  list = {To("postmaster@uplink.example", "UPLINK")};
  EXPECT_FALSE(WriteJobs(*cfg, header, list, body));
}

TEST_F(UucpJobs, SendTextAsMailAppendsTheFootingWhenTheMailLeaves) {
  WriteFileAtomic(txt + "FTUUCP.TXT", "-- \r\nSent by the gateway\r\n");
  cfg->UucpFootingText = "FTUUCP.TXT";
  RecipientList list = {To("postmaster@uplink.example", "UPLINK")};
  ASSERT_TRUE(SendTextAsMail(*cfg, header, list, body));
  std::string data = Read(spool + "UPLINK/1N0001.DAT");
  EXPECT_NE(data.find("\n\nFirst line\nTab    here\n\nLast line\n-- \nSent by the gateway\n"),
            std::string::npos)
      << data;
  // Mail for this system alone goes without it.
  list = {To("joe@pinewood.example", "MYNODE")};
  ASSERT_TRUE(SendTextAsMail(*cfg, header, list, body));
  data = Read(spool + "MYNODE/1N0001.D");
  // The same body file was sent with the footing just before, so this also shows that the footing
  // was not written into the caller's file.
  EXPECT_EQ(data.find("Sent by the gateway"), std::string::npos);
  EXPECT_NE(data.find("\nLast line\n"), std::string::npos);
  // A body that cannot be read sends nothing.
  list = {To("postmaster@uplink.example", "UPLINK")};
  EXPECT_FALSE(SendTextAsMail(*cfg, header, list, root.path() + "NONE.TXT"));
  // The recipient stays pending, unlike one that is refused, so the caller can try again once the
  // text can be read.
  EXPECT_TRUE(list[0].pending);
}

// uunames of this build, found along PATH.
class UucpJobsUunames : public UucpJobs {
 protected:
  void SetUp() override {
    UucpJobs::SetUp();
    ASSERT_TRUE(FileExists(std::string(TW_BIN_DIR) + "/uunames"))
        << "build the uunames target first";
  }
  // As a member it is constructed before SetUp and lives until the test is over, so PATH is in
  // place before a test starts any threads.
  ProgramsOnPath path{TW_BIN_DIR};
};

TEST_F(UucpJobsUunames, MapsInAPrivateDirectoryAndLeavesTwoutTxtAlone) {
  // A TWOUT.TXT in the current directory belongs to someone else.
  std::string cwd_answer = CurrentHostDirectory() + "TWOUT.TXT";
  // An existing file is left for its owner; one is made only if there is none, and only that one
  // is removed at the end.
  bool had = FileExists(cwd_answer);
  if (!had) WriteFileAtomic(cwd_answer, "an operator's answer");
  std::string before = Read(cwd_answer);

  EXPECT_EQ(MapUnixName(*cfg, "D.mynodeN0001", "UPLINK"), "uplink\\D\\#p&f)4}");
  EXPECT_EQ(MapUnixName(*cfg, "C.mynodeN0001", "UPLINK"), "uplink\\C\\#p&f)4}");
  EXPECT_EQ(Read(cwd_answer), before);

  // Many at once: each gets its own answer.
  const std::vector<std::pair<std::string, std::string>> work = {
      {"D.mynodeN0001", "uplink\\D\\#p&f)4}"},
      {"D.mynodeN000r", "uplink\\D\\#p&f)62"},
      {"D.uplinkN00ff", "uplink\\D\\3{$}%2i"},
      {"C.mynodeN0001", "uplink\\C\\#p&f)4}"}};
  // Sixteen calls, four for each name. The vector has its full size before the threads start, and
  // each thread writes only its own element, so no lock is needed.
  std::vector<std::string> got(work.size() * 4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < got.size(); ++i)
    threads.emplace_back(
        [&, i] { got[i] = MapUnixName(*cfg, work[i % work.size()].first, "UPLINK"); });
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], work[i % work.size()].second) << i;
  EXPECT_EQ(Read(cwd_answer), before);
  if (!had) RemoveFile(cwd_answer);
}

TEST_F(UucpJobsUunames, UupcJobFiles) {
  RecipientList list = {To("postmaster@uplink.example", "UPLINK", 2)};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  // Both the data file and the execute file are in D, and only the command file is in C. The
  // mapped names are in upper case on disk, although MapUnixName answers in lower case.
  EXPECT_EQ(FilesBelow(spool), (std::set<std::string>{"UPLINK/C/#P&F)4}", "UPLINK/D/#P&F)4}",
                                                      "UPLINK/D/$ZAMJ6L)"}));
  EXPECT_EQ(Read(spool + "UPLINK/C/#P&F)4}"),
            "S D.mynodeN0001 D.mynodeN0001 postmast - D.mynodeN0001 0666\r\n"
            "S D.mynodeN0001r X.mynodeN0001 postmast - D.mynodeN0001r 0666\r\n");
  EXPECT_NE(Read(spool + "UPLINK/D/$ZAMJ6L)").find("\nF D.mynodeN0001\nI D.mynodeN0001\n"),
            std::string::npos);
}

TEST_F(UucpJobsUunames, UupcJobsInARowKeepTheirOwnExecuteFiles) {
  // Sequences 0001 to 0011: with the last digit of the sequence replaced
  // by "r", sixteen of these would share one execute file.
  RecipientList list;
  // Seventeen jobs are one more than a single hex digit can tell apart, so both the last digit and
  // the one before it change.
  for (int i = 0; i < 17; ++i)
    list.push_back(To("user" + std::to_string(i) + "@uplink.example", "UPLINK", 2));
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  std::set<std::string> files = FilesBelow(spool);
  size_t commands = 0;
  std::set<std::string> rmail;
  for (const std::string& f : files) {
    if (f.rfind("UPLINK/C/", 0) == 0) ++commands;
    std::string text = Read(spool + f);
    if (text.find("\nC rmail ") != std::string::npos) rmail.insert(RmailLine(spool + f));
  }
  EXPECT_EQ(commands, 17u);
  // Three files for each of the 17 jobs. Each job has a different user, so 17 different rmail
  // lines prove that no execute file replaced another.
  EXPECT_EQ(files.size(), 51u);
  EXPECT_EQ(rmail.size(), 17u);
}

TEST_F(UucpJobsUunames, WithoutTheProgramUupcLinksGetWaffleNames) {
  // Made only to save PATH, so it has to stand before the setenv, which replaces the value it sets
  // itself.
  ProgramsOnPath restore("");  // puts PATH back afterwards
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(MapUnixName(*cfg, "D.mynodeN0001", "UPLINK"), "");
  RecipientList list = {To("postmaster@uplink.example", "UPLINK", 2)};
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  EXPECT_EQ(FilesBelow(spool),
            (std::set<std::string>{"UPLINK/1N0001.CMD", "UPLINK/1N0001.DAT", "UPLINK/1N0001.XQT"}));
}

// The data file is a real RFC-822 message: Python's mail parser reads it
// without defects and finds every header and the body as written.
TEST_F(UucpJobs, DataFileReadsAsAnInternetMessage) {
  header.organization = "Pinewood Demo BBS";
  header.reply_to_address = "Jane@Pinewood.Example";
  header.reply_to_name = "Jane Q. Sysop";
  // The comma is there on purpose: unless the name is quoted in the From line, a mail parser takes
  // it for the gap between two addresses.
  header.from_name = "Sysop, Board";
  RecipientList list = {To("\"Up Postmaster\" <postmaster@uplink.example>", "UPLINK"),
                        To("second@uplink.example (Second)", "UPLINK"),
                        To("third@elsewhere.example", "OTHER")};
  // Lets both UPLINK recipients share one job, so the file for OTHER is the only one besides it.
  cfg->MaxRmailUsers = 5;
  ASSERT_TRUE(WriteJobs(*cfg, header, list, body));
  std::string want = root.path() + "WANT.TXT";
  WriteFileAtomic(want, "First line\nTab    here\n\nLast line\n");
  struct Check {
    const char* file;
    const char* to;
    std::vector<std::string> cc;
  };
  const Check checks[] = {
      {"UPLINK/1N0001.DAT", "postmaster@uplink.example",
       {"second@uplink.example", "third@elsewhere.example"}},
      {"OTHER/1N0001.DAT", "third@elsewhere.example",
       {"postmaster@uplink.example", "second@uplink.example"}},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {std::string(TW_SOURCE_DIR) + "/tests/tools/uucp_mail_check.py",
                                     spool + c.file,
                                     want,
                                     "--from",
                                     "postmast@pinewood.example",
                                     "--to",
                                     c.to,
                                     "--reply-to",
                                     "jane@pinewood.example",
                                     "--subject",
                                     "Uucp Costs for UPLINK"};
    for (const std::string& cc : c.cc) {
      args.push_back("--cc");
      args.push_back(cc);
    }
    RunProgramResult run = RunProgram(false, false, "", "python3", args);
    // Tells a missing interpreter apart from a failed check, which shows in the exit code below.
    ASSERT_TRUE(run.ran) << "python3 not found";
    EXPECT_EQ(run.exit_code, 0);
  }
}

}  // namespace
}  // namespace tw
