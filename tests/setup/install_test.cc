// twsetup INSTALL: the path rules, the file rules, and whole runs on the
// headless terminal into a private root.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/files.h"
#include "platform/file.h"
#include "setup/extras.h"
#include "setup/install_files.h"
#include "ui/session_fixture.h"

namespace tw {
namespace {

TEST(InstallPaths, PlaceUnderMain) {
  struct Case {
    const char* path;
    const char* main;
    const char* placed;
  };
  const Case cases[] = {
      {"\\TW\\NODELIST\\", "\\BBS\\GATE\\", "\\BBS\\GATE\\NODELIST\\"},
      {"C:\\tw\\FAX\\", "\\BBS\\GATE\\", "\\BBS\\GATE\\FAX\\"},
      {"\\TW\\", "D:\\TW2\\", "D:\\TW2\\"},
      // Not cut at a "TW" inside a name.
      {"\\NETWORK\\SPOOL\\", "\\BBS\\", "\\BBS\\NETWORK\\SPOOL\\"},
      {"\\TWIN\\", "\\BBS\\", "\\BBS\\TWIN\\"},
      {"SPOOL\\", "\\BBS\\", "\\BBS\\SPOOL\\"},
      // Already there.
      {"\\BBS\\GATE\\TXT\\", "\\bbs\\gate\\", "\\BBS\\GATE\\TXT\\"},
      {"\\TW\\NODELIST\\", "\\TW\\", "\\TW\\NODELIST\\"},
      // A native main directory: its case, and "/" in the rest.
      {"\\TW\\UUCP\\LISTS\\", "/srv/bbs/tw/", "/srv/bbs/tw/UUCP/LISTS/"},
      {"/srv/bbs/tw/fax/", "/srv/bbs/tw/", "/srv/bbs/tw/fax/"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceUnderMain(c.path, c.main), c.placed) << c.path;
}

TEST(InstallPaths, MainDirectoryAndGatewayNode) {
  EXPECT_EQ(NormalizeMainDirectory("  \\bbs\\gate "), "\\BBS\\GATE\\");
  EXPECT_EQ(NormalizeMainDirectory("c:\\tw\\"), "C:\\TW\\");
  EXPECT_EQ(NormalizeMainDirectory("/srv/Bbs/tw"), "/srv/Bbs/tw/");
  EXPECT_EQ(NormalizeMainDirectory("   "), "");
  // A relative name: in the current directory, which the installation leaves.
  EXPECT_EQ(NormalizeMainDirectory("bbs\\gate"), CurrentHostDirectory() + "BBS/GATE/");

  EXPECT_EQ(GatewayNodeOf("2:100/5"), "2:100/5.1");
  EXPECT_EQ(GatewayNodeOf("2:100/5.3"), "2:100/5.3");
  EXPECT_EQ(GatewayNodeOf("2:100/5@fidonet"), "2:100/5.1@fidonet");
  EXPECT_EQ(GatewayNodeOf("2:100/5.3@fidonet"), "2:100/5.3@fidonet");

  TConfig cfg;
  SetConfigDefaults(cfg);
  ApplyMainNode(cfg, "2:100/5");
  EXPECT_EQ(cfg.PrimaryBbsNode, "2:100/5");
  EXPECT_EQ(cfg.PrimaryUucpNode, "2:100/5");
  EXPECT_EQ(cfg.Aka[0], "2:100/5");
  EXPECT_EQ(cfg.TicMainNode, "2:100/5");
  EXPECT_EQ(cfg.PrimaryGatewayNode, "2:100/5.1");
  EXPECT_EQ(cfg.TicEchoNode, "2:100/5.1");
}

class FilePlacerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = dir_.path() + "src/";
    dst_ = dir_.path() + "dst/";
    ASSERT_EQ(MakeDirectory(src_), 0);
    ASSERT_EQ(MakeDirectory(dst_), 0);
  }
  std::string Read(const std::string& path) { return ReadWholeFile(path).value_or("<none>"); }

  // Places HELPME.TXT (new) over an existing one (old) by the rules.
  void PlaceOver(PlaceOptions options, bool move, bool answer) {
    WriteFileAtomic(src_ + "HELPME.TXT", "new");
    WriteFileAtomic(dst_ + "HELPME.TXT", "old");
    asked_.clear();
    FilePlacer p(InstallSource{src_, move}, options,
                 [&](const std::string& target) {
                   asked_.push_back(target);
                   return answer;
                 },
                 [&](std::string_view line) { log_.emplace_back(line); });
    p.Place("HELPME.TXT", dst_, PlaceRule::kWithRules);
    // A later wildcard never carries the file elsewhere.
    p.Place("*.TXT", dir_.path(), PlaceRule::kWithRules);
  }

  TempDirectory dir_;
  std::string src_, dst_;
  std::vector<std::string> asked_, log_;
};

TEST_F(FilePlacerTest, ReplaceAndConfirmRules) {
  struct Case {
    bool replace, confirm, answer, move;
    const char* target;  // afterwards
    bool source_left;
    bool asked;
  };
  const Case cases[] = {
      {false, false, true, true, "old", true, false},
      {false, true, true, true, "old", true, false},
      {true, false, true, true, "new", false, false},
      {true, true, true, true, "new", false, true},
      {true, true, false, true, "old", true, true},
      {true, false, true, false, "new", true, false},  // copied: the source stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.replace << c.confirm << c.answer << c.move);
    PlaceOver(PlaceOptions{c.replace, c.confirm}, c.move, c.answer);
    EXPECT_EQ(Read(dst_ + "HELPME.TXT"), c.target);
    EXPECT_EQ(FileExists(src_ + "HELPME.TXT"), c.source_left);
    EXPECT_EQ(asked_, c.asked ? std::vector<std::string>{dst_ + "HELPME.TXT"}
                              : std::vector<std::string>{});
    EXPECT_FALSE(FileExists(dir_.path() + "HELPME.TXT"));
  }
}

TEST_F(FilePlacerTest, AlwaysReplacesWithoutAQuestionAndLogs) {
  WriteFileAtomic(src_ + "TW.EXE", "new");
  WriteFileAtomic(src_ + "TWDIST.ID", "marker");
  WriteFileAtomic(dst_ + "TW.EXE", "old");
  FilePlacer p(InstallSource{src_, true}, PlaceOptions{false, true},
               [](const std::string&) -> bool { throw std::logic_error("asked"); },
               [&](std::string_view line) { log_.emplace_back(line); });
  p.Place("*.EXE", dst_, PlaceRule::kAlways);
  p.Place("*.*", dst_, PlaceRule::kWithRules);
  EXPECT_EQ(Read(dst_ + "TW.EXE"), "new");
  EXPECT_EQ(log_, std::vector<std::string>{"Moving TW.EXE"});
  EXPECT_TRUE(FileExists(src_ + "TWDIST.ID"));  // the marker stays
  EXPECT_EQ(p.placed(), 1);

  WriteFileAtomic(src_ + "NETMAIL.CTL", "ctl");
  ASSERT_EQ(MakeDirectory(dst_ + "NETMAIL.CTL"), 0);
  p.Place("NETMAIL.CTL", dst_, PlaceRule::kWithRules);  // Replace is off: left
  FilePlacer q(InstallSource{src_, false}, PlaceOptions{true, false}, nullptr,
               [&](std::string_view line) { log_.emplace_back(line); });
  q.Place("NETMAIL.CTL", dst_, PlaceRule::kWithRules);
  EXPECT_EQ(log_.back(), "NETMAIL.CTL was not placed: " + dst_ + "NETMAIL.CTL is a directory");
}

TEST_F(FilePlacerTest, SourceIsADistributionOrTheInstalledSet) {
  std::string old_cwd = CurrentHostDirectory();
  std::string installed = dir_.path() + "installed/";
  ASSERT_EQ(MakeDirectory(installed), 0);
  WriteFileAtomic(installed + kDistributionMarker, "x");
  setenv(kDistributionDirVariable, installed.c_str(), 1);
  std::string error;

  // A home directory without the marker: the installed set, copied.
  ASSERT_EQ(ChangeDirectory(src_), 0);
  std::optional<InstallSource> s = ChooseInstallSource("", &error);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->dir, installed);
  EXPECT_FALSE(s->move);
  EXPECT_FALSE(ChooseInstallSource(src_, &error));
  EXPECT_NE(error.find("is not an unpacked Tidewire distribution"), std::string::npos);
  EXPECT_FALSE(ChooseInstallSource(dir_.path() + "nowhere/", &error));

  // An unpacked distribution, current or named: moved.
  WriteFileAtomic(src_ + kDistributionMarker, "x");
  s = ChooseInstallSource("", &error);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->move);
  ASSERT_EQ(ChangeDirectory(dst_), 0);
  s = ChooseInstallSource(src_, &error);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->dir, src_);
  EXPECT_TRUE(s->move);
  // The installed set is never moved from, even when run from or named.
  ASSERT_EQ(ChangeDirectory(installed), 0);
  EXPECT_FALSE(ChooseInstallSource("", &error)->move);
  EXPECT_FALSE(ChooseInstallSource(installed, &error)->move);

  ChangeDirectory(old_cwd);
  unsetenv(kDistributionDirVariable);
}

// Whole runs of `twsetup INSTALL` with the headless terminal: drive C is
// the test directory.
class InstallSessionTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dist_ = std::string(TW_SOURCE_DIR) + "/dist/";
    setenv(kDistributionDirVariable, dist_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(kDistributionDirVariable);
    SessionTest::TearDown();
  }

  // Every file of a directory tree and its bytes.
  static std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const DirEntry& e : FindFiles(root + "*", true)) {
      if (e.is_dir) {
        for (auto& [name, bytes] : Tree(root + e.name + "/")) files[e.name + "/" + name] = bytes;
      } else {
        files[e.name] = ReadWholeFile(e.host_path).value_or("?");
      }
    }
    return files;
  }

  TConfig Saved(const std::string& dir) {
    std::string bytes = ReadWholeFile(dir + "TW.CFG").value_or("");
    EXPECT_EQ(bytes.size(), TConfig::kSize);
    if (bytes.size() != TConfig::kSize) return TConfig{};
    return TConfig::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
  }

  std::string dist_;
};

TEST_F(InstallSessionTest, NewSystemFromTheInstalledSet) {
  const auto dist_before = Tree(dist_);
  SetupSessionResult r =
      Run("N2:100/5{ENTER}" "Sjane doe{ENTER}" "Imyhostnameistoolong{ENTER}"
          "D@my.example.org{ENTER}" "Uuplink{ENTER}" "M\\bbs\\gate{ENTER}" "P"
          "{ENTER}"  // Installation complete
          "{ESC}Y",
          {"install"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  EXPECT_GE(FrameWith(r, "Welcome to Tidewire!  Installation Routine."), 0);
  EXPECT_GE(FrameWith(r, "Installation complete. Press ENTER"), 0);

  const std::string main = dir() + "BBS/GATE/";
  EXPECT_EQ(CurrentHostDirectory(), main);
  TConfig cfg = Saved(main);
  EXPECT_EQ(cfg.PrimaryBbsNode, "2:100/5");
  EXPECT_EQ(cfg.PrimaryGatewayNode, "2:100/5.1");
  EXPECT_EQ(cfg.TicEchoNode, "2:100/5.1");
  EXPECT_EQ(cfg.Aka[0], "2:100/5");
  EXPECT_EQ(cfg.SysopName, "Jane Doe");
  EXPECT_EQ(cfg.UucpNodeName, "myhostnameisto");  // typing stops at 14
  EXPECT_EQ(cfg.UucpDomain[0], "my.example.org");
  EXPECT_EQ(cfg.DefaultHost, "uplink");
  // The directories made are the ones TW.CFG names.
  EXPECT_EQ(cfg.NodePath, "\\BBS\\GATE\\NODELIST\\");
  EXPECT_EQ(cfg.FidoServerPath, "\\BBS\\GATE\\FIDO\\");
  EXPECT_EQ(cfg.TicDirectory, "\\BBS\\GATE\\TIC\\");
  EXPECT_EQ(cfg.MailPath, "\\FD\\MAIL\\");  // not the installer's
  for (const char* d : {"NODELIST", "AREAS", "UUCP/LISTSERV/PUBLIC", "UUCP/AREAFIX",
                        "UUCP/ALIASES", "UUCP/REQUEST", "FIDO/TXT", "FIDO/MSG", "FIDO/PKT",
                        "FIDO/PASSWORD", "FIDO/REQUEST", "FIDO/TWSERVER", "TXT", "FILES",
                        "SPOOL", "FAX/TXT", "FAX/BIN", "TIC/DUP", "TIC/HOLD", "TIC/FILEFIX"})
    EXPECT_TRUE(DirectoryExists(main + d)) << d;

  // Each distribution file in its place, the installed set as it was.
  const auto placed = Tree(main);
  const std::map<std::string, std::string> places = {
      {"BGFAX2TW.CTL", ""}, {"WHATSNEW.TXT", ""}, {"FAX.BAT", ""},
      {"FIDO_A.HED", "NODELIST/"}, {"LISTSERV.INF", "UUCP/LISTSERV/"},
      {"UALIAS", "UUCP/ALIASES/"}, {"UFIXHELP", "UUCP/REQUEST/"},
      {"TWATTACH.DIR", "FIDO/"}, {"HELPME.TXT", "FIDO/TXT/"}, {"NETMAIL.CTL", "FIDO/MSG/"},
      {"ECHOMAIL.CTL", "FIDO/PKT/"}, {"FIDONET", "FIDO/REQUEST/"},
      {"AUTORPLY.TXT", "TXT/"}, {"BANNER.FAX", "FAX/"}, {"TEST.FAX", "FAX/TXT/"},
      {"BANNER.TIC", "TIC/"}, {"TIDEWIRE.BAT", "TIC/"}};
  for (const auto& [name, where] : places) {
    ASSERT_TRUE(placed.count(where + name)) << where + name;
    EXPECT_EQ(placed.at(where + name), dist_before.at(name)) << name;
  }
  std::map<std::string, int> copies;
  for (const auto& [path, bytes] : placed) ++copies[path.substr(path.rfind('/') + 1)];
  for (const auto& [name, bytes] : dist_before)  // every file once, the marker not at all
    EXPECT_EQ(copies[name], name == kDistributionMarker ? 0 : 1) << name;
  EXPECT_EQ(Tree(dist_), dist_before);
}

// From an unpacked distribution the files are moved; Replace and Confirm
// ask before an existing text is replaced, and ESC keeps it.
TEST_F(InstallSessionTest, UnpackedDistributionIsMovedWithTheRules) {
  const std::string unpacked = dir() + "unpacked/";
  ASSERT_EQ(MakeDirectory(unpacked), 0);
  for (const char* name : {"TWDIST.ID", "HELPME.TXT", "NETMAIL.TXT", "AUTORPLY.TXT"})
    WriteFileAtomic(unpacked + name, std::string("new ") + name);
  const std::string fido_txt = dir() + "TW/FIDO/TXT/";
  ASSERT_TRUE(MakeDirectoryPath(fido_txt));
  WriteFileAtomic(fido_txt + "HELPME.TXT", "mine");
  WriteFileAtomic(fido_txt + "NETMAIL.TXT", "mine too");

  SetupSessionResult r = Run("R{ENTER}{ESC}C{ENTER}{ESC}P" "{ENTER}{ESC}" "{ENTER}" "{ESC}N",
                             {"INSTALL", unpacked});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  EXPECT_GE(FrameWith(r, "Replace \\TW\\FIDO\\TXT\\HELPME.TXT? (Y,n)"), 0);
  EXPECT_EQ(ReadWholeFile(fido_txt + "HELPME.TXT"), "mine");               // ESC
  EXPECT_EQ(ReadWholeFile(unpacked + "HELPME.TXT"), "new HELPME.TXT");     // stays
  EXPECT_EQ(ReadWholeFile(fido_txt + "NETMAIL.TXT"), "new NETMAIL.TXT");   // Enter
  EXPECT_EQ(ReadWholeFile(dir() + "TW/TXT/AUTORPLY.TXT"), "new AUTORPLY.TXT");
  EXPECT_FALSE(FileExists(unpacked + "AUTORPLY.TXT"));
  EXPECT_FALSE(FileExists(dir() + "TW/TXT/HELPME.TXT"));
  EXPECT_TRUE(FileExists(dir() + "TW/TW.CFG"));  // saved at once: there was none
}

// A second installation into a main directory that holds the TW.CFG of
// the first, started where there is none: the session works on that
// TW.CFG, with only what the form was given put over it, so a field the
// sysop set since (MailPath, BbsName) is neither shown nor saved as the
// default.
TEST_F(InstallSessionTest, ReinstallKeepsTheConfigurationOfTheMainDirectory) {
  const std::string main = dir() + "TW/";
  ASSERT_EQ(MakeDirectory(main), 0);
  TConfig first;
  SetConfigDefaults(first);
  first.SysopName = "Old Sysop";
  first.BbsName = "Pinewood";
  first.MailPath = "\\BBS\\MAIL\\";
  first.NodePath = "\\TW\\NODELIST\\";
  ConfigStatus status = 0;
  ASSERT_TRUE(SaveConfig(main, first, status));

  SetupSessionResult r = Run("Snew sysop{ENTER}P" "{ENTER}" "{ESC}Y", {"INSTALL"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  EXPECT_FALSE(FileExists(dir() + "TW.CFG"));
  TConfig cfg = Saved(main);
  EXPECT_EQ(cfg.SysopName, "New Sysop");
  EXPECT_EQ(cfg.BbsName, "Pinewood");
  EXPECT_EQ(cfg.MailPath, "\\BBS\\MAIL\\");
  EXPECT_EQ(cfg.NodePath, "\\TW\\NODELIST\\");
  EXPECT_TRUE(DirectoryExists(main + "NODELIST"));

  // A TW.CFG there that cannot be read stops the installation untouched.
  const std::string other = dir() + "OTHER/";
  ASSERT_EQ(MakeDirectory(other), 0);
  WriteFileAtomic(other + "TW.CFG", "not a configuration");
  r = Run("M\\other{ENTER}P" "{ESC}", {"INSTALL"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  EXPECT_GE(FrameWith(r, "cannot be used. Installation stopped. Press ESC"), 0);
  EXPECT_EQ(ReadWholeFile(other + "TW.CFG"), "not a configuration");
  EXPECT_FALSE(DirectoryExists(other + "NODELIST"));
}

// A main directory typed as a relative name lies where the installer was
// started; TW.CFG is saved there and names it whole, since the program
// moves into it.
TEST_F(InstallSessionTest, ARelativeMainDirectoryIsTakenWhereTheProgramStarted) {
  SetupSessionResult r = Run("Mgate{ENTER}P" "{ENTER}" "{ESC}Y", {"INSTALL"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  const std::string main = dir() + "GATE/";
  EXPECT_EQ(CurrentHostDirectory(), main);
  EXPECT_EQ(r.console.find("not saved"), std::string::npos) << r.console;
  TConfig cfg = Saved(main);
  EXPECT_EQ(cfg.NodePath, main + "NODELIST/");
  EXPECT_TRUE(DirectoryExists(main + "NODELIST"));
}

TEST_F(InstallSessionTest, FormRulesAndCancelling) {
  // An invalid node is refused with its box; a main directory that cannot
  // be made brings the form back; ESC on the form ends without a trace.
  WriteFileAtomic(dir() + "BLOCK", "a file in the way");
  SetupSessionResult r =
      Run("N2:100{ENTER}{ESC}" "M\\BLOCK\\TW{ENTER}P{ESC}" "{ESC}", {"INSTALL"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.keys_left_over);
  EXPECT_GE(FrameWith(r, "Invalid Node"), 0);
  EXPECT_GE(FrameWith(r, "Invalid Directory! Press ESC"), 0);
  EXPECT_FALSE(FileExists(dir() + "TW.CFG"));
  EXPECT_FALSE(DirectoryExists(dir() + "TW"));

  // A named directory that is not a distribution is refused at once.
  r = Run("{ESC}", {"INSTALL", dir()});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.frames[0].Contains("is not an unpacked Tidewire distribution"));
}

}  // namespace
}  // namespace tw
