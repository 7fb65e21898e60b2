/*
 * Compares the help texts that HelpPage returns by group and zero-based page number with the
 * wording, line counts and limits the program relies on. Page and Head cut the lines out of the
 * returned HelpText, while the tests that care about the size of a group read its last_page
 * directly. Some pages are compared in full, others by their opening lines or by rules applied to
 * each line, such as window size and the order of switches. The last test takes the other route to
 * the same text, HelpGroupLines, and checks that it is the pages of a group put end to end.
 */
#include "core/help.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/version.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

// Drops last_page, so a test that needs the page range has to call HelpPage itself.
Lines Page(int group, int page) { return HelpPage(group, page).lines; }

// The first lines of a page.
Lines Head(int group, int page, size_t n) {
  Lines lines = Page(group, page);
  // The clamp keeps a short page short. A plain resize to n would append empty strings, and a page
  // that had lost its blank lines could still compare equal.
  lines.resize(std::min(n, lines.size()));
  return lines;
}

// Group 2 shows how the two numbers relate: its vector holds eight counts, so its pages run from 0
// to 7 and last_page must be 7. Blank lines count too, which means that adding or removing a
// spacer line in a text also needs a change here.
TEST(HelpPage, LineCountsOfTheFixedPages) {
  const std::map<int, std::vector<size_t>> counts = {
      {1, {22, 22}},
      {2, {14, 7, 22, 9, 17, 12, 14, 7}},
      {7, {11}},
      {8, {21}},
      {9, {13}},
  };
  for (const auto& [group, pages] : counts) {
    for (size_t page = 0; page < pages.size(); ++page) {
      SCOPED_TRACE("group " + std::to_string(group) + " page " + std::to_string(page));
      HelpText text = HelpPage(group, int(page));
      EXPECT_EQ(text.lines.size(), pages[page]);
      EXPECT_EQ(text.last_page, int(pages.size()) - 1);
    }
  }
  // Groups 3 and 10 are pinned by their last page alone; other tests look at their lines.
  EXPECT_EQ(HelpPage(3, 0).last_page, 16);
  EXPECT_EQ(HelpPage(10, 0).last_page, 0);
}

// An unknown group answers with no lines and last_page 0, the same last_page as a group with one
// page. Code that must tell the two apart has to look at whether lines is empty.
TEST(HelpPage, GroupsAndPagesWithoutText) {
  for (int group : {0, 4, 5, 6, 11, 255, -1}) {
    HelpText text = HelpPage(group, 0);
    EXPECT_TRUE(text.lines.empty()) << group;
    EXPECT_EQ(text.last_page, 0) << group;
  }
  // One page past the end gives no lines but still reports the real last page, here 7, so the
  // result tells how far the group goes even after a bad page number.
  HelpText past = HelpPage(2, 8);
  EXPECT_TRUE(past.lines.empty());
  EXPECT_EQ(past.last_page, 7);
  EXPECT_TRUE(HelpPage(3, 17).lines.empty());
  EXPECT_TRUE(HelpPage(1, -1).lines.empty());
}

// Every page of every group fits the 22 x 76 window, is plain code page 437
// text, and no line could be taken for a section heading of TWDOC.TXT,
// which receives the whole groups.
TEST(HelpPage, EveryPageFitsTheWindow) {
  int groups_with_text = 0;
  for (int group = 0; group <= 20; ++group) {
    const int last = HelpPage(group, 0).last_page;
    // An empty first page marks a group without text. Skipping it here lets the loop below insist
    // that no page inside a group's range is empty.
    if (HelpPage(group, 0).lines.empty()) continue;
    ++groups_with_text;
    for (int page = 0; page <= last; ++page) {
      SCOPED_TRACE("group " + std::to_string(group) + " page " + std::to_string(page));
      Lines lines = Page(group, page);
      EXPECT_FALSE(lines.empty());
      EXPECT_LE(lines.size(), size_t(kHelpPageLines));
      for (const std::string& line : lines) {
        EXPECT_LE(line.size(), size_t(kHelpLineWidth)) << line;
        // The loop variable is unsigned because code page 437 uses bytes above 0x7F. As signed
        // char, a logo byte such as 0xDB would be negative and fail the comparison with 0x20.
        for (unsigned char c : line) EXPECT_GE(c, 0x20) << line;
        // rfind with position 0 can match at the start of the line alone, so a result of 0 means
        // that the line begins with the marker.
        EXPECT_NE(line.rfind(".. ", 0), 0u) << line;
      }
    }
  }
  // The groups with text are 1, 2, 3 and 7 to 10. The count keeps the loop from passing when a
  // whole group has gone missing, since an empty group is skipped above.
  EXPECT_EQ(groups_with_text, 7);
}

// The page must be known to have lines before lines[0] is touched, hence the ASSERT. A first line
// made of blanks alone gives npos and fails.
TEST(HelpPage, DescriptionPagesOpenWithAHeading) {
  for (int page = 0; page <= 16; ++page) {
    Lines lines = Page(3, page);
    ASSERT_FALSE(lines.empty()) << page;
    EXPECT_NE(lines[0].find_first_not_of(' '), std::string::npos) << page;
  }
}

// The comparison is exact, including the blank lines at the end and the trailing blank after
// "Maintenance of the system.". The two empty strings that close page 0 are part of its 14 lines.
TEST(HelpPage, ToolsGeneralAndCompilePages) {
  EXPECT_EQ(Page(2, 0), (Lines{
                            " Syntax: TWTOOLS FUNCTION <switches>",
                            "",
                            "FUNCTION is one of the available functions listed below.",
                            "",
                            "COMPILE- Compiles Primary and Secondary Nodelists",
                            "TIC    - Sends Help and Notify to Downlinks.",
                            "NET    - Netmail Generator.",
                            "DUMP   - Dumps the contents of the compiled Fido/UUCP Nodelists",
                            "RAUSER - Save all local users in ASCII as a CTL control file, that can",
                            "         be used by the MSG server. Only for Remote Access 2.00",
                            "",
                            "In all options, run TWTOOLS FUNCTION ? for more details",
                            "",
                            "",
                        }));
  EXPECT_EQ(Page(2, 1),
            (Lines{
                " Compiling Nodelists: TWTOOLS COMPILE -N1 -N2",
                "",
                "-N1 compiles the nodelist for PRIMBBS, as specified in the configuration",
                "    file.",
                "-N2 compiles the nodelist for SECDBBS, as specified in the configuration",
                "    file.",
                "",
            }));
  EXPECT_EQ(Page(2, 7), (Lines{
                            " Syntax: TWTOOLS MAINT",
                            "",
                            "  Maintenance of the system. ",
                            "",
                            "1 - TIC control files without file attaches will be deleted.",
                            "",
                            "",
                        }));
}

TEST(HelpPage, NetSyntaxListsEverySwitchInOrder) {
  Lines lines = Page(2, 2);
  EXPECT_EQ(Head(2, 2, 3),
            (Lines{
                " Syntax: TWTOOLS NET -B[nodeFrom] -O[userFrom] -D[userTo] -N[nodeTo]",
                "            -S[subject] -U[Internet_node] -T[message] -I[IDs] -#[flags]",
                "            -C[user] -P[link] -Z -M -G -A -Y -F[days] -L[days]",
            }));
  std::string order;
  for (const std::string& line : lines) {
    // Switch descriptions start with a dash in the first column, while the syntax lines and
    // continuation lines are indented and drop out. The character after the dash is collected, so
    // a line beginning "-B" adds "B" and the final "-#" line adds "#".
    if (line.size() > 2 && line[0] == '-') order += line[1];
  }
  EXPECT_EQ(order, "BODNSTUCZYIMGAFLP#");
  EXPECT_EQ(lines.back(),
            "-#   F=File P=Private K=Kill/Sent H=Hold C=Crash D=Dir E=Del File T=Trunc");

  Lines examples = Page(2, 3);
  EXPECT_EQ(examples[0], "");
  int commands = 0;
  // Each comparison adds 0 or 1, which counts the lines that start with a complete command.
  for (const std::string& line : examples) commands += line.rfind("TWTOOLS NET -", 0) == 0;
  EXPECT_EQ(commands, 7);
}

TEST(HelpPage, TicDumpAndRauserSyntaxLines) {
  EXPECT_EQ(Head(2, 4, 2), (Lines{
                               " Syntax: TWTOOLS TIC NOTIFY/HELP <nodes>",
                               "         TWTOOLS MAINT",
                           }));
  EXPECT_EQ(Head(2, 5, 4), (Lines{
                               " Syntax: TWTOOLS DUMP -N1 -N2 -U[IDs] <L>",
                               "",
                               "         -N1   Primary Nodelist",
                               "         -N2   Secondary Nodelist",
                           }));
  EXPECT_EQ(Head(2, 6, 1),
            (Lines{" Syntax: TWTOOLS RAUSER DestFile NodeFrom Subject UsersDir"}));
}

TEST(HelpPage, GatewaySwitchesAndErrorlevels) {
  Lines switches = Page(1, 0);
  EXPECT_EQ(switches[0], " Syntax: TW <sw1> <sw2> ....[optional extensions]");
  EXPECT_EQ(switches[1], "Switches <sw> override the configuration setup.");
  const char* meanings[] = {
      "Process Fidonet Netmail folder",
      "Toss Inbound UUCP email as PKT",
      "Gateway Fido Netmail to Internet",
      "Netmail Gateway between 2 Fido nets",
      "Process UUCP Server requests",
      "Process FIDO Server requests",
      "Process netmail automatic Server",
      "Process echomail automatic Server",
      "Fidonet files to Internet",
      "Netmail to Fax messages",
      "Execute all TIC functions",
      "Execute netmail ALIAS manager",
      "Execute customized program Exit",
      "Send-Fax. Grades determine fax priority. *=All",
      "Send-Fax. Exit with Fax errorlevel",
  };
  const std::string letters = "MTUFSRZWEAIQJXY";
  for (size_t i = 0; i < letters.size(); ++i) {
    SCOPED_TRACE(meanings[i]);
    const std::string& line = switches[3 + i];
    EXPECT_EQ(line.rfind(std::string("+") + letters[i], 0), 0u) << line;
    EXPECT_NE(line.find(std::string("-") + letters[i]), std::string::npos) << line;
    // Comparing the tail by length requires the meaning to close the line; trailing blanks would
    // fail.
    EXPECT_EQ(line.substr(line.size() - strlen(meanings[i])), meanings[i]);
  }

  Lines levels = Page(1, 1);
  EXPECT_EQ(levels[0], " System errorlevels");
  EXPECT_EQ(levels[2], "0    -  Nothing was processed");
  EXPECT_EQ(levels[3], "1    -  PKT mail generated");
  EXPECT_EQ(levels[9], "7    -  PKT, UUCP and MSG mail generated");
  EXPECT_EQ(levels[17], "15   -  PKT, UUCP, MSG and FAX mail generated");
  // Every sum of the four bits in order, its names in bit order.
  const char* names[] = {"PKT", "UUCP", "MSG", "FAX"};
  for (int code = 1; code <= 15; ++code) {
    std::vector<std::string> parts;
    for (int bit = 0; bit < 4; ++bit) {
      if (code & (1 << bit)) parts.push_back(names[bit]);
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
      // The last name is joined with "and", earlier ones with a comma. A single name gets no
      // separator at all, as in level 1.
      if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
      text += parts[i];
    }
    std::string number = std::to_string(code);
    // Padding to five characters lines up the dash for numbers of one and two digits.
    number.resize(5, ' ');
    EXPECT_EQ(levels[2 + code], number + "-  " + text + " mail generated");
  }
  EXPECT_EQ(Lines(levels.end() - 3, levels.end()),
            (Lines{
                "32   -  Error in configuration",
                "33   -  Write disk error. Disk may be full",
                "40   -  Fatal error in the system. Please inform us about it!",
            }));
}

TEST(HelpPage, TitlePageCarriesLogoAndVersion) {
  Lines lines = Page(10, 0);
  int logo_rows = 0;
  bool version = false;
  for (const std::string& line : lines) {
    // The version is joined to the text when compiling, so TW_VERSION has to be a string literal.
    // The |= keeps a match found on an earlier line.
    version |= line == "                    Tidewire " TW_VERSION;
    logo_rows += line.find('\xDB') != std::string::npos;
  }
  EXPECT_TRUE(version);
  EXPECT_GE(logo_rows, 5);
}

// The sum is 102 lines, with nothing inserted between pages. Page 0 fills indexes 0 to 13, so
// all[14] is the first line of page 1, and the last element is the blank line that closes page 7.
TEST(HelpGroupLines, JoinsThePagesInOrder) {
  Lines all = HelpGroupLines(2);
  ASSERT_EQ(all.size(), 14u + 7 + 22 + 9 + 17 + 12 + 14 + 7);
  EXPECT_EQ(all.front(), " Syntax: TWTOOLS FUNCTION <switches>");
  EXPECT_EQ(all[14], " Compiling Nodelists: TWTOOLS COMPILE -N1 -N2");
  EXPECT_EQ(all.back(), "");
  EXPECT_TRUE(HelpGroupLines(4).empty());
}

}  // namespace
}  // namespace tw
