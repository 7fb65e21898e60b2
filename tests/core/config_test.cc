/*
 * Checks the configuration record from its bytes up to its files. The first tests fix field
 * offsets and defaults, then that decoding and encoding keep bytes nobody changed, then how values
 * typed as text are accepted, cut or refused. The file tests run in a private current directory
 * with TW unset and cover finding, loading, upgrading and saving TW.CFG, including saves that are
 * killed, fail or meet another program's changes. The last ones check the configured directories
 * and the messages about them, which are captured in a string.
 */
#include "core/config.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "core/config_fields.h"
#include "core/runtime.h"
#include "core/version.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "tests/support/kill_at.h"

namespace tw {
namespace {

// Expected bytes of a string[cap] holding `text`, tail zeroed.
std::string S(size_t cap, std::string_view text) {
  // The field takes cap + 1 bytes: the length byte, then the characters. `text` must fit in `cap`,
  // as nothing here cuts it. S(5, "AB") gives 02 'A' 'B' 00 00 00.
  std::string b(cap + 1, '\0');
  b[0] = char(text.size());
  std::memcpy(b.data() + 1, text.data(), text.size());
  return b;
}
// A 16-bit word, low byte first: W(300) is 2C 01.
std::string W(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
std::string B(uint8_t v) { return std::string(1, char(v)); }
// Repeats a whole encoded entry, so Times(S(40, ""), 19) stands for 19 empty array entries in a
// row.
std::string Times(std::string_view bytes, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += bytes;
  return out;
}

// Encodes a fresh default record. TimeZone is taken from TZ, so a test that compares that field
// has to set or unset TZ first.
std::string DefaultBytes() {
  TConfig cfg;
  SetConfigDefaults(cfg);
  return EncodedBytes(cfg);
}

// Keeps an environment variable as it was.
class EnvGuard {
 public:
  // The value is copied, since the pointer from getenv may not outlive a later setenv. Only the
  // pointer of the name is kept, so the name must live as long as the guard; a literal does.
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    // A variable that was unset is unset again, not left as an empty string, because the two can
    // mean different things to the code under test.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // Null removes the variable, which is how a test asks for "not set".
  void Set(const char* value) {
    if (value)
      setenv(name_, value, 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ConfigLayout, FieldsSitAtTheirOffsetsWithTheirDefaults) {
  EnvGuard tz("TZ");
  // TimeZone defaults to the value of TZ; without this the empty text expected at offset 1995
  // would depend on the machine.
  tz.Set(nullptr);
  struct Case {
    const char* name;
    size_t offset;
    // May run on past the named field into those after it, which also pins down their order and
    // sizes. LocalVipFlags, for one, checks two words.
    std::string bytes;
  } cases[] = {
      {"Version", 0, S(5, TW_VERSION)},
      {"CfgId", 6, "A"},
      {"NodePath", 7, S(79, "\\TW\\NODELIST\\")},
      {"AreasPath", 87, S(79, "\\TW\\AREAS\\")},
      {"UucpSpoolPath", 487, S(79, "\\TW\\SPOOL\\")},
      {"MailPath", 727, S(79, "\\FD\\MAIL\\")},
      {"FileBasePath", 1047, S(79, "\\RA\\FILES\\")},
      {"ExternalEditor", 1127, S(12, "TWEDIT.EXE")},
      {"UucpWarningText", 1270, S(12, "NOTFOUND.TXT")},
      {"UucpTicText", 1374, S(12, "TICUUCP.TXT")},
      {"PrimaryUucpNode", 1387, S(40, "99:99/5")},
      {"SecondaryUucpNode", 1428, S(40, "")},
      {"PrimaryBbsNode", 1469, S(40, "99:99/1")},
      {"PrimaryGatewayNode", 1510, S(40, "99:99/3")},
      {"SecondaryGatewayNode", 1592, S(40, "")},
      {"FileFixName", 1633, S(8, "FileFix")},
      {"ServerName", 1669, S(8, "TWServer")},
      {"SpecialUser[1]", 1678, Times(S(8, ""), 5)},
      {"ArcmailName", 1723, S(35, "ARCmail")},
      {"SysopName", 1759, S(35, "System Operator")},
      {"BbsName", 1795, S(25, "Pinewood Forge BBS")},
      {"BbsFlags", 1847, S(25, "CM,V32b,V42b,XA")},
      {"BbsInfo2", 1934, S(60, "Home of Tidewire, the most complete utility package for BBS")},
      {"TimeZone", 1995, S(25, "")},
      {"FileFixFrom", 2021, B(0)},
      {"UucpGrade[1]", 2022, "NNNNNNNNNN"},
      {"UucpNodeName", 2032, S(14, "pinewood")},
      {"UucpDomain[1]", 2047, S(60, "pinewood.example.org") + Times(S(60, ""), 9)},
      {"Organization", 2657, S(60, "Pinewood Forge Inc. Country")},
      {"DefaultHost", 2748, S(14, "uplink")},
      {"UucpUserName", 2763, S(12, "UUCP")},
      {"UucpCost", 2776, std::string("\x81\0\0\0\0\0", 6)},
      {"Currency", 2782, S(25, "dollars")},
      {"GatewayDelimiter", 2808, "%_Z1"},
      {"LocalVipFlags", 2812, W(8) + W(8)},
      {"MsgidStandard", 2816, B(0) + B(10) + W(30) + W(0) + W(300) + W(0) + W(45000) + W(0)},
      {"NetmailWriteLevel", 2830, W(0) + W(0) + W(65535) + "AB"},
      {"FidoNodelist1", 2838, S(60, "\\FD\\NODELIST\\NODELIST")},
      {"SecdNodelist2", 3021, S(60, "\\FD\\NODELIST\\ZNTPVT")},
      {"RescanSemaphore", 3082, S(60, "\\FD\\FDRESCAN.NOW")},
      {"FaxLogProgram", 3204, S(60, "\\TW\\BGFAX2TW.EXE")},
      {"FaxCommandLine", 3265, S(60, "% @")},
      {"FaxPhoneGrid", 3326, S(25, "XXX-XXXX") + "A" + B(5) + "A"},
      {"CompressCmd[1]", 3355, S(45, "PKPAK.EXE -a") + S(45, "PKZIP.EXE -ex")},
      {"CompressCmd[6]", 3585, S(45, "COMPRESS.EXE -f")},
      {"DecompressCmd[1]", 3631, S(45, "PKUNPAK.EXE -e -r ")},
      {"DecompressCmd[5]", 3815, S(45, "ZOO.EXE eO ") + S(45, "GZIP.EXE -d")},
      {"SwapPath", 3907, S(79, "C:\\") + B(1) + B(1) + B(1) + B(2)},
      {"LogFile", 3991, S(60, "\\TW\\TW.LOG")},
      {"ScreenActive", 4052, std::string("\1\1\1\1\1\1\0\0\0\1\1\0\0\1\1\1\1\1\0\0", 20)},
      {"NotifyErrorInName", 4072, std::string("\1\1\1\1\0\0\0\0\0\1\1\1\1\1", 14)},
      {"UueFilesToVip", 4086, std::string("\1\1\1\0\1\0\0\1\1\1\1\1\1\0\1\0\0\0\1\0", 20)},
      {"AreaCosts", 4105, std::string("\0\1\0\1\1\0\1\0\0\1\1\0\0\1\1\0", 16)},
      {"MailerType", 4121, B(0) + B(0) + Times(S(12, ""), 10) + B(2)},
      {"Aka[1]", 4254, S(40, "99:99/1") + Times(S(40, ""), 19)},
      {"DomainZone[1]", 5074, std::string(20, '\1')},
      {"Domain[1]", 5094, Times(S(30, "fidonet.org"), 6) + Times(S(30, ""), 5) +
                              S(30, "pinenet.example.org") + Times(S(30, ""), 8)},
      {"AkaMatch[1]", 5714, Times(S(40, "0:0"), 20)},
      {"AkaMatchAka[1]", 6534, std::string(20, '\1')},
      {"NodelistId[1]", 6554, "AB.................."},
      {"XlatTable[128]", 6574, "CueaaaaceaeiiiAAEaAooouuyoUcf"},
      {"XlatTable[255]", 6701, "*"},
      {"TicMainNode", 14526, S(40, "99:99/1") + S(40, "99:99/1.1")},
      {"TicGroupDesc[1]", 14608, Times(S(35, ""), 26)},
      {"RaidAlias[1]", 15544, S(8, "RAID") + Times(S(8, ""), 7)},
      {"DefaultTicEcho", 15616, S(51, "NEWAREA") + B(12) + S(12, "SCAN.EXE")},
      {"VirusCommand", 15682, S(80, "/nomem /noexpire") + B(1) + "BZ"},
      {"TicAliasFile", 15766, S(80, "\\FD\\ALIAS.FD")},
      {"ConvertCompressCmd[5]", 16031, S(45, "ZOO.EXE COMMAND /C STUFF *.* | ZOO aI")},
      {"ConvertDecompressCmd[3]", 16215, S(45, "ARJ.EXE x -y+ -jg+")},
      {"BannerCmd[1]", 16399, S(45, "PKPAK.EXE -x @1 <@2") + S(45, "") +
                                  S(45, "ARJ.EXE c @1 -z@2") + Times(S(45, ""), 3)},
      {"TicAreaFlags1", 16675, W(632) + W(0)},
  };
  std::string bytes = DefaultBytes();
  ASSERT_EQ(bytes.size(), 16679u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<FieldSelector> sel = ParseFieldSelector(c.name);
    ASSERT_TRUE(sel);
    // An entry sits at the field's offset plus its index times the entry size. CompressCmd[6] has
    // index 5 and entries of 46 bytes: 3355 + 5 * 46 = 3585.
    EXPECT_EQ(sel->field->offset + sel->entry * sel->field->EntrySize(), c.offset);
    EXPECT_EQ(bytes.substr(c.offset, c.bytes.size()), c.bytes);
  }
}

// The area template is embedded in the record from byte 6702. The last piece starts at 7815 within
// it and is 9 bytes long, so the template takes 7824 bytes and ends at 14526, where TicMainNode
// begins. The offsets below are relative to the template.
TEST(ConfigLayout, DefaultAreaTemplate) {
  std::string bytes = DefaultBytes();
  std::string area = bytes.substr(6702, TFolder::kSize);
  EXPECT_EQ(area.substr(0, 59), std::string(59, '\0'));
  EXPECT_EQ(area.substr(59, 2), W(65535));
  EXPECT_EQ(area.substr(61, 129), std::string(129, '\0'));
  // The main node is entry 1 of Aka.
  EXPECT_EQ(area.substr(190, 41), S(40, "99:99/1"));
  EXPECT_EQ(area.substr(292, 61), S(60, "Tidewire " TW_VERSION));
  // This byte only has to be non-zero; its value is left open. The cast keeps a value above 127
  // from counting as negative where char is signed.
  EXPECT_GT(uint8_t(area[231]), 0);
  EXPECT_EQ(area.substr(353, 52), std::string(52, '\0'));
  // 255 entries of 10 bytes, each with 8 zero bytes and the word 3; together 2550 bytes, up to
  // offset 2955.
  EXPECT_EQ(area.substr(405, 2550), Times(std::string(8, '\0') + W(3), 255));
  EXPECT_EQ(area.substr(2955, 81), std::string(81, '\0'));
  // The first news link is DefaultHost in upper case.
  EXPECT_EQ(area.substr(3036, 17), S(14, "UPLINK") + W(3));
  // The remaining 254 links of 17 bytes. With the first one at 3036 they end at 3036 + 255 * 17 =
  // 7371, where the next check starts.
  EXPECT_EQ(area.substr(3053, 17 * 254), Times(S(14, "") + W(3), 254));
  EXPECT_EQ(area.substr(7371, 248), std::string(248, '\0'));
  EXPECT_EQ(area.substr(7619, 45), S(44, "world"));
  EXPECT_EQ(area.substr(7664, 151), std::string(151, '\0'));
  EXPECT_EQ(area.substr(7815), std::string("A\1\1\1\2\0\0\0\0", 9));
}

TEST(ConfigLayout, TimeZoneDefaultComesFromTz) {
  EnvGuard tz("TZ");
  tz.Set("EST5EDT,M3.2.0/2,M11.1.0/2,extra");  // 33 characters: cut to 25
  TConfig cfg;
  SetConfigDefaults(cfg);
  EXPECT_EQ(cfg.TimeZone, "EST5EDT,M3.2.0/2,M11.1.0/");
}

// Compares the addresses of the first and last entries, so an accessor that ignores its index and
// returns the same member for each entry is caught.
TEST(ConfigLayout, EntriesOfAnArrayAreDistinctMembers) {
  TConfig cfg;
  for (const ConfigField& f : ConfigFields()) {
    SCOPED_TRACE(std::string(f.name));
    if (f.count > 1) {
      EXPECT_NE(f.entry(&cfg, 0), f.entry(&cfg, f.count - 1));
    }
  }
}

// Random bytes contain what a clean record would not: length bytes above the capacity, junk behind
// strings, booleans other than 0 and 1. All of it must survive, so the record has to carry its
// original bytes along with the decoded values. The fixed seed makes a failure repeatable.
TEST(ConfigCoding, AnyRecordDecodesAndEncodesToTheSameBytes) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 3; ++round) {
    std::string bytes(TConfig::kSize, '\0');
    for (char& c : bytes) c = char(rng());
    TConfig cfg;
    cfg = TConfig::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
    std::string again = EncodedBytes(cfg);
    EXPECT_EQ(again, bytes);
  }
}

TEST(ConfigCoding, ChangedFieldsAreWrittenCleanAndOthersKeepTheirBytes) {
  // 0x5A is 'Z' and, read as a length, 90. That is more than any of the strings checked here can
  // hold, and as a boolean it is true.
  std::string bytes(TConfig::kSize, '\x5A');
  bytes[727] = 3;  // MailPath "ZZZ" with a tail of junk
  bytes[4052] = 7;  // ScreenActive stored as 7
  TConfig cfg;
  cfg = TConfig::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
  EXPECT_EQ(cfg.MailPath, "ZZZ");
  EXPECT_TRUE(cfg.ScreenActive);
  // A length byte above the capacity reads as the capacity.
  EXPECT_EQ(cfg.Version, "ZZZZZ");
  // Only these two fields change. MailPath must be written with a zeroed tail instead of the old
  // junk, and SwapEms, at byte 3988, as 0. ScreenActive keeps its 7, because true is what it
  // already meant, and the untouched path at 807 keeps its 80 bytes.
  cfg.MailPath = "\\M\\";
  cfg.SwapEms = false;
  std::string out = EncodedBytes(cfg);
  EXPECT_EQ(out.substr(727, 80), S(79, "\\M\\"));
  EXPECT_EQ(out[3988], '\0');
  EXPECT_EQ(out[4052], '\7');
  EXPECT_EQ(out.substr(807, 80), bytes.substr(807, 80));
  EXPECT_EQ(out[0], '\x5A');
}

TEST(ConfigCoding, DecodedValues) {
  std::string bytes = DefaultBytes();
  bytes[2776] = '\x82';  // UucpCost 2.0
  bytes[6574] = '\x80';  // XlatTable[128]
  TConfig cfg;
  cfg = TConfig::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
  EXPECT_EQ(cfg.UucpCost, 2.0);
  // The table's first entry stands for character 128, so the byte at 6574 is index 0 here and
  // XlatTable[128] in selector text.
  EXPECT_EQ(cfg.XlatTable[0], '\x80');
  // 45000 is above 32767, so it comes out right only when the word is read as unsigned.
  EXPECT_EQ(cfg.MaxPktMsgSize, 45000);
  EXPECT_EQ(cfg.TicAreaFlags1, 632);
  EXPECT_EQ(cfg.Aka[0], "99:99/1");
  EXPECT_EQ(cfg.DecompressCmd[0], "PKUNPAK.EXE -e -r ");
  EXPECT_EQ(cfg.NodelistId[2], '.');
}

// Each row starts from fresh defaults. A refused value must leave the field alone, so `stored` is
// the default there; an accepted one may be stored in another form, as "2:0250/010.0" becomes
// "2:250/10" and "off" becomes "OFF".
TEST(ConfigFieldsText, SetValuesByKind) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    const char* stored;  // value text afterwards
  } cases[] = {
      {"SysopName", "Jane Doe", true, "Jane Doe"},
      {"UucpNodeName", "averyveryverylongname", true, "averyveryveryl"},
      {"CfgId", "Q", true, "Q"},
      {"CfgId", "QQ", false, "A"},
      {"CfgId", "", false, "A"},
      {"GatewayDelimiter", "&", true, "&"},
      {"GatewayDelimiter", "!", false, "%"},
      {"PrimaryId", "a", false, "A"},
      {"UucpGrade[2]", "b", true, "b"},
      {"UucpGrade[2]", "7", true, "7"},
      {"UucpGrade[2]", "#", false, "N"},
      {"MaxListserverCommands", "254", true, "254"},
      {"MaxListserverCommands", "255", false, "10"},
      {"UueLines", "65535", true, "65535"},
      {"UueLines", "65536", false, "300"},
      {"UueLines", "-1", false, "300"},
      {"UueLines", "12a", false, "300"},
      {"LogType", "3", false, "2"},
      {"AkaMatchAka[4]", "0", false, "1"},
      {"AkaMatchAka[4]", "20", true, "20"},
      {"LocalVipFlags", "32776", true, "8"},  // bit 15 is dropped
      {"DigestDays", "7", true, "1"},          // ALL set: exactly 1
      {"DigestDays", "6", true, "6"},
      {"ScreenActive", "off", true, "OFF"},
      {"ScreenActive", "no", false, "ON"},
      {"UucpCost", "0.25", true, "0.25"},
      {"UucpCost", "cheap", false, "1"},
      {"UucpCost", "1e39", false, "1"},
      {"PrimaryBbsNode", "2:0250/010.0", true, "2:250/10"},
      {"PrimaryBbsNode", "", false, "99:99/1"},
      {"PrimaryBbsNode", "2:250/10@fidonet", false, "99:99/1"},
      {"SecondaryBbsNode", "", true, ""},
      {"SecondaryBbsNode", "2:250", false, ""},
      {"Aka[2]", "2:250/10.3", true, "2:250/10.3"},
      {"TicEchoNode", "250/10", false, "99:99/1.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.text);
    TConfig cfg;
    SetConfigDefaults(cfg);
    std::optional<FieldSelector> sel = ParseFieldSelector(c.name);
    ASSERT_TRUE(sel);
    FieldSetResult r = SetFieldValue(cfg, *sel->field, sel->entry, c.text);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    // An error text is present exactly when the value was refused, so callers may test either.
    EXPECT_EQ(r.ok, r.error.empty());
    EXPECT_EQ(FieldValueText(cfg, *sel->field, sel->entry), c.stored);
  }
}

// Text that is too long is still accepted, unlike a number out of range; `cut` is the only sign
// that something was lost. Of the 30 characters 25 are kept, and a later value that fits reports
// no cut.
TEST(ConfigFieldsText, TextIsCutToCapacityAndSaysSo) {
  TConfig cfg;
  const ConfigField* f = FindConfigField("BbsName");
  FieldSetResult r = SetFieldValue(cfg, *f, 0, std::string(30, 'x'));
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.cut);
  EXPECT_EQ(cfg.BbsName, std::string(25, 'x'));
  EXPECT_FALSE(SetFieldValue(cfg, *f, 0, "short").cut);
}

// Names match in either case. An array name without an index selects the whole array, while a
// plain field never counts as whole. Indexes count from 1 in the text and from 0 in `entry`;
// XlatTable is the exception, as its text indexes run from 128 to 255.
TEST(ConfigFieldsText, Selectors) {
  EXPECT_EQ(ParseFieldSelector("mailpath")->field->name, "MailPath");
  EXPECT_FALSE(ParseFieldSelector("MailPath")->whole);
  EXPECT_TRUE(ParseFieldSelector("Aka")->whole);
  EXPECT_EQ(ParseFieldSelector("Aka[20]")->entry, 19u);
  EXPECT_EQ(ParseFieldSelector("XlatTable[128]")->entry, 0u);
  for (const char* bad : {"Aka[0]", "Aka[21]", "Aka[x]", "Aka[3", "MailPath[1]", "NoSuchField",
                          "XlatTable[127]", "XlatTable[256]"})
    EXPECT_FALSE(ParseFieldSelector(bad)) << bad;
  // The way back from an entry to its name: 127 + 128 gives 255. A field that is no array gets no
  // brackets.
  EXPECT_EQ(FieldEntryName(*FindConfigField("XlatTable"), 127), "XlatTable[255]");
  EXPECT_EQ(FieldEntryName(*FindConfigField("MailPath"), 0), "MailPath");
}

// Runs in a private current directory; TW is restored afterwards.
class ConfigFilesTest : public ::testing::Test {
 protected:
  // The current directory is noted before it is left. TW is unset because a value from the user's
  // environment would otherwise point the search at a real configuration.
  void SetUp() override {
    old_dir_ = CurrentHostDirectory();
    ASSERT_EQ(ChangeDirectory(work_.path()), 0);
    tw_.Set(nullptr);
    SetConfigDefaults(defaults_);
  }
  // Goes back before work_ is destroyed, so the process does not stand in a directory that is
  // being removed.
  void TearDown() override { ChangeDirectory(old_dir_); }

  // Returns the path without a separator at its end, unlike work_.path(); callers add the one they
  // want to test.
  std::string Sub(const std::string& name) {
    std::string dir = work_.path() + name;
    MakeDirectory(dir);
    return dir;
  }
  // Writes the bytes directly, without SaveConfig, so tests can place files of a wrong size or
  // with odd contents.
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    File f = File::Open(path, OpenMode::kCreate);
    f.Write(bytes);
  }
  static std::string Encoded(const TConfig& cfg) {
    return EncodedBytes(cfg);
  }
  // The names in a folder (all entries), sorted.
  static std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const DirEntry& e : FindFiles(dir + "*", true)) names.push_back(e.name);
    return names;
  }

  TempDirectory work_;
  std::string old_dir_;
  EnvGuard tw_{"TW"};
  TConfig defaults_;
};

// `here` is the current directory, `other` the one TW names and `own` the program's. The mixed
// case of "Prog" shows whether the program's directory keeps its spelling.
TEST_F(ConfigFilesTest, LocateConfigDirSearchOrder) {
  const std::string here = work_.path(), other = Sub("other"), own = Sub("Prog");
  const std::string prog = own + "/twsetup";
  const std::string cfg = Encoded(defaults_);
  // Where TW.CFG lies: the current directory, TW's directory, beside the
  // program.
  enum : int { kHere = 1, kTw = 2, kOwn = 4 };
  // `files` is a set of the bits above, telling in which of the three directories a TW.CFG exists;
  // 0 means none.
  struct Case {
    int files;
    const char* tw;  // the value of TW after `other` ("-" unset)
    std::string want;
  } cases[] = {
      // The search order.
      {kHere | kTw | kOwn, "", here},
      {kTw | kOwn, "", other + "\\"},
      {kTw, "\\", other + "\\"},
      {kTw, "/", other + "/"},
      {kOwn, "-", own + "/"},  // the program's directory, its case kept
      {kOwn, "", own + "/"},   // TW names a directory without the file
      // No TW.CFG anywhere: a new one goes into TW's directory, else the
      // current one, never beside the program.
      {0, "-", here},
      {0, "", other + "\\"},
      {0, "/", other + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " TW=" + c.tw);
    // Puts the file where the row wants it and removes it elsewhere, so no row depends on what the
    // one before left behind.
    for (const auto& [bit, path] : {std::pair{kHere, here}, {kTw, other + "/"}, {kOwn, own + "/"}}) {
      if (c.files & bit)
        WriteBytes(path + "TW.CFG", cfg);
      else
        RemoveFile(path + "TW.CFG");
    }
    // The joined string is a temporary that lasts until LocateConfigDir's setup call returns; that
    // is enough, because setenv copies the value.
    tw_.Set(std::string_view(c.tw) == "-" ? nullptr : (other + c.tw).c_str());
    EXPECT_EQ(LocateConfigDir(true, prog), c.want);
  }
  // A DOS program name: its directory in upper case.
  EnvGuard drive("TW_DRIVE_C");
  // Maps drive C: to the work directory, so C:\TW is its subdirectory "tw". The last row of the
  // table left no TW.CFG in the current directory, and with TW unset only the one beside the
  // program can be found.
  drive.Set(here.c_str());
  WriteBytes(Sub("tw") + "/TW.CFG", cfg);
  RemoveFile(other + "/TW.CFG");
  tw_.Set(nullptr);
  EXPECT_EQ(LocateConfigDir(true, "c:\\tw\\twsetup.exe"), "C:\\TW\\");
  // Without the search: the TW directory, else the current one.
  tw_.Set(other.c_str());
  // `other` holds no TW.CFG at this point: without the search, the TW directory is returned
  // whether or not the file is there.
  EXPECT_EQ(LocateConfigDir(false, prog), other + "\\");
  tw_.Set(nullptr);
  EXPECT_EQ(LocateConfigDir(false, prog), here);
}

// The size is the only test of a record: one byte less, one more or an empty file are all refused,
// and `cfg` must then still hold the defaults byte for byte. A missing file gives the same status.
TEST_F(ConfigFilesTest, LoadConfigTakesOnlyARecordOfTheRightSize) {
  TConfig stored = defaults_;
  stored.SysopName = "Stored Sysop";
  stored.Version = "0.23";
  std::string bytes = Encoded(stored);
  for (size_t size : {16678u, 16680u, 0u}) {
    SCOPED_TRACE(size);
    std::string b = bytes;
    b.resize(size, '\0');
    WriteBytes("TW.CFG", b);
    TConfig cfg = defaults_;
    EXPECT_EQ(LoadConfig("", cfg), kConfigNotLoaded);
    EXPECT_EQ(Encoded(cfg), Encoded(defaults_));
  }
  RemoveFile("TW.CFG");
  TConfig cfg = defaults_;
  EXPECT_EQ(LoadConfig(work_.path(), cfg), kConfigNotLoaded);
  // The right size: loaded as it is, whatever the version tag.
  WriteBytes("TW.CFG", bytes);
  EXPECT_EQ(LoadConfig(work_.path(), cfg), 0);
  EXPECT_EQ(cfg.SysopName, "Stored Sysop");
  EXPECT_EQ(cfg.Version, "0.23");
}

// A TW.CFG that is a FIFO, a device or a directory is not read: neither
// loader blocks or reads without end, and twsetup starts from the defaults.
TEST_F(ConfigFilesTest, ATwCfgThatIsNoOrdinaryFileIsNotRead) {
  struct Kind {
    const char* name;
    // Creates TW.CFG as this kind of file in the current directory and returns 0 on success.
    int (*make)();
  } kinds[] = {
      {"fifo", [] { return ::mkfifo("TW.CFG", 0600); }},
      {"device", [] { return ::symlink("/dev/zero", "TW.CFG"); }},
      {"directory", [] { return MakeDirectory("TW.CFG"); }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // The entry left by the previous round may be a file or a directory, so both removals are
    // tried and their results ignored. Removing the symbolic link takes away the link, not the
    // device.
    RemoveFile("TW.CFG");
    RemoveDirectory("TW.CFG");
    ASSERT_EQ(kind.make(), 0);
    TConfig a = defaults_, b = defaults_;
    EXPECT_EQ(LoadConfig("", a), kConfigNotLoaded);
    EXPECT_EQ(Encoded(a), Encoded(defaults_));
    bool modified = false;
    ConfigStatus status = 255;
    // Which failure is reported is left open; what counts is that it is not kLoaded, that the
    // defaults are offered for saving and that `status` keeps the 255 it came with.
    EXPECT_NE(LoadConfigForSetup("", b, modified, status), ConfigLoad::kLoaded);
    EXPECT_TRUE(modified);
    EXPECT_EQ(status, 255);
  }
  RemoveDirectory("TW.CFG");
}

// Loading must not ask for write access. The version tag is the current one, so the setup loader
// has nothing to replace and `modified` stays false.
TEST_F(ConfigFilesTest, ReadOnlyConfigLoads) {
  TConfig stored = defaults_;
  stored.BbsName = "Read Only BBS";
  WriteBytes("TW.CFG", Encoded(stored));
  ASSERT_EQ(SetReadOnly("TW.CFG", true), 0);
  TConfig a = defaults_, b = defaults_;
  EXPECT_EQ(LoadConfig("", a), 0);
  EXPECT_EQ(a.BbsName, "Read Only BBS");
  bool modified = false;
  ConfigStatus status = 255;
  EXPECT_EQ(LoadConfigForSetup("", b, modified, status), ConfigLoad::kLoaded);
  EXPECT_EQ(b.BbsName, "Read Only BBS");
  EXPECT_FALSE(modified);
  EXPECT_EQ(status, 0);
}

// The answer TestUpgrade gives and the number of its calls sit at namespace scope, where a plain
// function can reach them. A test has to reset the counter itself.
ConfigUpgrade g_upgrade_answer = ConfigUpgrade::kNotOld;
int g_upgrade_calls = 0;
// Stands in for the real upgrade. It changes `cfg` only for kUpgraded, so the name "Converted"
// shows that the loader passed the caller's record through.
ConfigUpgrade TestUpgrade(std::string_view, TConfig& cfg) {
  ++g_upgrade_calls;
  if (g_upgrade_answer == ConfigUpgrade::kUpgraded) cfg.SysopName = "Converted";
  return g_upgrade_answer;
}

TEST_F(ConfigFilesTest, LoadConfigForSetup) {
  // UpgradeOldConfig is global, so it is put back by a destructor, which runs even when an ASSERT
  // leaves the test early. Otherwise later tests would call TestUpgrade.
  struct Restore {
    ~Restore() { UpgradeOldConfig = &NoConfigUpgrade; }
  } restore;
  UpgradeOldConfig = &TestUpgrade;
  g_upgrade_calls = 0;

  // No file: the defaults stay, offered for saving.
  {
    TConfig cfg = defaults_;
    bool modified = false;
    ConfigStatus status = 255;
    EXPECT_EQ(LoadConfigForSetup("", cfg, modified, status), ConfigLoad::kNotFound);
    EXPECT_TRUE(modified);
    EXPECT_EQ(status, 255);
    // A missing file is no old configuration and must not reach the upgrade.
    EXPECT_EQ(g_upgrade_calls, 0);
  }
  // The wrong size goes to the upgrade.
  std::string bytes = Encoded(defaults_);
  // 16647 bytes is the size of the previous release's record; the contents do not matter, as
  // TestUpgrade never looks at them.
  WriteBytes("TW.CFG", bytes.substr(0, 16647));
  const struct {
    ConfigUpgrade answer;
    ConfigLoad load;
    bool modified;
    const char* sysop;
  } answers[] = {
      {ConfigUpgrade::kNotOld, ConfigLoad::kUnusable, true, "System Operator"},
      {ConfigUpgrade::kUpgraded, ConfigLoad::kUpgraded, false, "Converted"},
      {ConfigUpgrade::kFailed, ConfigLoad::kUpgradeFailed, true, "System Operator"},
  };
  // Only kUpgraded leaves `modified` false, since an upgrade that succeeds has stored the
  // converted record itself. After the other two answers the defaults are in use and are offered
  // for saving.
  for (const auto& a : answers) {
    SCOPED_TRACE(int(a.answer));
    g_upgrade_answer = a.answer;
    TConfig cfg = defaults_;
    bool modified = false;
    ConfigStatus status = 255;
    EXPECT_EQ(LoadConfigForSetup("", cfg, modified, status), a.load);
    EXPECT_EQ(modified, a.modified);
    EXPECT_EQ(cfg.SysopName, a.sysop);
  }
  EXPECT_EQ(g_upgrade_calls, 3);
  // An older version tag in a record of the right size is replaced.
  TConfig old = defaults_;
  // LoadConfig keeps such a tag as it finds it. The setup loader replaces it in memory and sets
  // `modified`, so the new tag reaches the file only with the next save.
  old.Version = "0.22";
  old.SysopName = "Old Tag";
  WriteBytes("TW.CFG", Encoded(old));
  TConfig cfg = defaults_;
  bool modified = false;
  ConfigStatus status = 255;
  EXPECT_EQ(LoadConfigForSetup(work_.path(), cfg, modified, status), ConfigLoad::kLoaded);
  EXPECT_TRUE(modified);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(cfg.Version, TW_VERSION);
  EXPECT_EQ(cfg.SysopName, "Old Tag");
}

TEST_F(ConfigFilesTest, SaveWritesTheRecordWithTagAndCheckedDirectories) {
  std::string mail = Sub("mail");
  TConfig cfg = defaults_;
  cfg.Version = "0.1";
  cfg.MailPath = mail;  // exists, typed without the separator
  ConfigStatus status = 0;
  ASSERT_TRUE(SaveConfig(work_.path(), cfg, status));
  EXPECT_EQ(cfg.Version, TW_VERSION);
  EXPECT_EQ(cfg.MailPath, mail + "\\");
  // The default NodePath does not exist here. A bad directory is reported in `status` but does not
  // stop the save, which returned true.
  EXPECT_NE(status & kConfigBadNodePath, 0);
  std::optional<std::string> file = ReadWholeFile("TW.CFG");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), 16679u);
  // `cfg` is changed by the save as well, in its tag and in MailPath, so it matches the stored
  // bytes exactly.
  EXPECT_EQ(*file, Encoded(cfg));
  // Saved again unchanged: the same bytes, no temporary files left (the
  // lock file stays).
  ASSERT_TRUE(SaveConfig(work_.path(), cfg, status));
  EXPECT_EQ(ReadWholeFile("TW.CFG"), file);
  EXPECT_EQ(Names(work_.path()), (std::vector<std::string>{"TW.CFG", kConfigLockFileName, "mail"}));
}

// Two programs that read TW.CFG and then save it one after the other: the
// second keeps what the first stored, unless it changed the same field.
TEST_F(ConfigFilesTest, SaveKeepsWhatAnotherProgramStoredMeanwhile) {
  TConfig stored = defaults_;
  ConfigStatus status = 0;
  ASSERT_TRUE(SaveConfig("", stored, status));
  TConfig first = defaults_, second = defaults_;
  // Both programs start from the same stored record. A save can tell what its own program changed
  // only by comparison with what that program loaded, so both loads must come before the first
  // save.
  ASSERT_EQ(LoadConfig("", first), 0);
  ASSERT_EQ(LoadConfig("", second), 0);
  first.SysopName = "First Sysop";
  first.Aka[2] = "2:250/30";
  first.BbsName = "First Board";
  ASSERT_TRUE(SaveConfig("", first, status));
  // Another entry of the array that `first` changed: arrays are merged entry by entry, so Aka[2]
  // and Aka[3] both survive. BbsName was changed by both, and there the later save decides.
  second.Aka[3] = "2:250/40";
  second.BbsName = "Second Board";
  ASSERT_TRUE(SaveConfig("", second, status));
  TConfig now = defaults_;
  ASSERT_EQ(LoadConfig("", now), 0);
  EXPECT_EQ(now.SysopName, "First Sysop");
  EXPECT_EQ(now.Aka[2], "2:250/30");
  EXPECT_EQ(now.Aka[3], "2:250/40");
  EXPECT_EQ(now.BbsName, "Second Board") << "the later change of one field wins";
  // The saving program now holds the record as stored.
  EXPECT_EQ(second.SysopName, "First Sysop");
  EXPECT_EQ(Encoded(second), *ReadWholeFile("TW.CFG"));
}

// A save killed before its rename leaves the old TW.CFG; the next start of
// the setup program removes what it left.
TEST_F(ConfigFilesTest, KilledSaveLeavesTheOldFileAndTheNextLoadCleansUp) {
  TConfig cfg = defaults_;
  ConfigStatus status = 0;
  ASSERT_TRUE(SaveConfig("", cfg, status));
  const std::string old = *ReadWholeFile("TW.CFG");
  cfg.SysopName = "Killed Before The Rename";
  // Stops the save when the new record is in its temporary file but has not yet replaced TW.CFG,
  // the moment at which a leftover is certain.
  ASSERT_EQ(testing::RunKilledAt("atomic-write.before-rename", [&] { SaveConfig("", cfg, status); }),
            testing::KillOutcome::kKilled);
  EXPECT_EQ(*ReadWholeFile("TW.CFG"), old);
  EXPECT_EQ(Names("").size(), 3u) << "TW.CFG, the lock file and the leftover";
  TConfig loaded = defaults_;
  bool modified = false;
  // The setup loader does the cleaning: the three names counted above shrink to two, and the old
  // record still loads.
  EXPECT_EQ(LoadConfigForSetup("", loaded, modified, status), ConfigLoad::kLoaded);
  EXPECT_EQ(Names(""), (std::vector<std::string>{"TW.CFG", kConfigLockFileName}));
  // The lock went with the killed process: the next save goes through.
  ASSERT_TRUE(SaveConfig("", cfg, status));
  EXPECT_EQ(LoadConfig("", loaded), 0);
  EXPECT_EQ(loaded.SysopName, "Killed Before The Rename");
}

TEST_F(ConfigFilesTest, SaveKeepsTheNameOfTheExistingFile) {
  // The existing file is found although its name is in lower case. It has to be replaced under
  // that name; a second file called TW.CFG beside it would leave two configurations.
  WriteBytes("tw.cfg", std::string(16679, '\0'));
  TConfig cfg = defaults_;
  ConfigStatus status = 0;
  ASSERT_TRUE(SaveConfig("", cfg, status));
  EXPECT_EQ(Names(""), (std::vector<std::string>{kConfigLockFileName, "tw.cfg"}));
  EXPECT_EQ(ReadWholeFile("tw.cfg"), Encoded(cfg));
}

// A save that cannot start returns false and must not have touched the caller's record: the tag
// stays "0.1" and `status` stays 0. The missing directory is not created either.
TEST_F(ConfigFilesTest, SaveThatCannotCreateChangesNothing) {
  TConfig cfg = defaults_;
  cfg.Version = "0.1";
  ConfigStatus status = 0;
  // A directory that does not exist.
  EXPECT_FALSE(SaveConfig(work_.path() + "missing/", cfg, status));
  EXPECT_EQ(cfg.Version, "0.1");
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(DirectoryExists(work_.path() + "missing/"));
  // A write-protected TW.CFG stays as it is.
  std::string old(16679, '\1');
  WriteBytes("TW.CFG", old);
  // The protection has to be honoured explicitly: on a POSIX system a rename over a read-only file
  // succeeds when the directory is writable.
  ASSERT_EQ(SetReadOnly("TW.CFG", true), 0);
  EXPECT_FALSE(SaveConfig("", cfg, status));
  EXPECT_EQ(ReadWholeFile("TW.CFG"), old);
  EXPECT_EQ(cfg.Version, "0.1");
}

TEST_F(ConfigFilesTest, FailedWriteLeavesTheOldFileWhole) {
  std::string old = Encoded(defaults_);
  WriteBytes("TW.CFG", old);
  // Files may not grow beyond 4096 bytes: the write of the record fails.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again without special rights.
  small.rlim_cur = 4096;
  // Must come before the limit is set: by default SIGXFSZ ends the process, while with the signal
  // ignored the write fails with an error the code can handle.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TConfig cfg = defaults_;
  cfg.SysopName = "Never Written";
  ConfigStatus status = 0;
  bool threw = false;
  try {
    SaveConfig("", cfg, status);
  } catch (const DosError& e) {
    threw = true;
    // A write that fails midway is thrown as a DosError, unlike a file that cannot be created, for
    // which SaveConfig returns false.
    EXPECT_EQ(e.code(), 101);
  }
  // Restored before the checks, because the limit and the signal apply to the whole process,
  // including any files the test framework writes.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadWholeFile("TW.CFG"), old);
  // The temporary file is gone again although the save failed, and the lock file stays as after
  // any other save.
  EXPECT_EQ(Names(""), (std::vector<std::string>{"TW.CFG", kConfigLockFileName}));
  // The user's change is still in the record, so the save can be tried again.
  EXPECT_EQ(cfg.SysopName, "Never Written");
}

TEST_F(ConfigFilesTest, CheckConfigDirs) {
  std::string mail = Sub("mail");
  std::string node = Sub("node");
  TConfig cfg = defaults_;
  cfg.MailPath = mail;
  cfg.NodePath = node + "/";
  cfg.FilePath = "";  // the current directory: passes and stays empty
  cfg.TicDirectory = work_.path() + "nowhere";
  // The check only adds bits. UucpSpoolPath is given an existing directory below, yet its bit has
  // to be there afterwards.
  ConfigStatus status = kConfigBadUucpSpoolPath;  // set before: kept
  // Points the remaining checked directories at a path that does not exist, so each of them has to
  // set its bit. The four fields left out get their own values.
  for (auto& check : kConfigDirChecks)
    if (check.field != &TConfig::MailPath && check.field != &TConfig::NodePath &&
        check.field != &TConfig::FilePath && check.field != &TConfig::UucpSpoolPath)
      cfg.*check.field = work_.path() + "nowhere";
  cfg.UucpSpoolPath = mail;
  CheckConfigDirs(cfg, status);
  EXPECT_EQ(cfg.MailPath, mail + "\\");
  // A "/" at the end counts as a separator, so no backslash is added.
  EXPECT_EQ(cfg.NodePath, node + "/");
  EXPECT_EQ(cfg.FilePath, "");
  EXPECT_EQ(cfg.TicDirectory, work_.path() + "nowhere");
  // The bits removed from 0xFFFF are those that must stay clear. kConfigBadUucpSpoolPath is not
  // among them, because it was set before the call.
  EXPECT_EQ(status, 0xFFFF & ~(kConfigNotLoaded | kConfigBadMailPath | kConfigBadNodePath |
                                kConfigBadFilePath | 2048));
  // A directory of 79 characters cannot gain its backslash: cut to 79.
  std::string long_dir = Sub(std::string(79 - work_.path().size(), 'd'));
  ASSERT_EQ(long_dir.size(), 79u);
  cfg.MailPath = long_dir;
  CheckConfigDirs(cfg, status);
  // With the separator it would be 80 characters; the cut takes that separator off again and
  // leaves the path as typed.
  EXPECT_EQ(cfg.MailPath, long_dir);
}

// Adds a console that writes plain text into out_, so a test can search what the user would have
// seen.
class ConfigReportTest : public ConfigFilesTest {
 protected:
  void SetUp() override {
    // The base class goes first: it moves into the private directory, where the log files of these
    // tests are then written.
    ConfigFilesTest::SetUp();
    renderer_ = std::make_unique<StreamRenderer>(ConsoleMode::kPlain, nullptr, &out_);
    Out().SetRenderer(renderer_.get());
    Out().Window(1, 1, 80, 25);
  }
  void TearDown() override {
    // Out() outlives the test, so it must let go of the renderer before renderer_ is destroyed.
    Out().SetRenderer(nullptr);
    ConfigFilesTest::TearDown();
  }
  std::string Printed() {
    // Finishes the output first, so text still held back is in the string before it is read.
    Out().Finish();
    return out_;
  }
  std::string out_;
  std::unique_ptr<StreamRenderer> renderer_;
};

TEST_F(ConfigReportTest, MessagesAreShownAndLoggedByLogType) {
  for (uint8_t log_type : {0, 2}) {
    SCOPED_TRACE(int(log_type));
    // The screen text and both logs are cleared, so the second round cannot pass on what the first
    // one wrote.
    out_.clear();
    RemoveFile("TW.ERR");
    RemoveFile("GATE.LOG");
    TConfig cfg = defaults_;
    cfg.LogType = log_type;
    cfg.LogFile = "GATE.LOG";
    ReportConfigDirs(cfg, kConfigNotLoaded | kConfigBadMailPath | kConfigBadUucpSpoolPath);
    std::string printed = Printed();
    size_t a = printed.find("TW.CFG file(s) not found.");
    size_t b = printed.find("Mailpath is incorrect in CFG file");
    size_t c = printed.find("UUCP Spoolpath is incorrect in CFG file");
    // find gives npos, the largest size_t, for a missing text. A missing second message would fail
    // at b < c, but a missing third one would pass it, so `a` and `c` are checked on their own.
    EXPECT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(c, std::string::npos);
    // No bit was set for this directory, so it must not be mentioned.
    EXPECT_EQ(printed.find("Filepath"), std::string::npos);
    std::string err = ReadWholeFile("TW.ERR").value_or("");
    std::string log = ReadWholeFile("GATE.LOG").value_or("");
    // With log type 0 the messages appear on the screen only; value_or above lets a log that was
    // never created count as empty.
    if (log_type == 0) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(log, "");
    } else {
      EXPECT_NE(err.find("TW.CFG file(s) not found."), std::string::npos);
      EXPECT_NE(log.find("Mailpath is incorrect in CFG file"), std::string::npos);
      // The two kinds of message go to different files: a missing TW.CFG is noted in TW.ERR and
      // not in the configured log, which gets the directory messages.
      EXPECT_EQ(log.find("TW.CFG file(s)"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tw
