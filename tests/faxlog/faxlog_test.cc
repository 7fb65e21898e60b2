#include "faxlog/faxlog.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw::faxlog {
namespace {

// A BGFAX.LOG line: date, time, field 3, two ignored, file, 20, 4, status.
std::string B(size_t n) { return std::string(n, ' '); }

const std::string kBgLine =
    "12-05 14:30 14400 x y FAX00001.FAX 555-1234 ENH FINISHED";

TEST(FaxLogTest, BgfaxFields) {
  struct Case {
    std::string line, result;
  } cases[] = {
      {kBgLine, "12-05-95 14:30:00 555-1234" + B(12) + " FAX00001.FAX ENH  14400 OK"},
      {"  12-05 14:30 14400 x y FAX1.FAX ABC ENH finished  ",
       "12-05-95 14:30:00 ABC" + B(17) + " FAX1.FAX ENH  14400 OK"},
      {"12-05 14:30 9600 x y A.FAX B C BUSY more",
       "12-05-95 14:30:00 B" + B(19) + " A.FAX C    9600 BUSY"},
      // Fewer than nine fields: the last one, which no blank follows, is
      // not taken as a field; what is left becomes the status.
      {"12-05 14:30 9600 x y", "12-05-95 14:30:00 " + B(20) + "  " + B(4) + " 9600 y"},
      {"12-05", "-95 :00 " + B(20) + "  " + B(4) + "  12-05"},
      {"", "-95 :00 " + B(20) + "  " + B(4) + "  "},
      // Overlong fields are cut to their columns.
      {"12-05-1995 14:30:59 1440000 x y VERYLONGFAXNAME.FAX " + std::string(30, 'n') +
           " ENHANCED " + std::string(30, 's'),
       "12-05-95 14:30:00 " + std::string(20, 'n') + " VERYLONGFAXN ENHA 14400 " +
           std::string(20, 's')},
      // Control bytes become blanks, as in BitFax records: the result
      // stays one line of text for the engine (a tab inside a field does
      // not split it).
      {"12-05 14:30 96\x01 x y FAX\x1b" "1.FAX B\tC D OK",
       "12-05-95 14:30:00 B C" + B(17) + " FAX 1.FAX D    96  OK"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBgfaxLine(c.line, 1995).Line(), c.result) << c.line;
  EXPECT_EQ(ParseBgfaxLine(kBgLine, 2024).date_time, "12-05-24 14:30:00");
}

TEST(FaxLogTest, LastLineOfTheLog) {
  struct Case {
    std::string text, last;
  } cases[] = {
      {"a\r\nb\r\n", "b"}, {"a\r\nb", "b"}, {"a\nb\n", "b"},   {"a\r\n\r\n", ""},
      {"", ""},            {"a\rb", "b"},   {"a\r\nb\r\n\x1a" "c\r\n", "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(LastTextLine(c.text), c.last) << c.text;
}

// The log is read in blocks: line ends and Ctrl-Z may fall anywhere.
TEST(FaxLogTest, LastLineOfALogReadInPieces) {
  const std::string texts[] = {"a\r\nb\r\n", "a\r\nbc", "a\r\n\r\n", "a\rb\r",
                               "x\r\ny\x1az\r\n", "\r\n\n", "one"};
  for (const std::string& text : texts) {
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      LastLineFinder f;
      f.Feed(std::string_view(text).substr(0, cut));
      f.Feed(std::string_view(text).substr(cut));
      EXPECT_EQ(f.Last(), LastTextLine(text)) << text << " cut at " << cut;
    }
  }
  LastLineFinder f;
  f.Feed("first\r\nsecond\x1a");
  EXPECT_FALSE(f.wants_more());
  f.Feed("third\r\n");
  EXPECT_EQ(f.Last(), "second");
  // A line without end keeps its beginning, not all of it.
  LastLineFinder endless;
  const std::string block(1 << 16, 'n');
  for (int i = 0; i < 64; ++i) endless.Feed(block);
  EXPECT_EQ(endless.Last().size(), LastLineFinder::kMaxKeptLine);
}

std::string BitfaxRecord(const std::string& date, const std::string& f20, const std::string& name,
                         const std::string& f4, const std::string& f5, const std::string& status) {
  std::string r(kBitfaxRecordLength, ' ');
  auto put = [&r](size_t at, const std::string& s) { r.replace(at, s.size(), s); };
  put(0, date);
  put(17, f20);
  put(39, name);
  put(53, f4);
  put(59, f5);
  put(68, status);
  return r;
}

TEST(FaxLogTest, BitfaxRecordAndDate) {
  struct Case {
    std::string field, date_time;
  } cases[] = {
      {"Dec 05 95 14:30", "12-05-95 14:30:00"},
      {"Jan 31 00 00:01", "01-31-00 00:01:00"},
      {"sep 09 99 23:59", "09-09-99 23:59:00"},
      {"Xyz 05 95 14:30", "00-05-95 14:30:00"},
      {"Dec 5", "12-5 -" + B(8) + ":00"},
      {"", "00-  -" + B(8) + ":00"},
  };
  for (const Case& c : cases) EXPECT_EQ(BitfaxDateTime(c.field), c.date_time) << c.field;

  std::string rec = BitfaxRecord("Dec 05 95 14:30", "ACME Ltd", "FAX00001.FAX", "2", "14400",
                                 "OK");
  EXPECT_EQ(ParseBitfaxRecord(reinterpret_cast<const uint8_t*>(rec.data())).Line(),
            "12-05-95 14:30:00 ACME Ltd" + B(12) + " FAX00001.FAX 2    14400 OK" + B(6));
  // Zero padding and stray line ends do not leave the columns or the line.
  std::string zeros(kBitfaxRecordLength, '\0');
  zeros.replace(39, 5, "A.FAX");
  zeros[20] = '\n';
  FaxResult r = ParseBitfaxRecord(reinterpret_cast<const uint8_t*>(zeros.data()));
  EXPECT_EQ(r.Line(), "00-  -" + B(8) + ":00 " + B(20) + " A.FAX" + B(7) + " " + B(4) + " " +
                          B(5) + " " + B(8));
}

TEST(FaxLogTest, StateRecordLayout) {
  uint8_t rec[TFaxLogEntry::kEncodedLength];
  std::memset(rec, 0xEE, sizeof rec);
  TFaxLogEntry{"12-05-95 14:30:10"}.Encode(rec);
  EXPECT_EQ(rec[0], 17);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 1), 17), "12-05-95 14:30:10");
  for (size_t i = 18; i < sizeof rec; ++i) ASSERT_EQ(rec[i], 0) << i;
  EXPECT_EQ(TFaxLogEntry::Decode(rec, sizeof rec).stamp, "12-05-95 14:30:10");
  EXPECT_EQ(TFaxLogEntry::Decode(rec, 5).stamp, "12-0");  // a cut file
  EXPECT_EQ(TFaxLogEntry::Decode(rec, 0).stamp, "");
}

TEST(FaxLogTest, StampOfTheLogTime) {
  const char* old = getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  // 1995-12-05 14:30:11 UTC: DOS keeps even seconds.
  EXPECT_EQ(LogStamp(818173811), "12-05-95 14:30:10");
  EXPECT_EQ(LogStamp(946684800), "01-01-00 00:00:00");
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

// A converter next to its control file, a working directory with the log,
// and a fax control file.
class ConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MakeDirectory(prog_dir()), 0);
    ASSERT_EQ(MakeDirectory(work_dir()), 0);
    LocalTime t;
    t.year = 1995;
    SetFixedClockForTesting(&t);
  }
  void TearDown() override { SetFixedClockForTesting(nullptr); }

  std::string prog_dir() const { return root_.path() + "prog/"; }
  std::string work_dir() const { return root_.path() + "fax/"; }
  std::string fcx() const { return root_.path() + "JOB.FCX"; }

  static void Put(const std::string& path, const std::string& bytes) {
    File f = File::Open(path, OpenMode::kCreate);
    f.Write(bytes);
    f.Close();
  }
  static std::string Get(const std::string& path) {
    std::optional<std::string> s = ReadWholeFile(path);
    return s ? *s : "<missing>";
  }
  static void SetTime(const std::string& path, int64_t seconds_ago) {
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
  }
  void Control(Kind kind, const std::string& first_line) {
    Put(prog_dir() + Info(kind).control_file, first_line + "\r\nsecond line\r\n");
  }
  std::string Run(Kind kind, std::vector<std::string> args = {}) {
    if (args.empty()) args = {fcx()};
    std::ostringstream out;
    RunConverter(kind, args, {prog_dir()}, out);
    return out.str();
  }
  std::string StoredStamp() {
    std::optional<std::string> s = ReadWholeFile(work_dir() + kStateFile);
    if (!s) return "<no FAXLOG.DAT>";
    return TFaxLogEntry::Decode(reinterpret_cast<const uint8_t*>(s->data()), s->size()).stamp;
  }

  TempDirectory root_{"faxlog"};
};

const std::string kBgResult =
    "12-05-95 14:30:00 555-1234" + B(12) + " FAX00001.FAX ENH  14400 OK\r\n";

TEST_F(ConverterTest, TwoRunsOnAnUnchangedLog) {
  Control(Kind::kBgFax, work_dir());
  Put(work_dir() + "BGFAX.LOG", "old line\r\n" + kBgLine + "\r\n");
  Put(fcx(), "HEADER\r\n");
  EXPECT_EQ(Run(Kind::kBgFax), "");
  EXPECT_EQ(Get(fcx()), "HEADER\r\n" + kBgResult);
  std::optional<DirEntry> log = StatPath(work_dir() + "BGFAX.LOG");
  EXPECT_EQ(StoredStamp(), LogStamp(log->mtime));
  EXPECT_EQ(Get(work_dir() + kStateFile).size(), TFaxLogEntry::kEncodedLength);

  EXPECT_EQ(Run(Kind::kBgFax), "");
  EXPECT_EQ(Get(fcx()), "HEADER\r\n" + kBgResult);

  // The log of the next fax has another time: converted again.
  SetTime(work_dir() + "BGFAX.LOG", 600);
  Run(Kind::kBgFax);
  EXPECT_EQ(Get(fcx()), "HEADER\r\n" + kBgResult + kBgResult);
}

TEST_F(ConverterTest, AResultThatCannotBeAppendedIsTriedAgain) {
  Control(Kind::kBgFax, work_dir());
  Put(work_dir() + "BGFAX.LOG", kBgLine + "\r\n");
  std::string out = Run(Kind::kBgFax);
  EXPECT_EQ(out, "Fax result not recorded: cannot open " + fcx() + ": file not found\n");
  EXPECT_FALSE(FileExists(fcx()));  // never created
  EXPECT_EQ(StoredStamp(), "");     // not marked as converted
  Put(fcx(), "");
  EXPECT_EQ(Run(Kind::kBgFax), "");
  EXPECT_EQ(Get(fcx()), kBgResult);
}

// A DOS text ends at a Ctrl-Z: a line written after it would never be
// read. As a DOS program appends to a text, the first Ctrl-Z of the last
// 128 bytes is written over (with whatever follows it there).
TEST_F(ConverterTest, TheLineGoesBeforeAnEndOfTextMark) {
  Control(Kind::kBgFax, work_dir());
  Put(work_dir() + "BGFAX.LOG", kBgLine + "\r\n");
  const std::string early = "A\r\n\x1a" + std::string(130, 'x');
  struct Case {
    std::string before, after;
  } cases[] = {
      {"HEADER\r\n\x1a", "HEADER\r\n" + kBgResult},
      {"HEADER\r\n\x1a\x1a\x1a", "HEADER\r\n" + kBgResult},
      {"HEADER\r\n\x1agarbage", "HEADER\r\n" + kBgResult},
      {"\x1a", kBgResult},
      {std::string(200, 'y') + "\r\n\x1a", std::string(200, 'y') + "\r\n" + kBgResult},
      {early, early + kBgResult},  // not in the last 128 bytes: left alone
      {"HEADER\r\n", "HEADER\r\n" + kBgResult},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.substr(0, 20));
    RemoveFile(work_dir() + kStateFile);
    Put(fcx(), c.before);
    EXPECT_EQ(Run(Kind::kBgFax), "");
    EXPECT_EQ(Get(fcx()), c.after);
  }
}

TEST_F(ConverterTest, NothingToAppendCountsAsConverted) {
  Control(Kind::kBgFax, work_dir());
  Put(fcx(), "");
  // No fax file name: the stamp is kept, nothing written.
  Put(work_dir() + "BGFAX.LOG", "12-05 14:30 9600 x y .FAX\r\n");
  Run(Kind::kBgFax);
  EXPECT_EQ(Get(fcx()), "");
  EXPECT_NE(StoredStamp(), "");

  Control(Kind::kBitFax, work_dir());
  ASSERT_EQ(RemoveFile(work_dir() + kStateFile), 0);
  Put(work_dir() + "BITFAXTX.LOG", std::string(89, 'x'));  // no whole record
  EXPECT_EQ(Run(Kind::kBitFax), "");
  EXPECT_EQ(Get(fcx()), "");
  EXPECT_NE(StoredStamp(), "");
}

TEST_F(ConverterTest, BitfaxTakesTheLastRecord) {
  Control(Kind::kBitFax, work_dir());
  Put(work_dir() + "BITFAXTX.LOG",
      BitfaxRecord("Nov 30 95 08:00", "First", "FAX00001.FAX", "1", "9600", "BUSY") +
          BitfaxRecord("Dec 05 95 14:30", "Second", "FAX00002.FAX", "2", "14400", "OK") +
          "partial record");
  Put(fcx(), "");
  EXPECT_EQ(Run(Kind::kBitFax), "");
  EXPECT_EQ(Get(fcx()), "12-05-95 14:30:00 Second" + B(14) + " FAX00002.FAX 2    14400 OK" + B(6) + "\r\n");
}

TEST_F(ConverterTest, MissingControlFileOrLogTouchesNothing) {
  Put(fcx(), "");
  EXPECT_EQ(Run(Kind::kBgFax), "");  // no control file
  Control(Kind::kBgFax, work_dir());
  EXPECT_EQ(Run(Kind::kBgFax), "");  // no log
  EXPECT_FALSE(FileExists(work_dir() + kStateFile));
  EXPECT_EQ(Get(fcx()), "");
}

// A log or a control file that is not an ordinary file is refused at once
// with a message: a FIFO would block the converter, /dev/zero fill memory.
TEST_F(ConverterTest, LogsAndControlFilesMustBeOrdinaryFiles) {
  Put(fcx(), "");
  for (Kind kind : {Kind::kBgFax, Kind::kBitFax}) {
    const std::string log = work_dir() + Info(kind).log_file;
    Control(kind, work_dir());
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    EXPECT_EQ(Run(kind), log + ": not a regular file\n");
    ASSERT_EQ(RemoveFile(log), 0);
    ASSERT_EQ(::symlink("/dev/zero", log.c_str()), 0);
    EXPECT_EQ(Run(kind), log + ": not a regular file\n");
    ASSERT_EQ(RemoveFile(log), 0);
    ASSERT_EQ(MakeDirectory(log), 0);
    EXPECT_EQ(Run(kind), log + ": not a regular file\n");
    ASSERT_EQ(RemoveDirectory(log), 0);
    EXPECT_FALSE(FileExists(work_dir() + kStateFile));
    EXPECT_EQ(Get(fcx()), "");

    const std::string control = prog_dir() + Info(kind).control_file;
    ASSERT_EQ(RemoveFile(control), 0);
    ASSERT_EQ(::mkfifo(control.c_str(), 0600), 0);
    EXPECT_EQ(Run(kind), control + ": not a regular file\n");
    ASSERT_EQ(RemoveFile(control), 0);
  }
}

// The control file beside the program wins; without one there, the one
// in TW's directory is used (an installed converter lies in /usr/bin).
TEST_F(ConverterTest, ControlFileBesideTheProgramThenInTheTwDirectory) {
  const std::string tw = root_.path() + "tw/", other = root_.path() + "other/";
  ASSERT_EQ(MakeDirectory(tw), 0);
  ASSERT_EQ(MakeDirectory(other), 0);
  Put(work_dir() + "BGFAX.LOG", "12-05 14:30 14400 a b FAX00001.FAX 555-1234 ENH FINISHED\r\n");
  Put(other + "BGFAX.LOG", "12-05 14:30 14400 a b FAX00002.FAX 555-1234 ENH FINISHED\r\n");
  const std::string control = Info(Kind::kBgFax).control_file;
  struct Case {
    bool beside_program, in_tw;
    const char* appended;  // the fax file of the line appended, or ""
  } cases[] = {
      {true, true, "FAX00001.FAX"},
      {true, false, "FAX00001.FAX"},
      {false, true, "FAX00002.FAX"},
      {false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.beside_program) + std::to_string(c.in_tw));
    RemoveFile(prog_dir() + control);
    RemoveFile(tw + control);
    RemoveFile(work_dir() + kStateFile);
    RemoveFile(other + kStateFile);
    Put(fcx(), "");
    if (c.beside_program) Put(prog_dir() + control, work_dir() + "\r\n");
    if (c.in_tw) Put(tw + control, other + "\r\n");
    std::ostringstream out;
    RunConverter(Kind::kBgFax, {fcx()}, {prog_dir(), tw.substr(0, tw.size() - 1)}, out);
    EXPECT_EQ(out.str(), "");
    std::string appended = Get(fcx());
    if (*c.appended)
      EXPECT_NE(appended.find(c.appended), std::string::npos) << appended;
    else
      EXPECT_EQ(appended, "");
  }
}

TEST_F(ConverterTest, SyntaxError) {
  EXPECT_EQ(Run(Kind::kBgFax, {"A.FCX", "B"}), "Syntax error. Correct: BGFAX2TW.EXE filename.FCX\n");
  std::ostringstream out;
  RunConverter(Kind::kBitFax, {}, {prog_dir()}, out);
  EXPECT_EQ(out.str(), "Syntax error. Correct: BITFX2TW.EXE filename.FCX\n");
}

// C:\FAX without the closing backslash: BGFAX2TW completes it, BITFX2TW
// looks for C:\FAXBITFAXTX.LOG.
TEST_F(ConverterTest, ControlFileDirectoryForms) {
  const char* old = getenv("TW_DRIVE_C");
  std::string saved = old ? old : "";
  setenv("TW_DRIVE_C", root_.path().c_str(), 1);
  Put(fcx(), "");
  Put(work_dir() + "BGFAX.LOG", kBgLine + "\r\n");
  Control(Kind::kBgFax, "C:\\FAX");
  Run(Kind::kBgFax);
  EXPECT_EQ(Get(fcx()), kBgResult);

  Put(fcx(), "");
  Put(work_dir() + "BITFAXTX.LOG",
      BitfaxRecord("Dec 05 95 14:30", "In FAX", "FAX00002.FAX", "2", "14400", "OK"));
  Control(Kind::kBitFax, "C:\\FAX");
  Run(Kind::kBitFax);
  EXPECT_EQ(Get(fcx()), "");  // C:\FAXBITFAXTX.LOG does not exist
  Put(root_.path() + "FAXBITFAXTX.LOG",
      BitfaxRecord("Jan 02 96 10:00", "Beside", "FAX00003.FAX", "3", "9600", "OK"));
  Run(Kind::kBitFax);
  EXPECT_EQ(Get(fcx()), "01-02-96 10:00:00 Beside" + B(14) + " FAX00003.FAX 3    9600  OK" + B(6) + "\r\n");
  EXPECT_TRUE(FileExists(root_.path() + "FAXFAXLOG.DAT"));

  // An empty line: BGFAX2TW completes it to "\", the drive's root.
  Put(fcx(), "");
  Put(root_.path() + "BGFAX.LOG", "12-06 09:15 9600 x y FAX00009.FAX Root ENH FINISHED\r\n");
  Control(Kind::kBgFax, "");
  Run(Kind::kBgFax);
  EXPECT_EQ(Get(fcx()), "12-06-95 09:15:00 Root" + B(16) + " FAX00009.FAX ENH  9600 OK\r\n");

  Put(fcx(), "");
  SetTime(work_dir() + "BITFAXTX.LOG", 600);  // FAXLOG.DAT there holds the BGFAX stamp
  Control(Kind::kBitFax, "C:\\FAX\\");
  Run(Kind::kBitFax);
  EXPECT_EQ(Get(fcx()), "12-05-95 14:30:00 In FAX" + B(14) + " FAX00002.FAX 2    14400 OK" + B(6) + "\r\n");
  if (old) setenv("TW_DRIVE_C", saved.c_str(), 1); else unsetenv("TW_DRIVE_C");
}

TEST_F(ConverterTest, UnwritableStateIsARuntimeError) {
  Control(Kind::kBgFax, work_dir());
  Put(work_dir() + "BGFAX.LOG", kBgLine + "\r\n");
  ASSERT_EQ(MakeDirectory(work_dir() + kStateFile), 0);
  Put(fcx(), "");
  EXPECT_THROW(Run(Kind::kBgFax), DosError);
  EXPECT_EQ(Get(fcx()), "");
}

}  // namespace
}  // namespace tw::faxlog
