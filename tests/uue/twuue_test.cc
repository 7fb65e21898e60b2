#include "uue/twuue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "core/version.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "uue/uue_codec.h"

namespace tw::uue {
namespace {

using Lines = std::vector<std::string>;

std::string Join(const Lines& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

const Lines kEndBlock = {"`", "end", "", "", "", "--", "Tidewire " TW_VERSION, ""};

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs in a private current directory, as the program does.
class TwuueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = CurrentHostDirectory();
    ASSERT_EQ(ChangeDirectory(dir_.path()), 0);
  }
  void TearDown() override { ChangeDirectory(old_dir_); }

  static void Put(const std::string& name, const std::string& bytes) {
    File f = File::Open(name, OpenMode::kCreate);
    f.Write(bytes);
    f.Close();
  }
  static std::string Get(const std::string& name) {
    std::optional<std::string> s = ReadWholeFile(name);
    return s ? *s : "<missing>";
  }
  // The messages of a run; ok_ tells whether it ended without refusing.
  Lines Encode(const std::string& name, int lines) {
    Lines messages;
    ok_ = EncodeFile(name, lines, [&](const std::string& m) { messages.push_back(m); });
    return messages;
  }
  Lines Decode(const std::string& name, const Report& also = nullptr) {
    Lines messages;
    ok_ = DecodeFiles(name, [&](const std::string& m) {
      messages.push_back(m);
      if (also) also(m);
    });
    return messages;
  }
  // Temporary files left in the current directory.
  static size_t Leftovers() { return FindFiles("*.$$$").size(); }
  // 100 bytes of zeros: every six bits of zero show as the grave accent.
  static std::string Data100() { return std::string(100, '\0'); }

  TempDirectory dir_{"twuue"};
  std::string old_dir_;
  bool ok_ = false;
};

const std::string kFull = "M" + std::string(60, '`');   // 45 zero bytes
const std::string kTen = "*" + std::string(16, '`');    // 10 zero bytes

TEST_F(TwuueTest, EncodesOneDefaultPart) {
  Put("DATA.BIN", Data100());
  EXPECT_EQ(Encode("DATA.BIN", kDefaultLinesPerPart),
            (Lines{" encoding DATA.BIN", " creating file DATA.001"}));
  EXPECT_EQ(Get("DATA.001"),
            Join(Lines{"section 001", "", "begin 644 DATA.BIN", kFull, kFull, kTen} + kEndBlock));
  EXPECT_FALSE(FileExists("DATA.002"));
}

TEST_F(TwuueTest, EncodesOneLinePerPart) {
  Put("DATA.BIN", Data100());
  EXPECT_EQ(Encode("DATA.BIN", 1),
            (Lines{" encoding DATA.BIN", " creating file DATA.001", " creating file DATA.002",
                   " creating file DATA.003"}));
  EXPECT_EQ(Get("DATA.001"), Join({"section 001", "", "begin 644 DATA.BIN", kFull, "", ""}));
  EXPECT_EQ(Get("DATA.002"), Join({"section 002", "", kFull, "", ""}));
  EXPECT_EQ(Get("DATA.003"), Join(Lines{"section 003", "", kTen} + kEndBlock));
}

TEST_F(TwuueTest, EncodesEdgeSizes) {
  Put("EMPTY.DAT", "");
  Encode("EMPTY.DAT", kDefaultLinesPerPart);
  EXPECT_EQ(Get("EMPTY.001"), Join(Lines{"section 001", "", "begin 644 EMPTY.DAT"} + kEndBlock));
  Put("EMPTY.DAT", "old");
  Decode("EMPTY");
  EXPECT_EQ(Get("EMPTY.DAT"), "");

  // Exactly two full lines in two parts: the end block follows the last
  // line, no third part.
  Put("TWO", std::string(90, '\0'));
  Encode("TWO", 1);
  EXPECT_EQ(Get("TWO.002"), Join(Lines{"section 002", "", kFull} + kEndBlock));
  EXPECT_FALSE(FileExists("TWO.003"));

  // -L0: one part whatever the size.
  Put("BIG.BIN", std::string(45 * 700 + 1, 'x'));
  Encode("BIG.BIN", 0);
  EXPECT_TRUE(FileExists("BIG.001"));
  EXPECT_FALSE(FileExists("BIG.002"));

  EXPECT_TRUE(Encode("MISSING.BIN", 300).empty());
  EXPECT_FALSE(FileExists("MISSING.001"));
}

TEST_F(TwuueTest, PartNamesCutTheFileNameOnly) {
  struct Case {
    std::string input;
    int number;
    std::string part;
  } cases[] = {
      {"DATA.BIN", 1, "DATA.001"},
      {"DATA", 12, "DATA.012"},
      {"archive.tar.gz", 3, "archive.003"},
      {"./data.bin", 1, "./data.001"},
      {"../in/x.y", 2, "../in/x.002"},
      {"C:\\DIR.OLD\\FILE.ZIP", 1, "C:\\DIR.OLD\\FILE.001"},
      {"C:FILE.ZIP", 1, "C:FILE.001"},
      {".hidden", 1, ".001"},
      {"DATA.BIN", 1000, "DATA.1000"},
  };
  for (const Case& c : cases) EXPECT_EQ(PartName(c.input, c.number), c.part) << c.input;
}

TEST_F(TwuueTest, EncodesIntoTheInputsDirectory) {
  ASSERT_EQ(MakeDirectory("in.d"), 0);
  Put("in.d/x.y", "hello");
  Encode("./in.d/x.y", 300);
  // The begin line names the file, not where it was on this machine.
  EXPECT_EQ(Get("in.d/x.001").substr(0, 30), "section 001\r\n\r\nbegin 644 x.y\r\n");
  EXPECT_FALSE(FileExists("x.001"));
}

// A part already there in another case is written over under its name,
// as any path finds it; the other parts are made as named.
TEST_F(TwuueTest, PartsInAnotherCaseAreWrittenOver) {
  Put("data.bin", Data100());
  Put("DATA.002", "old part");
  Put("Data.003", "old part");
  {  // the exact name beside it (a DOS path would find Data.003)
    File exact = File::FromDescriptor(::open("data.003", O_WRONLY | O_CREAT, 0644), "data.003");
    exact.Write("old part, the exact name");
  }
  Encode("data.bin", 1);
  EXPECT_TRUE(FileExists("data.001"));
  EXPECT_EQ(Get("DATA.002").substr(0, 11), "section 002");
  EXPECT_EQ(Get("data.003").substr(0, 11), "section 003");
  EXPECT_EQ(Get("Data.003"), "old part");
  EXPECT_EQ(FindFiles("*.00?").size(), 4u);
  // Through a link in another case, the input is still found among them.
  Put("LINK.001", Data100());
  ASSERT_EQ(::symlink("LINK.001", "link.bin"), 0);
  EXPECT_EQ(Encode("link.bin", 300),
            (Lines{" encoding link.bin", " cannot encode into the input file link.001"}));
  EXPECT_EQ(Get("LINK.001"), Data100());
}

TEST_F(TwuueTest, RefusesToEncodeOverItself) {
  Put("DATA.002", Data100());
  EXPECT_EQ(Encode("DATA.002", 1),
            (Lines{" encoding DATA.002", " cannot encode into the input file DATA.002"}));
  EXPECT_FALSE(ok_);
  EXPECT_EQ(Get("DATA.002"), Data100());
  EXPECT_FALSE(FileExists("DATA.001"));
  // In one part it only writes DATA.001, which is fine.
  Encode("DATA.002", 300);
  EXPECT_EQ(Get("DATA.002"), Data100());
  EXPECT_TRUE(FileExists("DATA.001"));
  // The input reached through a link under another name.
  Put("LINK.001", Data100());
  ASSERT_EQ(::symlink("LINK.001", "LINK.BIN"), 0);
  EXPECT_EQ(Encode("LINK.BIN", 300),
            (Lines{" encoding LINK.BIN", " cannot encode into the input file LINK.001"}));
  EXPECT_EQ(Get("LINK.001"), Data100());
}

TEST_F(TwuueTest, DecodesByBaseName) {
  std::string data;
  for (int i = 0; i < 100; ++i) data.push_back(char(i * 37));
  Put("DATA.BIN", data);
  Encode("DATA.BIN", 1);
  ASSERT_EQ(RemoveFile("DATA.BIN"), 0);
  EXPECT_EQ(Decode("DATA"), (Lines{" processing DATA.001", " decoding DATA.BIN",
                                   " processing DATA.002", " processing DATA.003"}));
  EXPECT_EQ(Get("DATA.BIN"), data);
}

TEST_F(TwuueTest, DecodesOnePartByItsName) {
  Put("DATA.BIN", Data100());
  Encode("DATA.BIN", 1);
  ASSERT_EQ(RemoveFile("DATA.BIN"), 0);
  // The second part alone: its section number 2 is not the 1 expected.
  EXPECT_EQ(Decode("DATA.002"), (Lines{" processing DATA.002"}));
  EXPECT_FALSE(FileExists("DATA.BIN"));
  // The first alone gives its 45 bytes.
  EXPECT_EQ(Decode("DATA.001"), (Lines{" processing DATA.001", " decoding DATA.BIN"}));
  EXPECT_EQ(Get("DATA.BIN"), std::string(45, '\0'));
}

TEST_F(TwuueTest, KeepsWhatWasDecodedWhenAPartIsMissing) {
  Put("DATA.BIN", Data100());
  Encode("DATA.BIN", 1);
  ASSERT_EQ(RemoveFile("DATA.003"), 0);
  ASSERT_EQ(RemoveFile("DATA.BIN"), 0);
  Lines m = Decode("DATA");
  EXPECT_EQ(m.back(), " processing DATA.003");
  EXPECT_EQ(Get("DATA.BIN"), std::string(90, '\0'));
}

TEST_F(TwuueTest, DecodesWhatMailersLeave) {
  // Mail headers before the section line, LF line ends, blanks for zero,
  // trailing blanks stripped, a signature and Ctrl-Z after the end.
  Put("MAIL.001",
      "From: someone\nSubject: file\n\nsection 1 of 2\n\n\nbegin 644 OUT.BIN\n#0V%T\n"
      "#    \n\n--\nsig\n");
  Put("MAIL.002", "Subject: part 2\r\nsection 002\r\n\r\n!00``\r\n`\r\nend\r\n\x1a#0V%T\r\n");
  EXPECT_EQ(Decode("MAIL"),
            (Lines{" processing MAIL.001", " decoding OUT.BIN", " processing MAIL.002"}));
  EXPECT_EQ(Get("OUT.BIN"), std::string("Cat\0\0\0A", 7));
}

TEST_F(TwuueTest, DataThatLooksLikeTheEndIsData) {
  std::string data = std::string(45, 'q') + std::string("\xba\x40", 2) + std::string(35, '\0');
  Put("END.BIN", data);
  Encode("END.BIN", 300);
  ASSERT_NE(Get("END.001").find("\r\nEND````"), std::string::npos);
  ASSERT_EQ(RemoveFile("END.BIN"), 0);
  Decode("END");
  EXPECT_EQ(Get("END.BIN"), data);
}

TEST_F(TwuueTest, OutputNameFromTheBeginLine) {
  struct Case {
    std::string after_begin, name;
  } cases[] = {
      {"644 DATA.BIN", "DATA.BIN"},
      {"  644    DATA.BIN  ", "DATA.BIN"},
      {"644 ../../etc/passwd", "passwd"},
      {"644 /etc/cron.d/job", "job"},
      {"644 C:\\TW\\TW.CFG", "TW.CFG"},
      {"644 C:AUTOEXEC.BAT", "AUTOEXEC.BAT"},
      {"644 VERYLONGNAME.EXT", "VERYLONGNAME"},
      {"644 ..", ""},
      {"644 dir/..", ""},
      {"644 .", ""},
      {"644 dir/", ""},
      {std::string("644 P.002\0", 10), ""},  // a NUL would cut the name to P.002
      {"644 A\x1b]2;x", ""},
      {"644 TAB\tNAME", ""},
      {"644", ""},
      {"644   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputNameFromBegin(c.after_begin), c.name) << c.after_begin;
}

TEST_F(TwuueTest, DecodesOnlyIntoTheCurrentDirectory) {
  ASSERT_EQ(MakeDirectory("sub"), 0);
  Put("sub/EVIL.001", "section 001\r\n\r\nbegin 644 ../ESCAPE.TXT\r\n#0V%T\r\n`\r\nend\r\n");
  ASSERT_EQ(ChangeDirectory("sub"), 0);
  EXPECT_EQ(Decode("EVIL"), (Lines{" processing EVIL.001", " decoding ESCAPE.TXT"}));
  EXPECT_EQ(Get("ESCAPE.TXT"), "Cat");
  EXPECT_FALSE(FileExists("../ESCAPE.TXT"));
}

TEST_F(TwuueTest, NeverDecodesOverAPartFile) {
  const std::string part2 = "section 002\r\n\r\n#0V%T\r\n`\r\nend\r\n";
  struct Case {
    std::string name;       // what is decoded
    std::string begin;      // the name in the begin line of part 1
    std::string refused;    // the message
  } cases[] = {
      {"P", "P.002", " cannot decode into the part file P.002"},   // a later part
      {"P", "p.001", " cannot decode into the part file p.001"},   // the part being read
      {"P.001", "P.001", " cannot decode into the part file P.001"},
      {"P", "", " no usable file name in: begin 644"},
      {"P", std::string("P.002\0", 6), " no usable file name in: begin 644 P.002?"},
  };
  for (const Case& c : cases) {
    const std::string part1 = "section 001\r\n\r\nbegin 644 " + c.begin + "\r\n#0V%T\r\n\r\n\r\n";
    Put("P.001", part1);
    Put("P.002", part2);
    Lines m = Decode(c.name);
    EXPECT_EQ(m.back(), c.refused) << c.begin;
    EXPECT_EQ(Get("P.001"), part1);
    EXPECT_EQ(Get("P.002"), part2);
  }
  // A name that merely starts like the parts is fine.
  Put("P.001", "section 001\r\n\r\nbegin 644 P.BIN\r\n#0V%T\r\n`\r\nend\r\n");
  Decode("P");
  EXPECT_EQ(Get("P.BIN"), "Cat");
}

// A write that does not fit (the file-size limit stands in for a full
// disk) is a runtime error; the file the output would have replaced stays.
TEST_F(TwuueTest, ADiskFullOutputIsARuntimeError) {
  Put("BIG.BIN", std::string(200000, 'x'));
  Encode("BIG.BIN", 0);
  Put("BIG.BIN", "old");
  rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit limit = old_limit;
  limit.rlim_cur = 100000;
  sighandler_t old_handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  int code = 0;
  try {
    Decode("BIG");
  } catch (const DosError& e) {
    code = e.code();
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(code, 101);
  EXPECT_EQ(Get("BIG.BIN"), "old");
  EXPECT_EQ(Leftovers(), 0u);
}

// Until decoding ends the output's name keeps the file it had; a run that
// stops half-way (here the report of the second part throws) leaves it.
TEST_F(TwuueTest, ReplacesTheOutputOnlyWhenDecodingEnds) {
  std::string data;
  for (int i = 0; i < 100; ++i) data.push_back(char(i * 7));
  Put("DATA.BIN", data);
  Encode("DATA.BIN", 1);
  Put("DATA.BIN", "old");
  std::string seen;
  Decode("DATA", [&](const std::string& m) {
    if (m == " processing DATA.002") seen = Get("DATA.BIN");
  });
  EXPECT_TRUE(ok_);
  EXPECT_EQ(seen, "old");
  EXPECT_EQ(Get("DATA.BIN"), data);
  EXPECT_EQ(Leftovers(), 0u);

  Put("DATA.BIN", "old");
  EXPECT_THROW(Decode("DATA",
                      [](const std::string& m) {
                        if (m == " processing DATA.003") throw std::runtime_error("stop");
                      }),
               std::runtime_error);
  EXPECT_EQ(Get("DATA.BIN"), "old");
  EXPECT_EQ(Leftovers(), 0u);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(FileExists(PartName("DATA", i)));

  // A killed decode leaves its temporary file (held by no process then);
  // the next decode removes it, and leaves the engine's own alone.
  Put("~TW1A2B3.$$$", "half decoded");
  Put("1A2B3C4D.$$$", "not ours");
  Decode("DATA");
  EXPECT_TRUE(ok_);
  EXPECT_FALSE(FileExists("~TW1A2B3.$$$"));
  EXPECT_TRUE(FileExists("1A2B3C4D.$$$"));
}

TEST_F(TwuueTest, RefusesAnOutputThatCannotBeReplaced) {
  const std::string part = "section 001\r\n\r\nbegin 644 OUT\r\n#0V%T\r\n`\r\nend\r\n";
  Put("P.001", part);
  ASSERT_EQ(MakeDirectory("OUT"), 0);
  Put("OUT/KEEP", "k");
  EXPECT_EQ(Decode("P").back(), " cannot decode into OUT: it is a directory");
  EXPECT_FALSE(ok_);
  EXPECT_EQ(Get("OUT/KEEP"), "k");
  ASSERT_EQ(RemoveFile("OUT/KEEP"), 0);
  ASSERT_EQ(RemoveDirectory("OUT"), 0);

  Put("OUT", "old");
  ASSERT_EQ(SetReadOnly("OUT", true), 0);
  EXPECT_EQ(Decode("P").back(), " cannot decode into OUT: access denied");
  EXPECT_FALSE(ok_);
  EXPECT_EQ(Get("OUT"), "old");
  EXPECT_EQ(Leftovers(), 0u);

  // A link of the output's name is replaced, never written through.
  ASSERT_EQ(SetReadOnly("OUT", false), 0);
  ASSERT_EQ(::symlink("OUT", "LINKED"), 0);
  Put("P.001", "section 001\r\n\r\nbegin 644 LINKED\r\n#0V%T\r\n`\r\nend\r\n");
  Decode("P");
  EXPECT_TRUE(ok_);
  EXPECT_EQ(Get("LINKED"), "Cat");
  EXPECT_EQ(Get("OUT"), "old");
}

// Only ordinary files are read: a FIFO would block, a device never end.
TEST_F(TwuueTest, RefusesInputsThatAreNotOrdinaryFiles) {
  ASSERT_EQ(::mkfifo("PIPE.BIN", 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", "ZERO.BIN"), 0);
  ASSERT_EQ(MakeDirectory("DIR.BIN"), 0);
  for (std::string name : {"PIPE.BIN", "ZERO.BIN", "DIR.BIN", "/dev/zero"}) {
    EXPECT_EQ(Encode(name, 1), (Lines{" cannot encode " + name + ": not a regular file"}));
    EXPECT_FALSE(ok_) << name;
    EXPECT_FALSE(StatPath(PartName(name, 1))) << name;
  }
  // A missing input is simply nothing to do.
  EXPECT_EQ(Encode("NONE.BIN", 1), Lines{});
  EXPECT_TRUE(ok_);

  ASSERT_EQ(::mkfifo("P.001", 0600), 0);
  EXPECT_EQ(Decode("P"), (Lines{" processing P.001", " cannot read P.001: not a regular file"}));
  EXPECT_FALSE(ok_);
  EXPECT_EQ(Decode("PIPE.BIN"),
            (Lines{" processing PIPE.BIN", " cannot read PIPE.BIN: not a regular file"}));
  EXPECT_FALSE(ok_);
}

// Three digits number at most 999 parts; an input that needs more is
// refused before the first part is written.
TEST_F(TwuueTest, StopsBeforeAPartNumberTheNamesCannotHold) {
  File f = File::Open("HUGE.BIN", OpenMode::kCreate);
  f.Truncate(uint64_t(kBytesPerLine) * 1000);  // sparse: 1000 lines
  f.Close();
  EXPECT_EQ(PartsNeeded(uint64_t(kBytesPerLine) * 1000, 1), 1000u);
  EXPECT_EQ(PartsNeeded(uint64_t(kBytesPerLine) * 999, 1), 999u);
  EXPECT_EQ(PartsNeeded(0, 1), 1u);
  EXPECT_EQ(PartsNeeded(1, 0), 1u);
  EXPECT_EQ(Encode("HUGE.BIN", 1),
            (Lines{" encoding HUGE.BIN",
                   " cannot encode HUGE.BIN: it takes 1000 parts, more than the 999 that three "
                   "digits can number (use a larger -L)"}));
  EXPECT_FALSE(ok_);
  EXPECT_FALSE(FileExists("HUGE.001"));
  Encode("HUGE.BIN", 2);
  EXPECT_TRUE(ok_);
  EXPECT_TRUE(FileExists("HUGE.500"));
  EXPECT_FALSE(FileExists("HUGE.501"));
}

TEST_F(TwuueTest, ParsesTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool syntax, decode;
    int lines;
    std::string file;
  } cases[] = {
      {{}, true, false, 300, ""},
      {{"?"}, true, false, 300, ""},
      {{"/?"}, true, false, 300, ""},
      {{"-?", "X"}, true, false, 300, ""},
      {{"X", "?"}, false, false, 300, "?"},
      {{"DATA.BIN"}, false, false, 300, "DATA.BIN"},
      {{"-l50", "DATA.BIN"}, false, false, 50, "DATA.BIN"},
      {{"DATA.BIN", "-L0"}, false, false, 0, "DATA.BIN"},
      {{"-d", "A", "B"}, false, true, 300, "B"},
      {{"-D"}, false, true, 300, ""},
      {{"-Lx", "A"}, false, false, 300, "A"},
      {{"-L-3", "A"}, false, false, 300, "A"},
      {{"-L", "A"}, false, false, 300, "A"},
      {{"-X", "A"}, false, false, 300, "A"},
      // A long path is kept whole: cut, it would name another file.
      {{std::string(200, 'n')}, false, false, 300, std::string(200, 'n')},
  };
  for (const Case& c : cases) {
    Options o = ParseCommandLine(c.args);
    std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(o.syntax, c.syntax) << what;
    if (c.syntax) continue;
    EXPECT_EQ(o.decode, c.decode) << what;
    EXPECT_EQ(o.lines_per_part, c.lines) << what;
    EXPECT_EQ(o.file_name, c.file) << what;
  }
}

}  // namespace
}  // namespace tw::uue
