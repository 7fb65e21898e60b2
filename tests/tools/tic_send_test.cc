/*
 * Tests the netmail sent to TIC nodes, from the words of the command line to the stored messages.
 * ParseTicCommandLine turns the words into switches and address patterns, and SendTicNetmail uses
 * these to pick nodes from TICNODE.DAT and write each chosen one a help text, an area list or
 * both, as the node's flags allow. The first tests take the parts alone: pattern matching, parsing
 * and the lines of the area list. The TicSendTest cases then run the whole path on a directory
 * tree with five nodes and two areas, and read the results back from the mail directory.
 */
#include "tools/tic_send.h"

#include <gtest/gtest.h>

#include <map>

#include "core/text.h"
#include "tests/tools/tic_test_support.h"
#include "tools/tic_area_list.h"

namespace tw {
namespace {

using testing::PutFile;
using testing::PutRecords;

TEST(TicPatternTest, APatternIsTheBeginningOfAnAddress) {
  struct Case {
    const char* pattern;
    const char* address;
    bool chosen;
  } cases[] = {
      {"*", "99:99/1", true},
      {"", "99:99/1", true},
      {"99:99/*", "99:99/1", true},
      {"99:99/*", "99:99/1.5", true},
      {"99:99/*", "99:100/1", false},
      {"99:99/1", "99:99/1", true},
      {"99:99/1", "99:99/10", true},
      {"99:99/1", "99:99/100", true},
      {"99:99/1", "99:99/2", false},
      {"99:99/10", "99:99/1", false},  // longer than the address
      {"99:99/1*", "99:99/12", true},
      {"2:*/1", "2:5/1", false},  // only a trailing "*" is special
      {"1:2/3@fidonet", "1:2/3@FidoNet", true},
      {"MAINT", "99:99/1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TicPatternChooses(c.pattern, c.address), c.chosen)
        << c.pattern << " / " << c.address;
}

// Patterns start at word 3, or at word 4 when words 2 and 3 are NOTIFY and HELP in either order.
// In that second form the first pattern is kept even if it is empty or absent, so a bare NOTIFY
// HELP reaches all nodes through "". After the first pattern an empty word ends the list: "a", "",
// "b" leaves just "a".
TEST(TicCommandLineTest, WordsAndPatterns) {
  using V = std::vector<std::string>;
  // `send` is true when there is a job and a pattern to go with it; NOTIFY or HELP alone sets its
  // switch but leaves `send` false. A keyword in word 3 can count as both switch and pattern:
  // MAINT NOTIFY 1:* turns notify on and still has NOTIFY as its first pattern.
  struct Case {
    V words;
    bool maint, notify, help, send;
    V patterns;
  } cases[] = {
      {{"TIC", "NOTIFY"}, false, true, false, false, {}},
      {{"TIC", "HELP"}, false, false, true, false, {}},
      {{"TIC", "NOTIFY", "HELP"}, false, true, true, true, {""}},
      {{"TIC", "help", "Notify"}, false, true, true, true, {""}},
      {{"TIC", "notify", "help", "*", "2:*"}, false, true, true, true, {"*", "2:*"}},
      {{"TIC", "HELP", "99:99/1"}, false, false, true, true, {"99:99/1"}},
      {{"TIC", "MAINT"}, true, false, false, false, {}},
      {{"TIC", "MAINT", "NOTIFY", "1:*"}, true, true, false, true, {"NOTIFY", "1:*"}},
      {{"TIC", "NOTIFY", "MAINT", "1:*"}, true, true, false, true, {"MAINT", "1:*"}},
      {{"TIC", "HELP", "a", "", "b"}, false, false, true, true, {"a"}},
      {{"TIC", "NOTIFY", "HELP", "", "1:*"}, false, true, true, true, {"", "1:*"}},
      {{"TIC", "FOO", "NOTIFY"}, false, true, false, true, {"NOTIFY"}},
      {{"TIC", "FOO", "BAR"}, false, false, false, false, {}},
      {{"TIC", "X", "Y", "NOTIFY"}, false, false, false, false, {}},  // only words 2 and 3 count
  };
  for (const Case& c : cases) {
    // The brackets make empty words visible in a failure message.
    std::string line;
    for (const std::string& w : c.words) line += "[" + w + "]";
    TicCommandLine cmd = ParseTicCommandLine(c.words);
    EXPECT_EQ(cmd.maint, c.maint) << line;
    EXPECT_EQ(cmd.notify, c.notify) << line;
    EXPECT_EQ(cmd.help, c.help) << line;
    EXPECT_EQ(cmd.send, c.send) << line;
    EXPECT_EQ(cmd.patterns, c.patterns) << line;
  }
}

// The field is five characters wide, so names line up whether or not there is a link. No link
// gives blanks, while a link with no rights still gives "*", so the two must not be confused. In
// 0x007F the bits of 0x0070 produce "#", "$" and "&", and the low four add nothing.
TEST(TicAreaListTest, MarkerField) {
  EXPECT_EQ(TicAreaMarker(std::nullopt), "     ");
  EXPECT_EQ(TicAreaMarker(0x0000), "*    ");
  EXPECT_EQ(TicAreaMarker(0x0030), "*#$  ");
  EXPECT_EQ(TicAreaMarker(0x0040), "*  & ");
  EXPECT_EQ(TicAreaMarker(0x007F), "*#$& ");
}

// Compares the complete text, so wording, blank lines and order are all fixed here.
TEST(TicAreaListTest, WholeListForOneNode) {
  TTicNode node;
  node.address = "99:99/10";
  node.groups = {};
  node.groups[0] = true;  // A
  node.groups[2] = true;  // C
  node.flags = TTicNode::kFrw | TTicNode::kAut | TTicNode::kNfy;
  // The entries mix groups on purpose: AREA.A2 comes last but must be listed under A, after the
  // other areas of that group. SECRET lies in group B, which the node may not see, so it is
  // missing from the group part, yet it still appears in the list of magic files. LONGMAGICNAME1
  // is in group C and appears in both.
  std::vector<TicAreaEntry> areas = {
      {"NODEDIFF", "Nodelist differences", 'A', false},
      {"TENCHARSXX", "Ten characters", 'A', false},
      {"SECRET", "Group B area, magic", 'B', true},
      {"VERYLONGAREANAME", "Sixteen characters", 'C', false},
      {"LONGMAGICNAME1", "A magic area in C", 'C', true},
      {"AREA.A2", "Second area of A", 'A', false},
  };
  // Index 0 is group A. Group B has no text here and, being closed to this node, gets no heading.
  std::array<std::string, 26> desc;
  desc[0] = "Fido network files";
  desc[2] = "Programs";
  std::map<std::string, uint16_t> links = {{"TENCHARSXX", 0x0030}, {"VERYLONGAREANAME", 0x0040}};
  std::vector<std::string> asked;
  // Stands in for reading the node files and records which areas were looked up, so that the test
  // can also check which ones were left alone.
  auto link = [&](const TicAreaEntry& a, std::string_view address) -> std::optional<uint16_t> {
    EXPECT_EQ(address, "99:99/10");
    asked.push_back(a.name);
    auto it = links.find(a.name);
    if (it == links.end()) return std::nullopt;
    return it->second;
  };
  std::string dashes = " " + std::string(50, '-');
  // Names are padded but never cut. In the group part the name field is 10 wide, so NODEDIFF gets
  // two blanks, TENCHARSXX runs straight into its description and the 16 characters of
  // VERYLONGAREANAME push theirs to the right. In the magic part the field is 13 wide, and
  // LONGMAGICNAME1 with 14 characters overruns it in the same way.
  std::vector<std::string> expected = {
      "This is the List of TIC Areas available to 99:99/10",
      "",
      "* indicates that you are active in the Area",
      "# indicates that you may SEND files to this Area",
      "$ indicates that you will RECEIVE files from this Area",
      "& indicates that you are ACTIVE in this Area",
      "",
      "",
      "Group A: Fido network files",
      "",
      "     NODEDIFF  Nodelist differences",
      "*#$  TENCHARSXXTen characters",
      "     AREA.A2   Second area of A",
      "",
      "Group C: Programs",
      "",
      "*  & VERYLONGAREANAMESixteen characters",
      "     LONGMAGICNAME1A magic area in C",
      "",
      dashes,
      "",
      "This is the list of MAGIC files available for file request:",
      "",
      "  SECRET       Group B area, magic",
      "  LONGMAGICNAME1A magic area in C",
      "",
      dashes,
      "",
      " Configuration status for system 99:99/10",
      "",
      "You may process remote maintenance for other nodes",
      "You cannot create new TIC areas in the system",
      "Your system will be automatically subscribed in a TIC Area",
      "You cannot create new MAGIC Areas in the system",
      "You cannot update MAGIC Areas in the system",
      "Notify function ON",
      "Message function OFF",
  };
  EXPECT_EQ(TicAreaListLines(node, areas, desc, link), expected);
  // The node file of an area of a group the node may not see is not read.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "SECRET"), 0);

  // The other half of every rights line.
  node.flags = TTicNode::kNew | TTicNode::kMag | TTicNode::kFmg | TTicNode::kMsg;
  std::vector<std::string> lines = TicAreaListLines(node, {}, desc, link);
  // The rights are the last seven lines, whatever comes before them; the area list is empty in
  // this call.
  std::vector<std::string> rights(lines.end() - 7, lines.end());
  EXPECT_EQ(rights, (std::vector<std::string>{
                        "You cannot process remote maintenance for other nodes",
                        "You may create new TIC Areas in the system",
                        "Your system will not be automatically subscribed in a TIC Area",
                        "You may create new MAGIC Areas in the system",
                        "You may update MAGIC Areas in the system",
                        "Notify function OFF",
                        "Message function ON",
                    }));
}

TEST(TicAreaListTest, AreaLinksComeFromTheNodeFile) {
  TempDirectory dir;
  TTicAreaNode other, me, me_again;
  other.address = "99:99/100";
  other.flags = 0x0070;
  me.address = "99:99/10";
  me.flags = 0x0020;
  me_again.address = "99:99/10";
  me_again.flags = 0x0070;
  // 99:99/100 stands first so that a prefix comparison would stop there and return 0x0070. The
  // right answer, 0x0020, needs an exact match and the first of the two entries for 99:99/10.
  std::string bytes = testing::EncodeRecords(std::vector<TTicAreaNode>{other, me, me_again});
  PutFile(dir.path() + "WINUTILS.NTC", bytes + "junk");
  TicAreaEntry area{"WIN.UTILS", "", 'A', false};
  EXPECT_EQ(FindTicAreaLink(dir.path(), area, "99:99/10"), 0x0020) << "the first entry counts";
  EXPECT_EQ(FindTicAreaLink(dir.path(), area, "99:99/1"), std::nullopt) << "equal, not a prefix";
  EXPECT_EQ(FindTicAreaLink(dir.path(), TicAreaEntry{"NOFILE"}, "99:99/10"), std::nullopt);

  std::vector<TTicArea> recs(2);
  recs[0].area_name = "ONE";
  recs[0].tic_group = 'B';
  recs[1].area_name = "TWO";
  recs[1].flags1 = TTicArea::kMag;
  // The 100 extra bytes are less than one area record of 482, so they must not show up as a third
  // area.
  PutFile(dir.path() + "TICAREAS.DAT", testing::EncodeRecords(recs) + std::string(100, 'x'));
  std::vector<TicAreaEntry> list = LoadTicAreaList(dir.path());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "ONE");
  EXPECT_EQ(list[0].group, 'B');
  EXPECT_FALSE(list[0].magic);
  EXPECT_TRUE(list[1].magic);
  EXPECT_TRUE(LoadTicAreaList(dir.path() + "missing/").empty());
}

// Sending to the nodes of a TICNODE.DAT.
class TicSendTest : public testing::TicTree {
 protected:
  void SetUp() override {
    // The base class goes first, since the lines below write into its tree and change its
    // configuration.
    TicTree::SetUp();
    cfg_.RaidHelpText = "RAIDHELP.TXT";
    cfg_.TicGroupDesc[0] = "General files";
    PutFile(root_ + "TXT/RAIDHELP.TXT", "How to use RAID\r\nSecond line\r\n");
    // kMsg lets a node receive the help text and kNfy the area list: Ann and Ed may get both, Bob
    // the list, Cy the help and Di neither. Three addresses begin with 99:99/1, so that pattern
    // shows prefix matching and flag filtering together. Ann, Bob and Cy also carry one delivery
    // flag each, which shows up in their messages.
    nodes_ = {
        Node("99:99/1", "Ann One", TTicNode::kNfy | TTicNode::kMsg | TTicNode::kDir),
        Node("99:99/10", "Bob Ten", TTicNode::kNfy | TTicNode::kCsh),
        Node("99:99/100", "Cy Hundred", TTicNode::kMsg | TTicNode::kHld),
        Node("99:99/2", "Di Two", TTicNode::kFrw),
        Node("1:2/3", "Ed Three", TTicNode::kNfy | TTicNode::kMsg),
    };
    PutRecords(Tic("TICNODE.DAT"), nodes_);
    std::vector<TTicArea> areas(2);
    areas[0].area_name = "NODEDIFF";
    areas[0].description = "Nodelist differences";
    areas[1].area_name = "UTILS";
    areas[1].description = "Utilities";
    PutRecords(Tic("TICAREAS.DAT"), areas);
    // Ann is linked to NODEDIFF but not to UTILS, so her list shows one area with markers and one
    // without.
    TTicAreaNode link;
    link.address = "99:99/1";
    link.flags = 0x0070;
    PutRecords(Tic("NODEDIFF.NTC"), std::vector<TTicAreaNode>{link});
  }
  static TTicNode Node(const char* address, const char* sysop, uint16_t flags) {
    TTicNode n;
    n.address = address;
    n.sysop = sysop;
    n.flags = flags;
    return n;
  }
  // "to-name / subject" of every message written, in order.
  std::vector<std::string> Sent() {
    std::vector<std::string> r;
    for (const std::string& m : Messages()) {
      TMsgHeader h = HeaderOf(m);
      r.push_back(h.to_name + " / " + h.subject);
    }
    return r;
  }
  // Sent() reads whatever lies in the mail directory, so a test with several runs has to clear it
  // in between or count old messages again.
  void ClearMail() {
    for (const std::string& m : Messages()) RemoveFile(m);
  }
  // Goes through the real parser, so a test states what a user would type. The result is the
  // number of messages written.
  int Run(std::vector<std::string> words) {
    return SendTicNetmail(cfg_, ParseTicCommandLine(words), "");
  }

  // Kept after SetUp so that a test can encode the same nodes again and damage the file.
  std::vector<TTicNode> nodes_;
};

// The subjects of the two kinds of message, by which Sent() tells them apart.
constexpr const char* kHelp = "HELP message for RAID usage";
constexpr const char* kList = "List of Available TIC File Areas";

// The order of the messages matters as well. Patterns are taken in the order given, so "1:*"
// before "99:99/100" writes to Ed first although he is last in the file. Within a pattern the
// nodes follow the file, and a node due both gets the help before the list. In MAINT NOTIFY
// 99:99/10 the second pattern also fits Cy at 99:99/100, but without kNfy he gets no list.
TEST_F(TicSendTest, ChoosesNodesByPatternAndFlags) {
  using V = std::vector<std::string>;
  struct Case {
    V words;
    V sent;
  } cases[] = {
      {{"TIC", "HELP", "99:99/1"},
       {std::string("Ann One / ") + kHelp, std::string("Cy Hundred / ") + kHelp}},
      {{"TIC", "NOTIFY", "99:99/1*"},
       {std::string("Ann One / ") + kList, std::string("Bob Ten / ") + kList}},
      {{"TIC", "NOTIFY", "HELP", "*"},
       {std::string("Ann One / ") + kHelp, std::string("Ann One / ") + kList,
        std::string("Bob Ten / ") + kList, std::string("Cy Hundred / ") + kHelp,
        std::string("Ed Three / ") + kHelp, std::string("Ed Three / ") + kList}},
      {{"TIC", "NOTIFY", "HELP"},
       {std::string("Ann One / ") + kHelp, std::string("Ann One / ") + kList,
        std::string("Bob Ten / ") + kList, std::string("Cy Hundred / ") + kHelp,
        std::string("Ed Three / ") + kHelp, std::string("Ed Three / ") + kList}},
      {{"TIC", "HELP", "1:*", "99:99/100"},
       {std::string("Ed Three / ") + kHelp, std::string("Cy Hundred / ") + kHelp}},
      {{"TIC", "NOTIFY"}, {}},
      {{"TIC", "NOTIFY", "99:99/2"}, {}},
      {{"TIC", "MAINT", "NOTIFY"}, {}},  // the pattern NOTIFY chooses nobody
      {{"TIC", "MAINT", "NOTIFY", "99:99/10"}, {std::string("Bob Ten / ") + kList}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += " " + w;
    ClearMail();
    EXPECT_EQ(Run(c.words), int(c.sent.size())) << line;
    EXPECT_EQ(Sent(), c.sent) << line;
  }
}

TEST_F(TicSendTest, MessagesCarryTheNodesFlagsAndTheirOwnSerials) {
  // The pattern fits Ann, Bob and Cy, which gives Ann's help, Ann's list, Bob's list and Cy's
  // help, in that order. The indexes into `msgs` below depend on it.
  ASSERT_EQ(Run({"TIC", "NOTIFY", "HELP", "99:99/1"}), 4);
  std::vector<std::string> msgs = Messages();
  ASSERT_EQ(msgs.size(), 4u);
  // 99:99/1: DIR goes into the FLAGS kludge; the help text is the body.
  std::string help = BodyOf(msgs[0]);
  EXPECT_NE(help.find("\x01" "FLAGS DIR\n"), std::string::npos) << help;
  EXPECT_NE(help.find("How to use RAID\nSecond line\n"), std::string::npos) << help;
  TMsgHeader h = HeaderOf(msgs[0]);
  EXPECT_EQ(h.from_name, "Joe Sysop");
  EXPECT_EQ(h.attribute, 0x0101);
  EXPECT_EQ(h.dest_node, 1);

  std::string list = BodyOf(msgs[1]);
  EXPECT_NE(list.find("This is the List of TIC Areas available to 99:99/1\n"), std::string::npos);
  EXPECT_NE(list.find("Group A: General files\n"), std::string::npos);
  // Ann's link has flags 0x0070, so all four markers appear.
  EXPECT_NE(list.find("*#$& NODEDIFF  Nodelist differences\n"), std::string::npos) << list;
  EXPECT_NE(list.find("     UTILS     Utilities\n"), std::string::npos) << list;
  // Equal positions mean that no other FLAGS line comes before the one with DIR.
  EXPECT_EQ(list.find("\x01" "FLAGS"), list.find("\x01" "FLAGS DIR"));

  // Cuts out the line from its \x01 up to the line end. If a body has no MSGID, substr throws, so
  // two missing ones cannot pass as a comparison of empty texts.
  auto msgid = [](const std::string& body) {
    size_t at = body.find("\x01MSGID: ");
    return body.substr(at, body.find('\n', at) - at);
  };
  EXPECT_NE(msgid(help), msgid(list)) << "two messages never share a MSGID";

  // Crash adds 0x0002 to the 0x0101 of Ann's message and hold adds 0x0200, giving 0x0103 here and
  // 0x0301 below.
  EXPECT_EQ(HeaderOf(msgs[2]).attribute, 0x0103) << "CSH: crash";
  EXPECT_EQ(HeaderOf(msgs[3]).attribute, 0x0301) << "HLD: hold";
  // The area list's temporary file is gone.
  EXPECT_TRUE(FindFiles(root_ + "WORK/*.$$$").empty());
  std::string printed = Printed();
  for (const char* line : {"  Sending HELP to 99:99/1", "  Sending NOTIFY to 99:99/1",
                           "  Sending NOTIFY to 99:99/10", "  Sending HELP to 99:99/100"})
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
}

TEST_F(TicSendTest, HelpTextIsLookedUpHereThenInTxtPath) {
  PutFile(root_ + "WORK/RAIDHELP.TXT", "The local help\r\n");
  EXPECT_EQ(FindRaidHelpText(cfg_), CurrentDirectory() + "RAIDHELP.TXT");
  // This pattern fits Cy alone, so the single message is the help text under test. It must hold
  // the local text although a file of the same name also lies in TXT.
  ASSERT_EQ(Run({"TIC", "HELP", "99:99/100"}), 1);
  EXPECT_NE(BodyOf(Messages()[0]).find("The local help"), std::string::npos);
  RemoveFile(root_ + "WORK/RAIDHELP.TXT");
  EXPECT_EQ(FindRaidHelpText(cfg_), root_ + "TXT/RAIDHELP.TXT");
}

TEST_F(TicSendTest, MissingFiles) {
  // No help text: HELP sends nothing, NOTIFY goes on.
  cfg_.RaidHelpText = "NOHELP.TXT";
  // Ann and Bob still get their lists, which makes two; Cy, who may receive nothing but help,
  // drops out.
  EXPECT_EQ(Run({"TIC", "NOTIFY", "HELP", "99:99/1"}), 2);
  EXPECT_EQ(Sent(), (std::vector<std::string>{std::string("Ann One / ") + kList,
                                              std::string("Bob Ten / ") + kList}));
  EXPECT_EQ(Printed().find("Sending HELP"), std::string::npos);

  // No areas: no area list, but the help still goes.
  ClearMail();
  cfg_.RaidHelpText = "RAIDHELP.TXT";
  RemoveFile(Tic("TICAREAS.DAT"));
  // Now Ann and Cy get the help, and Bob, who is due just a list, gets nothing.
  EXPECT_EQ(Run({"TIC", "NOTIFY", "HELP", "99:99/1"}), 2);
  EXPECT_EQ(Sent(), (std::vector<std::string>{std::string("Ann One / ") + kHelp,
                                              std::string("Cy Hundred / ") + kHelp}));

  // No nodes: nothing at all, and nothing said.
  ClearMail();
  RemoveFile(Tic("TICNODE.DAT"));
  // The earlier runs have already printed, and the check for silence needs an empty buffer.
  out_.clear();
  EXPECT_EQ(Run({"TIC", "NOTIFY", "HELP", "*"}), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Printed(), "");
}

TEST_F(TicSendTest, CutOffNodeFileKeepsItsWholeRecords) {
  std::string bytes = testing::EncodeRecords(nodes_);
  // Five records of 125 bytes make 625; with 10 cut off, 615 bytes hold four whole ones. Ed would
  // otherwise be due the help text, so his absence shows that the partial record is ignored while
  // those before it still count.
  PutFile(Tic("TICNODE.DAT"), bytes.substr(0, bytes.size() - 10));  // Ed Three cut off
  EXPECT_EQ(Run({"TIC", "HELP", "*"}), 2);
  EXPECT_EQ(Sent(), (std::vector<std::string>{std::string("Ann One / ") + kHelp,
                                              std::string("Cy Hundred / ") + kHelp}));
  // An empty file is no error: it holds no nodes, so the run sends nothing.
  PutFile(Tic("TICNODE.DAT"), "");
  ClearMail();
  EXPECT_EQ(Run({"TIC", "HELP", "*"}), 0);
}

}  // namespace
}  // namespace tw
