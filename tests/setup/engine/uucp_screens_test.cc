// The configuration screens of the UUCP menu and its translation table in
// whole twsetup sessions, checked in the saved TW.CFG.
#include <gtest/gtest.h>

#include "core/text.h"
#include "uucp_fixture.h"

namespace tw::testing {
namespace {

// Offsets in TW.CFG.
constexpr size_t kLocalVipFlagsAt = 2812, kNonVipFlagsAt = 2814, kRfc822HeaderAt = 4122;
constexpr size_t kXlatTableAt = 6574;

class UucpScreensTest : public UucpTest {};

TEST_F(UucpScreensTest, FieldRulesOfTheUucpScreens) {
  ASSERT_EQ(MakeDirectory(dir() + "spool"), 0);
  cfg_.Aka[1] = "2:250/11";
  cfg_.UucpDomain[1] = "alias.example";
  cfg_.ListserverName = "Lists";
  auto domain = [](size_t i) { return [i](const TConfig& c) { return c.UucpDomain[i]; }; };
  const ScreenCase cases[] = {
      // E-mail gateway: the delimiters take only their characters.
      {"UWN-{ENTER}{ESC}{ESC}{ESC}", CharOf(&TConfig::UsernameDelimiter), "_", ""},
      {"UWN.{ENTER}{ESC}{ESC}{ESC}Y", CharOf(&TConfig::UsernameDelimiter), ".", ""},
      {"UWG&{ENTER}{ESC}{ESC}{ESC}Y", CharOf(&TConfig::GatewayDelimiter), "&", ""},
      {"UWG.{ENTER}{ESC}{ESC}{ESC}", CharOf(&TConfig::GatewayDelimiter), "%", ""},
      {"UWPq{ENTER}{ESC}{ESC}{ESC}Y", CharOf(&TConfig::UucpNodelistId), "Q", ""},
      {"UWP_{ENTER}{ESC}{ESC}{ESC}", CharOf(&TConfig::UucpNodelistId), "1", ""},
      {"UWE70000{ENTER}{ESC}{ESC}{ESC}{ESC}", NumberOf(&TConfig::UueLines), "300",
       "Numbers between 0 and 65535. Press ESC"},
      {"UWM25{ENTER}{ESC}{ESC}{ESC}Y", NumberOf(&TConfig::MaxRmailUsers), "25", ""},
      {"UWUgate-user-long{ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::UucpUserName), "gate-user-lo",
       ""},
      {"UWT2.5{ENTER}{ESC}{ESC}{ESC}Y", [](const TConfig& c) { return std::to_string(c.UucpCost); },
       "2.500000", ""},
      // The gateway addresses: the primary one must be a valid address.
      {"UWIB{ESC}{ESC}{ESC}Y", TextOf(&TConfig::PrimaryUucpNode), "2:250/11", "Main Node"},
      {"UWI{ESC}bad{ENTER}{ESC}{ESC}{ESC}{ESC}", TextOf(&TConfig::PrimaryUucpNode), "99:99/5",
       "Invalid Node"},
      {"UWI{ESC} {ENTER}{ESC}{ESC}{ESC}{ESC}", TextOf(&TConfig::PrimaryUucpNode), "99:99/5",
       "Invalid Node"},
      {"UWS{ESC}2:250/005{ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::SecondaryUucpNode), "2:250/5",
       ""},
      // UUCP system: entries take no more than the field holds.
      {"UCN  host1  {ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::UucpNodeName), "host1", ""},
      {"UCN {ENTER}{ESC}{ESC}{ESC}", TextOf(&TConfig::UucpNodeName), "pinewood", ""},
      {"UCNabcdefghijklmnopqrst{ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::UucpNodeName),
       "abcdefghijklmn", ""},
      {"UCU@pine@wood.example {ENTER}{ESC}{ESC}{ESC}Y", domain(0), "pinewood.example", ""},
      {"UCU@{ENTER}{ESC}{ESC}{ESC}", domain(0), "pinewood.example.org", ""},
      {"UC1 {ENTER}{ESC}{ESC}{ESC}Y", domain(1), "", ""},
      {"UC9other.example{ENTER}{ESC}{ESC}{ESC}Y", domain(9), "other.example", ""},
      {"UCD a-very-long-host-name {ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::DefaultHost),
       "a-very-long-h", ""},
      {"UCOThe Forge{ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::Organization), "The Forge", ""},
      // Grades keep their case.
      {"UAAb{ENTER}{ESC}{ESC}{ESC}Y",
       [](const TConfig& c) { return std::string(1, c.UucpGrade[0]); }, "b", ""},
      {"UADZ{ENTER}{ESC}{ESC}{ESC}Y",
       [](const TConfig& c) { return std::string(1, c.UucpGrade[3]); }, "Z", ""},
      // Listserver: at most 254 commands; ALL makes the days exactly 1.
      {"ULL255{ENTER}{ESC}{ESC}{ESC}{ESC}", NumberOf(&TConfig::MaxListserverCommands), "10",
       "Numbers between 0 and 255. Press ESC"},
      {"ULL254{ENTER}{ESC}{ESC}{ESC}Y", NumberOf(&TConfig::MaxListserverCommands), "254", ""},
      {"ULD{ENTER}{TAB}{TAB}{ENTER}{ESC}{ESC}{ESC}{ESC}Y", NumberOf(&TConfig::DigestDays), "1",
       "SAT"},
      {"ULD{TAB}{TAB}{ENTER}{ESC}{ESC}{ESC}{ESC}Y", NumberOf(&TConfig::DigestDays), "6", ""},
      // Special users.
      {"USL {ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::ListserverName), "Listserv", ""},
      {"USU fix {ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::UucpAreaFixName), "fix", ""},
      {"USA local{ENTER}{ESC}{ESC}{ESC}Y", [](const TConfig& c) { return c.UucpSpecialUser[9]; },
       "LOCAL", ""},
      // Directories.
      {"UTL" + dir() + "spool{ENTER}{ESC}{ESC}{ESC}Y", TextOf(&TConfig::UucpSpoolPath),
       dir() + "spool/", ""},
      {"UTE" + dir() + "nope{ENTER}N{ESC}{ESC}{ESC}", TextOf(&TConfig::UueFilePath),
       "\\TW\\FILES\\", "Directory does not exist. Create? Y/n"},
      // Switches on the three screens, the later ones by "Continues..."
      // and by Right.
      {"URB{ENTER}{ESC}{ESC}{ESC}{ESC}Y", NumberOf(&TConfig::BadUucpReply), "0", ""},
      {"URCS{ENTER}{ESC}{ESC}{ESC}{ESC}{ESC}Y", NumberOf(&TConfig::BangStyle), "1", ""},
      {"URC{UP}{UP}{RIGHT}R{ENTER}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}Y",
       NumberOf(&TConfig::Rfc822InfoToNetmail), "1", ""},
  };
  RunScreenCases(cases);
}

TEST_F(UucpScreensTest, TheHeaderCyclesAndTheVipFlagWordsLoseTheirBit15) {
  SaveCfg();
  std::string before = Bytes(dir() + "TW.CFG");
  ASSERT_EQ(before[kRfc822HeaderAt], 0);
  ASSERT_EQ(before[kLocalVipFlagsAt], 8);
  SetupSessionResult r =
      Run("UWFFFF"                      // Full, Partial, No Header, Full, Partial
          "V{STAB}{ENTER}{ESC}"         // OFF set on the local VIP flags: undone
          "O{ENTER}{STAB}{ENTER}{ESC}"  // HLD and OFF on the non-VIP flags: HLD stays
          "{ESC}{ESC}{ESC}Y");
  std::vector<std::string> shown;
  for (const ScreenImage& f : r.frames) {
    int row = f.FindRow("RFC822 header");
    if (row <= 0) continue;
    for (const char* name : {"Full 822", "Partial 822", "No Header"})
      if (f.Row(row).find(name) != std::string::npos && (shown.empty() || shown.back() != name))
        shown.push_back(name);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Full 822", "Partial 822", "No Header", "Full 822",
                                             "Partial 822"}));
  EXPECT_TRUE(AnyFrameWith(r, "HLD DIR CSH KIL ECH UUP OUT UAS BAD"));
  std::string expected = before;
  expected[kRfc822HeaderAt] = 1;
  expected[kNonVipFlagsAt] = 9;  // the default 8 and HLD
  EXPECT_EQ(Bytes(dir() + "TW.CFG"), expected);
}

TEST_F(UucpScreensTest, TheRoutingTextStartsFromItsTemplateAndTheBadListGoesWhenEmpty) {
  cfg_.ExternalEditor = "";  // nothing runs: the new files are as made
  SaveCfg();
  SetupSessionResult r = Run("UCP{ESC}WB{ESC}{ESC}{ESC}");
  EXPECT_TRUE(AnyFrameWith(r, "uucp/UROUTE_1.TXT"));
  EXPECT_TRUE(AnyFrameWith(r, "uucp/TWUBAD_1.LST"));
  EXPECT_EQ(Bytes(Uucp("UROUTE_1.TXT")),
            "; UUCP domain routing. Syntax:\r\n"
            "; ViaNode domain1 domain2 ...\r\n"
            "; All mail destined to \"domains\" will be routed through \"ViaNode\".\r\n"
            "; Lines cannot be longer than 255 characters.\r\n"
            "; Ex:\r\n"
            "; uplink example.com example.org\r\n");
  EXPECT_FALSE(FileExists(Uucp("TWUBAD_1.LST")));
  // An editor that writes the list: kept, on the host path of the set's
  // name.
  Editor("addbad",
         "printf 'spam@bad.example\\r\\n' >> \"$1\"\necho \"$1\" > '" + dir() + "args'\n");
  cfg_.ExternalEditor = "ADDBAD.EXE";
  cfg_.UucpNodelistId = '7';
  SaveCfg();
  Run("UWB{ESC}{ESC}{ESC}");
  EXPECT_EQ(Bytes(dir() + "args"), Uucp("TWUBAD_7.LST") + "\n");
  EXPECT_EQ(Bytes(Uucp("TWUBAD_7.LST")), "spam@bad.example\r\n");
}

TEST_F(UucpScreensTest, TheTranslationTableTakesUnicodeKeysAndRefusesControlCharacters) {
  SaveCfg();
  std::string before = Bytes(dir() + "TW.CFG");
  ASSERT_EQ(before[kXlatTableAt + 2], 'e');  // é (130) becomes e by default
  SetupSessionResult r =
      Run("UX"
          "a"                      // below 128: ignored
          "é"                      // 130, typed as UTF-8
          "{C-A}{ENTER}{TAB}{BS}"  // control characters are refused
          "E"                      // the replacement
          "ü{ESC}"                 // ESC at the second prompt: no change
          "à"                      // 133
          "ö"                      // 148 as its replacement
          "{ESC}{ESC}{ESC}Y");
  int chosen = FrameWith(r, "Choose character to change: é");
  ASSERT_GE(chosen, 0);
  EXPECT_TRUE(r.frames[size_t(chosen)].Contains("Choose new character      : "));
  int first = FrameWith(r, "Choose character to change");
  ASSERT_GE(first, 0);
  EXPECT_TRUE(r.frames[size_t(first)].Contains(" 130 é e")) << r.frames[size_t(first)].Dump();
  EXPECT_TRUE(r.frames[size_t(first)].Contains(" 128 Ç C"));
  EXPECT_FALSE(r.frames[size_t(first)].Contains("Choose new character"));
  const ScreenImage& last = r.frames[r.frames.size() - 4];  // read by the ESC ending it
  EXPECT_TRUE(last.Contains(" 130 é E")) << last.Dump();
  EXPECT_TRUE(last.Contains(" 133 à ö"));
  EXPECT_TRUE(last.Contains(" 129 ü u"));
  std::string expected = before;
  expected[kXlatTableAt + 2] = 'E';
  expected[kXlatTableAt + 5] = char(148);
  EXPECT_EQ(Bytes(dir() + "TW.CFG"), expected);
  // Only a cancelled change: nothing to save.
  SetupSessionResult cancelled = Run("UXé{ESC}{ESC}{ESC}{ESC}");
  EXPECT_FALSE(AnyFrameWith(cancelled, "Do you want to save?"));
}

TEST_F(UucpScreensTest, EveryUucpItemOpensSomething) {
  SaveCfg();
  // (The translation table by its hot key in lower case.)
  SetupSessionResult r =
      Run("UR{ESC}T{ESC}W{ESC}C{ESC}A{ESC}L{ESC}N{ESC}M{ESC}U{ESC}E{ESC}S{ESC}x{ESC}Q{ESC}");
  for (const char* shown :
       {"Toss UUCP mail", "UUCP Spool Path", "Max RMAIL Users", "UUCP Domain Alias 9", "D - UUE",
        "Digest days", "UUCICO Mailer", "UUCP Map Domain", "UUCP Cost Rate",
        "Choose character to change", "UUCP A"})
    EXPECT_TRUE(AnyFrameWith(r, shown)) << shown;
  // Echo users: the only database with a User Name and no User ID.
  int echo = FrameWith(r, "[160]");
  ASSERT_GE(echo, 0);
  EXPECT_TRUE(r.frames[size_t(echo)].Contains("User Name"));
  EXPECT_FALSE(r.frames[size_t(echo)].Contains("User ID"));
}

}  // namespace
}  // namespace tw::testing
