// The upgrade of an old TW.CFG and its phone books, on hand-made files.
#include "setup/upgrade.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "core/config.h"
#include "core/files.h"
#include "db/fax_records.h"
#include "db/record_file.h"
#include "platform/file.h"

namespace tw {
namespace {

class UpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "CET-1", 1);
    fax_ = dir_.path() + "fax/";
    ASSERT_EQ(MakeDirectory(fax_), 0);
  }
  void TearDown() override { unsetenv("TZ"); }

  // A string[cap] at `offset` of an old record.
  static void PutText(std::string& rec, size_t offset, std::string_view text) {
    rec[offset] = char(text.size());
    rec.replace(offset + 1, text.size(), text);
  }

  // An old record: zero bytes with the fields the tests look at, at the
  // offsets of the previous release; FaxDirectory (old 567) names fax/.
  std::string OldRecord() {
    std::string rec(kOldConfigSize, '\0');
    PutText(rec, 0, "0.21");
    rec[6] = 'Q';                                   // CfgId
    PutText(rec, 567, fax_);                    // FaxDirectory
    PutText(rec, 1759, "Old Sysop");            // SysopName
    rec[1995] = 2;                                  // FileFixFrom
    rec[1996] = 'E';                                // UucpGrade, e-mail
    PutText(rec, 2006, "oldhost");              // UucpNodeName
    PutText(rec, 2021 + 61, "alias.example");   // UucpDomain entry 2
    rec[2786] = 0x09;                               // LocalVipFlags HLD KIL
    rec[2788] = 42;                                 // MaxListserverCommands
    rec[2805] = char(0xFF), rec[2806] = char(0xFE); // NetmailSysopLevel
    PutText(rec, 3297, "XX-XXXX");              // FaxPhoneGrid
    PutText(rec, 3962, "\\OLD\\TW.LOG");        // LogFile
    rec[4023] = 1;                                  // ScreenActive
    rec[4062] = 1;                                  // ToggleUucpMachines
    rec[4063] = 1;                                  // PurgeRe
    rec[4088] = 1;                                  // TrueGateway
    rec[4089] = 1;                                  // MailerType
    rec[4221] = 0x05;                               // DigestDays
    PutText(rec, 4222, "2:250/10");             // Aka entry 1
    for (size_t i = 0; i < 7824; ++i) rec[6670 + i] = char(i * 7 + 1);  // DefaultArea
    PutText(rec, 14494, "2:250/11");            // TicMainNode
    rec[16645] = 0x12, rec[16646] = 0x34;           // TicAreaFlags2
    return rec;
  }

  std::string CfgPath() { return dir_.path() + "TW.CFG"; }
  std::string Read(const std::string& path) { return ReadWholeFile(path).value_or("<none>"); }

  // A phone book of old entries.
  void OldBook(const std::string& name, int entries) {
    std::string bytes;
    for (int i = 0; i < entries; ++i) {
      TOldFaxPhoneEntry e;
      e.name = "Name " + std::to_string(i);
      e.info = "Info " + std::to_string(i);
      e.fax_phone = "555-" + std::to_string(1000 + i);
      bytes += EncodedBytes(e);
    }
    WriteFileAtomic(fax_ + name, bytes);
  }

  ConfigLoad Load(TConfig& cfg, bool& modified, std::vector<std::string>* notes = nullptr) {
    ScopedConfigUpgrade upgrade([&](std::string_view text) {
      if (notes) notes->emplace_back(text);
    });
    SetConfigDefaults(cfg);
    ConfigStatus status = 255;
    return LoadConfigForSetup(dir_.path(), cfg, modified, status);
  }

  TempDirectory dir_;
  std::string fax_;
};

TEST_F(UpgradeTest, OldFieldsLandInTheirNewPlacesAndMissingOnesKeepTheDefaults) {
  const std::string old = OldRecord();
  WriteFileAtomic(CfgPath(), old);
  TConfig cfg;
  bool modified = false;
  std::vector<std::string> notes;
  EXPECT_EQ(Load(cfg, modified, &notes), ConfigLoad::kUpgraded);
  EXPECT_FALSE(modified);  // no save question when leaving without changes
  EXPECT_EQ(notes, std::vector<std::string>{"Updating old configuration. Wait..."});

  EXPECT_EQ(Read(dir_.path() + "TW.OLD"), old);
  std::string now = Read(CfgPath());
  ASSERT_EQ(now.size(), 16679u);
  EXPECT_EQ(TConfig::Decode(reinterpret_cast<const uint8_t*>(now.data())), cfg);

  EXPECT_EQ(cfg.Version, "0.24");
  EXPECT_EQ(cfg.CfgId, 'Q');
  EXPECT_EQ(cfg.FaxDirectory, fax_);
  EXPECT_EQ(cfg.SysopName, "Old Sysop");
  EXPECT_EQ(cfg.FileFixFrom, 2);
  EXPECT_EQ(cfg.UucpGrade[0], 'E');
  EXPECT_EQ(cfg.UucpNodeName, "oldhost");
  EXPECT_EQ(cfg.UucpDomain[1], "alias.example");
  EXPECT_EQ(cfg.LocalVipFlags, 0x09);
  EXPECT_EQ(cfg.MaxListserverCommands, 42);
  EXPECT_EQ(cfg.NetmailSysopLevel, 0xFEFF);
  EXPECT_EQ(cfg.FaxPhoneGrid, "XX-XXXX");
  EXPECT_EQ(cfg.LogFile, "\\OLD\\TW.LOG");
  EXPECT_EQ(now.substr(3991, 13), old.substr(3962, 13));
  EXPECT_TRUE(cfg.ScreenActive);
  EXPECT_TRUE(cfg.ToggleUucpMachines);
  EXPECT_TRUE(cfg.PurgeRe);
  EXPECT_TRUE(cfg.TrueGateway);
  EXPECT_EQ(cfg.MailerType, 1);
  EXPECT_EQ(cfg.DigestDays, 0x05);
  EXPECT_EQ(cfg.Aka[0], "2:250/10");
  EXPECT_TRUE(now.substr(6702, 7824) == old.substr(6670, 7824));
  EXPECT_EQ(cfg.TicMainNode, "2:250/11");
  EXPECT_EQ(cfg.TicAreaFlags2, 0x3412);

  // The fields the old record lacks: the defaults of the record in memory.
  EXPECT_EQ(cfg.TimeZone, "CET-1");
  EXPECT_EQ(cfg.NonVipFlags, 8);
  EXPECT_EQ(cfg.MsgidStandard, 0);
  EXPECT_FALSE(cfg.AliasUucpFidolist);
  EXPECT_FALSE(cfg.NetmailInfoToRfc822);
  EXPECT_FALSE(cfg.Rfc822InfoToNetmail);
}

// Nothing is written when the old bytes cannot be kept: TW.CFG stays, and
// the loader says that nothing may be saved over it.
TEST_F(UpgradeTest, OldFileThatCannotBeKeptIsLeftAlone) {
  const std::string old = OldRecord();
  WriteFileAtomic(CfgPath(), old);
  ASSERT_EQ(MakeDirectory(dir_.path() + "TW.OLD"), 0);  // in the way of the copy
  OldBook("BOOK.FBF", 2);
  TConfig cfg;
  bool modified = false;
  std::vector<std::string> notes;
  EXPECT_EQ(Load(cfg, modified, &notes), ConfigLoad::kUpgradeFailed);
  EXPECT_TRUE(modified);
  EXPECT_EQ(cfg.SysopName, "System Operator");
  EXPECT_EQ(Read(CfgPath()), old);
  EXPECT_EQ(FileSize(fax_ + "BOOK.FBF"), 156u);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[1].find("cannot be kept as " + dir_.path() + "TW.OLD"), std::string::npos)
      << notes[1];
}

TEST_F(UpgradeTest, OldPhoneBooksAreConvertedOnlyWithTheConfiguration) {
  WriteFileAtomic(CfgPath(), OldRecord());
  OldBook("CLIENTS.FBF", 10);             // 780 bytes
  WriteFileAtomic(fax_ + "ODD.FBF", std::string(1000, 'x'));
  WriteFileAtomic(fax_ + "EMPTY.FBF", "");
  WriteFileAtomic(fax_ + "CLIENTS.FBT", "C");
  TConfig cfg;
  bool modified = false;
  ASSERT_EQ(Load(cfg, modified), ConfigLoad::kUpgraded);

  std::vector<TFaxPhoneEntry> book = ReadAllRecords<TFaxPhoneEntry>(fax_ + "CLIENTS.FBF");
  EXPECT_EQ(FileSize(fax_ + "CLIENTS.FBF"), 3210u);
  ASSERT_EQ(book.size(), 10u);
  EXPECT_EQ(book[3].name, "Name 3");
  EXPECT_EQ(book[3].info1, "Info 3");
  EXPECT_EQ(book[3].info2, "");
  EXPECT_EQ(book[3].info3, "");
  EXPECT_EQ(book[3].voice_phone, "");
  EXPECT_EQ(book[3].fax_phone, "555-1003");
  EXPECT_EQ(Read(fax_ + "ODD.FBF"), std::string(1000, 'x'));
  EXPECT_EQ(FileSize(fax_ + "EMPTY.FBF"), 0u);
  EXPECT_EQ(Read(fax_ + "CLIENTS.FBT"), "C");

  // Today's book of 26 entries is 8346 bytes, also 107 old entries: with
  // the configuration already upgraded it is never converted again.
  std::string new_book = Read(fax_ + "CLIENTS.FBF");
  new_book += new_book + new_book.substr(0, 6 * 321);
  ASSERT_EQ(new_book.size(), 8346u);
  WriteFileAtomic(fax_ + "CLIENTS.FBF", new_book);
  TConfig again;
  EXPECT_EQ(Load(again, modified), ConfigLoad::kLoaded);
  EXPECT_EQ(Read(fax_ + "CLIENTS.FBF"), new_book);
}

TEST_F(UpgradeTest, BookWithARecordThatCannotBeReadStaysAndIsReported) {
  OldBook("GOOD.FBF", 3);
  OldBook("BAD.FBF", 3);
  const std::string bad = Read(fax_ + "BAD.FBF");
  ScopedRecordReadFault fault([](const std::string& host, uint64_t, size_t) {
    return host.find("BAD.FBF") != std::string::npos;
  });
  std::vector<std::string> left = ConvertOldPhoneBooks(fax_);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind("Phone book BAD.FBF stays as it was: ", 0), 0u) << left[0];
  EXPECT_EQ(Read(fax_ + "BAD.FBF"), bad);
  EXPECT_EQ(FileSize(fax_ + "GOOD.FBF"), 3u * 321);
  EXPECT_TRUE(FindFiles(fax_ + "*.$$$").empty());
}

// A TW.CFG of another size is kept as TW.OLD before defaults can replace
// it; one that cannot be read cannot be kept, and says so.
TEST_F(UpgradeTest, UnusableFileIsKeptAsTwOld) {
  const std::string odd(16678, 'z');
  WriteFileAtomic(CfgPath(), odd);
  TConfig cfg;
  bool modified = false;
  EXPECT_EQ(Load(cfg, modified), ConfigLoad::kUnusable);
  EXPECT_FALSE(FileExists(dir_.path() + "TW.OLD"));  // the loader only reports
  EXPECT_EQ(KeepUnusableConfig(dir_.path()), "");
  EXPECT_EQ(Read(dir_.path() + "TW.OLD"), odd);
  EXPECT_EQ(Read(CfgPath()), odd);
  EXPECT_EQ(KeepUnusableConfig(dir_.path()), "");  // kept already

  EXPECT_EQ(KeepUnusableConfig(fax_), "");  // no TW.CFG there: nothing to keep
  ASSERT_EQ(MakeDirectory(fax_ + "TW.CFG"), 0);
  EXPECT_NE(KeepUnusableConfig(fax_), "");
}

}  // namespace
}  // namespace tw
