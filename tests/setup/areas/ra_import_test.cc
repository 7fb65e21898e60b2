// The RemoteAccess 2.00 imports, over MESSAGES.RA, CONFIG.RA and MGROUPS.RA
// built here from their offsets.
#include "setup/areas/ra_import.h"

#include <gtest/gtest.h>

#include "area_fixture.h"
#include "db/area_records.h"
#include "db/record_file.h"

namespace tw::testing {
namespace {

// A MESSAGES.RA record (224 bytes): name 4, kind 45, attribute 47, read 52,
// write 62, sysop 72, origin 82, address index 143, JAM base 145, group 206.
struct RaArea {
  // The tests fill this struct by position, so the order of the members matters: name, kind,
  // attribute, address, the three levels, group, origin, JAM base. Reordering them would silently
  // put numbers into other fields.
  std::string name;
  uint8_t kind = 2, attribute = 0, address = 0;
  uint16_t read = 0, write = 0, sysop = 0, group = 0;
  std::string origin, jam;

  // Text writes a length byte at the offset and the characters behind it, so the name's length is
  // at 4 and its first character at 5.
  std::string bytes() const {
    return HandRecord(224)
        .Text(4, name)
        .Byte(45, kind)
        .Byte(47, attribute)
        .Word(52, read)
        .Word(62, write)
        .Word(72, sysop)
        .Text(82, origin)
        .Byte(143, address)
        .Text(145, jam)
        .Word(206, group)
        .bytes();
  }
};

// CONFIG.RA (6331 bytes) with addresses from offset 1178, 8 bytes each.
std::string ConfigRa(std::initializer_list<std::array<uint16_t, 4>> addresses, size_t size = 6331) {
  // The full record is built first and then cut to size, so a short file differs from a good one
  // in its length only.
  HandRecord r(6331);
  size_t at = 1178;
  for (const auto& a : addresses) {
    r.Address(at, a[0], a[1], a[2], a[3]);
    at += 8;
  }
  return r.bytes().substr(0, size);
}

// An MGROUPS.RA record (153 bytes): name 2, security 43.
std::string RaGroup(std::string_view name, uint16_t security) {
  return HandRecord(153).Text(2, name).Word(43, security).bytes();
}

class RaImportTest : public AreaTest {
 protected:
  // Without a config argument CONFIG.RA has the right size but no addresses, which is enough for
  // tests that do not look at the main node.
  void Put(const std::vector<RaArea>& areas, const std::string& config = ConfigRa({})) {
    std::string all;
    for (const RaArea& a : areas) all += a.bytes();
    WriteFileAtomic(dir() + "MESSAGES.RA", all);
    WriteFileAtomic(dir() + "CONFIG.RA", config);
  }
  ImportResult Import(bool overwrite = false) {
    MessagesRaOptions o;
    o.messages = dir() + "MESSAGES.RA";
    o.config = dir() + "CONFIG.RA";
    o.overwrite = overwrite;
    return ImportMessagesRa(cfg_, o);
  }
  ImportResult ImportGroups(bool overwrite = false) {
    MgroupsRaOptions o;
    o.file_name = dir() + "MGROUPS.RA";
    o.overwrite = overwrite;
    return ImportMgroupsRa(cfg_, o);
  }
};

TEST_F(RaImportTest, EachKindOfAreaFromItsRecord) {
  cfg_.UucpDomain[0] = "bbs.example";
  std::vector<RaArea> areas(5);
  // The address index counts from zero: 1 picks the second entry of CONFIG.RA, 2:250/2.5. Name and
  // origin carry blanks at both ends, which the import has to trim.
  areas[0] = {"  Local Chat ", 2, 0, 1, 10, 20, 30, 3, "  My BBS  ", "C:\\RA\\CHAT"};
  areas[1] = {"Mail", 1, 0x80, 0};
  areas[2] = {"Users", 3, 0, 0};
  // Slot 7 lies behind the two addresses given, so the area must come out without a main node
  // instead of failing the import.
  areas[3] = {"Comp News", 4, 0x80, 7};  // an address slot without an address
  areas[4] = {"Other", 9, 0, 0};
  Put(areas, ConfigRa({{2, 250, 1, 0}, {2, 250, 2, 5}}));
  ImportResult r = Import();
  ASSERT_TRUE(r.ran);
  ASSERT_TRUE(r.pass.ok) << r.pass.reason;
  EXPECT_EQ(r.added, 5u);
  // Sorted: COMP NEWS, LOCAL CHAT, MAIL, OTHER, USERS.
  std::string comp = AreaBytes("COMP NEWS")
                         .Template(cfg_)
                         .Board(4)
                         .Levels(0, 0, 0)
                         .Type(2)
                         .Flags2(0x0002)
                         .Newsgroup("COMPNEWS");
  std::string chat = AreaBytes("LOCAL CHAT")
                         .Template(cfg_)
                         .Board(1)
                         .Group(3)
                         .Levels(10, 20, 30)
                         .BasePath("C:\\RA\\CHAT")
                         .MainNode("2:250/2.5")
                         .Origin("My BBS")
                         .Newsgroup("LOCALCHAT");
  // The board number is the position in MESSAGES.RA and not the sorted one: COMP NEWS is first in
  // FOLDERS.TW but keeps board 4, and LOCAL CHAT keeps board 1.
  EXPECT_TRUE(SameBytes(Folders().substr(0, TFolder::kSize), comp));
  EXPECT_TRUE(SameBytes(Folders().substr(TFolder::kSize, TFolder::kSize), chat));
  std::vector<TFolder> got = ReadAllRecords<TFolder>(Areas("FOLDERS.TW"));
  ASSERT_EQ(got.size(), 5u);
  EXPECT_FALSE(got[2].echo_area);  // MAIL: netmail, no Fido links
  EXPECT_EQ(got[2].area_type, 2);
  EXPECT_TRUE(got[3].echo_area);  // OTHER keeps the template's Echo/Net
  // The list address is the area name, an @ and the UUCP domain set above, all in upper case. Kind
  // 3 sets kNws together with kLst.
  EXPECT_EQ(got[4].list_area, "USERS@BBS.EXAMPLE");
  EXPECT_EQ(got[4].flags2 & (TFolder::kLst | TFolder::kNws), TFolder::kLst | TFolder::kNws);
}

TEST_F(RaImportTest, BoardsStopAt200AndLongNamesAreCut) {
  // Records without a name are not imported but still count as positions. Index 199 is therefore
  // board 200, the last one given out, and index 249 would be 250, so FAR gets board 0 and is
  // imported all the same.
  std::vector<RaArea> areas(250);
  areas[199].name = "TWO HUNDRED";
  areas[249].name = "FAR";
  Put(areas);
  // A length byte above the name's capacity reads as 40 characters.
  std::string all = Bytes(dir() + "MESSAGES.RA");
  // The stored length is 200, but the name field has room for 40 characters, at offsets 5 to 44.
  // Reading further would run into the kind byte at 45.
  all[4] = char(200);
  all.replace(5, 40, std::string(40, 'X'));
  WriteFileAtomic(dir() + "MESSAGES.RA", all);
  ASSERT_TRUE(Import().pass.ok);
  std::vector<TFolder> got = ReadAllRecords<TFolder>(Areas("FOLDERS.TW"));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].area_name, "FAR");
  EXPECT_EQ(got[0].hudson_board, 0);
  EXPECT_EQ(got[1].area_name, "TWO HUNDRED");
  EXPECT_EQ(got[1].hudson_board, 200);
  EXPECT_EQ(got[2].area_name, std::string(40, 'X'));
  EXPECT_EQ(got[2].hudson_board, 1);
}

TEST_F(RaImportTest, NamesAlreadyThereOrRepeatedAreSkipped) {
  PutAreas({AreaBytes("CHAT").Origin("kept")});
  // The lower-case chat matches the CHAT already in the file, and NEW matches the New imported
  // just before it. Names are compared without case in both places, which gives the two skips.
  Put({{"chat"}, {"New"}, {"NEW"}});
  ImportResult r = Import();
  EXPECT_EQ(r.added, 1u);
  EXPECT_EQ(r.skipped, 2u);
  std::vector<TFolder> got = ReadAllRecords<TFolder>(Areas("FOLDERS.TW"));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].origin_line, "kept");
  r = Import(true);  // Overwrite: CHAT comes from MESSAGES.RA, NEW once
  EXPECT_EQ(r.added, 2u);
  got = ReadAllRecords<TFolder>(Areas("FOLDERS.TW"));
  ASSERT_EQ(got.size(), 2u);
  // The record has no origin of its own, so the area gets the template's line. The old "kept" is
  // gone because overwriting does not merge with the areas that were there.
  EXPECT_EQ(got[0].origin_line, "Tidewire gateway by Pinewood Forge");
  EXPECT_EQ(got[0].hudson_board, 1);
}

TEST_F(RaImportTest, FilesOfTheWrongSizeChangeNothing) {
  PutAreas({AreaBytes("OLD")});
  std::string before = Folders();
  struct Case {
    const char* what;
    std::string messages, config;
  };
  std::string one = RaArea{"NEW"}.bytes();
  // CONFIG.RA must have exactly 6331 bytes, and MESSAGES.RA must be a multiple of 224: 224 + 100 =
  // 324 is refused although its first record is whole.
  const Case cases[] = {
      {"a short CONFIG.RA", one, ConfigRa({}, 6330)},
      {"a truncated MESSAGES.RA", one + one.substr(0, 100), ConfigRa({})},
      {"an empty CONFIG.RA", one, ""},
  };
  for (const Case& c : cases) {
    WriteFileAtomic(dir() + "MESSAGES.RA", c.messages);
    WriteFileAtomic(dir() + "CONFIG.RA", c.config);
    // Overwrite is on, so an import that went ahead would replace OLD and show up in the
    // comparison.
    EXPECT_FALSE(Import(true).ran) << c.what;
    EXPECT_TRUE(SameBytes(Folders(), before)) << c.what;
  }
  RemoveFile(dir() + "CONFIG.RA");
  WriteFileAtomic(dir() + "MESSAGES.RA", one);
  EXPECT_FALSE(Import(true).ran);
}

TEST_F(RaImportTest, AReadErrorStopsTheImportWithNothingChanged) {
  PutAreas({AreaBytes("OLD")});
  std::string before = Folders();
  Put({{"ONE"}, {"TWO"}, {"THREE"}});
  ImportResult r;
  {
    // The first record ends at 224 and can be read, the second cannot. The import has begun by
    // then, which is why ran is true and pass.ok is false, unlike the wrong sizes, where ran is
    // false.
    ScopedRecordReadFault fault([](const std::string& path, uint64_t offset, size_t length) {
      return path.find("MESSAGES.RA") != std::string::npos && offset + length > 224;
    });
    r = Import(true);
  }
  EXPECT_TRUE(r.ran);
  EXPECT_FALSE(r.pass.ok);
  EXPECT_NE(r.pass.reason.find("MESSAGES.RA"), std::string::npos) << r.pass.reason;
  EXPECT_TRUE(SameBytes(Folders(), before));
  EXPECT_FALSE(FileExists(Areas("FOLDERS.NDX")));
}

TEST_F(RaImportTest, GroupsNumberedByPositionNeverReuseANumber) {
  WriteFileAtomic(Areas("GROUPS.TW"), GroupBytes("Local", 3, 0));
  // The positions are FIDO 1, an unnamed group 2, INTERNET 3, FIDO again 4, LOCAL 5 and ECHO 6.
  // The unnamed one is neither added nor counted as skipped, but it uses up its number.
  WriteFileAtomic(dir() + "MGROUPS.RA", RaGroup(" fido ", 10) + RaGroup("", 0) +
                                            RaGroup("Internet", 5) + RaGroup("FIDO", 1) +
                                            RaGroup("local", 2) + RaGroup("Echo", 20));
  ImportResult r = ImportGroups();
  ASSERT_TRUE(r.pass.ok);
  EXPECT_EQ(r.added, 2u);
  EXPECT_EQ(r.skipped, 2u);       // the second FIDO and LOCAL, by name
  ASSERT_EQ(r.notes.size(), 1u);  // INTERNET would be group 3, which LOCAL has
  EXPECT_NE(r.notes[0].find("INTERNET"), std::string::npos);
  // Not sorted: the old group first, then the new ones in file order.
  EXPECT_EQ(Bytes(Areas("GROUPS.TW")),
            GroupBytes("Local", 3, 0) + GroupBytes("FIDO", 1, 10) + GroupBytes("ECHO", 6, 20));
  // With overwrite the old Local no longer holds number 3, so INTERNET can take it and LOCAL comes
  // in as 5. The second FIDO is still dropped, which leaves four groups.
  r = ImportGroups(true);
  EXPECT_EQ(r.added, 4u);
  EXPECT_EQ(Bytes(Areas("GROUPS.TW")), GroupBytes("FIDO", 1, 10) + GroupBytes("INTERNET", 3, 5) +
                                           GroupBytes("LOCAL", 5, 2) + GroupBytes("ECHO", 6, 20));
}

TEST_F(RaImportTest, AGroupFileOfTheWrongSizeOrUnreadableChangesNothing) {
  WriteFileAtomic(Areas("GROUPS.TW"), GroupBytes("Local", 3, 0));
  std::string before = Bytes(Areas("GROUPS.TW"));
  // One byte more than a whole record, 154 instead of a multiple of 153, is enough to refuse the
  // file before the import starts.
  WriteFileAtomic(dir() + "MGROUPS.RA", RaGroup("FIDO", 1) + "x");
  EXPECT_FALSE(ImportGroups(true).ran);
  WriteFileAtomic(dir() + "MGROUPS.RA", RaGroup("FIDO", 1) + RaGroup("ECHO", 1));
  ImportResult r;
  {
    ScopedRecordReadFault fault([](const std::string& path, uint64_t offset, size_t length) {
      return path.find("MGROUPS.RA") != std::string::npos && offset + length > 153;
    });
    r = ImportGroups(true);
  }
  EXPECT_FALSE(r.pass.ok);
  EXPECT_EQ(Bytes(Areas("GROUPS.TW")), before);
}

}  // namespace
}  // namespace tw::testing
