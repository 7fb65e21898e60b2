/*
 * Tests the DUMP command, which turns compiled nodelists and the UUCP user file into text listings
 * in the configuration directory. The fixture writes small raw nodelists; a test compiles them
 * into an index, runs the command with its words and compares the listing byte for byte. Nodelist
 * listings need that compile first, while user listings read their data file directly. Other tests
 * cover how a listing is replaced: a run killed halfway must leave the old one, and changed,
 * missing or special files must neither block the command nor get into its output.
 */
#include "tools/dump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/config.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "tools/commands.h"
#include "tools/nodelist.h"
#include "tools/nodelist_reader.h"
#include "tests/support/kill_at.h"

namespace tw {
namespace {

// The File is destroyed on return, so the caller can read the path or hand it to the command at
// once.
void WriteBytes(const std::string& path, std::string_view bytes) {
  File f = File::Open(path, OpenMode::kCreate);
  f.Write(bytes);
}

TEST(DumpFormatTest, NodeListingShortAndLong) {
  // The address printed comes from this index record; the line supplies only the text fields. The
  // two can therefore differ, as with 65535:0/7 and the empty line further down.
  TNodeIndexRec rec{2, 250, 10, 1, 0};
  std::string sys40(40, 'S'), sys45(45, 'T');
  // The fields are keyword, number, system, location, sysop and phone; what follows the phone is
  // kept as one piece with its commas. Underscores in the names are printed as blanks.
  std::string line = ",10," + sys40 + ",Berlin_Mitte,John_Doe,49-30-1234,9600,CM,XA";
  std::string out;
  AppendNodeListing(&out, rec, line, false);
  EXPECT_EQ(out, "2:250/10 John Doe\r\n");

  out.clear();
  AppendNodeListing(&out, rec, line, true);
  // System and location are padded to 41 characters, followed by one and two blanks. The 40
  // characters of the system thus get two blanks behind them, and "Berlin Mitte" gets 29 to fill
  // its column.
  EXPECT_EQ(out, "2:250/10 John Doe\r\n" + sys40 + "  Berlin Mitte" + std::string(29, ' ') +
                     "  49-30-1234\r\n9600,CM,XA\r\n-------------------------------\r\n\r\n");

  // Longer than 40: written unchanged, so the location column shifts.
  out.clear();
  AppendNodeListing(&out, TNodeIndexRec{1, 1, 0, 1, 0}, "Zone,1," + sys45 + ",Here,Zed,1-1,300",
                    true);
  EXPECT_EQ(out, "1:1/0 Zed\r\n" + sys45 + " Here" + std::string(37, ' ') +
                     "  1-1\r\n300\r\n-------------------------------\r\n\r\n");

  // Unsigned numbers, no padding.
  out.clear();
  AppendNodeListing(&out, TNodeIndexRec{65535, 0, 7, 1, 0}, "", false);
  EXPECT_EQ(out, "65535:0/7 \r\n");

  // Lines short of fields: the missing ones are empty.
  const std::string pad41(41, ' ');
  // `want` leaves out the address line and the separator. In the last row six commas follow the
  // number: four end the system, location, sysop and phone after the first one opens them, and the
  // one left over is printed as the rest.
  struct Case {
    const char* line;
    std::string want;  // the lines after the first
  } cases[] = {
      {",1,Sys_A,Loc_B,Sy_S,1-2", "Sys A" + pad41.substr(5) + " Loc B" + pad41.substr(5) +
                                      "  1-2\r\n\r\n"},
      {",1,Sys,Loc", "Sys" + pad41.substr(3) + " Loc" + pad41.substr(3) + "  \r\n\r\n"},
      {",1", pad41 + " " + pad41 + "  \r\n\r\n"},
      {",1,,,,,,", pad41 + " " + pad41 + "  \r\n,\r\n"},
  };
  for (const Case& c : cases) {
    out.clear();
    AppendNodeListing(&out, TNodeIndexRec{1, 2, 1, 1, 0}, c.line, true);
    // The first line varies with the sysop field of the row, so it is cut off up to its line end
    // before the comparison.
    std::string first = out.substr(0, out.find("\r\n") + 2);
    EXPECT_EQ(out.substr(first.size()), c.want + "-------------------------------\r\n\r\n")
        << c.line;
  }
  out.clear();
  AppendNodeListing(&out, TNodeIndexRec{1, 2, 1, 1, 0}, ",1,Sys_A,Loc_B,Sy_S,1-2", false);
  EXPECT_EQ(out, "1:2/1 Sy S\r\n");
}

// Each test gets its own tree with two networks, list A in zone 2 and list B in zone 21. Nothing
// is compiled in SetUp, so a test can also run the command without an index.
class DumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConfigDefaults(cfg_);
    cfg_.NodePath = root() + "NODES/";
    // The setting names the list without its extension; the file on disk is NODELIST.042, and the
    // compiler finds it from this name.
    cfg_.FidoNodelist1 = root() + "NODELIST";
    cfg_.FidoNodelist2 = "";
    cfg_.SecdNodelist1 = root() + "OTHERNET";
    cfg_.SecdNodelist2 = "";
    cfg_.PrimaryBbsNode = "2:250/1";
    cfg_.SecondaryBbsNode = "21:1/100";
    cfg_.UucpServerPath = root() + "UUCP/";
    MakeDirectory(root() + "CFG");
    MakeDirectory(root() + "NODES");
    MakeDirectory(root() + "UUCP");
    WriteBytes(root() + "NODELIST.042",
               ";S Sample\r\nZone,2,Europe,Somewhere,Jane_Coordinator,-Unpublished-,300,XA\r\n"
               "Host,250,Net_250,Berlin,Karl_Host,49-30-2,9600,CM\r\n"
               ",10,BBS_Ten,Berlin,John_Doe,49-30-10,9600,V32B\r\n"
               ",3,Three,Potsdam,Tina_Three,49-331-3,2400\r\n");
    WriteBytes(root() + "OTHERNET.001", "Zone,21,Other,Net,Oscar_Other,1-1,300\n");
  }
  std::string root() const { return tmp_.path(); }
  std::string cfg_dir() const { return root() + "CFG/"; }
  // "<missing>" keeps a listing that was never made apart from one that was made empty; several
  // tests depend on the difference.
  std::string Output(const std::string& name) const {
    return ReadWholeFile(cfg_dir() + name).value_or("<missing>");
  }
  // The letter ties the index to its listing: 'A' is read by -N1 for FIDO_A.TXT, 'B' by -N2 for
  // FIDO_B.TXT.
  void Compile(bool secondary) {
    NodelistCompiler work;
    int rc = secondary ? CompileNodelist('B', cfg_.SecondaryBbsNode, cfg_.NodePath,
                                         cfg_.SecdNodelist1, "", work)
                       : CompileNodelist('A', cfg_.PrimaryBbsNode, cfg_.NodePath,
                                         cfg_.FidoNodelist1, "", work);
    ASSERT_EQ(rc, kCompileOk);
  }
  // The command name goes in as the first word, so the first word a test passes is the second one
  // the command sees. `words` is a copy, which leaves the caller's list unchanged.
  void Run(std::vector<std::string> words) {
    words.insert(words.begin(), "DUMP");
    ToolsContext ctx{cfg_, cfg_dir(), words, ""};
    DumpCommand(ctx);
  }

  TempDirectory tmp_{"dump"};
  TConfig cfg_;
};

constexpr char kSeparator[] = "-------------------------------\r\n\r\n";

TEST_F(DumpTest, ShortAndLongNodelistListings) {
  Compile(false);
  Run({"-N1"});
  EXPECT_EQ(Output("FIDO_A.TXT"),
            "2:2/0 Jane Coordinator\r\n2:250/0 Karl Host\r\n2:250/3 Tina Three\r\n"
            "2:250/10 John Doe\r\n");

  // The long form between header and footer, copied line by line.
  WriteBytes(cfg_.NodePath + "FIDO_A.HED", "Our nodelist\nof today\n");
  // The 0x1A character ends a text in the DOS manner: what follows it must not be copied, and the
  // cut line still gets its line end. The header above has bare line feeds and comes out with CR
  // LF.
  WriteBytes(cfg_.NodePath + "FIDO_A.FOT", "End of list\x1A\r\nafter the end of the text\r\n");
  // Switch and "l" are given in lower case here and must work like "-N1" and "L".
  Run({"-n1", "l"});
  std::string want = "Our nodelist\r\nof today\r\n";
  want += "2:2/0 Jane Coordinator\r\nEurope" + std::string(35, ' ') + " Somewhere" +
          std::string(32, ' ') + "  -Unpublished-\r\n300,XA\r\n" + kSeparator;
  want += "2:250/0 Karl Host\r\nNet 250" + std::string(34, ' ') + " Berlin" +
          std::string(35, ' ') + "  49-30-2\r\n9600,CM\r\n" + kSeparator;
  want += "2:250/3 Tina Three\r\nThree" + std::string(36, ' ') + " Potsdam" +
          std::string(34, ' ') + "  49-331-3\r\n2400\r\n" + kSeparator;
  want += "2:250/10 John Doe\r\nBBS Ten" + std::string(34, ' ') + " Berlin" +
          std::string(35, ' ') + "  49-30-10\r\n9600,V32B\r\n" + kSeparator;
  want += "End of list\r\n";
  EXPECT_EQ(Output("FIDO_A.TXT"), want);
}

TEST_F(DumpTest, AKilledDumpLeavesTheOldListing) {
  Compile(false);
  // The short, long and user listings each have to pass through the named step, otherwise the
  // child would finish and the outcome would not be kKilled.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-N1"}, {"-N1", "L"}, {"-U"}}) {
    SCOPED_TRACE(words.back());
    const std::string name = words[0] == "-U" ? "UUCP1.TXT" : "FIDO_A.TXT";
    WriteBytes(cfg_dir() + name, "the listing of the last run\r\n");
    ASSERT_EQ(testing::RunKilledAt("dump.listing-made", [&] { Run(words); }),
              testing::KillOutcome::kKilled);
    EXPECT_EQ(Output(name), "the listing of the last run\r\n");
    // The killed child leaves exactly one temporary file. It is removed here, so that the next
    // round counts only its own and the last check finds just the two finished listings.
    EXPECT_EQ(RemoveStaleTempFiles(cfg_dir()), 1) << "what the killed run was writing";
    // The crash hook was set in the child only, so the same words run to the end in this process
    // and replace the old text.
    Run(words);
    EXPECT_NE(Output(name), "the listing of the last run\r\n");
  }
  EXPECT_EQ(FindFiles(cfg_dir() + "*").size(), 2u);
}

TEST_F(DumpTest, OnlyTheSecondWordChooses) {
  Compile(false);
  Compile(true);
  // The third word is neither a second switch nor the "L" of the long form, so only the first list
  // is dumped. In the next run "X" is no switch, and the "-N2" behind it is not looked at.
  Run({"-N1", "-N2"});
  EXPECT_NE(Output("FIDO_A.TXT"), "<missing>");
  EXPECT_EQ(Output("FIDO_B.TXT"), "<missing>");
  Run({"X", "-N2"});
  EXPECT_EQ(Output("FIDO_B.TXT"), "<missing>");

  WriteBytes(cfg_.NodePath + "FIDO_B.HED", "Head B\r\n");
  WriteBytes(cfg_.NodePath + "FIDO_B.FOT", "Foot B\r\n");
  Run({"-N2", "L"});
  EXPECT_EQ(Output("FIDO_B.TXT"), "Head B\r\n21:21/0 Oscar Other\r\nOther" +
                                      std::string(36, ' ') + " Net" + std::string(38, ' ') +
                                      "  1-1\r\n300\r\n" + kSeparator + "Foot B\r\n");
  // Header and footer belong to the long form only.
  Run({"-N2"});
  EXPECT_EQ(Output("FIDO_B.TXT"), "21:21/0 Oscar Other\r\n");
}

TEST_F(DumpTest, StaleOrMissingNodelist) {
  // No index: no listing at all.
  Run({"-N1", "L"});
  EXPECT_EQ(Output("FIDO_A.TXT"), "<missing>");

  // A list changed since the compile: header and footer only.
  Compile(false);
  WriteBytes(cfg_.NodePath + "FIDO_A.HED", "Head\r\n");
  WriteBytes(cfg_.NodePath + "FIDO_A.FOT", "Foot\r\n");
  std::string list = root() + "NODELIST.042";
  // Only the time of the list changes, not its content. That is enough for its lines to be left
  // out, because the index no longer fits the file it was made from.
  std::filesystem::last_write_time(
      list, std::filesystem::last_write_time(list) + std::chrono::seconds(5));
  Run({"-N1", "L"});
  EXPECT_EQ(Output("FIDO_A.TXT"), "Head\r\nFoot\r\n");
  Run({"-N1"});
  // The short form has no header or footer, so a stale list leaves an empty file here, not a
  // missing one as without an index.
  EXPECT_EQ(Output("FIDO_A.TXT"), "");
}

TEST_F(DumpTest, UucpUserListing) {
  std::string data;
  auto add = [&](const std::string& name, char id, TFidoAddr node, bool deleted = false) {
    TUucpUser u;
    u.user_name = name;
    u.user_id = id;
    u.fido_node = node;
    u.uucp_user = LowerText(name.substr(0, name.find(' '))) + "@example.org";
    u.info1 = "Info one of " + name;
    u.info2 = "";
    u.status = deleted ? TUucpUser::kDeleted : 0;
    data += EncodedBytes(u);
  };
  add("Ann Alpha", 'A', {2, 250, 10, 0});
  add("Bob Beta", 'B', {2, 250, 11, 4});
  add("Cy Gamma", 'C', {1, 1, 1, 0}, true);
  // Not a whole record: ignored.
  WriteBytes(cfg_.UucpServerPath + "TWUUCP_1.DAT", data + "partial");

  // The IDs stand directly behind the switch and each letter selects its own user: "-UAB" lists A
  // and B, and "-U" alone lists all three. Points are printed only when not zero, hence 2:250/10
  // but 2:250/11.4.
  Run({"-UAB"});
  const std::string ann =
      "2:250/10\r\nann@example.org\r\nAnn Alpha\r\nA\r\nInfo one of Ann Alpha\r\n\r\n\r\n";
  const std::string bob =
      "2:250/11.4\r\nbob@example.org\r\nBob Beta\r\nB\r\nInfo one of Bob Beta\r\n\r\n\r\n";
  const std::string cy =
      "1:1/1\r\ncy@example.org\r\nCy Gamma\r\nC\r\nInfo one of Cy Gamma\r\n\r\n\r\n";
  EXPECT_EQ(Output("UUCP1.TXT"), ann + bob);
  Run({"-uc"});
  EXPECT_EQ(Output("UUCP1.TXT"), cy) << "deleted records are listed too";
  Run({"-U"});
  EXPECT_EQ(Output("UUCP1.TXT"), ann + bob + cy);

  RemoveFile(cfg_.UucpServerPath + "TWUUCP_1.DAT");
  Run({"-U"});
  // Unlike a missing index, a missing user file still replaces the old listing, with an empty one.
  EXPECT_EQ(Output("UUCP1.TXT"), "");

  // A set character that makes no file name: the plain names.
  cfg_.UucpNodelistId = '/';
  WriteBytes(cfg_.UucpServerPath + "TWUUCP_.DAT", data);
  Run({"-UA"});
  EXPECT_EQ(Output("UUCP.TXT"), ann);
}

// Files named by a stamp or a setting that are not ordinary files are not
// read: a FIFO would block DUMP for good, a device never end.
TEST_F(DumpTest, SpecialFilesAreNotRead) {
  Compile(false);
  std::string printed;
  // Collects what the command prints as plain text, so that the messages about refused files can
  // be checked at the end.
  StreamRenderer capture(ConsoleMode::kPlain, nullptr, &printed);
  Out().SetRenderer(&capture);
  const std::string head = cfg_.NodePath + "FIDO_A.HED";
  ASSERT_EQ(::mkfifo(head.c_str(), 0600), 0);
  // The link leads to a device, so a check has to look at what the path points to and not at the
  // link itself.
  ASSERT_EQ(::symlink("/dev/zero", (cfg_.NodePath + "FIDO_A.FOT").c_str()), 0);
  Run({"-N1", "L"});
  // The first node line is 24 characters long with its line end. Finding it at the very start
  // shows that the FIFO added no header, and that the nodes are still listed.
  EXPECT_EQ(Output("FIDO_A.TXT").substr(0, 24), "2:2/0 Jane Coordinator\r\n");
  EXPECT_EQ(Output("FIDO_A.TXT").find(char(0)), std::string::npos);  // nothing of /dev/zero

  // The reader of the lists a stamp names.
  NodelistReaderCache lists;
  std::string line;
  EXPECT_FALSE(lists.Read(1, head, 100, 0, 10, &line));

  const std::string users = cfg_.UucpServerPath + "TWUUCP_1.DAT";
  ASSERT_EQ(::mkfifo(users.c_str(), 0600), 0);
  Run({"-U"});
  EXPECT_EQ(Output("UUCP1.TXT"), "");
  Out().Finish();
  // `capture` is a local of this test, so it has to be detached from the shared output before it
  // goes out of scope.
  Out().SetRenderer(nullptr);
  EXPECT_NE(printed.find(HostPath(head) + ": not a regular file"), std::string::npos) << printed;
  EXPECT_NE(printed.find("FIDO_A.FOT: not a regular file"), std::string::npos) << printed;
  EXPECT_NE(printed.find(users + ": not a regular file"), std::string::npos) << printed;

  // An index that is a FIFO: no listing, as for a missing index.
  const std::string index = CompiledNodelistDir(cfg_.NodePath, 'A') + kNodeIndexFileName;
  ASSERT_EQ(RemoveFile(index), 0);
  // The listing of the first run must go, or its text would hide that the second run makes none.
  ASSERT_EQ(RemoveFile(cfg_dir() + "FIDO_A.TXT"), 0);
  ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0);
  Run({"-N1"});
  EXPECT_EQ(Output("FIDO_A.TXT"), "<missing>");
}

// The IDs of the command line are upper-cased; a record's ID is compared
// as it is stored, so a lower-case ID matches no upper-cased word.
TEST_F(DumpTest, UserIdsAreComparedAsStored) {
  // The two users differ only in the case of their ID, which is also the last letter of their
  // name. "-ua" becomes "A", so only "User A" may appear. WriteVipListing differs here: it takes
  // IDs of either case.
  std::string data;
  for (char id : {'a', 'A'}) {
    TUucpUser u;
    u.user_name = std::string("User ") + id;
    u.user_id = id;
    data += EncodedBytes(u);
  }
  WriteBytes(cfg_.UucpServerPath + "TWUUCP_1.DAT", data);
  Run({"-ua"});
  EXPECT_EQ(Output("UUCP1.TXT").find("User a"), std::string::npos);
  EXPECT_NE(Output("UUCP1.TXT").find("User A"), std::string::npos);
}

}  // namespace
}  // namespace tw
