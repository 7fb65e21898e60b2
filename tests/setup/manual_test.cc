// The manual: TWDOC.TXT from the label tables, TW.DOC and TWDOC.IDX, F1,
// the viewer and its printing.
#include "setup/manual.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/help.h"
#include "db/record_file.h"
#include "platform/file.h"
#include "platform/printer.h"
#include "setup/extras.h"
#include "ui/session_fixture.h"

namespace tw {
namespace {

// Ends the last line with CR LF too, so an empty argument gives a bare CR LF. The tests use it
// both for source text and for expected text, which keeps the line ends of the two alike.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) s += std::string(l) + "\r\n";
  return s;
}

// Area items 0 and 2 get headings made of the table code, the item key and the label without its ~
// mark. The items "Continues...", "  return " and "Quit" get none. An information item also
// carries a help page under its heading, here the one for 006.
TEST(ManualSource, HeadingsForTopicsHelpPagesUnderTheInformationItems) {
  ManualTable area{"1D0", MakeLabelTable("1D", {{'0', "Area ~Name", "name"},
                                                {'2', "Area ~Path", ""},
                                                {'3', "Continues...", ""},
                                                {'4', "  return ", ""},
                                                {'5', "Quit", ""}})};
  ManualTable info{"000", MakeLabelTable("00", {{'6', "TWDOC.T~XT", "x"}})};
  // The label is set directly, without MakeLabelTable, and the expected text holds nothing from
  // this table: rows of this kind add no heading to the source.
  ManualTable rows{"1B0 groups", LabelTable{}};
  rows.table.labels[0] = "A - group";
  std::string text = ManualSourceText({info, area, rows});

  std::string expected = Lines({".. [006] TWDOC.TXT"});
  for (const std::string& line : HelpGroupLines(kHelpOwnDocs)) expected += line + "\r\n";
  // One blank line ends the help lines of 006, the two area headings follow each other directly,
  // and two blank lines end the text.
  expected += "\r\n" + Lines({".. [1D0] Area Name", ".. [1D2] Area Path", "", ""});
  EXPECT_EQ(text, expected);

  // 004 and 005 carry two groups each, in this order.
  ManualTable tools{"000", MakeLabelTable("00", {{'4', "TWTOOL~S.EXE", ""}, {'5', "TW*.~EXE", ""}})};
  std::string t = ManualSourceText({tools});
  // The first line of a group stands for the whole group. The comparisons below then place both
  // groups of 004 before the heading of 005 and both groups of 005 after it.
  size_t running = t.find(HelpGroupLines(kHelpRunningTools)[0]);
  size_t syntax = t.find(HelpGroupLines(kHelpTools)[0]);
  size_t programs = t.find(HelpGroupLines(kHelpPrograms)[0]);
  size_t gateway = t.find(HelpGroupLines(kHelpGateway)[0]);
  EXPECT_LT(running, syntax);
  EXPECT_LT(syntax, t.find(".. [005]"));
  EXPECT_LT(t.find(".. [005]"), programs);
  EXPECT_LT(programs, gateway);
}

// The program's own tables: every one that is registered, in code order.
TEST(ManualSource, EveryRegisteredTableInCodeOrder) {
  std::vector<ManualTable> tables = AllLabelTables();
  std::vector<std::string> codes;
  // The order field is what the sorting checks below look at. Digits sort before capital letters
  // in ASCII, so 0B0 comes before 180 and 380 before 3A0.
  for (const ManualTable& t : tables) codes.push_back(t.order);
  // Navigation menus, pick lists, configuration screens, database editors,
  // the screens of their own and the forms built when they open.
  for (const char* code : {"000", "010", "0B0", "180", "2A0", "320", "400", "440", "510", "550",
                           "020", "030", "050", "080", "420", "450", "250", "260", "460", "340",
                           "540", "370", "380", "3A0", "3B0", "3C0"})
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  // Equal neighbours are enough to look for, because the line above has shown the codes to be
  // sorted: a code used twice would stand next to itself.
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
  std::string text = ManualSourceText(tables);
  // The CR LF on both sides makes the match a whole line, so a longer label that merely begins
  // with this text does not pass.
  EXPECT_NE(text.find("\r\n.. [0B1] Directories\r\n"), std::string::npos);
  EXPECT_EQ(text.find(".. [0BC]"), std::string::npos);  // Quit
  EXPECT_LT(text.find(".. [010] Tidewire Information"), text.find(".. [0B0] Run-Time Options"));
  EXPECT_NE(text.find("\r\n.. [054] BBS Phone\r\n"), std::string::npos);
  for (const char* heading : {".. [341] Newsgroup", ".. [544] File Server", ".. [37A] News Name",
                              ".. [38D] News Links", ".. [3B1] CONFIG.RA", ".. [257] Send File!",
                              ".. [461] Menu Bar 2"})
    EXPECT_NE(text.find(std::string("\r\n") + heading + "\r\n"), std::string::npos) << heading;
}

class ManualFilesTest : public ::testing::Test {
 protected:
  // Joins without a separator, which relies on path() ending in one.
  std::string Path(const char* name) { return dir_.path() + name; }
  std::vector<TDocIndexEntry> Index() {
    return ReadAllRecords<TDocIndexEntry>(Path(kManualIndexFileName));
  }
  // CompileManual puts the title page in front of the source lines, so the record numbers in a
  // test are counted from here. Asking HelpGroupLines keeps the tests valid when that page gets
  // longer or shorter.
  size_t TitleLines() { return HelpGroupLines(kHelpTitle).size(); }
  TempDirectory dir_;
};

// The source has seven lines: one before any heading, a section of four lines, one of a single
// line, and a second section with the code of the first. That covers text outside the sections,
// cutting, padding and duplicate codes in one compilation.
TEST_F(ManualFilesTest, CompiledRecordsAndIndex) {
  const std::string long_line(90, 'x');
  WriteFileAtomic(Path("TWDOC.TXT"), Lines({"before any heading", ".. [1D2] Area Path  ",
                                            "The directory of the area.", long_line, "",
                                            ".. [0B1] Directories", ".. [1D2] Again"}));
  CompileResult r = CompileManual(Path("TWDOC.TXT"), dir_.path());
  ASSERT_TRUE(r.compiled) << r.error;
  const size_t title = TitleLines();
  EXPECT_EQ(r.lines, title + 7);

  std::string doc = ReadWholeFile(Path("TW.DOC")).value_or("");
  // A record is 81 bytes: a leading space, 78 columns of text and CR LF. The fixed size is what
  // lets the index address a line by its record number.
  ASSERT_EQ(doc.size(), (title + 7) * 81);
  auto record = [&](size_t n) { return doc.substr(n * 81, 81); };
  EXPECT_EQ(record(title), " before any heading" + std::string(60, ' ') + "\r\n");
  // The two dots of the heading are dropped and the trailing spaces of the source make no
  // difference, since the text is padded anyway: 16 characters and 63 spaces make 79, and CR LF
  // completes the 81.
  EXPECT_EQ(record(title + 1), " [1D2] Area Path" + std::string(63, ' ') + "\r\n");
  EXPECT_EQ(record(title + 3), " " + std::string(78, 'x') + "\r\n");  // cut to 78

  std::vector<TDocIndexEntry> idx = Index();
  // The title page and the line before the first heading belong to no section, so three headings
  // give three entries.
  ASSERT_EQ(idx.size(), 3u);
  EXPECT_EQ(idx[0].code, "1D2");
  EXPECT_EQ(idx[0].first, int32_t(title + 1));
  // The count includes the heading itself and the blank line before the next heading: heading,
  // text, the long line and the blank one make 4. The next section therefore starts at record
  // title + 5.
  EXPECT_EQ(idx[0].lines, 4);
  EXPECT_EQ(idx[1].code, "0B1");
  EXPECT_EQ(idx[1].lines, 1);
  EXPECT_EQ(idx[2].code, "1D2");

  // F1 finds the first of two sections of one code; codes match exactly.
  EXPECT_EQ(FindManualSection(Path("TWDOC.IDX"), "[1D2]"), 1u);
  // The result counts from 1, so this is the entry idx[1], and 0 is left to mean that nothing was
  // found. Text after the closing bracket plays no part in the search.
  EXPECT_EQ(FindManualSection(Path("TWDOC.IDX"), "[0B1] Directories"), 2u);
  EXPECT_EQ(FindManualSection(Path("TWDOC.IDX"), "[1d2]"), 0u);
  // A text without a code in brackets finds nothing, even if it equals the title of a section.
  EXPECT_EQ(FindManualSection(Path("TWDOC.IDX"), "Area Path"), 0u);
  EXPECT_EQ(FindManualSection(Path("NONE.IDX"), "[1D2]"), 0u);
  std::vector<std::string> section = ReadManualSection(dir_.path(), 1, 100);
  ASSERT_EQ(section.size(), 4u);
  // The lines come back without CR LF and 80 wide: 16 characters and 64 spaces, one column more
  // than the 79 kept in the file.
  EXPECT_EQ(section[0], " [1D2] Area Path" + std::string(64, ' '));
}

TEST_F(ManualFilesTest, WithoutHeadingsOneSectionZzzAndWithoutSourceNothing) {
  WriteFileAtomic(Path("TWDOC.TXT"), Lines({"one", "two", "three"}));
  ASSERT_TRUE(CompileManual(Path("TWDOC.TXT"), dir_.path()).compiled);
  std::vector<TDocIndexEntry> idx = Index();
  ASSERT_EQ(idx.size(), 1u);
  EXPECT_EQ(idx[0].code, "ZZZ");
  // No title offset is added here: the section starts at record 0 and counts the three source
  // lines.
  EXPECT_EQ(idx[0].first, 0);
  EXPECT_EQ(idx[0].lines, 3);

  // Taken before the failing call, so that the comparison at the end shows that an unreadable
  // source leaves the last compiled manual as it was.
  const std::string doc = ReadWholeFile(Path("TW.DOC")).value_or("");
  CompileResult r = CompileManual(Path("MISSING.TXT"), dir_.path());
  EXPECT_FALSE(r.compiled);
  EXPECT_NE(r.error.find("cannot be read"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(Path("TW.DOC")), doc);
}

TEST_F(ManualFilesTest, AnEditedSourceIsKeptAsBak) {
  const std::string path = Path("TWDOC.TXT");
  // An empty string means success. There was no file before, so there is nothing to keep as a BAK.
  ASSERT_EQ(WriteManualSource(path, "first\r\n"), "");
  EXPECT_FALSE(FileExists(Path("TWDOC.BAK")));
  ASSERT_EQ(WriteManualSource(path, "first\r\n"), "");  // the same: nothing to keep
  EXPECT_FALSE(FileExists(Path("TWDOC.BAK")));
  // Changes the file behind the back of WriteManualSource. What is on disk now differs from the
  // text about to be written, and that difference is what brings the BAK into being.
  WriteFileAtomic(path, "first\r\nmy notes\r\n");
  ASSERT_EQ(WriteManualSource(path, "second\r\n"), "");
  EXPECT_EQ(ReadWholeFile(path), "second\r\n");
  EXPECT_EQ(ReadWholeFile(Path("TWDOC.BAK")), "first\r\nmy notes\r\n");
}

TEST(HelpPrintout, EmptyLineTheLinesFooterEmptyLine) {
  // Trailing spaces go, the empty line and the escape sequence stay. The literal is split after
  // \x1B because E is a hexadecimal digit and would otherwise be read as part of the escape.
  EXPECT_EQ(HelpPrintout({" Syntax: TWTOOLS   ", "", "\x1B" "E bold  "}),
            "\r\n Syntax: TWTOOLS\r\n\r\n\x1B" "E bold\r\nTidewire 0.24\r\n\r\n");
}

// The manual and the help pages in whole sessions.
class ManualSessionTest : public SessionTest {
 protected:
  // A printer set in the environment of whoever runs the tests must not receive their output.
  void SetUp() override {
    SessionTest::SetUp();
    unsetenv(kPrinterVariable);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a printer left set here would reach the
    // tests that run afterwards.
    unsetenv(kPrinterVariable);
    SessionTest::TearDown();
  }
  // A printer that writes its job into dir()/printed.
  void CapturePrinter() {
    // The variable holds a command with one argument here. The script gets the job on standard
    // input and copies it to the file named by $1, so the test can read back the exact bytes.
    std::string script = dir() + "capture.sh";
    WriteFileAtomic(script, "#!/bin/sh\ncat > \"$1\"\n");
    ::chmod(script.c_str(), 0755);
    setenv(kPrinterVariable, (script + " " + dir() + "printed").c_str(), 1);
  }
};

// Writing TWDOC.TXT and compiling it from the information menu, then F1 on
// a menu item opens its section; a section of 30 lines shows its counter
// and the markers of more text.
TEST_F(ManualSessionTest, InformationMenuWritesAndCompilesAndF1Shows) {
  // W opens the information menu; X writes the source and T compiles it, with ENTER taking the
  // default Y of both questions. After ESC, U moves to Run-Time Options and F1 opens the section
  // that was compiled a moment ago, in the same session.
  SetupSessionResult r = Run("WX{ENTER}" "T{ENTER}" "{ESC}" "U{F1}{PGDN}{ESC}{ESC}{ESC}N");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_GE(FrameWith(r, "Create " + dir() + "TWDOC.TXT ? (Y/n)"), 0);
  EXPECT_GE(FrameWith(r, "Create " + dir() + "TW.DOC ? (Y/n)"), 0);
  ASSERT_TRUE(FileExists(dir() + "TW.DOC"));
  ASSERT_TRUE(FileExists(dir() + "TWDOC.IDX"));
  int viewer = FrameWith(r, "Press ESC to Exit or F10 to print this help screen");
  ASSERT_GE(viewer, 0);
  EXPECT_EQ(r.frames[size_t(viewer)].Text(2, 2, 25), " [0B0] Run-Time Options  ");

  // A longer section of the same topic, first in the file.
  std::string source = ".. [0B0] Run-Time Options\r\n";
  for (int i = 2; i <= 30; ++i) source += "line " + std::to_string(i) + "\r\n";
  WriteFileAtomic(dir() + "TWDOC.TXT", source);
  ASSERT_TRUE(CompileManual(dir() + "TWDOC.TXT", dir()).compiled);
  r = Run("U{F1}{PGDN}{ESC}{ESC}{ESC}N");
  // Guards the fixed frame numbers below: frame 2 follows F1 and frame 3 follows PGDN.
  ASSERT_GE(r.frames.size(), 4u);
  const ScreenImage& first = r.frames[2];
  EXPECT_EQ(first.Text(1, 25, 10), " 0001/0030");
  EXPECT_EQ(first.Text(76, 25, 5), " ↓   ");
  EXPECT_EQ(first.Text(2, 3, 8), " line 2 ");
  const ScreenImage& paged = r.frames[3];
  EXPECT_EQ(paged.Text(1, 25, 10), " 0022/0030");
  EXPECT_EQ(paged.Text(76, 25, 5), "   ↑ ");
  EXPECT_FALSE(r.frames.back().Contains("Press ESC to Exit"));  // closed again
}

// F1 finds an item's section by its identifier also when the item has no
// help line (the forms and editors that show a bottom line instead).
TEST_F(ManualSessionTest, F1OnAnItemWithoutAHelpLine) {
  WriteFileAtomic(dir() + "TWDOC.TXT", ".. [370] Area group\r\nThe group of new areas.\r\n");
  ASSERT_TRUE(CompileManual(dir() + "TWDOC.TXT", dir()).compiled);
  // The code 370 in the source has to be the identifier of the item that the keys R and D stop on,
  // or F1 finds no section.
  SetupSessionResult r = Run("RD{F1}{ESC}{ESC}{ESC}{ESC}N");
  EXPECT_EQ(r.exit_code, 0);
  int viewer = FrameWith(r, "Press ESC to Exit or F10 to print this help screen");
  ASSERT_GE(viewer, 0);
  EXPECT_EQ(r.frames[size_t(viewer)].Text(2, 2, 18), " [370] Area group ");
  EXPECT_EQ(r.frames[size_t(viewer)].Text(2, 3, 24), " The group of new areas.");
}

TEST_F(ManualSessionTest, HelpPagesPrintThroughThePrinter) {
  CapturePrinter();
  SetupSessionResult r = Run("WS{F10}{ENTER}{ESC}{ESC}{ESC}{ESC}N");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_GE(FrameWith(r, "Press ESC"), 0);
  std::vector<std::string> group = HelpGroupLines(kHelpRunningTools);
  // Builds the expected job from the same help group, so a change to the help text does not break
  // the test, while a change to what the viewer sends does.
  EXPECT_EQ(ReadWholeFile(dir() + "printed"), HelpPrintout(group));

  // Without a printer the error says so, and the viewer stays.
  setenv(kPrinterVariable, "", 1);
  // Copied into a string because the pointer from getenv may no longer be valid after setenv.
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  // With the variable empty and a PATH that leads nowhere, no print command of the system can be
  // found by name in its place.
  setenv("PATH", "/nonexistent", 1);
  r = Run("WS{F10}{ESC}{DOWN}{ESC}{ESC}{ESC}N");
  // Put back before the checks: a failing ASSERT leaves the test at once, and the later tests
  // would inherit the broken PATH.
  setenv("PATH", path.c_str(), 1);
  int error = FrameWith(r, "Printer error. Aborting");
  ASSERT_GE(error, 0);
  EXPECT_TRUE(r.frames[size_t(error)].Contains("no printer configured"));
  EXPECT_TRUE(r.frames[size_t(error) + 1].Contains("Press ESC to Exit or F10"));
}

}  // namespace
}  // namespace tw
