// AREAS.BBS-style files: reading a line, the import into FOLDERS.TW, the
// export and the two together.
#include "setup/areas/areas_bbs.h"

#include <gtest/gtest.h>

#include "area_fixture.h"
#include "db/record_file.h"
#include "setup/areas/area_rules.h"

namespace tw::testing {
namespace {

// Writes each address through FormatAddress, so the short forms of a line show up expanded in the
// expected text. No links give an empty string.
std::string Links(const std::vector<TFidoAddr>& links) {
  std::string out;
  for (const TFidoAddr& a : links) out += (out.empty() ? "" : " ") + FormatAddress(a);
  return out;
}

TEST(AreasBbsLine, EntriesOfALine) {
  struct Case {
    const char* line;
    // True when the line starts with a message base ahead of the area name. When false, the first
    // word is already the name.
    bool message_base;
    const char* name;  // nullptr: no area
    uint8_t type, board;
    const char* base;
    const char* links;
  };
  // A short address takes its missing parts from the one before it: after 2:1/1.5, ".6" is 2:1/1.6
  // and "7" is 2:1/7, and after 3:9/9, "10/1" is 3:10/1. Words that are no address are passed
  // over. A board number out of range, even one too big for 64 bits, gives board 0 but keeps the
  // area. A plain path gains a closing backslash, the ones after $ and ! do not.
  const Case cases[] = {
      {"123 Local 2:1/1 2 3", true, "LOCAL", 1, 123, "", "2:1/1 2:1/2 2:1/3"},
      {"250 FAR 2:1/1", true, "FAR", 1, 0, "", "2:1/1"},  // no such board
      {"99999999999999999999 HUGE", true, "HUGE", 1, 0, "", ""},
      {"$C:\\SQ\\ECHO ECHO 2:1/1", true, "ECHO", 3, 0, "C:\\SQ\\ECHO", "2:1/1"},
      {"!c:\\jam\\echo echo", true, "ECHO", 2, 0, "C:\\JAM\\ECHO", ""},
      {"P PASS 1:2/3", true, "PASS", 1, 0, "", "1:2/3"},
      {"## PASS", true, "PASS", 1, 0, "", ""},
      {"C:\\MSG\\AREA AREA", true, "AREA", 0, 0, "C:\\MSG\\AREA\\", ""},
      {"AREA 2:123/456 789 .1", false, "AREA", 1, 0, "", "2:123/456 2:123/789 2:123/789.1"},
      // Each node once: the second 2:1/1.5 is dropped.
      {"AREA 2:1/1.5 .6 7 3:9/9 10/1 2:1/1.5", false, "AREA", 1, 0, "",
       "2:1/1.5 2:1/1.6 2:1/7 3:9/9 3:10/1"},
      {"AREA 789 .1 X 2:1/1 - 2:1/1", false, "AREA", 1, 0, "", "2:1/1"},  // short forms need a node
      {"\t 12\tTABS  2:1/1  \t", true, "TABS", 1, 12, "", "2:1/1"},
      {"P", true, nullptr, 0, 0, "", ""},
      {"; a comment", true, nullptr, 0, 0, "", ""},
      {"   ", false, nullptr, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    std::optional<AreasBbsEntry> e = ParseAreasBbsLine(c.line, c.message_base);
    if (!c.name) {
      EXPECT_FALSE(e) << c.line;
      continue;
    }
    // Stops the test here, because the lines below read through the optional.
    ASSERT_TRUE(e) << c.line;
    EXPECT_EQ(e->name, c.name) << c.line;
    EXPECT_EQ(e->area_type, c.type) << c.line;
    EXPECT_EQ(e->board, c.board) << c.line;
    EXPECT_EQ(e->base_path, c.base) << c.line;
    EXPECT_EQ(Links(e->links), c.links) << c.line;
  }
}

TEST(AreasBbsLine, ExportShortForms) {
  struct Case {
    std::vector<TFidoAddr> links;
    const char* written;
  };
  // Only what differs from the address before is written, starting at the first part that changed.
  // From 2:1/2.6 to 2:1/2 the node is repeated as "2", since a point of 0 has no short form. A new
  // zone forces the whole address.
  const Case cases[] = {
      {{{2, 1, 1, 0}, {2, 1, 2, 0}, {2, 1, 2, 5}}, "2:1/1 2 .5"},
      {{{2, 1, 2, 5}, {2, 1, 2, 6}, {2, 1, 2, 0}, {2, 1, 3, 0}}, "2:1/2.5 .6 2 3"},
      {{{2, 1, 1, 0}, {2, 9, 1, 0}, {3, 9, 1, 0}, {3, 9, 1, 4}}, "2:1/1 9/1 3:9/1 .4"},
      {{{1, 2, 3, 4}, {1, 2, 5, 6}}, "1:2/3.4 5.6"},
  };
  for (const Case& c : cases) {
    TFolder a;
    a.area_name = "A";
    // AddLink fills the slots from 0 up, so the export meets the links in the order of the case.
    for (const TFidoAddr& l : c.links) AddLink(a.fido_links, l);
    // "P", two blanks and the name, padded to 36 columns.
    EXPECT_EQ(AreasBbsLine(a), "P  A" + std::string(32, ' ') + " " + c.written);
  }
  struct Base {
    uint8_t type, board;
    const char* path;
    const char* first;
  };
  // A board number is written only for type 1, and a path only for types 2 and 3. Whatever has
  // neither becomes "P", including type 0 with a path, which is why the round trip below keeps to
  // types 1 to 3.
  const Base bases[] = {
      {1, 12, "", "12"},
      {1, 0, "", "P"},
      {2, 0, "C:\\JAM\\X", "!C:\\JAM\\X"},
      {2, 0, "", "P"},
      {3, 0, "C:\\SQ\\X", "$C:\\SQ\\X"},
      {0, 0, "C:\\MSG\\", "P"},
      {4, 0, "", "P"},
  };
  for (const Base& b : bases) {
    TFolder a;
    // The name has 41 characters: it is written whole, in upper case, and with no links no blank
    // follows it.
    a.area_name = "a_name_longer_than_the_thirty_six_columns";
    a.area_type = b.type;
    a.hudson_board = b.board;
    a.base_path = b.path;
    EXPECT_EQ(AreasBbsLine(a),
              std::string(b.first) + "  A_NAME_LONGER_THAN_THE_THIRTY_SIX_COLUMNS");
  }
}

class AreasBbsImportTest : public AreaTest {
 protected:
  ImportResult Import(const AreasBbsOptions& o) { return ImportAreasBbs(cfg_, o); }
  // Each call writes AREAS.BBS anew and returns fresh options, so a switch set for an earlier
  // import does not carry over to the next.
  AreasBbsOptions File(const std::string& text) {
    WriteFileAtomic(dir() + "AREAS.BBS", text);
    AreasBbsOptions o;
    o.file_name = dir() + "AREAS.BBS";
    return o;
  }
  // Reads the areas back from disk in record order. An import sorts by name, so the tests can rely
  // on fixed positions.
  std::vector<TFolder> Imported() { return ReadAllRecords<TFolder>(Areas("FOLDERS.TW")); }
  std::vector<std::string> ImportedNames() {
    std::vector<std::string> names;
    for (const TFolder& a : Imported()) names.push_back(a.area_name);
    return names;
  }
};

TEST_F(AreasBbsImportTest, NewAreasFromTheTemplateSortedAndIndexed) {
  // The first line is never an area; CR LF and LF both end lines.
  ImportResult r =
      Import(File("ZULU first line\r\n123 zulu 2:250/1 2\r\n; note\n\n$D:\\SQ\\ALPHA alpha\n"));
  // ran tells whether the import started at all, pass.ok whether it then succeeded. Both are
  // checked before the files are.
  ASSERT_TRUE(r.ran);
  ASSERT_TRUE(r.pass.ok) << r.pass.reason;
  EXPECT_EQ(r.added, 2u);
  // Type and the base path come after Template, which would otherwise set the type back to 1. The
  // newsgroup is the area name because that switch is on by default.
  std::string alpha =
      AreaBytes("ALPHA").Template(cfg_).Type(3).BasePath("D:\\SQ\\ALPHA").Newsgroup("ALPHA");
  std::string zulu = AreaBytes("ZULU")
                         .Template(cfg_)
                         .Board(123)
                         .Newsgroup("ZULU")
                         .FidoLink(0, 2, 250, 1, 0)
                         .FidoLink(1, 2, 250, 2, 0);
  EXPECT_TRUE(SameBytes(Folders(), alpha + zulu));
  EXPECT_EQ(Bytes(Areas("FOLDERS.NDX")),
            FolderIndex("ALPHA", 0, 0, 0) + FolderIndex("ZULU", 0, 0, 1));
  // Each entry is the CRC of the name followed by the record number, 8 bytes in all.
  EXPECT_EQ(Bytes(Areas("FOLDERS.CDX")),
            Long(KeyCrc("ALPHA")) + Long(0) + Long(KeyCrc("ZULU")) + Long(1));
  EXPECT_EQ(Bytes(Areas("NEWS.NDX")),
            Long(KeyCrc("ALPHA")) + Long(0) + Long(KeyCrc("ZULU")) + Long(1));
  // The template has no list address, so there is nothing to index.
  EXPECT_EQ(Bytes(Areas("LISTS.NDX")), "");
}

TEST_F(AreasBbsImportTest, ANewAreaKeepsTheTemplatesLinksAndAddsTheLinesOthers) {
  // This link sits in slot 0 before the line is read. The line names 2:250/1 again, which adds
  // nothing, so slot 3 stays free.
  AddLink(cfg_.DefaultArea.fido_links, TFidoAddr{2, 250, 1, 0});
  ASSERT_TRUE(Import(File("header\nP AREA 2:250/2 1 3\n")).pass.ok);
  std::vector<TFolder> areas = Imported();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(Links({areas[0].fido_links[0].node, areas[0].fido_links[1].node,
                   areas[0].fido_links[2].node}),
            "2:250/1 2:250/2 2:250/3");
  EXPECT_FALSE(areas[0].fido_links[3].used());
}

TEST_F(AreasBbsImportTest, ALongLineIsOneArea) {
  // 600 characters: the general line reader would cut it at 255 and read
  // the tail as an area of its own.
  std::string line = "P LONG";
  // Nodes 1 to 9 add 8 characters each and later ones 9, so the line reaches exactly 600 at node
  // 67. Cut at 255 it would hold only 28 whole links.
  for (int n = 1; line.size() < 600; ++n) line += " 2:250/" + std::to_string(n);
  ImportResult r = Import(File("header\r\n" + line + "\r\n"));
  ASSERT_TRUE(r.pass.ok);
  std::vector<TFolder> areas = Imported();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].area_name, "LONG");
  size_t links = UsedSlots(areas[0].fido_links).size();
  EXPECT_GT(links, 60u);
  // The nodes count up from 1, so the last one equals the number of links only if none was lost on
  // the way.
  EXPECT_EQ(areas[0].fido_links[links - 1].node.node, int16_t(links));
}

TEST_F(AreasBbsImportTest, ExistingAreasOnlyNodesOverwriteAndRepeatedLines) {
  PutAreas({AreaBytes("OLD").Origin("kept").FidoLink(0, 1, 1, 1, 0)});
  // NEW comes twice in different case with different nodes, which shows whether the first or the
  // last line counted.
  std::string text = "header\nP OLD 2:2/2 3\nP NEW 2:9/9\nP new 2:9/8\n";
  // Default: OLD stays as it was, NEW once (its second line is skipped).
  ImportResult r = Import(File(text));
  EXPECT_EQ(r.added, 1u);
  // One is the line of OLD, the other the second line of NEW.
  EXPECT_EQ(r.skipped, 2u);
  EXPECT_EQ(ImportedNames(), (std::vector<std::string>{"NEW", "OLD"}));
  // NEW sorts before OLD, so the first record is stepped over.
  EXPECT_TRUE(SameBytes(Folders().substr(TFolder::kSize),
                        AreaBytes("OLD").Origin("kept").FidoLink(0, 1, 1, 1, 0)));
  EXPECT_EQ(UsedSlots(Imported()[0].fido_links).size(), 1u);
  // Only Nodes: OLD keeps everything but takes the links of its line, and
  // the repeated NEW takes those of its last line.
  AreasBbsOptions o = File(text);
  o.only_nodes = true;
  o.overwrite = true;  // ignored with Only Nodes
  r = Import(o);
  // This run works on the areas left by the first import, where NEW now exists. Lines are counted,
  // not areas: one for OLD and two for NEW.
  EXPECT_EQ(r.updated, 3u);
  std::vector<TFolder> areas = Imported();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[1].origin_line, "kept");
  // The old link 1:1/1 is gone: the links of the line replace the earlier ones and are not added
  // to them.
  EXPECT_EQ(Links({areas[1].fido_links[0].node, areas[1].fido_links[1].node}), "2:2/2 2:2/3");
  EXPECT_FALSE(areas[1].fido_links[2].used());
  EXPECT_EQ(areas[0].fido_links[0].node, (TFidoAddr{2, 9, 8, 0}));
  // Overwrite: from no areas at all, a repeated line still makes one area.
  o = File(text);
  o.overwrite = true;
  r = Import(o);
  EXPECT_EQ(r.added, 2u);
  EXPECT_EQ(ImportedNames(), (std::vector<std::string>{"NEW", "OLD"}));
  // The origin of the template instead of "kept" shows that OLD was built anew and not updated.
  EXPECT_EQ(Imported()[1].origin_line, "Tidewire gateway by Pinewood Forge");
}

TEST_F(AreasBbsImportTest, NothingHappensWithoutAFile) {
  PutAreas({AreaBytes("OLD")});
  std::string before = Folders();
  AreasBbsOptions o;
  o.file_name = "";
  // An import that does not start must leave FOLDERS.TW alone, which the comparison below checks.
  EXPECT_FALSE(Import(o).ran);
  o.file_name = dir() + "MISSING.BBS";
  EXPECT_FALSE(Import(o).ran);
  o.file_name = dir();  // a directory is no file
  EXPECT_FALSE(Import(o).ran);
  EXPECT_TRUE(SameBytes(Folders(), before));
  // A file of nothing but its first line leaves an empty set: no file.
  o = File("header only\r\n");
  // With Overwrite the existing OLD is dropped too, so the set is really empty and both the area
  // file and its index go.
  o.overwrite = true;
  ASSERT_TRUE(Import(o).pass.ok);
  EXPECT_FALSE(FileExists(Areas("FOLDERS.TW")));
  EXPECT_FALSE(FileExists(Areas("FOLDERS.NDX")));
}

TEST_F(AreasBbsImportTest, AnExportReadBackGivesTheSameAreas) {
  // The records are in name order already, so the sorted result of the import can be matched to
  // them one by one. NETMAIL is no echo area and is not exported, which leaves 4 of 5.
  PutAreas({AreaBytes("HUDSON")
                .Type(1)
                .Board(7)
                .Echo(true)
                .FidoLink(0, 2, 1, 1, 0)
                .FidoLink(1, 2, 1, 2, 0)
                .FidoLink(2, 2, 1, 2, 5)
                .FidoLink(3, 3, 5, 5, 0),
            AreaBytes("JAM").Type(2).BasePath("C:\\JAM\\ONE").Echo(true).FidoLink(0, 2, 9, 9, 1),
            AreaBytes("NETMAIL").Type(1).Echo(false), AreaBytes("PASS").Type(1).Echo(true),
            AreaBytes("SQUISH").Type(3).BasePath("C:\\SQ\\TWO").Echo(true)});
  std::vector<TFolder> before = ReadAllRecords<TFolder>(Areas("FOLDERS.TW"));
  ExportResult e = ExportAreasBbs(cfg_, dir() + "OUT.BBS");
  ASSERT_TRUE(e.pass.ok) << e.pass.reason;
  EXPECT_EQ(e.areas, 4u);
  std::string text = Bytes(dir() + "OUT.BBS");
  EXPECT_EQ(text.substr(0, 2), "; ");
  EXPECT_NE(text.find("OUT.BBS"), std::string::npos);
  EXPECT_NE(text.find("1995-03-05"), std::string::npos);
  // "7  HUDSON" is 9 characters and 27 blanks fill the 36 columns, then one more blank comes
  // before the links.
  EXPECT_NE(text.find("\r\n7  HUDSON" + std::string(27, ' ') + " 2:1/1 2 .5 3:5/5\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("NETMAIL"), std::string::npos);

  AreasBbsOptions o;
  o.file_name = dir() + "OUT.BBS";
  // Without Overwrite the areas already there would be skipped, and the test would compare them
  // with themselves.
  o.overwrite = true;
  ASSERT_TRUE(Import(o).pass.ok);
  std::vector<TFolder> after = Imported();
  ASSERT_EQ(after.size(), 4u);
  size_t i = 0;
  for (const TFolder& old : before) {
    // Passed over without advancing i, so both lists stay in step past NETMAIL.
    if (!old.echo_area) continue;
    const TFolder& now = after[i++];
    EXPECT_EQ(now.area_name, old.area_name);
    EXPECT_EQ(now.area_type, old.area_type) << old.area_name;
    EXPECT_EQ(now.hudson_board, old.hudson_board) << old.area_name;
    EXPECT_EQ(now.base_path, old.base_path) << old.area_name;
    // Compares all slots with their flags, the unused ones included.
    EXPECT_EQ(now.fido_links, old.fido_links) << old.area_name;
  }
}

TEST_F(AreasBbsImportTest, TheExportReplacesItsFileAtOnce) {
  PutAreas({AreaBytes("ONE").Echo(true)});
  WriteFileAtomic(dir() + "OUT.BBS", "old contents");
  // The export itself replaces an existing file without asking. The question belongs to the screen
  // that calls it.
  ASSERT_TRUE(ExportAreasBbs(cfg_, dir() + "OUT.BBS").pass.ok);
  EXPECT_NE(Bytes(dir() + "OUT.BBS").find("ONE"), std::string::npos);
  // A file left under such a name would mean that a temporary copy was not put in its place.
  EXPECT_TRUE(FindFiles(dir() + "*.$$$").empty());
  // A directory that is not there: the reason, and nothing written.
  ExportResult r = ExportAreasBbs(cfg_, dir() + "nowhere/OUT.BBS");
  EXPECT_FALSE(r.pass.ok);
  // The reason has to name the file, so that the user can tell which one could not be written.
  EXPECT_NE(r.pass.reason.find("OUT.BBS"), std::string::npos);
}

}  // namespace
}  // namespace tw::testing
