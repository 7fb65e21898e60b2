/*
 * Checks the NET tool in two layers: how its command words turn into options, and what a run with
 * those options leaves on disk. The switch tests pass words through the parser and the defaulting
 * step and compare the resulting fields. The run tests send the same words on to the tool inside a
 * temporary directory, then read back stored messages, cost logs, the rescan semaphore or spool
 * files. Their fixture holds the configuration, the folder paths and a fixed clock, so input files
 * must be in place before a run starts.
 */
#include "tools/net.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/version.h"
#include "core/config.h"
#include "core/netmail.h"
#include "core/runtime.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "db/uucp_records.h"
#include "tests/support/kill_at.h"
#include "tools/cost.h"
#include "tools/net_links.h"

namespace tw {
namespace {

std::unique_ptr<TConfig> MakeConfig() {
  auto cfg = std::make_unique<TConfig>();
  SetConfigDefaults(*cfg);
  cfg->SysopName = "Jane Sysop";
  cfg->PrimaryBbsNode = "2:250/10";
  cfg->PrimaryUucpNode = "2:250/1";
  cfg->SecondaryUucpNode = "2:250/2";
  return cfg;
}

// Switches come first because the defaults depend on what was given: a recipient name, for
// example, falls back to "Sysop" only when no switch supplied one.
NetOptions Parse(const TConfig& cfg, std::vector<std::string> words) {
  NetOptions o = ParseNetSwitches(cfg, words);
  ApplyNetDefaults(cfg, &o);
  return o;
}

// Attribute letters add bits to the base value 0x0101, while others add words to the flags text.
// In "-#KD" the K gives 0x0080, so the attribute is 0x0181, and the D gives "DIR". Letters count
// in either case and add up over several switches: "-#CH" with "-#PF" yields 0x0101 + 0x0212 =
// 0x0313. T alone means "TFS" but together with E it gives "KFS", and unknown letters change
// nothing.
TEST(NetSwitchesTest, MessageFlags) {
  auto cfg = MakeConfig();
  struct Case {
    std::vector<std::string> words;
    uint16_t attribute;
    const char* flags;
  } cases[] = {
      {{}, 0x0101, ""},
      {{"-#KD"}, 0x0181, "DIR"},
      {{"-#et"}, 0x0101, "KFS"},
      {{"-#T"}, 0x0101, "TFS"},
      {{"-#CH", "-#PF"}, 0x0313, ""},
      {{"-#D", "-#T"}, 0x0101, "DIR TFS"},
      {{"-#XZ"}, 0x0101, ""},
  };
  for (const Case& c : cases) {
    NetOptions o = Parse(*cfg, c.words);
    EXPECT_EQ(o.attribute, c.attribute) << ::testing::PrintToString(c.words);
    EXPECT_EQ(o.flags, c.flags) << ::testing::PrintToString(c.words);
  }
}

// Each switch has its own text rules, so one command line mixes them all. Words without a leading
// dash, an unknown letter and a lone dash must pass without disturbing the other fields.
TEST(NetSwitchesTest, NamesAddressesAndNumbers) {
  auto cfg = MakeConfig();
  NetOptions o = Parse(*cfg, {"NOT-A-SWITCH", "-dSales_Office_", "-OSales_Office", "-N99:099/1.0",
                              "-S_Hello_World", "-T\\TXT\\A_B.TXT", "-F45", "-L3x", "-p uunet ",
                              "-Iab", "-Q", "-"});
  // Underscores become blanks and the outer ones are trimmed; the lower-case switch letter works
  // too.
  EXPECT_EQ(o.to_name, "Sales Office");
  EXPECT_TRUE(o.to_name_given);
  // The sender name keeps its underscore, unlike the recipient name above.
  EXPECT_EQ(o.from_name, "Sales_Office");
  // The address is normalized: 099 loses its leading zero and the point .0 is dropped.
  EXPECT_EQ(o.to_address, "99:99/1");
  EXPECT_EQ(o.from_address, "2:250/10");
  // A leading underscore survives as a blank here, so the subject is not trimmed at the front.
  EXPECT_EQ(o.subject, " Hello World");
  EXPECT_EQ(o.body_file, "\\TXT\\A_B.TXT");
  EXPECT_EQ(o.days_from, 45);
  // "3x" is refused as a whole and does not count as 3.
  EXPECT_EQ(o.days_to, 0);
  EXPECT_TRUE(o.postmaster);
  EXPECT_EQ(o.link_filter, "UUNET");
  EXPECT_EQ(o.vip_ids, "AB");

  // Refused addresses and a later switch of the same letter.
  o = Parse(*cfg, {"-Bfoo", "-N1:2", "-DFirst", "-DSecond", "-O" + std::string(40, 'x')});
  // "foo" is no address and "1:2" lacks a node, so both fields fall back to the primary BBS node.
  EXPECT_EQ(o.from_address, "2:250/10");
  EXPECT_EQ(o.to_address, "2:250/10");
  EXPECT_EQ(o.to_name, "Second");
  // Names are cut to 35 characters; the switch supplied 40.
  EXPECT_EQ(o.from_name.size(), 35u);
  EXPECT_EQ(o.from_name.substr(0, 1), "x");
}

// A name given with -C is also the recipient unless -D names one. Adding -Y turns cost mode off
// again: the cost user stays, but the recipient goes back to "Sysop". With a non-empty -U the
// destination must be one of the two UUCP nodes, so 2:250/99 is replaced by 2:250/1 while 2:250/2
// is kept. An empty -U leaves the address alone.
TEST(NetSwitchesTest, DefaultingRules) {
  auto cfg = MakeConfig();
  struct Case {
    std::vector<std::string> words;
    const char* to_name;
    const char* cost_user;
    bool cost_mode;
    const char* to_address;
  } cases[] = {
      {{}, "Sysop", "", false, "2:250/10"},
      {{"-C", "-DSales"}, "Sales", "Sales", true, "2:250/10"},
      {{"-CSales_Dept"}, "Sales Dept", "Sales Dept", true, "2:250/10"},
      {{"-CSales", "-Y"}, "Sysop", "Sales", false, "2:250/10"},
      {{"-C"}, "Sysop", "", true, "2:250/10"},
      {{"-Ujoe@example.com", "-N2:250/99"}, "Sysop", "", false, "2:250/1"},
      {{"-Ujoe@example.com", "-N2:250/2"}, "Sysop", "", false, "2:250/2"},
      {{"-U", "-N2:250/99"}, "Sysop", "", false, "2:250/99"},
  };
  for (const Case& c : cases) {
    NetOptions o = Parse(*cfg, c.words);
    SCOPED_TRACE(::testing::PrintToString(c.words));
    EXPECT_EQ(o.to_name, c.to_name);
    EXPECT_EQ(o.cost_user, c.cost_user);
    EXPECT_EQ(o.cost_mode, c.cost_mode);
    EXPECT_EQ(o.to_address, c.to_address);
  }
}

// A display name is taken from the text before angle brackets or from parentheses after the
// address. Loose text after the address is dropped and does not become a name.
TEST(NetSwitchesTest, InternetRecipientForms) {
  struct Case {
    const char* text;
    const char* name;
    const char* address;
  } cases[] = {
      {"joe@example.com", "", "joe@example.com"},
      {" \"Joe Bloggs\" <joe@example.com> ", "Joe Bloggs", "joe@example.com"},
      {"joe@example.com (Joe Bloggs)", "Joe Bloggs", "joe@example.com"},
      {"joe@example.com trailing", "", "joe@example.com"},
  };
  for (const Case& c : cases) {
    TInternetRecipient r = InternetRecipientOf(c.text);
    EXPECT_EQ(r.name, c.name) << c.text;
    EXPECT_EQ(r.address, c.address) << c.text;
    EXPECT_EQ(r.flags, 0x0040);
  }
}

class NetRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The date matches the one CostRec puts in its records.
    LocalTime now;
    now.year = 2024;
    now.month = 3;
    now.day = 1;
    now.hour = 12;
    SetFixedClockForTesting(&now);
    cfg_ = MakeConfig();
    mail_ = dir_.path() + "MAIL/";
    ASSERT_EQ(MakeDirectory(mail_), 0);
    ASSERT_EQ(MakeDirectory(dir_.path() + "UUCP"), 0);
    cfg_->MailPath = mail_;
    cfg_->UucpServerPath = dir_.path() + "UUCP/";
    // This ID is part of the data file names, which is why the tests write TWCOST_1.DAT and the
    // like.
    cfg_->UucpNodelistId = '1';
    cfg_->RescanSemaphore = dir_.path() + "RESCAN.NOW";
    cfg_->UucpCost = 1.0;
    cfg_->Currency = "EUR";
    body_ = dir_.path() + "body.txt";
    File::Open(body_, OpenMode::kCreate).Write("Hello there\r\n");
  }
  // The fixed clock is global, so it is taken away again for later tests in the same process.
  void TearDown() override { SetFixedClockForTesting(nullptr); }

  // Callers may put the program name "NET" first; it has no dash, so the parser skips it.
  void Run(std::vector<std::string> words) { RunNet(*cfg_, Parse(*cfg_, std::move(words))); }

  // Returns headers in directory search order. A message that cannot be read is reported as a
  // failure but still counted.
  std::vector<TMsgHeader> Messages() {
    std::vector<TMsgHeader> out;
    for (const DirEntry& e : FindFiles(mail_ + "*.MSG")) {
      MessageContext m;
      EXPECT_EQ(ReadStoredMessage(e.host_path, &m), 0);
      out.push_back(m.header);
    }
    return out;
  }

  // The MSGID lines of all messages in the folder.
  std::set<std::string> MsgIds() {
    // Being a set, it merges equal IDs, so a size equal to the number of messages proves that each
    // ID is unique.
    std::set<std::string> ids;
    for (const DirEntry& e : FindFiles(mail_ + "*.MSG")) {
      std::string text = ReadWholeFile(e.host_path).value_or("");
      size_t at = text.find("\001MSGID: ");
      EXPECT_NE(at, std::string::npos) << e.name;
      if (at != std::string::npos) ids.insert(text.substr(at, text.find('\r', at) - at));
    }
    return ids;
  }

  // Writes the records back to back without a header, so record i starts at i * kSize. Each call
  // replaces the whole log.
  void WriteCostLog(const std::vector<TCostRecord>& records) {
    std::string bytes(records.size() * TCostRecord::kSize, '\0');
    for (size_t i = 0; i < records.size(); ++i)
      records[i].Encode(reinterpret_cast<uint8_t*>(&bytes[i * TCostRecord::kSize]));
    File::Open(cfg_->UucpServerPath + "TWCOST_1.DAT", OpenMode::kCreate).Write(bytes);
  }
  // The address matches the -N99:99/1 most report tests use; a record for another system needs its
  // address changed afterwards.
  TCostRecord CostRec(const std::string& user, int32_t bytes) {
    TCostRecord r;
    r.user_name = user;
    r.address = "99:99/1";
    r.internet_address = "joe@example.com";
    r.bytes = bytes;
    r.day = 1;
    r.month = 3;
    r.year = 2024;
    return r;
  }

  TempDirectory dir_{"nettest"};
  std::unique_ptr<TConfig> cfg_;
  std::string mail_;
  std::string body_;
};

TEST_F(NetRunTest, PlainMessageAndSemaphore) {
  // Old content shows that an existing semaphore is emptied and not just left in place.
  File::Open(cfg_->RescanSemaphore, OpenMode::kCreate).Write("old");
  Run({"NET", "-DSales_Office", "-N99:99/1", "-SHello", "-T" + body_});
  std::vector<TMsgHeader> msgs = Messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].from_name, "Jane Sysop");
  EXPECT_EQ(msgs[0].to_name, "Sales Office");
  EXPECT_EQ(msgs[0].subject, "Hello");
  EXPECT_EQ(msgs[0].attribute, 0x0101);
  EXPECT_EQ(msgs[0].dest_net, 99);
  EXPECT_EQ(ReadWholeFile(cfg_->RescanSemaphore), "");
}

// A missing body file means no message, yet the semaphore must still appear.
TEST_F(NetRunTest, NothingToSendStillCreatesSemaphore) {
  Run({"NET", "-T" + dir_.path() + "missing.txt"});
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(FileExists(cfg_->RescanSemaphore));
}

// With -#F the subject is a list of file patterns, parted by the blank that the underscore turns
// into. Each matching file gets a message of its own with its path as subject; a pattern without
// matches, such as NONE.*, adds none.
TEST_F(NetRunTest, FileAttachesFromWildcards) {
  std::string out = dir_.path() + "OUT/";
  ASSERT_EQ(MakeDirectory(out), 0);
  for (const char* n : {"A.ZIP", "B.ZIP", "C.ZIP", "D.TXT"}) File::Open(out + n, OpenMode::kCreate);
  Run({"NET", "-#F", "-S" + out + "*.ZIP_" + out + "NONE.*"});
  std::vector<TMsgHeader> msgs = Messages();
  ASSERT_EQ(msgs.size(), 3u);
  std::vector<std::string> subjects;
  for (const TMsgHeader& h : msgs) {
    subjects.push_back(h.subject);
    // The F letter adds 0x0010 to the base 0x0101.
    EXPECT_EQ(h.attribute, 0x0111);
  }
  // The search order of the files is not part of the contract, so the subjects are sorted before
  // comparing.
  std::sort(subjects.begin(), subjects.end());
  EXPECT_EQ(subjects, (std::vector<std::string>{out + "A.ZIP", out + "B.ZIP", out + "C.ZIP"}));
  EXPECT_EQ(MsgIds().size(), 3u);  // three messages, three MSGIDs

  // A DOS file pattern gives the upper-cased DOS path of each file.
  setenv("TW_DRIVE_C", dir_.path().c_str(), 1);
  ASSERT_EQ(MakeDirectory(dir_.path() + "DOSOUT"), 0);
  // The lower-case name on disk must come out in upper case in the subject.
  File::Open(dir_.path() + "DOSOUT/news.zip", OpenMode::kCreate);
  Run({"NET", "-#F", "-SC:\\DOSOUT\\*.zip"});
  unsetenv("TW_DRIVE_C");
  subjects.clear();
  for (const TMsgHeader& h : Messages()) subjects.push_back(h.subject);
  // The three messages of the first run are still in the folder, so the new one is looked for
  // among four.
  EXPECT_NE(std::find(subjects.begin(), subjects.end(), "C:\\DOSOUT\\NEWS.ZIP"), subjects.end());
  EXPECT_EQ(subjects.size(), 4u);
}

TEST_F(NetRunTest, BodyFileNameWithABlank) {
  std::string body = dir_.path() + "my notes.txt";
  File::Open(body, OpenMode::kCreate).Write("Minutes\r\n");
  Run({"NET", "-SMinutes", "-T" + body});
  ASSERT_EQ(Messages().size(), 1u);
  // Stored text ends its lines with CR alone, although the body file has CR LF.
  EXPECT_NE(ReadWholeFile(mail_ + "1.MSG").value_or("").find("\rMinutes\r"), std::string::npos);
}

TEST_F(NetRunTest, ABodyThatIsNoOrdinaryFileIsSaidSo) {
  // Opening a FIFO for reading blocks until a writer comes, so a run that did not check the file
  // type first would hang here.
  std::string fifo = dir_.path() + "BODY.FIFO";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string printed;
  StreamRenderer renderer(ConsoleMode::kPlain, nullptr, &printed);
  Out().SetRenderer(&renderer);
  Out().Window(1, 1, 80, 25);
  Out().ClrScr();
  // Setting up the window may print too; only the output of the runs is to be examined.
  printed.clear();
  const std::vector<std::string> bodies = {fifo, dir_.path() + "MAIL", "/dev/null"};
  for (const std::string& body : bodies) Run({"NET", "-DSales", "-T" + body});
  Run({"NET", "-DSales", "-T" + dir_.path() + "MISSING.TXT"});
  Out().Finish();
  // The renderer and its string are locals, so the global console must let go of them before the
  // test returns.
  Out().SetRenderer(nullptr);
  EXPECT_TRUE(Messages().empty());
  for (const std::string& body : bodies)
    EXPECT_NE(printed.find("  " + body + ": not a regular file\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("MISSING.TXT"), std::string::npos) << "a missing body is not reported";
}

// The -C and -I reports bring their own text, so the missing body file stops neither. The VIP
// report is stored before the cost report.
TEST_F(NetRunTest, ReportsRunWithoutBodyAndLeaveNoFiles) {
  WriteCostLog({CostRec("Sales", 2048), CostRec("Other", 10)});
  // A report file of somebody else's in the current directory stays.
  std::string cwd = CurrentHostDirectory();
  ASSERT_EQ(ChangeDirectory(dir_.path()), 0);
  File::Open(dir_.path() + "1.COT", OpenMode::kCreate).Write("not ours");
  Run({"NET", "-CSales", "-N99:99/1", "-T" + dir_.path() + "missing.txt", "-IA"});
  // Restored before the first assertion below that could leave the test early.
  ChangeDirectory(cwd);

  std::vector<TMsgHeader> msgs = Messages();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].subject, "UUCP VIP Users Report");
  EXPECT_EQ(msgs[1].subject, "UUCP Costs for UUCP account");
  EXPECT_EQ(msgs[1].to_name, "Sales");
  EXPECT_EQ(MsgIds().size(), 2u);
  EXPECT_EQ(ReadWholeFile(dir_.path() + "1.COT"), "not ours");
  EXPECT_TRUE(FindFiles(dir_.path() + "*.$$$").empty());
  EXPECT_TRUE(FileExists(cfg_->RescanSemaphore));
}

// With -Y the cost user no longer filters the log: the total covers Sales and Other, 100 + 10 =
// 110 bytes. The report goes to the -D name.
TEST_F(NetRunTest, SummaryCancelsCostUser) {
  WriteCostLog({CostRec("Sales", 100), CostRec("Other", 10)});
  Run({"NET", "-CSales", "-Y", "-N99:99/1", "-DAccounts"});
  std::vector<TMsgHeader> msgs = Messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].to_name, "Accounts");
  std::string text = ReadWholeFile(mail_ + "1.MSG").value_or("");
  EXPECT_NE(text.find("Total UUCP Costs for system 99:99/1"), std::string::npos);
  EXPECT_NE(text.find("Total amount of bytes processed: 110"), std::string::npos);
}

TEST_F(NetRunTest, AllUsersReportsEveryUserOfTheAddress) {
  std::string db;
  // Only Sales belongs to 99:99/1; Elsewhere has the same net and node in zone 2, so a comparison
  // that ignored the zone would add a third report.
  for (auto [name, zone, rate] : {std::tuple{"Sales", 99, 2.0}, std::tuple{"Elsewhere", 2, 3.0}}) {
    TUucpUser u;
    u.fido_node = TFidoAddr{int16_t(zone), 99, 1, 0};
    u.user_name = name;
    u.cost_rate = rate;
    db += EncodedBytes(u);
  }
  File::Open(cfg_->UucpServerPath + "TWUUCP_1.DAT", OpenMode::kCreate).Write(db);
  // Walk In has log entries but no user record and must get a report all the same.
  WriteCostLog({CostRec("Sales", 1024), CostRec("Walk In", 10)});
  Run({"NET", "-Z", "-N99:99/1", "-M"});
  std::vector<TMsgHeader> msgs = Messages();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].to_name, "Sales");
  EXPECT_EQ(msgs[1].to_name, "Walk In");
  std::string first = ReadWholeFile(mail_ + "1.MSG").value_or("");
  // The rate comes from the user's record, not from the configured UucpCost of 1.0.
  EXPECT_NE(first.find("Cost of every Kbyte of mail:   2.0000 EUR"), std::string::npos);
  std::string log = ReadWholeFile(cfg_->UucpServerPath + "TWCOST_1.DAT").value_or("");
  ASSERT_EQ(log.size(), 2 * TCostRecord::kSize);
  // With -M the processed flag is set in place. It is the last byte of a 177-byte record, at 176
  // in the first and 353 in the second.
  EXPECT_EQ(log[176], 1);
  EXPECT_EQ(log[177 + 176], 1);
}

// A marking run killed at any step: every record marked processed appears
// in a report that is stored whole; at worst a report goes out twice.
TEST_F(NetRunTest, KilledMarkingRunLosesNoReport) {
  std::vector<TCostRecord> records;
  // Three users with three records each give three reports. The byte counts 1000 to 1008 are all
  // different, so a count found in a report identifies its record.
  for (int i = 0; i < 9; ++i) records.push_back(CostRec("User " + std::to_string(i % 3), 1000 + i));
  struct Step {
    const char* step;
    int nth;
  } steps[] = {{"netmail.before-publish", 1}, {"netmail.before-publish", 2},
               {"netmail.before-publish", 3}, {"cost.before-mark", 1}, {"never", 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.step) + " " + std::to_string(s.nth));
    WriteCostLog(records);
    // The pattern covers more than *.MSG so that unfinished files of the previous killed run go as
    // well.
    for (const DirEntry& e : FindFiles(mail_ + "*.*")) RemoveFile(e.host_path);
    testing::KillOutcome outcome = testing::RunKilledAt(s.step, s.nth, [&] {
      setenv("TMPDIR", dir_.path().c_str(), 1);  // the killed run's leftovers stay in here
      Run({"NET", "-Z", "-N99:99/1", "-M"});
    });
    ASSERT_NE(outcome, testing::KillOutcome::kFailed);
    std::string stored;
    for (const DirEntry& e : FindFiles(mail_ + "*.MSG")) {
      std::string text = ReadWholeFile(e.host_path).value_or("");
      EXPECT_NE(text.find(std::string("\r--- Tidewire ") + kVersion + "\r"), std::string::npos)
          << e.name << " is whole";
      stored += text;
    }
    std::string log = ReadWholeFile(cfg_->UucpServerPath + "TWCOST_1.DAT").value_or("");
    int marked = 0;
    for (size_t i = 0; i < records.size(); ++i) {
      // The offset comes from the record layout, so this check follows a change of the record.
      static const size_t processed = TCostRecord::Layout().Find("processed")->offset;
      if (log[i * TCostRecord::kSize + processed] == 0) continue;
      ++marked;
      EXPECT_NE(stored.find("Bytes Processed: " + std::to_string(records[i].bytes) + "\r"),
                std::string::npos)
          << "record " << i << " is marked, but no stored report lists it";
    }
    // Marking starts only after all reports are stored, so a run killed at one of these steps has
    // marked none. The step "never" is not reached; that run finishes and marks all nine.
    EXPECT_EQ(marked, outcome == testing::KillOutcome::kFinished ? 9 : 0);
  }
}

// Postmaster reports leave as jobs in the UUCP spool, not as netmail. Of the three nodes, "quiet"
// has no postmaster address and "other" is excluded by the -P filter, which leaves uunet.
TEST_F(NetRunTest, PostmasterReportsGoOutAsUucpJobs) {
  std::string spool = dir_.path() + "SPOOL/";
  ASSERT_EQ(MakeDirectory(spool), 0);
  cfg_->UucpSpoolPath = spool;
  cfg_->UucpNodeName = "pinewood";
  cfg_->UucpDomain[0] = "pinewood.example";
  cfg_->DefaultHost = "UUNET";
  std::string nodes;
  for (auto [name, postmaster] : {std::pair{"uunet", "postmaster@uunet.example"},
                                  std::pair{"quiet", ""}, std::pair{"other", "pm@other.example"}}) {
    TUucpNode n = TUucpNode::NewRecord("2:250/10");
    n.node_name = name;
    n.postmaster = postmaster;
    nodes += EncodedBytes(n);
  }
  File::Open(cfg_->UucpServerPath + "UNODES_1.DAT", OpenMode::kCreate).Write(nodes);
  File::Open(cfg_->UucpServerPath + "UROUTE_1.TXT", OpenMode::kCreate)
      .Write("UUNET uunet.example\r\nOTHER other.example\r\n");
  TCostRecord r = CostRec("", 321);
  // System costs are logged under the system name, in a separate file from the user costs.
  r.address = "UUNET";
  uint8_t b[TCostRecord::kSize];
  r.Encode(b);
  File::Open(cfg_->UucpServerPath + "UUCOST_1.DAT", OpenMode::kCreate)
      .Write(std::string(reinterpret_cast<char*>(b), sizeof b));

  Run({"NET", "-Puunet"});
  EXPECT_TRUE(Messages().empty());
  // Paths and contents are joined into one text, so the checks do not depend on how the spool
  // names or splits its files.
  std::string all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(HostPath(spool)))
    if (e.is_regular_file()) all += e.path().string() + "\n" + ReadWholeFile(e.path().string()).value_or("");
  // Lines in a spooled job end with LF, where stored netmail has CR.
  EXPECT_NE(all.find("Subject:   Uucp Costs for UUNET\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Total UUCP Costs for system UUNET\n"), std::string::npos);
  EXPECT_NE(all.find("Bytes Processed: 321\n"), std::string::npos);
  EXPECT_EQ(all.find("OTHER"), std::string::npos);
  EXPECT_TRUE(FileExists(cfg_->RescanSemaphore));
}

}  // namespace
}  // namespace tw
