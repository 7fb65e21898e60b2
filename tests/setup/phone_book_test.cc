// Fax phone books: the text form, the labels, and the editor in whole
// sessions.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/config.h"
#include "db/fax_records.h"
#include "db/record_file.h"
#include "platform/file.h"
#include "platform/printer.h"
#include "setup/extras.h"
#include "setup/phone_book.h"
#include "setup/phone_book_labels.h"
#include "setup/phone_book_text.h"
#include "ui/session_fixture.h"

namespace tw {
namespace {

// The fields are derived from the name and differ from each other, so an entry whose lines are
// swapped or shifted does not compare equal. A given info replaces info1 alone.
TFaxPhoneEntry Entry(const std::string& name, const std::string& info = "") {
  TFaxPhoneEntry e;
  e.name = name;
  e.info1 = info.empty() ? name + " street" : info;
  e.info2 = name + " town";
  e.info3 = name + " country";
  e.voice_phone = "V-" + name;
  e.fax_phone = "F-" + name;
  return e;
}

// Replaces the book file as a whole and writes no grade file; the session tests that need a grade
// write the .FBT themselves.
void WriteBook(const std::string& path, const std::vector<TFaxPhoneEntry>& entries) {
  WriteFileAtomic(path, EncodedFile<TFaxPhoneEntry>(entries));
}

// An empty string means that the check has no complaint about the screen's description.
TEST(PhoneBook, DescriptionPassesTheEngineChecks) {
  EXPECT_EQ(CheckDbEditor(FaxPhoneBookSpec()), "");
}

// An entry takes six lines: name, three lines of information, voice and fax number. Thirteen lines
// are two entries and one line over, and the odd "rest" makes no third entry.
TEST(PhoneBookText, ThirteenLinesImportTwoEntriesEachLineCutToItsField) {
  TempDirectory dir;
  const std::string book_path = dir.path() + "BOOK.FBF";
  // The old entry shows that an import replaces the book: the count afterwards is 2, not 3.
  WriteBook(book_path, {Entry("Old")});
  const std::string long_name(40, 'n');
  std::string text;
  for (const std::string& line : std::vector<std::string>{long_name, "1a", "1b", "1c", "v1", "f1",
                                                          "Second", "2a", "2b", "2c", "v2", "f2",
                                                          "rest"})
    text += line + "\r\n";
  WriteFileAtomic(dir.path() + "in.txt", text);
  // Opened before the import on purpose, so that the count below can tell whether this same object
  // follows the file when its contents are replaced.
  std::optional<RecordFile> book = RecordFile::OpenOrCreate(book_path, TFaxPhoneEntry::kSize);
  ASSERT_TRUE(book);
  ImportResult r = ImportPhoneBook(dir.path() + "in.txt", *book);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.entries, 2u);
  EXPECT_EQ(book->count(), 2u);  // the open book reads the new file
  std::vector<TFaxPhoneEntry> now = ReadAllRecords<TFaxPhoneEntry>(book_path);
  ASSERT_EQ(now.size(), 2u);
  // The 40 characters are cut to the 25 of the name field, and the rest does not spill into the
  // next line of the entry.
  EXPECT_EQ(now[0].name, std::string(25, 'n'));
  EXPECT_EQ(now[0].info3, "1c");
  EXPECT_EQ(now[1].voice_phone, "v2");
  EXPECT_EQ(now[1].fax_phone, "f2");

  // LF and CR alone end lines too; the last line needs no end.
  WriteFileAtomic(dir.path() + "unix.txt", "A\nb\rc\r\nd\n\nf");
  r = ImportPhoneBook(dir.path() + "unix.txt", *book);
  ASSERT_TRUE(r.ok);
  now = ReadAllRecords<TFaxPhoneEntry>(book_path);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].info3, "d");
  EXPECT_EQ(now[0].voice_phone, "");
  EXPECT_EQ(now[0].fax_phone, "f");
}

// The import must have read its input before it touches the book; otherwise a bad file name would
// cost the user the entries.
TEST(PhoneBookText, AFileThatCannotBeReadLeavesTheBook) {
  TempDirectory dir;
  const std::string book_path = dir.path() + "BOOK.FBF";
  WriteBook(book_path, {Entry("Kept")});
  const std::string before = ReadWholeFile(book_path).value_or("");
  std::optional<RecordFile> book = RecordFile::OpenOrCreate(book_path, TFaxPhoneEntry::kSize);
  ASSERT_EQ(MakeDirectory(dir.path() + "adir"), 0);
  // Two different failures: a name that does not exist, and a directory, which exists but cannot
  // be read as text.
  for (const char* bad : {"missing.txt", "adir"}) {
    ImportResult r = ImportPhoneBook(dir.path() + bad, *book);
    EXPECT_FALSE(r.ok) << bad;
    EXPECT_NE(r.error, "") << bad;
    EXPECT_EQ(ReadWholeFile(book_path), before) << bad;
  }
  EXPECT_EQ(book->count(), 1u);
  // A failed import leaves no temporary file behind either.
  EXPECT_TRUE(FindFiles(dir.path() + "*.$$$").empty());
}

TEST(PhoneBookText, ExportWritesSixLinesPerEntry) {
  TempDirectory dir;
  const std::string book_path = dir.path() + "BOOK.FBF";
  WriteBook(book_path, {Entry("Acme"), Entry("Bolt")});
  std::optional<RecordFile> book = RecordFile::Open(book_path, TFaxPhoneEntry::kSize);
  // An empty string means success; otherwise the result is the error.
  ASSERT_EQ(ExportPhoneBook(*book, dir.path() + "out.txt"), "");
  EXPECT_EQ(ReadWholeFile(dir.path() + "out.txt"),
            "Acme\r\nAcme street\r\nAcme town\r\nAcme country\r\nV-Acme\r\nF-Acme\r\n"
            "Bolt\r\nBolt street\r\nBolt town\r\nBolt country\r\nV-Bolt\r\nF-Bolt\r\n");
  // The round trip gives the same book.
  ImportResult r = ImportPhoneBook(dir.path() + "out.txt", *book);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(ReadAllRecords<TFaxPhoneEntry>(book_path),
            (std::vector<TFaxPhoneEntry>{Entry("Acme"), Entry("Bolt")}));
}

// Two digits make a byte, in either case. Characters that are not hexadecimal digits, a space
// among them, refuse the whole text.
TEST(PhoneBookLabels, FontTextBecomesBytes) {
  struct Case {
    const char* text;
    // Without a value the text was refused; an empty string is a valid result, for a font field
    // left blank.
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"1B500F", std::string("\x1B\x50\x0F", 3)},
      {"1b4d12", std::string("\x1B\x4D\x12", 3)},
      {"1B5", std::string("\x1B", 1)},  // a lone last digit is left out
      {"", std::string()},
      {"1B 50", std::nullopt},
      {"1B500G", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FontBytes(c.text), c.bytes) << c.text;
}

// A label has four lines, the name and the three lines of information; the phone numbers are not
// printed. The labels of a row stand side by side, so a printed line holds one line from each of
// them.
TEST(PhoneBookLabels, RowsAreBuiltAtFullWidth) {
  std::vector<TFaxPhoneEntry> six(6, Entry(std::string(25, 'x'), std::string(80, 'i')));
  std::string row = LabelRow(six, 255);
  // Shorter fields are padded to the label width, 25 + 230 = 255 here and 80 + 175 below, so that
  // the next label starts in its own column.
  std::string line1 = std::string(25, 'x') + std::string(230, ' ');
  std::string line2 = std::string(80, 'i') + std::string(175, ' ');
  std::string expected;
  for (int i = 0; i < 6; ++i) expected += line1;
  expected += "\r\n";
  for (int i = 0; i < 6; ++i) expected += line2;
  EXPECT_EQ(row.substr(0, expected.size()), expected);
  // Six labels of 255 columns and CR LF make 1532 bytes a line. Four such lines and the two empty
  // ones that separate the rows give 6132.
  EXPECT_EQ(row.size(), 4 * (6 * 255 + 2) + 4u);
  EXPECT_EQ(row.substr(row.size() - 4), "\r\n\r\n");

  // A width of 4 cuts as well as pads: "Acme street", "Acme town" and "Acme country" are all
  // reduced to "Acme".
  EXPECT_EQ(LabelRow({Entry("Acme")}, 4), "Acme\r\nAcme\r\nAcme\r\nAcme\r\n\r\n\r\n");
}

class LabelPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = dir_.path() + "BOOK.FBF";
    WriteBook(book_, {Entry("One"), Entry("Two"), Entry("Three"), Entry("Four"), Entry("Five")});
  }
  // A printer file that does not exist reads as an empty string, so a job that sent nothing can be
  // compared like the others.
  std::string Printed() { return ReadWholeFile(dir_.path() + "printer").value_or(""); }
  // The setting is a plain path here, so the job lands in a file that Printed() reads back.
  PrinterSetting Printer() { return ParsePrinterSetting(dir_.path() + "printer"); }

  TempDirectory dir_;
  std::string book_;
};

// Five entries, two labels a line from label 2: rows 2-3 and 4-5.
TEST_F(LabelPrintTest, TwoALineFromLabelTwo) {
  // Labels a line and font keep their defaults, which the expected output shows as two a line and
  // the bytes 1B 50 0F.
  LabelSettings s;
  s.first = 2;
  s.last = 5;
  s.width = 10;
  PrintJob job(Printer());
  std::vector<uint32_t> shown;
  LabelPrintHooks hooks;
  // Receives the number of the entry, counted from 1 in the book and not from the start of the
  // run, hence 2 to 5.
  hooks.progress = [&](uint32_t n) { shown.push_back(n); };
  LabelPrintResult r = PrintLabels(book_, s, job, hooks);
  EXPECT_EQ(r.printed, 4u);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(shown, (std::vector<uint32_t>{2, 3, 4, 5}));
  // The font bytes go out once, in front of the first row, and are not repeated for the second.
  EXPECT_EQ(Printed(), std::string("\x1B\x50\x0F") + LabelRow({Entry("Two"), Entry("Three")}, 10) +
                           LabelRow({Entry("Four"), Entry("Five")}, 10));

  // The last row holds what is left; Last ends the run.
  RemoveFile(dir_.path() + "printer");
  // Three a line over the labels 1 to 4 gives a full row and a row with one label. Five stays out
  // although the book holds it.
  s.per_line = 3;
  s.first = 1;
  s.last = 4;
  // An empty font sends no bytes, so the output starts directly with the first label.
  s.font = "";
  PrintJob again(Printer());
  // None of the hooks is required: without them the run shows no progress and cannot be stopped.
  EXPECT_EQ(PrintLabels(book_, s, again, {}).printed, 4u);
  EXPECT_EQ(Printed(), LabelRow({Entry("One"), Entry("Two"), Entry("Three")}, 10) +
                           LabelRow({Entry("Four")}, 10));
}

// ESC stops, with what was sent printed; after a printer error Retry sends
// the failed output again and Abort stops.
TEST_F(LabelPrintTest, StopRetryAndAbort) {
  LabelSettings s;
  // With one label a line a row is complete after each label, so the stop falls between rows and
  // the count matches the output.
  s.per_line = 1;
  s.last = 5;
  s.width = 5;
  LabelPrintHooks hooks;
  int polls = 0;
  // The hook is asked before each label. It answers true the third time, when One and Two have
  // been printed and Three has not.
  hooks.stop = [&] { return ++polls == 3; };
  PrintJob job(Printer());
  LabelPrintResult r = PrintLabels(book_, s, job, hooks);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.printed, 2u);
  EXPECT_EQ(Printed(), std::string("\x1B\x50\x0F") + LabelRow({Entry("One")}, 5) +
                           LabelRow({Entry("Two")}, 5));

  // The printer is a directory at first: the first send fails.
  RemoveFile(dir_.path() + "printer");
  // A directory under the printer's name cannot be opened for writing, so the error comes from the
  // platform and needs no special printer.
  ASSERT_EQ(MakeDirectory(dir_.path() + "printer"), 0);
  std::vector<std::string> errors;
  hooks.stop = nullptr;
  // Returning true means Retry. The hook first removes the directory, so the second attempt can
  // create the file; had nothing been repaired, the same error would come again.
  hooks.retry = [&](const std::string& error) {
    errors.push_back(error);
    return RemoveDirectory(dir_.path() + "printer") == 0;
  };
  PrintJob retried(Printer());
  r = PrintLabels(book_, s, retried, hooks);
  EXPECT_FALSE(r.stopped);
  // Exactly one error: the retry picks up at the output that failed, and the rest of the run goes
  // through without asking again.
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(r.printed, 5u);
  EXPECT_EQ(Printed().substr(0, 3), "\x1B\x50\x0F");  // sent once, not lost

  // Returning false means Abort. The run then counts as stopped, as with ESC, and the labels that
  // never went out are not counted as printed.
  hooks.retry = [](const std::string&) { return false; };
  PrintJob aborted(ParsePrinterSetting(dir_.path() + "no/such/dir/printer"));
  r = PrintLabels(book_, s, aborted, hooks);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.printed, 0u);
}

// The editor in whole sessions, with FaxDirectory fax/ in the test
// directory: Fax config > DataBase.
class PhoneBookSessionTest : public SessionTest {
 protected:
  // The base class goes first, since the fax directory is made inside its dir(). The path ends in
  // a slash because the names of the books are appended to it directly.
  void SetUp() override {
    SessionTest::SetUp();
    fax_ = dir() + "fax/";
    ASSERT_EQ(MakeDirectory(fax_), 0);
    SaveConfigWith([&](TConfig& cfg) { cfg.FaxDirectory = fax_; });
  }
  void TearDown() override {
    // Label printing sets the variable for the whole process; it is removed here so that it does
    // not reach later tests.
    unsetenv(kPrinterVariable);
    SessionTest::TearDown();
  }
  // Reads the book from disk after the session, so a test sees what was saved and not what the
  // screen showed.
  std::vector<TFaxPhoneEntry> Book(const std::string& name) {
    return ReadAllRecords<TFaxPhoneEntry>(fax_ + name + ".FBF");
  }
  std::string fax_;
};

TEST_F(PhoneBookSessionTest, InsertGradeAutomaticInsertionAndSortOnLeaving) {
  // The first entry is made with INS and a name alone. F6 then switches on automatic insertion:
  // one INS asks for the six fields in turn, the two bare ENTER leave info2 and info3 empty, and
  // the next insertion opens by itself until ESC cancels it.
  SetupSessionResult r = Run(
      "ND" "clients{ENTER}"
      "{INS}zeta corp{ENTER}"
      "Gc{ENTER}"
      "{F6}{INS}alpha ltd{ENTER}" "first line{ENTER}" "{ENTER}" "{ENTER}" "555-1a{ENTER}"
      "555-2b{ENTER}" "{ESC}"  // the next insertion cancelled
      "Q{ESC}{ESC}");
  EXPECT_EQ(r.exit_code, 0);
  // Shows that the automatic run asked for as many fields as the script answers; with one question
  // fewer, keys would remain.
  EXPECT_FALSE(r.keys_left_over);
  int editor = FrameWith(r, " <ALT-F> Browse <F8> Import <F9> Export <F5> Print labels <F6> Auto INS");
  ASSERT_GE(editor, 0);
  EXPECT_TRUE(r.frames[size_t(editor)].Contains(" 0/0  Ins Del <  > Home End (INS OFF)"));
  EXPECT_TRUE(r.frames[size_t(editor)].Contains(" CLIENTS "));
  EXPECT_GE(FrameWith(r, "(INS ON)"), 0);
  // Each item of the automatic run starts as its key would in the loop:
  // the entry is written first, and the panel shows what was stored.
  int auto_info = FrameWith(r, " 2/2  Ins Del <  > Home End (INS ON)");
  ASSERT_GE(auto_info, 0);
  EXPECT_TRUE(r.frames[size_t(auto_info)].Contains("Alpha Ltd"));
  EXPECT_EQ(ReadWholeFile(fax_ + "CLIENTS.FBT"), "C");
  std::vector<TFaxPhoneEntry> book = Book("CLIENTS");
  ASSERT_EQ(book.size(), 2u);
  EXPECT_EQ(book[0].name, "Alpha Ltd");  // sorted by name when leaving
  EXPECT_EQ(book[0].info1, "first line");
  // Typed phone numbers are stored in capitals and names with capital initials, while the
  // information lines stay as typed.
  EXPECT_EQ(book[0].voice_phone, "555-1A");
  EXPECT_EQ(book[0].fax_phone, "555-2B");
  EXPECT_EQ(book[1].name, "Zeta Corp");
}

// A book consists of two files, the entries in .FBF and the grade in .FBT. Leaving a book without
// entries leaves no .FBF, yet the grade file stays, with A as the grade of a new book.
TEST_F(PhoneBookSessionTest, AnEmptyBookKeepsItsGradeFile) {
  SetupSessionResult r = Run("ND" "empty{ENTER}" "Q{ESC}{ESC}");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(FileExists(fax_ + "EMPTY.FBF"));
  EXPECT_EQ(ReadWholeFile(fax_ + "EMPTY.FBT"), "A");
  // The grade is the book's, not an entry's: it is set on a book without
  // entries too.
  r = Run("ND" "empty{ENTER}" "Gd{ENTER}" "Q{ESC}{ESC}");
  EXPECT_FALSE(r.keys_left_over);
  EXPECT_FALSE(FileExists(fax_ + "EMPTY.FBF"));
  EXPECT_EQ(ReadWholeFile(fax_ + "EMPTY.FBT"), "D");

  // The books are the grade files: an empty name lists them.
  WriteFileAtomic(fax_ + "OTHER.FBT", "B");
  // The list is built from the two grade files, lettered A for EMPTY and B for OTHER, so the key B
  // opens OTHER although no .FBF exists for it.
  r = Run("ND" "{ENTER}" "B" "Q{ESC}{ESC}");
  EXPECT_GE(FrameWith(r, "A - EMPTY"), 0);
  EXPECT_GE(FrameWith(r, " OTHER "), 0);
}

TEST_F(PhoneBookSessionTest, ImportAndExportRefuseTheBookAndAsk) {
  WriteBook(fax_ + "CLIENTS.FBF", {Entry("Old")});
  WriteFileAtomic(fax_ + "CLIENTS.FBT", "A");
  std::string text;
  // Twelve lines are exactly two entries, line0 to line5 and line6 to line11.
  for (int i = 0; i < 12; ++i) text += "line" + std::to_string(i) + "\r\n";
  WriteFileAtomic(dir() + "in.txt", text);
  WriteFileAtomic(dir() + "out.txt", "mine");
  // The imports name the book, its grade file, a missing file and then a good one. The exports
  // answer N and then Y to the question about out.txt, and the last one names a directory that
  // does not exist. ESC closes each message, since the next key would otherwise go to it.
  SetupSessionResult r = Run("ND" "clients{ENTER}"
                             "{F8}" + fax_ + "CLIENTS.FBF{ENTER}" "{ESC}"
                             "{F8}" + fax_ + "clients.fbt{ENTER}" "{ESC}"
                             "{F8}" + dir() + "none.txt{ENTER}" "{ESC}"
                             "{F8}" + dir() + "in.txt{ENTER}"
                             "{F9}" + dir() + "out.txt{ENTER}" "N"
                             "{F9}" + dir() + "out.txt{ENTER}" "Y"
                             "{F9}" + dir() + "no/such/out.txt{ENTER}" "{ESC}"
                             "Q{ESC}{ESC}");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  EXPECT_GE(FrameWith(r, "That is the phone book itself. ESC"), 0);
  EXPECT_GE(FrameWith(r, "File does not exist. ESC"), 0);
  EXPECT_GE(FrameWith(r, "exists. Replace it? (Y/n)"), 0);
  // The text as the engine's family writes it; the reason on the line below.
  int failed = FrameWith(r, "Error creating file. ESC");
  ASSERT_GE(failed, 0);
  EXPECT_FALSE(r.frames[size_t(failed)].Contains("Error creating file ("));
  std::vector<TFaxPhoneEntry> book = Book("CLIENTS");
  ASSERT_EQ(book.size(), 2u);
  // Imported names keep their small letters, unlike names typed in the editor. The sort by name on
  // leaving does not move the entries, because line0 comes before line6.
  EXPECT_EQ(book[0].name, "line0");
  EXPECT_EQ(book[1].fax_phone, "line11");
  // The book was filled from this text before the export, so the answer Y replaces "mine" with the
  // same twelve lines.
  EXPECT_EQ(ReadWholeFile(dir() + "out.txt"), text);
}

// F5: the label screen; a font that is not hexadecimal is refused, and
// Execute prints through TW_PRINTER. (Printing looks for ESC before each
// label, which takes a key of the script each time: four keys for labels 2
// to 5.)
TEST_F(PhoneBookSessionTest, LabelsFromTheEditor) {
  WriteBook(fax_ + "CLIENTS.FBF",
            {Entry("One"), Entry("Two"), Entry("Three"), Entry("Four"), Entry("Five")});
  WriteFileAtomic(fax_ + "CLIENTS.FBT", "A");
  // A plain path makes the printer a file, as in the label tests above.
  setenv(kPrinterVariable, (dir() + "printed").c_str(), 1);
  SetupSessionResult r = Run("ND" "clients{ENTER}" "{F5}"
                             "P1B500G{ENTER}{ESC}"
                             "I2{ENTER}" "W9{ENTER}"
                             "X" "{F12}{F12}{F12}{F12}"
                             "Q" "Q{ESC}{ESC}");
  EXPECT_EQ(r.exit_code, 0);
  // The printing took the four F12, one for each label; with fewer looks at the keyboard some of
  // them would be left for the screens behind it.
  EXPECT_FALSE(r.keys_left_over);
  int screen = FrameWith(r, "Character width         Chars/inch   Max chars/line  ON - Printer Font - OFF");
  ASSERT_GE(screen, 0);
  EXPECT_TRUE(r.frames[size_t(screen)].Contains(" Elite comp/expanded    10                80         1B4D0F       1B5012"));
  EXPECT_GE(FrameWith(r, "Hexadecimal digits only. Press ESC"), 0);
  EXPECT_GE(FrameWith(r, " Printing labels. ESC to quit. Wait..."), 0);
  // The refused font did not replace the default, whose bytes lead the output. The last label was
  // not set either, and the run goes on to entry 5, the end of the book.
  EXPECT_EQ(ReadWholeFile(dir() + "printed"),
            std::string("\x1B\x50\x0F") + LabelRow({Entry("Two"), Entry("Three")}, 9) +
                LabelRow({Entry("Four"), Entry("Five")}, 9));
}

}  // namespace
}  // namespace tw
