// The database editor in whole twsetup sessions, on the databases of its
// own files, with the files on disk checked against bytes built by hand.
#include "setup/engine/db_editor.h"

#include <gtest/gtest.h>

#include "db/alias_records.h"
#include "db/fax_records.h"
#include "db/fido_records.h"
#include "db/record_file.h"
#include "db/system_user.h"
#include "db/uucp_records.h"
#include "engine_fixture.h"
#include "setup/password.h"

namespace tw::testing {
namespace {

constexpr const char* kCounter = "  Ins  Del  <  >  Home  End";

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class DbEditorTest : public EngineTest {
 protected:
  std::string Fax(const std::string& name) { return cfg_.FaxDirectory + name; }
  std::string Fido(const std::string& name) { return cfg_.FidoServerPath + name; }

  static TFaxUser FaxUser(std::string name) {
    TFaxUser u;
    u.user_name = std::move(name);
    return u;
  }
  void PutFaxUsers(const std::vector<std::string>& names) {
    std::vector<TFaxUser> users;
    for (const std::string& n : names) users.push_back(FaxUser(n));
    WriteFileAtomic(Fax("TWFAX_A.DAT"), EncodedFile<TFaxUser>(users));
  }
  std::vector<std::string> FaxNames() {
    std::vector<std::string> names;
    for (const TFaxUser& u : ReadAllRecords<TFaxUser>(Fax("TWFAX_A.DAT")))
      names.push_back(u.user_name);
    return names;
  }

  // TFaxUser: node 0, password 8, name 17, net-or-UUCP 98, grade 99, flags 100.
  static std::string FaxBytes(std::string_view name, std::string_view pwd, bool net, char grade,
                              uint16_t zone, uint16_t net_no, uint16_t node) {
    return HandRecord(102)
        .Address(0, zone, net_no, node, 0)
        .Text(8, pwd)
        .Text(17, name)
        .Byte(98, net ? 1 : 0)
        .Byte(99, uint8_t(grade))
        .bytes();
  }
};

TEST_F(DbEditorTest, InsertEditAndCloseSortsAndIndexesTheFaxUsers) {
  SaveCfg();
  SetupSessionResult r = Run(
      "NU{INS}zed zulu{ENTER}"      // the first record
      "Spw{ENTER}"                  // session password
      "Db{ENTER}"                   // grade, upper-cased
      "U{ENTER}{ESC}"               // Net or UUCP: OFF
      "F2:250/010{ENTER}"           // node, normalised
      "{INS}amy adams{ENTER}"       // a second record
      "{ESC}{ESC}{ESC}");
  EXPECT_EQ(r.exit_code, 0);
  int first = FrameWith(r, " 1/1" + std::string(kCounter));
  ASSERT_GE(first, 0);
  EXPECT_TRUE(r.frames[size_t(first)].Contains("Zed Zulu"));
  // The session password is typed with visible echo and shown as stars.
  EXPECT_TRUE(r.frames[15].Contains("pw ")) << r.frames[15].Dump();
  EXPECT_TRUE(r.frames[16].Contains("**  "));
  EXPECT_FALSE(r.frames[16].Contains("pw "));
  EXPECT_GE(FrameWith(r, " 2/2" + std::string(kCounter)), 0);

  // Sorted by name at the close, and the index rebuilt over the new order.
  EXPECT_EQ(Bytes(Fax("TWFAX_A.DAT")), FaxBytes("Amy Adams", "", true, 'A', 0, 0, 0) +
                                           FaxBytes("Zed Zulu", "pw", false, 'B', 2, 250, 10));
  EXPECT_EQ(Bytes(Fax("TWFAX_A.NDX")),
            Long(KeyCrc("Amy Adams")) + Long(0) + Long(KeyCrc("Zed Zulu")) + Long(1));
}

TEST_F(DbEditorTest, MovingWrapsAtBothEnds) {
  SaveCfg();
  PutFaxUsers({"Ann", "Ben", "Cid"});
  struct Case {
    const char* keys;
    const char* counter;
    const char* name;
  };
  const Case cases[] = {
      {"{LEFT}", " 3/3", "Cid"},          // Left on record 0 goes to the last
      {"{END}{RIGHT}", " 1/3", "Ann"},    // Right on the last goes to the first
      {"{RIGHT}{RIGHT}", " 3/3", "Cid"},
      {"{END}{HOME}", " 1/3", "Ann"},
  };
  for (const Case& c : cases) {
    SetupSessionResult r = Run(std::string("NU") + c.keys + "{ESC}{ESC}{ESC}");
    const ScreenImage& shown = r.frames[r.frames.size() - 3];  // read by the ESC leaving
    EXPECT_TRUE(shown.Contains(std::string(c.counter) + kCounter)) << c.keys << shown.Dump();
    EXPECT_TRUE(shown.Contains(c.name)) << c.keys;
  }
  // Nothing changed: the file is as it was.
  EXPECT_EQ(FaxNames(), (std::vector<std::string>{"Ann", "Ben", "Cid"}));
}

TEST_F(DbEditorTest, AKeyThatExistsInOtherCaseMovesToItsRecord) {
  SaveCfg();
  PutFaxUsers({"Amy Adams", "John Smith"});
  std::string before = Bytes(Fax("TWFAX_A.DAT"));
  // Ins of an existing name: to record 2, nothing added. Changing Amy's
  // name to John's: to record 2 again, Amy unchanged.
  SetupSessionResult r = Run("NU{INS}JOHN SMITH{ENTER}{HOME}NjOhN sMiTh{ENTER}{ESC}{ESC}{ESC}");
  int moved = FrameWith(r, " 2/2" + std::string(kCounter));
  ASSERT_GE(moved, 0);
  EXPECT_GE(FrameWith(r, " 2/2" + std::string(kCounter), moved + 3), 0);
  EXPECT_FALSE(AnyFrameWith(r, " 3/3"));
  EXPECT_EQ(Bytes(Fax("TWFAX_A.DAT")), before);
  // The record itself is not a duplicate of its own key: its case can be
  // corrected (the name editor capitalises what is typed).
  PutFaxUsers({"AMY ADAMS", "John Smith"});
  Run("NUNamy adams{ENTER}{ESC}{ESC}{ESC}");
  EXPECT_EQ(FaxNames(), (std::vector<std::string>{"Amy Adams", "John Smith"}));
}

TEST_F(DbEditorTest, DeletingTheLastRecordShowsNoneAndTheFileGoesAtTheClose) {
  SaveCfg();
  PutFaxUsers({"Ann"});
  WriteFileAtomic(Fax("TWFAX_A.NDX"), Long(KeyCrc("ANN")) + Long(0));
  SetupSessionResult r = Run("NU{DEL}x{ESC}{DEL}Y{ESC}{ESC}{ESC}");
  int ask = FrameWith(r, "Delete? Y/n");
  ASSERT_GE(ask, 0);
  // Other keys and ESC leave the record; Y deletes it.
  EXPECT_TRUE(r.frames[size_t(ask + 2)].Contains(" 1/1"));
  EXPECT_GE(FrameWith(r, " 0/0" + std::string(kCounter)), 0);
  EXPECT_FALSE(FileExists(Fax("TWFAX_A.DAT")));
  EXPECT_FALSE(FileExists(Fax("TWFAX_A.NDX")));
}

TEST_F(DbEditorTest, AnEditorLeftWithoutRecordsLeavesNoFile) {
  SaveCfg();
  SetupSessionResult r = Run("NUN{ESC}{ESC}{ESC}");  // a letter on an empty file does nothing
  EXPECT_GE(FrameWith(r, " 0/0" + std::string(kCounter)), 0);
  EXPECT_FALSE(FileExists(Fax("TWFAX_A.DAT")));
}

TEST_F(DbEditorTest, FaxUsersNeedTheFaxDirectory) {
  cfg_.FaxDirectory = dir() + "nofax/";
  SaveCfg();
  SetupSessionResult r = Run("NU{ESC}{ESC}{ESC}");
  EXPECT_TRUE(AnyFrameWith(r, "Invalid Fax directory. Press ESC"));
  EXPECT_FALSE(DirectoryExists(cfg_.FaxDirectory));
}

TEST_F(DbEditorTest, PickListOfFortyFiveRecordsHasThreePages) {
  SaveCfg();
  std::vector<TOriginLine> lines;
  for (int i = 1; i <= 45; ++i) {
    TOriginLine l;
    l.text = "Line " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    lines.push_back(l);
  }
  WriteFileAtomic(Fido("ORIGIN.DAT"), EncodedFile<TOriginLine>(lines));
  // Down past the twentieth entry shows the next twenty, Up above the
  // first the previous ones; F on the last page (five entries) chooses
  // nothing, B chooses its second.
  SetupSessionResult r = Run("FL{A-O}" + Repeat("{DOWN}", 20) + Repeat("{DOWN}", 20) +
                             "{UP}" + Repeat("{DOWN}", 20) + "FB{ESC}{ESC}{ESC}");
  const ScreenImage& page1 = r.frames[3];
  EXPECT_TRUE(page1.Contains("Choose Origin Line"));
  EXPECT_TRUE(page1.Contains("A - Line 01"));
  EXPECT_TRUE(page1.Contains("T - Line 20"));
  const ScreenImage& page2 = r.frames[3 + 20];
  EXPECT_TRUE(page2.Contains("A - Line 21")) << page2.Dump();
  EXPECT_TRUE(page2.Contains("T - Line 40"));
  const ScreenImage& page3 = r.frames[3 + 40];
  EXPECT_TRUE(page3.Contains("A - Line 41"));
  EXPECT_TRUE(page3.Contains("E - Line 45"));
  EXPECT_FALSE(page3.Contains("F - "));
  EXPECT_TRUE(r.frames[3 + 41].Contains("T - Line 40"));  // Up: back to page 2
  EXPECT_TRUE(r.frames[3 + 62].Contains("E - Line 45"));  // F chose nothing
  EXPECT_TRUE(r.frames[3 + 63].Contains(" 42/45" + std::string(kCounter)));
}

TEST_F(DbEditorTest, NetmailAliasesKeepStarsApartAndApplyTheFlagExclusions) {
  SaveCfg();
  SetupSessionResult r = Run(
      "IE{INS}*{ENTER}{INS}*{ENTER}"   // two "*" aliases coexist
      "{INS}bob{ENTER}"                // capitalised
      "G{TAB}{TAB}{TAB}{TAB}{TAB}{ENTER}{TAB}{TAB}{ENTER}{ESC}"  // NET and FAX on
      "{INS}BOB{ENTER}"                // moves to Bob, adds nothing
      "{ESC}{ESC}{ESC}");
  EXPECT_GE(FrameWith(r, " 3/3" + std::string(kCounter)), 0);
  EXPECT_FALSE(AnyFrameWith(r, " 4/4"));
  // TNetAlias: to-user 0, to-node 36, destination 44, send-to node 125,
  // flags 133; both nodes default to PrimaryBbsNode (99:99/1).
  auto alias = [](std::string_view name, uint16_t flags) {
    return HandRecord(135)
        .Text(0, name)
        .Address(36, 99, 99, 1, 0)
        .Address(125, 99, 99, 1, 0)
        .Word(133, flags)
        .bytes();
  };
  EXPECT_EQ(Bytes(cfg_.NodePath + "ALIAS_Z.DAT"),
            alias("*", 0x18) + alias("*", 0x18) + alias("Bob", 0x18 | TNetAlias::kNet));
  EXPECT_EQ(Bytes(cfg_.NodePath + "ALIAS_Z.NDX"), Long(KeyCrc("*")) + Long(0) +
                                                      Long(KeyCrc("*")) + Long(1) +
                                                      Long(KeyCrc("BOB")) + Long(2));
}

TEST_F(DbEditorTest, SystemUserPasswordIsHiddenHashedAndShownAsStars) {
  SaveCfg();
  SetupSessionResult r = Run(
      "YU{INS}jane doe{ENTER}"
      "Psecret{ENTER}"
      "S70000{ENTER}{ESC}S100{ENTER}"
      "G{TAB}{TAB}{TAB}{TAB}{ENTER}{ESC}"  // SUP
      "{INS}bob{ENTER}"
      "{ESC}{ESC}{ESC}");
  int typing = FrameWith(r, "******");
  ASSERT_GE(typing, 0);
  EXPECT_FALSE(AnyFrameWith(r, "secret"));
  EXPECT_GE(FrameWith(r, std::string(16, '*'), typing + 1), 0);  // the stored hash
  EXPECT_TRUE(AnyFrameWith(r, "Numbers between 0 and 65535. Press ESC"));
  EXPECT_TRUE(AnyFrameWith(r, "User Flags:"));

  std::optional<std::string> file = ReadWholeFile(Fido("TWUSERS.DAT"));
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size(), 2 * 57u);
  // Sorted: Bob (no password), then Jane Doe. TSystemUser: name 0,
  // password 36, security 53, flags 55.
  EXPECT_EQ(file->substr(0, 57), HandRecord(57).Text(0, "Bob").bytes());
  std::string jane = file->substr(57);
  std::string stored = jane.substr(37, size_t(uint8_t(jane[36])));
  EXPECT_EQ(jane, HandRecord(57)
                      .Text(0, "Jane Doe")
                      .Text(36, stored)
                      .Word(53, 100)
                      .Word(55, TSystemUser::kSup)
                      .bytes());
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_TRUE(CheckPassword(stored, "SECRET"));

  // The login then lists both: Bob gets in with an empty password, Jane
  // with hers in any case.
  EXPECT_EQ(Run("A{ENTER}{ESC}").exit_code, 0);
  EXPECT_EQ(Run("BSeCrEt{ENTER}{ESC}").exit_code, 0);
  EXPECT_EQ(Run("Bwrong{ENTER}{ESC}").exit_code, 128);
}

TEST_F(DbEditorTest, FidoNodesTakeValidAddressesOnly) {
  SaveCfg();
  SetupSessionResult r = Run(
      "FN{INS}abc{ENTER}"            // refused: nothing added
      "{INS}2:250/10{ENTER}"
      "Sjoe blow{ENTER}"
      "Ppkt{ENTER}Aafix{ENTER}"
      "CC"                           // ARC, ZIP, ARJ
      "{INS}2:250/10.0{ENTER}"       // the same address: no second record
      "{ESC}{ESC}{ESC}");
  EXPECT_TRUE(r.frames[7].Contains(" 0/0"));  // after abc the file is still empty
  EXPECT_EQ(FrameWith(r, " 1/1"), 17);
  EXPECT_TRUE(AnyFrameWith(r, "ARJ"));
  EXPECT_FALSE(AnyFrameWith(r, " 2/2"));
  // TFidoNode: node 0, sysop 8, packet password 44, AreaFix password 53,
  // compressor 70, flags 71 and 73.
  EXPECT_EQ(Bytes(Fido("FNODES_.DAT")), HandRecord(75)
                                             .Address(0, 2, 250, 10, 0)
                                             .Text(8, "Joe Blow")
                                             .Text(44, "pkt")
                                             .Text(53, "afix")
                                             .Byte(70, 'C')
                                             .bytes());
}

TEST_F(DbEditorTest, OriginLinesAreAddedAtTheEndAndChosenWithAltO) {
  SaveCfg();
  SetupSessionResult r = Run(
      "FL{INS}Zebra line{ENTER}{INS}Apple line{ENTER}{INS}Zebra line{ENTER}"  // no search
      "{A-O}C"                       // the second "Zebra line": the first one is shown
      "{ESC}{ESC}{ESC}");
  EXPECT_GE(FrameWith(r, " 3/3"), 0);
  EXPECT_TRUE(r.frames[r.frames.size() - 3].Contains(" 1/3")) << r.frames.back().Dump();
  auto line = [](std::string_view t) { return HandRecord(61).Text(0, t).bytes(); };
  // Not sorted.
  EXPECT_EQ(Bytes(Fido("ORIGIN.DAT")), line("Zebra line") + line("Apple line") + line("Zebra line"));
}

TEST_F(DbEditorTest, FolderAliasesAreSorted) {
  SaveCfg();
  Run("YA{INS}zora{ENTER}D2:250/1{ENTER}{INS}anna{ENTER}F{ENTER}{ESC}{ESC}{ESC}{ESC}");
  // TFolderAlias: main alias 0, destination 36, flags 117 (default 0x18).
  EXPECT_EQ(Bytes(Fido("TWALIAS.DAT")),
            HandRecord(119).Text(0, "Anna").Word(117, 0x18 | TFolderAlias::kHld).bytes() +
                HandRecord(119).Text(0, "Zora").Text(36, "2:250/1").Word(117, 0x18).bytes());
}

// A mark-and-pack database on the engine: the UUCP VIP users, with a
// description of the test's own.
class MarkAndPackTest : public DbEditorTest {
 protected:
  void SetUp() override {
    DbEditorTest::SetUp();
    spec_.database = DatabaseId::kUucpUsers;
    spec_.record = RecordTypeOf<TUucpUser>();
    spec_.menu = "15";
    spec_.items = {
        {'0', "UUCP User", "", edit::Text("uucp_user", 80).Trimmed(), true},
        {'1', "User ~Name", "", edit::Text("user_name", 35)},
        {'2', "Quit", "", edit::Quit()},
    };
    std::vector<TUucpUser> users;
    for (std::string name : {"Abe", "Bea", "Cat", "Dan"}) {
      TUucpUser u;
      u.user_name = name;
      u.uucp_user = name + "@example.org";
      users.push_back(u);
    }
    path_ = cfg_.UucpServerPath + "TWUUCP_1.DAT";
    WriteFileAtomic(path_, EncodedFile<TUucpUser>(users));
    original_ = Bytes(path_);
  }
  std::vector<ScreenImage> Edit(const std::string& keys, int x = 10, int y = 4) {
    Keys(keys);
    SetupState st;
    st.cfg = cfg_;
    RunDbEditor(spec_, st, x, y);
    return backend_->frames();
  }
  std::string Record(size_t n) { return original_.substr(n * TUucpUser::kSize, TUucpUser::kSize); }

  DbEditorSpec spec_;
  std::string path_, original_;
};

TEST_F(MarkAndPackTest, MarkedRecordsStayUntilTheCloseAndTheRestKeepsItsOrder) {
  std::vector<ScreenImage> frames = Edit("{RIGHT}{DEL}Y{RIGHT}{RIGHT}{DEL}Y{LEFT}{ESC}");
  // Marked, still there, shown as deleted; letters do nothing on it.
  EXPECT_TRUE(frames[3].Contains(" DELETED"));
  EXPECT_TRUE(frames[3].Contains(" 2/4"));
  EXPECT_TRUE(frames[7].Contains(" 4/4"));
  EXPECT_TRUE(frames[7].Contains(" DELETED"));
  EXPECT_FALSE(frames[8].Contains(" DELETED"));  // Cat
  EXPECT_EQ(Bytes(path_), Record(0) + Record(2));
}

// A menu asked for below or right of what the screen holds (the editor
// opened from an item far down a menu) is moved onto the screen instead
// of the editor ending before it showed anything.
TEST_F(MarkAndPackTest, AMenuThatWouldNotFitIsMovedOntoTheScreen) {
  struct Case {
    int x, y;
  };
  for (Case c : {Case{10, 22}, Case{76, 4}, Case{70, 23}}) {
    std::vector<ScreenImage> frames = Edit("{ESC}", c.x, c.y);
    ASSERT_EQ(frames.size(), 1u) << c.x << "," << c.y << ": no key was read";
    EXPECT_TRUE(frames[0].Contains(" 1/4" + std::string(kCounter))) << frames[0].Dump();
    EXPECT_TRUE(frames[0].Contains("Abe@example.org"));
  }
}

TEST_F(MarkAndPackTest, MarkingEveryRecordLeavesNoFile) {
  Edit("{DEL}Y{RIGHT}{DEL}Y{RIGHT}{DEL}Y{RIGHT}{DEL}Y{ESC}");
  EXPECT_FALSE(FileExists(path_));
  EXPECT_FALSE(FileExists(cfg_.UucpServerPath + "TWUUCP_1.NDX"));
}

TEST_F(MarkAndPackTest, AnEditSortsAtTheCloseUnlessOnlyMarkedChangesCount) {
  // Abe renamed Zed: a plain edit. With only_marked_changes the file keeps
  // its order and gets no indexes; without it, it is sorted and indexed.
  spec_.only_marked_changes = true;
  Edit("NZed{ENTER}{ESC}");
  std::vector<TUucpUser> users = ReadAllRecords<TUucpUser>(path_);
  ASSERT_EQ(users.size(), 4u);
  EXPECT_EQ(users[0].user_name, "Zed");
  EXPECT_FALSE(FileExists(cfg_.UucpServerPath + "TWUUCP_1.NDX"));
  spec_.only_marked_changes = false;
  Edit("NAbe{ENTER}{ESC}");  // back, and sorted: nothing moves
  Edit("{END}NAaron{ENTER}{ESC}");
  users = ReadAllRecords<TUucpUser>(path_);
  ASSERT_EQ(users.size(), 4u);
  EXPECT_EQ(users[0].user_name, "Aaron");
  EXPECT_EQ(users[1].user_name, "Abe");
  EXPECT_TRUE(FileExists(cfg_.UucpServerPath + "TWUUCP_1.NDX"));
}

TEST_F(DbEditorTest, TheKeyEntryOfInsStartsFromTheDescriptionsText) {
  SaveCfg();
  DbEditorSpec spec;
  spec.database = DatabaseId::kOriginLines;
  spec.record = RecordTypeOf<TOriginLine>();
  spec.menu = "08";
  spec.items = {{'0', "Line", "", edit::Text("text"), true}, {'1', "Quit", "", edit::Quit()}};
  spec.duplicates = KeyCompare::kNone;
  spec.insert_text = [](DbSession& s) { return s.count() == 0 ? "First" : ""; };
  // Enter takes the text offered; the second entry starts empty.
  Keys("{INS}{ENTER}{INS}{END} two{ENTER}{ESC}");
  SetupState st;
  st.cfg = cfg_;
  RunDbEditor(spec, st, 10, 4);
  auto line = [](std::string_view t) { return HandRecord(61).Text(0, t).bytes(); };
  EXPECT_EQ(Bytes(Fido("ORIGIN.DAT")), line("First") + line(" two"));
}

TEST_F(MarkAndPackTest, IndexAfterAnyWriteIndexesAnEditWithoutSorting) {
  // Abe renamed Zed again, now with index_after_any_write: the order stays,
  // the indexes describe the file as it is. Leaving without a write
  // builds nothing.
  spec_.only_marked_changes = true;
  spec_.index_after_any_write = true;
  Edit("{ESC}");
  EXPECT_FALSE(FileExists(cfg_.UucpServerPath + "TWUUCP_1.NDX"));
  Edit("NZed{ENTER}{ESC}");
  std::vector<TUucpUser> users = ReadAllRecords<TUucpUser>(path_);
  ASSERT_EQ(users.size(), 4u);
  EXPECT_EQ(users[0].user_name, "Zed");
  EXPECT_EQ(Bytes(cfg_.UucpServerPath + "TWUUCP_1.NDX"),
            Long(KeyCrc("Zed")) + Long(0) + Long(KeyCrc("Bea")) + Long(1) + Long(KeyCrc("Cat")) +
                Long(2) + Long(KeyCrc("Dan")) + Long(3));
}

TEST(DbEditorSpecs, EveryRegisteredEditorIsSound) {
  ASSERT_GE(RegisteredDbEditors().size(), 6u);
  for (const DbEditorSpec* spec : RegisteredDbEditors())
    EXPECT_EQ(CheckDbEditor(*spec), "") << spec->menu;
  for (DatabaseId id : {DatabaseId::kFaxUsers, DatabaseId::kNetAliases,
                        DatabaseId::kFolderAliases, DatabaseId::kSystemUsers,
                        DatabaseId::kFidoNodes, DatabaseId::kOriginLines})
    EXPECT_NE(FindDbEditor(id), nullptr) << int(id);
  EXPECT_EQ(DuplicateRegistrations(), std::vector<std::string>{});
}

TEST(DbEditorSpecs, FaultsOfADescriptionAreFound) {
  DbEditorSpec s;
  s.database = DatabaseId::kOriginLines;
  s.record = RecordTypeOf<TOriginLine>();
  s.menu = "08";
  s.items = {{'0', "Line", "", edit::Text("text"), true}, {'1', "Quit", "", edit::Quit()}};
  EXPECT_EQ(CheckDbEditor(s), "");
  DbEditorSpec wrong_type = s;
  wrong_type.record = RecordTypeOf<TFidoNode>();
  DbEditorSpec no_key = s;
  no_key.items[0].key = false;
  DbEditorSpec bad_field = s;
  bad_field.items[0].editor = edit::Text("txt");
  DbEditorSpec no_quit = s;
  no_quit.items.pop_back();
  DbEditorSpec other_key = s;
  other_key.record = RecordTypeOf<TFidoNode>();
  other_key.database = DatabaseId::kFidoNodes;
  other_key.items[0].editor = edit::Text("sysop");
  DbEditorSpec field_without_record = s;  // a field is always the record's
  field_without_record.items[0].without_record = true;
  for (const DbEditorSpec* bad :
       {&wrong_type, &no_key, &bad_field, &no_quit, &other_key, &field_without_record})
    EXPECT_NE(CheckDbEditor(*bad), "");
}

}  // namespace
}  // namespace tw::testing
