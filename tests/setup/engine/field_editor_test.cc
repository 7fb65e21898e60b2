// The field editors on their own, over the fields of TConfig, for the
// kinds and rules the FIDO screens do not use.
#include "setup/engine/field_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/config_fields.h"
#include "core/text.h"
#include "engine_fixture.h"

namespace tw::testing {
namespace {

class FieldEditorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    st_.cfg = cfg_;
  }
  // Runs `e` with the keys on its field; returns whether it changed it.
  bool Edit(const FieldEditor& e, const std::string& keys) {
    Keys(keys);
    FieldRef ref = ResolveField(TConfig::Layout(), &st_.cfg, e);
    return EditField(e, ref, st_, ValuePlace{30, 10, 41});
  }
  std::string Value(std::string_view field) {
    std::optional<FieldSelector> sel = ParseFieldSelector(field);
    return FieldValueText(st_.cfg, *sel->field, sel->entry);
  }
  bool Shown(std::string_view text) {
    for (const ScreenImage& f : backend_->frames())
      if (f.Contains(text)) return true;
    return false;
  }

  SetupState st_;
};

std::string Names(const TConfig&, unsigned v) {
  return v == 0 ? "Full 822" : v == 1 ? "Partial 822" : v == 2 ? "No Header" : "not defined";
}

TEST_F(FieldEditorTest, RulesOfTheScreenTables) {
  ASSERT_EQ(MakeDirectory(dir() + "swap"), 0);
  WriteFileAtomic(dir() + "fax.exe", "x");
  struct Case {
    FieldEditor editor;
    std::string keys;
    std::string expected;  // the field afterwards, as text
    std::string shown;     // a box that must have been shown ("": none)
  };
  const std::string tic_alias = dir() + "fido/magic.lst";
  const Case cases[] = {
      // Cut to 14 after the check on the longer text: the entry stops at 14.
      {edit::Text("UucpNodeName", 128).Trimmed().KeepIfEmpty(), "  host1  {ENTER}", "host1", ""},
      {edit::Text("UucpNodeName", 128).Trimmed().KeepIfEmpty(), " {ENTER}", "host1", ""},
      {edit::Text("UucpNodeName", 128).Trimmed().KeepIfEmpty(), "abcdefghijklmnopqrst{ENTER}",
       "abcdefghijklmn", ""},
      {edit::Text("UucpDomain[1]", 128).Trimmed().Strip("@"), "@ex@ample.org{ENTER}",
       "example.org", ""},
      {edit::Text("FaxPhoneGrid", 25).Upper().Only("X-"), "xx-x{ENTER}", "XX-X", ""},
      {edit::Text("FaxPhoneGrid", 25).Upper().Only("X-"), "x1x{ENTER}", "XX-X", ""},
      {edit::Text("DefaultTicEcho", 51).Trimmed().Upper(), " tic.news {ENTER}", "TIC.NEWS", ""},
      {edit::Text("UucpAreaFixName", 14).Trimmed().Fallback("AreaFix"), " {ENTER}", "AreaFix",
       ""},
      // ESC leaves the value, whatever the rule would make of it.
      {edit::Text("Organization", 60).Trimmed().Fallback("None"), "x{ESC}",
       "Pinewood Forge Inc. Country", ""},
      // Characters: the grade keeps its case and takes digits.
      {edit::Grade("UucpGrade[1]"), "b{ENTER}", "b", ""},
      {edit::Grade("UucpGrade[1]"), "7{ENTER}", "7", ""},
      {edit::Grade("UucpGrade[1]"), "#{ENTER}", "7", ""},
      {edit::Char("CfgId"), "q{ENTER}", "Q", ""},
      {edit::Char("UsernameDelimiter", "._"), "-{ENTER}", "_", ""},
      {edit::Char("UsernameDelimiter", "._"), ".{ENTER}", ".", ""},
      // Numbers and their boxes.
      {edit::Number("LogType").Range(0, 2).RangeError("Values should range from 0 to 2"),
       "5{ENTER}{ESC}", "2", "Values should range from 0 to 2"},
      {edit::Number("LogType").Range(0, 2).RangeError("Values should range from 0 to 2"),
       "x{ENTER}{ESC}", "2", "Numbers between 0 and 255. Press ESC"},
      {edit::Number("LogType").Range(0, 2), "1{ENTER}", "1", ""},
      {edit::Number("FilesBbsTab").Range(0, 80).Silent(), "90{ENTER}", "12", ""},
      {edit::Number("MaxListserverCommands").Range(0, 254).Error(
           "Numbers between 0 and 255. Press ESC"),
       "255{ENTER}{ESC}", "10", "Numbers between 0 and 255. Press ESC"},
      {edit::Number("MaxListserverCommands").Range(0, 254), "254{ENTER}", "254", ""},
      // A directory that must exist: empty becomes the fallback. A DOS
      // path is kept upper-cased, a native one as typed.
      {edit::ExistingDirectory("SwapPath", "C:\\"), " {ENTER}", "C:\\", ""},
      {edit::ExistingDirectory("SwapPath", "C:\\"), "c:\\swap{ENTER}", "C:\\SWAP\\", ""},
      {edit::ExistingDirectory("SwapPath", "C:\\"), dir() + "swap{ENTER}", dir() + "swap/", ""},
      {edit::ExistingDirectory("SwapPath", "C:\\"), dir() + "nope{ENTER}{ESC}", dir() + "swap/",
       "Invalid directory. Press ESC"},
      // Files: must exist, or are created (under the name kept).
      {edit::FileName("FaxProgram", 60).MustExist(), "\\fax.exe{ENTER}", "\\FAX.EXE", ""},
      {edit::FileName("FaxProgram", 60).MustExist(), dir() + "fax.exe{ENTER}", dir() + "fax.exe",
       ""},
      {edit::FileName("FaxProgram", 60).MustExist(), dir() + "none.exe{ENTER}{ESC}",
       dir() + "fax.exe", "File not Found! Press ESC"},
      {edit::FileName("TicAliasFile", 80).FileError("File not Found! Press ESC"),
       tic_alias + "{ENTER}", tic_alias, ""},
      {edit::FileName("TicAliasFile", 80).FileError("File not Found! Press ESC"),
       "\\fido\\alias.fd{ENTER}", "\\FIDO\\ALIAS.FD", ""},
      {edit::FileName("LogFile", 128), dir() + "fido{ENTER}{ESC}", "\\TW\\TW.LOG",
       "Invalid File name. Press ESC"},
      // A program along PATH.
      {edit::Program("ExternalEditor"), "sh{ENTER}", "sh", ""},
      {edit::Program("ExternalEditor"), "no-such-editor{ENTER}{ESC}", "sh",
       "Invalid File name. Press ESC"},
      // Text-file names: upper-cased when valid, else unchanged.
      {edit::TextFileName("ListservReplyText", nullptr), "new.txt{ENTER}", "NEW.TXT", ""},
      {edit::TextFileName("ListservReplyText", nullptr), "bad name{ENTER}", "NEW.TXT", ""},
      // Cycles.
      {edit::Cycle("Rfc822Header", 3, Names), "", "1", ""},
      {edit::ArchiverCycle("DifCompressor"), "", "C", ""},
  };
  for (const Case& c : cases) {
    Edit(c.editor, c.keys);
    EXPECT_EQ(Value(c.editor.field), c.expected) << c.editor.field << " " << c.keys;
    if (!c.shown.empty()) {
      EXPECT_TRUE(Shown(c.shown)) << c.keys;
    }
    EXPECT_EQ(backend_->remaining(), 0u) << c.keys;
  }
  for (const std::string& made : {tic_alias, dir() + "fido/ALIAS.FD"}) {
    struct stat st;
    EXPECT_EQ(::stat(made.c_str(), &st), 0) << made;  // the very name, case and all
  }
}

TEST_F(FieldEditorTest, CyclesWrapAndShowTheirNames) {
  FieldEditor rfc = edit::Cycle("Rfc822Header", 3, Names);
  FieldEditor dif = edit::ArchiverCycle("DifCompressor");
  FieldRef rfc_ref = ResolveField(TConfig::Layout(), &st_.cfg, rfc);
  FieldRef dif_ref = ResolveField(TConfig::Layout(), &st_.cfg, dif);
  std::vector<std::string> rfc_shown, dif_shown;
  for (int i = 0; i < 4; ++i) {
    rfc_shown.push_back(ShowField(rfc, rfc_ref, st_).text);
    EXPECT_TRUE(Edit(rfc, ""));
  }
  st_.cfg.DifCompressor = 'E';
  for (int i = 0; i < 3; ++i) {
    dif_shown.push_back(ShowField(dif, dif_ref, st_).text);
    Edit(dif, "");
  }
  EXPECT_EQ(rfc_shown, (std::vector<std::string>{"Full 822", "Partial 822", "No Header", "Full 822"}));
  EXPECT_EQ(dif_shown, (std::vector<std::string>{"ZOO", "GZ", "ARC"}));
}

TEST_F(FieldEditorTest, FlagGridsApplyTheFieldChecks) {
  static constexpr FlagNames kVip = {"HLD", "DIR", "CSH", "KIL", "ECH", "UUP", "OUT", "UAS",
                                     "BAD", "", "", "", "", "", "", "OFF"};
  static constexpr FlagNames kDays = {"ALL", "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  // OFF (bit 15) set in the grid is undone when the grid is left.
  st_.cfg.LocalVipFlags = 8;
  EXPECT_FALSE(Edit(edit::FlagGrid("LocalVipFlags", &kVip), "{STAB}{ENTER}{ESC}"));
  EXPECT_EQ(st_.cfg.LocalVipFlags, 8);
  EXPECT_TRUE(Shown(kFlagGridHelp));
  EXPECT_TRUE(Edit(edit::FlagGrid("LocalVipFlags", &kVip), "{ENTER}{ESC}"));
  EXPECT_EQ(st_.cfg.LocalVipFlags, 9);
  // DigestDays, a byte: with ALL the value is exactly 1.
  st_.cfg.DigestDays = 0;
  EXPECT_TRUE(Edit(edit::FlagGrid("DigestDays", &kDays), "{TAB}{ENTER}{TAB}{ENTER}{STAB}{STAB}{ENTER}{ESC}"));
  EXPECT_EQ(st_.cfg.DigestDays, 1);
  // The netmail alias exclusions as a fix of the flags.
  st_.cfg.NonVipFlags = 0;
  FieldEditor fixed = edit::FlagGrid("NonVipFlags", &kVip).FixFlags([](uint16_t v) {
    return uint16_t(v & ~2u);
  });
  Edit(fixed, "{ENTER}{TAB}{ENTER}{ESC}");
  EXPECT_EQ(st_.cfg.NonVipFlags, 1);
}

TEST_F(FieldEditorTest, SwitchesChangeOnlyWhenTheValueDoes) {
  st_.cfg.KillSent = false;
  EXPECT_FALSE(Edit(edit::Switch("KillSent"), "{ENTER}{ENTER}x{ESC}"));
  EXPECT_TRUE(Edit(edit::Switch("KillSent"), "{ENTER}{ESC}"));
  EXPECT_TRUE(st_.cfg.KillSent);
  EXPECT_FALSE(Edit(edit::ShownOnly("KillSent"), "{ENTER}{ESC}"));
  EXPECT_TRUE(st_.cfg.KillSent);
}

TEST_F(FieldEditorTest, AddressesComeFromTheAkaChoiceOrAreTyped) {
  st_.cfg.Aka[1] = "2:250/11";
  FieldEditor e = edit::Address("PrimaryUucpNode").AkaChoice().Required();
  EXPECT_TRUE(Edit(e, "B"));  // AKA 1
  EXPECT_EQ(st_.cfg.PrimaryUucpNode, "2:250/11");
  // The list is whole on the screen, its right frame and scroll column too,
  // wherever the value column is.
  const ScreenImage* list = nullptr;
  for (const ScreenImage& f : backend_->frames())
    if (f.Contains("A - Main Node")) list = &f;
  ASSERT_NE(list, nullptr);
  int top = list->FindRow("A - Main Node") - 1;
  EXPECT_NE(list->Row(top).find("╦═╗"), std::string::npos) << list->Dump();
  EXPECT_TRUE(Edit(e, "{ESC}3:1/01{ENTER}"));  // ESC: typed instead
  EXPECT_EQ(st_.cfg.PrimaryUucpNode, "3:1/1");
  EXPECT_FALSE(Edit(e, "C{ENTER}"));  // an empty slot: typing, Enter keeps the value
  EXPECT_EQ(st_.cfg.PrimaryUucpNode, "3:1/1");
  // Quiet: a refused text keeps the value without a word.
  EXPECT_FALSE(Edit(edit::Address("SecondaryUucpNode").Quiet(), "nonsense{ENTER}"));
  EXPECT_FALSE(Shown("Invalid Node"));
}

TEST_F(FieldEditorTest, TextFileNamesEditTheirFileWithF3) {
  ASSERT_EQ(MakeDirectory(dir() + "txt"), 0);
  st_.cfg.TxtPath = dir() + "txt/";
  st_.cfg.ExternalEditor = "";  // no editor: the file is made and removed again
  st_.cfg.ListservReplyText = "LIST1.TXT";
  FieldEditor e = edit::TextFileName("ListservReplyText",
                                     [](const TConfig& c) { return c.TxtPath; });
  FieldRef ref = ResolveField(TConfig::Layout(), &st_.cfg, e);
  Keys("");
  EXPECT_TRUE(EditFieldFile(e, ref, st_));
  EXPECT_FALSE(FileExists(dir() + "txt/LIST1.TXT"));
  EXPECT_FALSE(EditFieldFile(edit::Text("SysopName"), ref, st_));
}

TEST_F(FieldEditorTest, ATextFileInADirectoryThatIsMissingIsNotMade) {
  st_.cfg.ExternalEditor = "";  // no editor: a file with text stays as made
  st_.cfg.TxtPath = dir() + "txt/";
  FieldEditor e = edit::TextFile([](const TConfig& c) { return c.TxtPath + "NOTE.TXT"; },
                                 "; a note\r\n")
                      .InDirectory([](const TConfig& c) { return c.TxtPath; },
                                   "Invalid TXT directory. Press ESC");
  EXPECT_FALSE(Edit(e, "x{ESC}"));
  EXPECT_TRUE(Shown("Invalid TXT directory. Press ESC"));
  EXPECT_FALSE(DirectoryExists(dir() + "txt"));
  ASSERT_EQ(MakeDirectory(dir() + "txt"), 0);
  EXPECT_FALSE(Edit(e, ""));
  EXPECT_EQ(ReadWholeFile(dir() + "txt/NOTE.TXT"), "; a note\r\n");
}

TEST_F(FieldEditorTest, AFileNameWithF3EditsTheFileItNamesAndKeepsIt) {
  st_.cfg.ExternalEditor = "";
  st_.cfg.TicAliasFile = dir() + "ALIAS.FD";
  FieldEditor plain = edit::FileName("TicAliasFile", 80);
  FieldRef ref = ResolveField(TConfig::Layout(), &st_.cfg, plain);
  Keys("");
  EXPECT_FALSE(EditFieldFile(plain, ref, st_));
  EXPECT_FALSE(FileExists(st_.cfg.TicAliasFile));
  // The setting names the file: it is made when missing and stays, empty.
  EXPECT_TRUE(EditFieldFile(plain.F3Edits(), ref, st_));
  EXPECT_EQ(ReadWholeFile(st_.cfg.TicAliasFile).value_or("<missing>"), "");
  st_.cfg.TicAliasFile = "";
  EXPECT_TRUE(EditFieldFile(plain.F3Edits(), ref, st_));  // nothing named, nothing made
}

TEST_F(FieldEditorTest, EveryKindRefusesFieldsItCannotEdit) {
  const std::pair<FieldEditor, bool> cases[] = {
      {edit::Switch("KillSent"), true},        {edit::Switch("SysopName"), false},
      {edit::Number("MaxMsgSize"), true},      {edit::Number("SysopName"), false},
      {edit::Real("UucpCost"), true},          {edit::Real("MaxMsgSize"), false},
      {edit::Address("PrimaryBbsNode"), true}, {edit::Address("KillSent"), false},
      {edit::FlagGrid("DigestDays"), true},    {edit::FlagGrid("UucpCost"), false},
      {edit::Char("PrimaryId"), true},         {edit::Char("Aka[1]"), false},
      {edit::Text("Aka[1]"), true},            {edit::Text("Aka"), false},
      {edit::Text("Aka[21]"), false},          {edit::Submenu(""), false},
  };
  for (const auto& [e, ok] : cases)
    EXPECT_EQ(CheckFieldEditor(TConfig::Layout(), e).empty(), ok) << e.field;
}

}  // namespace
}  // namespace tw::testing
