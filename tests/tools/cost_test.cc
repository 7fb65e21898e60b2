/*
 * Tests the cost reports, the link report and the listing of gateway users by their output: a
 * fixture test writes packed binary records into a temporary directory, calls the writer and
 * checks the text it leaves. The clock stands at 1 March 2024, so the age of a record, and with it
 * the 30 day window, is the same on each run. Reporting and marking are two calls:
 * WriteCostReports returns the numbers of the records to mark and leaves the log alone, then
 * MarkCostRecords sets the flags. The first two tests use no files and pin down record layout, day
 * arithmetic and number format.
 */
#include "tools/cost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/address.h"
#include "core/coding.h"
#include "core/config.h"
#include "core/dates.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "tools/vip.h"

namespace tw {
namespace {

using Bytes = std::vector<uint8_t>;

TCostRecord Rec(std::string user, std::string address, int day, int month, int year,
                int32_t bytes, bool processed = false) {
  TCostRecord r;
  r.user_name = std::move(user);
  r.address = std::move(address);
  r.internet_address = "joe@example.com";
  r.bytes = bytes;
  r.day = uint16_t(day);
  r.month = uint16_t(month);
  r.year = uint16_t(year);
  r.hour = 9;
  r.minute = 5;
  r.second = 7;
  r.processed = processed;
  return r;
}

Bytes Encode(const TCostRecord& r) {
  Bytes b(TCostRecord::kSize);
  r.Encode(b.data());
  return b;
}

// A file that does not exist reads as "<missing>", so a comparison fails with a readable text
// instead of using an empty optional.
std::string Read(const std::string& path) { return ReadWholeFile(path).value_or("<missing>"); }

TEST(CostRecordTest, LayoutAndRoundTrip) {
  TCostRecord r = Rec("Jane Doe", "2:250/10.3", 4, 12, 1995, 0x01020304, true);
  // A negative hour shows that the field is signed: -1 is stored as 0xFFFF at offset 168 and must
  // come back as -1 in the round trip.
  r.hour = -1;
  r.reserved = 0x5A;
  r.from_internet = true;
  Bytes b = Encode(r);
  ASSERT_EQ(b.size(), 177u);
  // Strings are stored as a length byte followed by the text. The name has its length at 0, the
  // address at 36 (10 characters) and the mail address at 77 (15 characters), so the slots hold up
  // to 35, 40 and 80 characters before the numbers start at 158.
  EXPECT_EQ(b[0], 8);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 9), "Jane Doe");
  EXPECT_EQ(b[36], 10);
  EXPECT_EQ(b[77], 15);
  EXPECT_EQ(DecodeFixed32(&b[158]), 0x01020304u);
  EXPECT_EQ(DecodeFixed16(&b[162]), 4);
  EXPECT_EQ(DecodeFixed16(&b[164]), 12);
  EXPECT_EQ(DecodeFixed16(&b[166]), 1995);
  EXPECT_EQ(DecodeFixed16(&b[168]), 0xFFFF);
  EXPECT_EQ(b[174], 0x5A);
  EXPECT_EQ(b[175], 1);
  EXPECT_EQ(b[176], 1);
  EXPECT_EQ(TCostRecord::Decode(b.data()), r);
}

TEST(CostWindowTest, DayNumbersAndEdges) {
  EXPECT_EQ(CostDayNumber(1, 2, 2024) - CostDayNumber(31, 1, 2024), 1);
  // Day numbers are not calendar days: February takes 31 of them, so 28 February to 1 March 2023
  // is 31 - 28 + 1 = 4, though the dates are neighbours. Window ages in the tests below have to be
  // counted this way.
  EXPECT_EQ(CostDayNumber(1, 3, 2023) - CostDayNumber(28, 2, 2023), 4);
  // The age is today minus the day of the record, in day numbers. `from` is the oldest age let in
  // and `to` the youngest, both inclusive; a negative age is a record from the future and stays
  // out.
  struct Case {
    int age;
    int from, to;
    bool inside;
  } cases[] = {
      {0, 30, 0, true},  {30, 30, 0, true}, {31, 30, 0, false}, {-1, 30, 0, false},
      {4, 30, 5, false}, {5, 30, 5, true},  {0, 0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InsideCostWindow(1000, 1000 - c.age, c.from, c.to), c.inside)
        << "age " << c.age << " window " << c.from << ".." << c.to;
  }
  // Width 8 and 4 decimals, rounded half away from zero as the DOS runtime
  // writes reals (exact ties: 1/32 and its multiples).
  const std::pair<double, const char*> reals[] = {
      {1.0, "  1.0000"},      {12.34567, " 12.3457"},   {0.03125, "  0.0313"},
      {0.15625, "  0.1563"},  {0.09375, "  0.0938"},    {-0.03125, " -0.0313"},
      {9.99996, " 10.0000"},  {0.0, "  0.0000"},        {0.00004, "  0.0000"},
      {2048.0 / 1024, "  2.0000"}, {123456.78, "123456.7800"}, {99999.99995117188, "100000.0000"},
  };
  // The width of 8 is a minimum: 123456.78 gives 11 characters and loses none. Rounding can also
  // carry into a new digit, as 9.99996 does when it becomes 10.0000.
  for (const auto& [v, text] : reals) EXPECT_EQ(CostRealText(v), text) << v;
}

// Gives each test its own directory, a default configuration and a fixed date. The logs lie in the
// directory itself and most reports go to out/ below it, so the two do not mix.
class CostReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalTime now;
    now.year = 2024;
    now.month = 3;
    now.day = 1;
    now.hour = 12;
    now.weekday = 5;
    // Header() asks for the date line at the time of the check, so it matches the report only
    // while the clock stands still. TearDown must release the clock again, or later tests in this
    // process would run on the fixed date.
    SetFixedClockForTesting(&now);
    cfg_ = std::make_unique<TConfig>();
    SetConfigDefaults(*cfg_);
    cfg_->UucpServerPath = dir_.path();
    // This character ends up in the data file names the tests write: TWCOST_1.DAT, UUCOST_1.DAT
    // and TWUUCP_1.DAT.
    cfg_->UucpNodelistId = '1';
    cfg_->UucpCost = 1.0;
    cfg_->Currency = "EUR";
    cfg_->ServerUcosts = true;
    cfg_->TimeZone = "GMT";
    // The slash at the end is needed, because file names are simply appended to this path.
    out_ = dir_.path() + "out/";
    ASSERT_EQ(MakeDirectory(out_), 0);
  }
  void TearDown() override { SetFixedClockForTesting(nullptr); }

  std::string LogPath() const { return dir_.path() + "TWCOST_1.DAT"; }
  // extra_bytes appends filler after the last whole record, which makes a log whose size is not a
  // multiple of the record size.
  void WriteLog(const std::vector<TCostRecord>& records, size_t extra_bytes = 0) {
    std::string bytes;
    for (const TCostRecord& r : records) {
      Bytes b = Encode(r);
      bytes.append(b.begin(), b.end());
    }
    bytes.append(extra_bytes, '\x07');
    File f = File::Open(LogPath(), OpenMode::kCreate);
    f.Write(bytes);
  }
  // The window of 30 and 0 days is written out here, so this text fits only reports made with
  // those values. They are also what CostReportOptions holds when a test leaves the window alone.
  std::string Header(const std::string& first, bool include, bool mark) const {
    return first + "\r\n\r\n- Processing Date: " + RfcDateLine(cfg_->TimeZone) +
           "\r\n- Logging mail from the last 30 days, excluding the last 0 days.\r\n" +
           (include ? "- Processed and not processed mail will be included\r\n"
                    : "- Only mail not previously processed will be included\r\n") +
           (mark ? "- Logged mail will be marked as Processed\r\n"
                 : "- Logged mail will not be marked as Processed\r\n") +
           "\r\n";
  }

  TempDirectory dir_{"costtest"};
  std::string out_;
  std::unique_ptr<TConfig> cfg_;
};

TEST_F(CostReportTest, UserReportWithWindowEdges) {
  TCostRecord in_today = Rec("Jane Doe", "2:250/10", 1, 3, 2024, 1024);
  // With 31 numbers to a month, 1 March is 3 * 31 + 1 = 94 and 2 February is 2 * 31 + 2 = 64: age
  // 30, the last one inside. The lower-case name shows that users are matched without regard to
  // case.
  TCostRecord in_edge = Rec("jane doe", "2:250/10", 2, 2, 2024, 1024);  // 30 day numbers ago
  in_edge.from_internet = true;
  WriteLog({in_today, in_edge,
            Rec("Jane Doe", "2:250/10", 1, 2, 2024, 5),     // 31 ago
            Rec("Jane Doe", "2:250/10", 2, 3, 2024, 5),     // tomorrow
            Rec("Jane Doe", "2:250/11", 1, 3, 2024, 5),     // other address
            Rec("Jane Doe", "2:250/10", 1, 3, 2024, 5, true),  // processed
            Rec("Someone Else", "2:250/10", 1, 3, 2024, 5)});
  CostList list{{"Jane Doe", 1.0, 0}};
  CostReportOptions o;
  o.to_address = "2:250/10";
  WriteCostReports(*cfg_, &list, o, out_);

  // 1024 + 1024 from the two records inside. Each of the other five records would add 5 bytes, so
  // one let in by mistake shows in the total.
  EXPECT_EQ(list[0].total, 2048);
  // Without all_users, the unknown "Someone Else" in the log does not extend the list.
  EXPECT_EQ(list.size(), 1u);
  // The blanks before the amounts are part of the format: a real is padded to 8 characters, so 1.0
  // already brings two of the three blanks. The cost is 2048 / 1024 * 1.0 = 2.0000.
  std::string expected = Header("Internet Costs for Jane Doe, 2:250/10", false, false) +
                         "\r\nMessage To: joe@example.com\r\nDate: Fri, 1 Mar 2024 GMT\r\n"
                         "Time: 09:05:07:00\r\nBytes Processed: 1024\r\n"
                         "\r\nMessage From: joe@example.com\r\nDate: Fri, 2 Feb 2024 GMT\r\n"
                         "Time: 09:05:07:00\r\nBytes Processed: 1024\r\n"
                         "\r\nTotal amount of bytes processed: 2048\r\n\r\n"
                         "Cost of every Kbyte of mail:   1.0000 EUR\r\n"
                         "Total Cost on this report:   2.0000 EUR\r\n";
  EXPECT_EQ(Read(out_ + "1.COT"), expected);
}

// The price per Kbyte is the user's rate times the configured cost, here 2.5 * 0.1 = 0.25, and
// must print without a trace of binary rounding.
TEST_F(CostReportTest, RateTimesCostInRealPrecision) {
  cfg_->ServerUcosts = false;
  cfg_->UucpCost = 0.1;
  WriteLog({Rec("Jane Doe", "2:250/10", 1, 3, 2024, 3000)});
  CostList list{{"Jane Doe", 2.5, 0}};
  CostReportOptions o;
  o.no_detail = true;
  WriteCostReports(*cfg_, &list, o, out_);
  std::string text = Read(out_ + "1.COT");
  EXPECT_NE(text.find("\r\nCost of every Kbyte of mail:   0.2500 EUR\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Total Cost"), std::string::npos);
  EXPECT_EQ(text.find("Message To"), std::string::npos);
}

TEST_F(CostReportTest, MarkWritesOnlyTheProcessedByte) {
  std::vector<TCostRecord> records = {Rec("Jane Doe", "2:250/10", 1, 3, 2024, 10),
                                      Rec("Jane Doe", "2:250/10", 1, 1, 2024, 20),  // too old
                                      Rec("Jane Doe", "2:250/10", 29, 2, 2024, 30, true)};
  // A record the engine has only half written at the end of the log.
  WriteLog(records, 100);
  // The whole log is kept as bytes, so the later comparison also covers the other records and the
  // 100 bytes of the unfinished one.
  std::string before = Read(LogPath());

  CostList list{{"Jane Doe", 1.0, 0}};
  CostReportOptions o;
  o.to_address = "2:250/10";
  o.mark = true;
  o.no_detail = true;
  CostMarks marks = WriteCostReports(*cfg_, &list, o, out_);
  // Only the first record counts. 1 January is day number 32, which is 94 - 32 = 62 days ago, and
  // the record of 29 February is inside the window but already processed.
  EXPECT_EQ(list[0].total, 10);  // the processed one stays out without -G
  EXPECT_EQ(Read(LogPath()), before) << "marked only once the report is stored";
  // There is one set of marks for each entry of the list, and each set holds record numbers
  // counted from 0, not byte offsets.
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0], std::vector<uint32_t>{0});
  EXPECT_EQ(MarkCostRecords(*cfg_, marks[0]), 0);

  std::string after = Read(LogPath());
  ASSERT_EQ(after.size(), before.size());
  std::string expected = before;
  // Byte 176 is the last of the 177 bytes of record 0 and holds its processed flag. Marking must
  // change this byte alone and leave the length of the log as it was.
  expected[176] = 1;
  EXPECT_EQ(after, expected);

  // With -G the processed record counts again; marks do not change it.
  CostList again{{"Jane Doe", 1.0, 0}};
  o.include_processed = true;
  o.no_detail = false;
  // This goes to the directory above out/, so the 1.COT checked next cannot be the one of the
  // first run. The total is 10 + 30; the record of January stays too old with any setting.
  WriteCostReports(*cfg_, &again, o, dir_.path());
  EXPECT_EQ(again[0].total, 40);
  EXPECT_NE(Read(dir_.path() + "1.COT").find(Header("Internet Costs for Jane Doe, 2:250/10", true,
                                                    true)),
            std::string::npos);
}

// Runs `work` as a user other than root (a child process), so that file
// modes count; returns its exit code.
int RunAsNonRoot(const std::function<int()>& work) {
  // Root passes the mode checks, so a read-only log would still open for writing. A caller who is
  // not root needs no child. In the child the group is given up before the user, because after
  // setuid the right to change the group is gone.
  if (::geteuid() != 0) return work();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    ::_exit(work());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // 98 stands for a child that did not exit normally and 99 for one that could not drop its
  // rights. Both lie outside the 0 to 7 that the work below can return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(CostReportTest, MarkingNeedsALogThatCanBeWritten) {
  WriteLog({Rec("Jane Doe", "2:250/10", 1, 3, 2024, 10)});
  // The child runs as another user: it has to pass through the directory, create reports in out/
  // and read the log, but not write it.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(out_.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(LogPath().c_str(), 0444), 0);
  // A marking run on a log it may not write makes no report: it could not
  // mark what it sent, and every later run would send it again.
  int made = RunAsNonRoot([&] {
    // The result travels as bits, since a child can hand back only its exit code. The marking run
    // must come first: a 1.COT left by the plain run would look like its report.
    CostList list{{"Jane Doe", 1.0, 0}};
    CostReportOptions o;
    o.mark = true;
    WriteCostReports(*cfg_, &list, o, out_);
    bool marking = FileExists(out_ + "1.COT");
    o.mark = false;
    WriteCostReports(*cfg_, &list, o, out_);
    bool reading = FileExists(out_ + "1.COT");
    return (marking ? 1 : 0) | (reading ? 2 : 0) |
           (MarkCostRecords(*cfg_, {0}) == 5 ? 4 : 0);
  });
  EXPECT_EQ(made, 2 | 4) << "1: a marking report was made; 2: a plain one; 4: marking refused";
  // A log that is gone by the time the marks are set: nothing is marked,
  // and the caller hears of it.
  RemoveFile(LogPath());
  EXPECT_EQ(MarkCostRecords(*cfg_, {0}), 2);
}

TEST_F(CostReportTest, SummaryTakesAllRecordsAndMarksNothing) {
  WriteLog({Rec("Jane Doe", "2:250/10", 1, 3, 2024, 100), Rec("Bob", "2:250/10", 1, 3, 2024, 50),
            Rec("Bob", "2:250/20", 1, 3, 2024, 7)});
  std::string before = Read(LogPath());
  // "Sysop" is the user of no record: a summary adds up the whole address, 100 + 50 = 150, and
  // leaves out only the 7 bytes of 2:250/20.
  CostList list{{"Sysop", 1.0, 0}};
  CostReportOptions o;
  o.to_address = "2:250/10";
  o.summary = true;
  o.mark = true;
  CostMarks marks = WriteCostReports(*cfg_, &list, o, out_);
  EXPECT_EQ(Read(LogPath()), before);
  // Nothing is handed out for marking although mark is set, while the header still carries the
  // line about marking.
  EXPECT_TRUE(marks[0].empty());
  std::string text = Read(out_ + "1.COT");
  EXPECT_EQ(text.rfind(Header("Total UUCP Costs for system 2:250/10", false, true), 0), 0u);
  EXPECT_EQ(text.find("Message"), std::string::npos);
  EXPECT_NE(text.find("Total amount of bytes processed: 150\r\n"), std::string::npos);
}

TEST_F(CostReportTest, AllUsersAppendsUnknownUsersAtRateOne) {
  // "Stranger" is not in the list and is appended as its third entry. Reports are numbered by
  // position in the list, so "Silent" leaves a gap at 2.COT and the new user gets 3.COT.
  WriteLog({Rec("Known", "2:250/10", 1, 3, 2024, 1), Rec("Stranger", "2:250/10", 1, 3, 2024, 2)});
  CostList list{{"Known", 2.0, 0}, {"Silent", 3.0, 0}};
  CostReportOptions o;
  o.to_address = "2:250/10";
  o.all_users = true;
  WriteCostReports(*cfg_, &list, o, out_);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].user_name, "Stranger");
  EXPECT_EQ(list[2].rate, 1.0);
  EXPECT_NE(Read(out_ + "1.COT").find("Kbyte of mail:   2.0000 EUR"), std::string::npos);
  EXPECT_FALSE(FileExists(out_ + "2.COT"));  // no record, no report
  EXPECT_NE(Read(out_ + "3.COT").find("Kbyte of mail:   1.0000 EUR"), std::string::npos);

  // No UUCP user of the address at all: the users of the log still get
  // their reports.
  std::string fresh = dir_.path() + "fresh/";
  ASSERT_EQ(MakeDirectory(fresh), 0);
  CostList empty;
  WriteCostReports(*cfg_, &empty, o, fresh);
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_EQ(empty[0].user_name, "Known");
  EXPECT_EQ(empty[1].user_name, "Stranger");
  EXPECT_NE(Read(fresh + "2.COT").find("Internet Costs for Stranger, 2:250/10"), std::string::npos);
}

TEST_F(CostReportTest, MissingLogGivesNoReports) {
  CostList list{{"Jane Doe", 1.0, 0}};
  WriteCostReports(*cfg_, &list, CostReportOptions{}, out_);
  EXPECT_FALSE(FileExists(out_ + "1.COT"));
  // The link report returns the name of the file it made; an empty name says that there is none.
  EXPECT_EQ(WriteLinkReport(*cfg_, "uunet", 30, 0, out_), "");
}

// Link records lie in a log of their own and carry the system in the address field, matched
// without regard to case. Processed records count too, so the sum is 10 + 5 = 15; the 99s are too
// old or of another system.
TEST_F(CostReportTest, LinkReport) {
  std::string bytes;
  for (const TCostRecord& r :
       {Rec("", "UUNET", 1, 3, 2024, 10, true), Rec("", "UUNET", 1, 1, 2024, 99),
        Rec("", "OTHER", 1, 3, 2024, 99), Rec("", "UUNET", 29, 2, 2024, 5)}) {
    Bytes b = Encode(r);
    bytes.append(b.begin(), b.end());
  }
  File::Open(dir_.path() + "UUCOST_1.DAT", OpenMode::kCreate).Write(bytes);
  std::string name = WriteLinkReport(*cfg_, "uunet", 30, 0, out_);
  ASSERT_EQ(name.rfind(out_, 0), 0u);
  // The writer picks the file name itself, so only the directory and the extension can be checked.
  EXPECT_EQ(name.substr(name.size() - 4), ".$$$");
  std::string expected = Header("Total UUCP Costs for system UUNET", true, false) +
                         "Message To: joe@example.com\r\nDate: Fri, 1 Mar 2024 GMT\r\n"
                         "Time: 09:05:07:00\r\nBytes Processed: 10\r\n"
                         "Message To: joe@example.com\r\nDate: Thu, 29 Feb 2024 GMT\r\n"
                         "Time: 09:05:07:00\r\nBytes Processed: 5\r\n"
                         "\r\nTotal amount of bytes processed: 15\r\n";
  EXPECT_EQ(Read(name), expected);
}

// A TWUUCP_.DAT record with the fields the listing shows.
Bytes UserRecord(const std::string& name, char id, uint16_t flags, const std::string& info1 = "") {
  // The offsets follow from the slots: the address takes 8 bytes, a string its length byte plus
  // its capacity (8 + 81 = 89, 89 + 36 = 125), then one byte of ID. Bytes not set here stay zero.
  Bytes b(299, 0);
  TFidoAddr{2, 250, 10, 3}.Encode(b.data());
  EncodeString(&b[8], 80, name + "@example.com");
  EncodeString(&b[89], 35, name);
  b[125] = uint8_t(id);
  EncodeString(&b[126], 80, info1);
  EncodeReal6(&b[288], 1.0);
  EncodeFixed16(&b[294], flags);
  return b;
}

TEST_F(CostReportTest, VipListingByIds) {
  std::string db;
  for (const Bytes& b : {UserRecord("lower", 'a', 0x0001 | 0x0008 | 0x0010, "First info"),
                         UserRecord("upper", 'A', 0x0020 | 0x0040), UserRecord("bee", 'b', 0),
                         UserRecord("Bee", 'B', 0x0006), UserRecord("sea", 'C', 0)})
    db.append(b.begin(), b.end());
  File::Open(dir_.path() + "TWUUCP_1.DAT", OpenMode::kCreate).Write(db);

  // The letters match IDs of either case: a, A, b and B are taken, C is not. That makes 4 of the 5
  // users.
  WriteVipListing(*cfg_, out_ + "vip.txt", "AB");
  std::string text = Read(out_ + "vip.txt");
  std::string first =
      "\r\n-------------------------------\r\nUser Name : lower\r\nUser Node : 2:250/10.3\r\n"
      "User Email: lower@example.com\r\nInfo      : First info\r\n\r\n"
      "Netmail status: Hold Kill\r\n\r\nEchomail gateway active\r\nUUCP gateway enabled\r\n"
      "Auto reply inactive\r\n";
  EXPECT_EQ(text.rfind(first, 0), 0u) << text;
  EXPECT_NE(text.find("Echomail gateway inactive\r\nUUCP Gateway disabled\r\nAuto reply active"),
            std::string::npos);
  EXPECT_NE(text.find("Netmail status: Direct Crash\r\n"), std::string::npos);
  EXPECT_EQ(text.find("sea"), std::string::npos);
  // The closing line is exactly 20 characters long with its line ends, so this also proves that
  // nothing follows it.
  EXPECT_EQ(text.substr(text.size() - 20), "\r\nTotal: 4 user(s)\r\n");

  WriteVipListing(*cfg_, out_ + "all.txt", "*");
  EXPECT_NE(Read(out_ + "all.txt").find("Total: 5 user(s)"), std::string::npos);

  RemoveFile(dir_.path() + "TWUUCP_1.DAT");
  WriteVipListing(*cfg_, out_ + "none.txt", "AB");
  // A missing user file still gives a listing with a count of zero, whereas a missing cost log
  // gives no report at all.
  EXPECT_EQ(Read(out_ + "none.txt"), "\r\nTotal: 0 user(s)\r\n");
}

}  // namespace
}  // namespace tw
