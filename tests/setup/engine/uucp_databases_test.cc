// The four UUCP databases of the UUCP menu in whole twsetup sessions: the
// files they leave checked against records and index records built here
// from the offsets of the layouts.
#include <gtest/gtest.h>

#include "uucp_fixture.h"

namespace tw::testing {
namespace {

constexpr const char* kCounter = "  Ins  Del  <  >  Home  End";

// Offsets. TUucpUser (299): node 0, UUCP user 8, name 89, ID 125, info
// 126 and 207, cost rate 288, flags 294, status 298. TUucpNode (273): name
// 0, postmaster 15, sysop 96, local node 132, route 173, inbound 214,
// outbound 223, AreaFix password 232, ZIP password 249, compressors 266
// and 267, flags 268, mailer 270. TUucpMap (106): node 0, domain 8,
// description 23, flags 104. TEchoUser (127): node 0, UUCP user 8, name
// 89, flags 125.
constexpr size_t kVipSize = 299, kNodeSize = 273, kMapSize = 106, kEchoSize = 127;

// A VIP user with the cost rate 1.0 (the 6-byte real 81 00 00 00 00 00).
HandRecord Vip(std::string_view uucp_user, std::string_view name, char id) {
  HandRecord r(kVipSize);
  r.Text(8, uucp_user).Text(89, name).Byte(125, uint8_t(id)).Byte(288, 0x81);
  return r;
}

std::string Word(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string AddressIndex(uint16_t zone, uint16_t net, uint16_t node, uint16_t point,
                         uint32_t n) {
  return Word(zone) + Word(net) + Word(node) + Word(point) + Long(n);
}
std::string CrcIndex(std::string_view key, uint32_t n) { return Long(KeyCrc(key)) + Long(n); }
// A name index record: the upper-cased key as string[14], then the number.
std::string NameIndex(std::string_view key, uint32_t n) {
  return HandRecord(15).Text(0, key).bytes() + Long(n);
}

class UucpDatabasesTest : public UucpTest {
 protected:
  void SetUp() override {
    UucpTest::SetUp();
    cfg_.Aka[0] = "2:250/10";
    cfg_.UucpDomain[0] = "pinewood.example";
    cfg_.DefaultHost = "uplink";
  }
};

TEST_F(UucpDatabasesTest, VipUsersAreAddedEditedSortedAndIndexed) {
  SaveCfg();
  SetupSessionResult r = Run(
      "UU{INS}jane{ENTER}"                 // no "@": the main domain is added
      "FA"                                 // the Main Node from the address choice
      "Njane doe {ENTER}"                  // trimmed and capitalised
      "Ib{ENTER}I#{ENTER}"                 // upper-cased; "#" is no user ID
      "1 first info {ENTER}2second{ENTER}"
      "R2.5{ENTER}"
      "G{ENTER}{TAB}{ENTER}{ESC}"          // HLD and DIR
      "{INS}JANE@Pinewood.Example{ENTER}"  // the same address: moves to it
      "{INS}bad name{ENTER}"               // a blank: refused
      "{INS}abe@far.example{ENTER}Nabe adams{ENTER}"
      "{A-F}A"                             // the pick list by user name
      "{ESC}{ESC}{ESC}");
  EXPECT_GE(FrameWith(r, "jane@pinewood.example"), 0);
  EXPECT_GE(FrameWith(r, "2.5000"), 0);
  EXPECT_GE(FrameWith(r, "HLD DIR"), 0);
  EXPECT_FALSE(AnyFrameWith(r, " 3/3"));
  EXPECT_FALSE(AnyFrameWith(r, "bad name@"));
  int pick = FrameWith(r, "Choose VIP");
  ASSERT_GE(pick, 0);
  EXPECT_TRUE(r.frames[size_t(pick)].Contains("A - Jane Doe"));
  EXPECT_TRUE(r.frames[size_t(pick)].Contains("B - Abe Adams"));
  EXPECT_TRUE(r.frames[size_t(pick + 1)].Contains(" 1/2" + std::string(kCounter)));

  // Sorted by user name at the close.
  HandRecord jane = Vip("jane@pinewood.example", "Jane Doe", 'B');
  jane.Address(0, 2, 250, 10, 0).Text(126, "first info").Text(207, "second").Word(294, 3);
  jane.Byte(288, 0x82).Byte(293, 0x20);  // the rate 2.5
  EXPECT_EQ(Bytes(Uucp("TWUUCP_1.DAT")),
            Vip("abe@far.example", "Abe Adams", 'A').bytes() + jane.bytes());
  // The four indexes in the order of the sorted file.
  EXPECT_EQ(Bytes(Uucp("TWUUCP_1.NDX")), CrcIndex("ABE ADAMS", 0) + CrcIndex("JANE DOE", 1));
  EXPECT_EQ(Bytes(Uucp("TWUUCP_1.DDX")),
            CrcIndex("abe@far.example", 0) + CrcIndex("jane@pinewood.example", 1));
  EXPECT_EQ(Bytes(Uucp("TWUUCP_1.BDX")),
            AddressIndex(0, 0, 0, 0, 0) + AddressIndex(2, 250, 10, 0, 1));
  EXPECT_EQ(Bytes(Uucp("TWUUCP_1.IDX")), "A" + Long(0) + "B" + Long(1));
}

TEST_F(UucpDatabasesTest, TwoVipUsersMarkedDeletedArePackedSortedAndIndexed) {
  SaveCfg();
  std::string file;
  for (auto [mail, name, id] : {std::tuple{"dan@x.org", "Dan", 'D'}, {"bea@x.org", "Bea", 'B'},
                                {"cat@x.org", "Cat", 'C'}, {"abe@x.org", "Abe", 'A'}})
    file += Vip(mail, name, id).bytes();
  WriteFileAtomic(Uucp("TWUUCP_1.DAT"), file);
  // Bea and Abe marked; a marked record takes no edit.
  SetupSessionResult r =
      Run("UU{RIGHT}{DEL}Y{RIGHT}{RIGHT}{DEL}YNZed{ENTER}{LEFT}{ESC}{ESC}{ESC}");
  int marked = FrameWith(r, " DELETED");
  ASSERT_GE(marked, 0);
  EXPECT_TRUE(r.frames[size_t(marked)].Contains(" 2/4" + std::string(kCounter)));
  EXPECT_FALSE(AnyFrameWith(r, "Zed"));
  // Packed to Dan and Cat, then sorted: Cat, Dan.
  EXPECT_EQ(Bytes(Uucp("TWUUCP_1.DAT")),
            Vip("cat@x.org", "Cat", 'C').bytes() + Vip("dan@x.org", "Dan", 'D').bytes());
  EXPECT_EQ(Bytes(Uucp("TWUUCP_1.NDX")), CrcIndex("CAT", 0) + CrcIndex("DAN", 1));
  EXPECT_EQ(Bytes(Uucp("TWUUCP_1.DDX")), CrcIndex("CAT@X.ORG", 0) + CrcIndex("DAN@X.ORG", 1));
  EXPECT_EQ(Bytes(Uucp("TWUUCP_1.BDX")),
            AddressIndex(0, 0, 0, 0, 0) + AddressIndex(0, 0, 0, 0, 1));
  EXPECT_EQ(Bytes(Uucp("TWUUCP_1.IDX")), "C" + Long(0) + "D" + Long(1));
}

TEST_F(UucpDatabasesTest, TheVipUsersFileIsNamedWithTheSetCharacter) {
  struct Case {
    char id;
    const char* file;
  };
  for (Case c : {Case{'1', "TWUUCP_1.DAT"}, Case{'Q', "TWUUCP_Q.DAT"}, Case{' ', "TWUUCP_.DAT"}}) {
    cfg_.UucpNodelistId = c.id;
    SaveCfg();
    Run("UU{INS}a@b.c{ENTER}{ESC}{ESC}{ESC}");
    EXPECT_TRUE(FileExists(Uucp(c.file))) << c.file;
    RemoveFile(Uucp(c.file));
  }
  // Changed on the e-mail gateway screen, the character names the file at
  // once.
  cfg_.UucpNodelistId = '1';
  SaveCfg();
  Run("UWP2{ENTER}RU{INS}a@b.c{ENTER}{ESC}{ESC}{ESC}Y");
  EXPECT_TRUE(FileExists(Uucp("TWUUCP_2.DAT")));
  EXPECT_EQ(Saved().UucpNodelistId, '2');
}

TEST_F(UucpDatabasesTest, ANewNodeStartsFromTheDefaultHostAndItsDefaults) {
  SaveCfg();
  SetupSessionResult r = Run(
      "UN{INS}{ENTER}"                         // the first one: DefaultHost offered
      "CC"                                     // GZ, then ARC, then ZIP
      "Ppostmaster@uplink.example{ENTER}"
      "Ejoe blow{ENTER}E {ENTER}"              // empty becomes "Sysop"
      "L{ESC}bad{ENTER}{ESC}"                  // "Invalid Node" until ESC
      "Ubad{ENTER}U1:2/03{ENTER}"              // refused quietly, then stored
      "Ipcbin{ENTER}Opcbout{ENTER}"
      "Wsecret{ENTER}Szip{ENTER}"
      "M{DOWN}{ENTER}"                         // PCBoard UUCP
      "G{ENTER}{ESC}"                          // HLD on
      "{INS}averyveryverylongname{ENTER}"      // the second starts empty; cut to 14
      "{INS}UPLINK{ENTER}"                     // exists: no third record
      "{ESC}{ESC}{ESC}");
  int first = FrameWith(r, " 1/1" + std::string(kCounter));
  ASSERT_GE(first, 0);
  const ScreenImage& fresh = r.frames[size_t(first)];
  for (const char* shown : {"uplink", "Sysop", "2:250/10", "GZ", "ZIP", " Waffle"})
    EXPECT_TRUE(fresh.Contains(shown)) << shown << fresh.Dump();
  EXPECT_TRUE(r.frames[size_t(first + 1)].Contains("ARC"));
  EXPECT_TRUE(AnyFrameWith(r, "Invalid Node"));
  EXPECT_TRUE(AnyFrameWith(r, "Kendra's UUPC"));
  // The password is typed with visible echo and shown as stars.
  int typed = FrameWith(r, "secret");
  ASSERT_GE(typed, 0);
  EXPECT_GE(FrameWith(r, "******", typed), 0);
  EXPECT_FALSE(r.frames.back().Contains("secret"));
  EXPECT_GE(FrameWith(r, " 2/2" + std::string(kCounter)), 0);
  EXPECT_FALSE(AnyFrameWith(r, " 3/3"));

  HandRecord uplink(kNodeSize);
  uplink.Text(0, "uplink")
      .Text(15, "postmaster@uplink.example")
      .Text(96, "Sysop")
      .Text(132, "2:250/10")
      .Text(173, "1:2/3")
      .Text(214, "pcbin")
      .Text(223, "pcbout")
      .Text(232, "secret")
      .Text(249, "zip")
      .Byte(266, 'B')
      .Byte(267, 'B')
      .Word(268, 0x00F1)
      .Byte(270, 1);
  HandRecord second(kNodeSize);
  second.Text(0, "averyveryveryl")
      .Text(96, "Sysop")
      .Text(132, "2:250/10")
      .Byte(266, 'F')
      .Byte(267, 'B')
      .Word(268, 0x00F0);
  // Not sorted; the name index in file order.
  EXPECT_EQ(Bytes(Uucp("UNODES_1.DAT")), uplink.bytes() + second.bytes());
  EXPECT_EQ(Bytes(Uucp("UNODES_1.DDX")), NameIndex("UPLINK", 0) + NameIndex("AVERYVERYVERYL", 1));
}

TEST_F(UucpDatabasesTest, UnknownMailersAndCompressorsAreShownAsSuch) {
  SaveCfg();
  std::string node = HandRecord(kNodeSize)
                         .Text(0, "odd")
                         .Byte(266, 'X')
                         .Byte(267, 'B')
                         .Byte(270, 3)
                         .bytes();
  WriteFileAtomic(Uucp("UNODES_1.DAT"), node);
  // Pressing C on the unknown compressor goes to ARC.
  SetupSessionResult r = Run("UNC{ESC}{ESC}{ESC}");
  const ScreenImage& shown = r.frames[2];
  EXPECT_TRUE(shown.Contains("NONE")) << shown.Dump();
  EXPECT_TRUE(shown.Contains("Unknown"));
  EXPECT_TRUE(r.frames[3].Contains("ARC"));
  std::string expected = node;
  expected[266] = 'A';
  EXPECT_EQ(Bytes(Uucp("UNODES_1.DAT")), expected);
}

TEST_F(UucpDatabasesTest, MapsAreIndexedByDomainAndNodeAndGoWithTheirLastRecord) {
  SaveCfg();
  Run("UM{INS}fido.sub{ENTER}F2:250/020.1{ENTER}Fnonsense{ENTER}Dthe sub {ENTER}"
      "G{TAB}{TAB}{TAB}{ENTER}{ESC}{ESC}{ESC}{ESC}");
  EXPECT_EQ(Bytes(Uucp("TWUMAP_1.DAT")), HandRecord(kMapSize)
                                              .Address(0, 2, 250, 20, 1)
                                              .Text(8, "fido.sub")
                                              .Text(23, "the sub")
                                              .Word(104, 0x0008)
                                              .bytes());
  EXPECT_EQ(Bytes(Uucp("TWUMAP_1.DDX")), NameIndex("FIDO.SUB", 0));
  EXPECT_EQ(Bytes(Uucp("TWUMAP_1.BDX")), AddressIndex(2, 250, 20, 1, 0));
  // Deleting the only map leaves no file and no indexes.
  SetupSessionResult r = Run("UM{DEL}Y{ESC}{ESC}{ESC}");
  EXPECT_GE(FrameWith(r, " 0/0" + std::string(kCounter)), 0);
  for (const char* gone : {"TWUMAP_1.DAT", "TWUMAP_1.DDX", "TWUMAP_1.BDX"})
    EXPECT_FALSE(FileExists(Uucp(gone))) << gone;
}

TEST_F(UucpDatabasesTest, EchoUsersNeedAnInternetAddress) {
  SaveCfg();
  SetupSessionResult r = Run(
      "UE{INS}nobody{ENTER}"  // no "@": ignored
      "{INS}bob@far.example{ENTER}F1:2/3{ENTER}Nbob brown{ENTER}Ujust bob{ENTER}"
      "{INS}BOB@FAR.EXAMPLE{ENTER}{ESC}{ESC}{ESC}");
  EXPECT_TRUE(r.frames[3].Contains(" 0/0")) << r.frames[3].Dump();
  EXPECT_FALSE(AnyFrameWith(r, " 2/2"));
  EXPECT_EQ(Bytes(Uucp("TWECHO_1.DAT")), HandRecord(kEchoSize)
                                              .Address(0, 1, 2, 3, 0)
                                              .Text(8, "bob@far.example")
                                              .Text(89, "Bob Brown")
                                              .bytes());
  EXPECT_EQ(Bytes(Uucp("TWECHO_1.NDX")), CrcIndex("BOB BROWN", 0));
  EXPECT_EQ(Bytes(Uucp("TWECHO_1.DDX")), CrcIndex("BOB@FAR.EXAMPLE", 0));
  EXPECT_EQ(Bytes(Uucp("TWECHO_1.BDX")), AddressIndex(1, 2, 3, 0, 0));
}

TEST_F(UucpDatabasesTest, AMissingUucpDirectoryIsReportedBeforeAnythingOpens) {
  cfg_.UucpServerPath = dir() + "nouucp/";
  cfg_.ExternalEditor = "";
  SaveCfg();
  struct Case {
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"UU{ESC}{ESC}{ESC}", "Invalid UUCP directory. Press ESC"},  // VIP users
      {"UN{ESC}{ESC}{ESC}", "Invalid UUCP directory. Press ESC"},  // nodes
      {"UE{ESC}{ESC}{ESC}", "Invalid UUCP directory. Press ESC"},  // echo users
      {"UM{ESC}{ESC}{ESC}", "Invalid directory. Press ESC"},       // maps
      {"UWB{ESC}{ESC}{ESC}{ESC}", "Invalid UUCP directory. Press ESC"},  // bad users
      {"UCP{ESC}{ESC}{ESC}{ESC}", "Invalid UUCP directory. Press ESC"},  // routing text
  };
  for (const Case& c : cases) {
    SetupSessionResult r = Run(c.keys);
    EXPECT_TRUE(AnyFrameWith(r, c.message)) << c.keys;
    EXPECT_FALSE(AnyFrameWith(r, kCounter)) << c.keys;
  }
  EXPECT_FALSE(DirectoryExists(cfg_.UucpServerPath));
}

TEST_F(UucpDatabasesTest, AnIndexRequestOverAnEmptyFileWritesNoIndexRecords) {
  SaveCfg();
  WriteFileAtomic(Uucp("UNODES_1.DAT"), "");
  WriteFileAtomic(Uucp("UNODES_1.DDX"), NameIndex("STALE", 0));
  WriteFileAtomic(Uucp("UNODES_1.NOW"), "");
  Run("{ESC}");
  EXPECT_FALSE(FileExists(Uucp("UNODES_1.DDX")));
  EXPECT_FALSE(FileExists(Uucp("UNODES_1.NOW")));
}

}  // namespace
}  // namespace tw::testing
