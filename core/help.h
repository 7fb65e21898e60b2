// The built-in help pages: command syntax of the gateway engine and of the
// tools, the errorlevels, the product description and the title page, so
// that they can be shown without any file.
//
// A page is at most 22 lines of at most 76 characters (code page 437
// bytes); empty lines belong to the page. Pages are grouped, each group
// numbered from page 0:
//   1   the gateway engine: 0 its switches, 1 the errorlevels
//   2   TWTOOLS: 0 general, 1 COMPILE, 2 NET syntax, 3 NET examples, 4 TIC,
//       5 DUMP, 6 RAUSER, 7 MAINT
//   3   the product description, pages 0 to 16
//   7   running TWTOOLS
//   8   the main programs
//   9   writing one's own documentation file
//   10  the title page
// Other groups and pages have no text.
#pragma once

#include <string>
#include <vector>

namespace tw {

inline constexpr int kHelpPageLines = 22;
inline constexpr int kHelpLineWidth = 76;

// Help groups.
inline constexpr int kHelpGateway = 1;
inline constexpr int kHelpTools = 2;
inline constexpr int kHelpDescription = 3;
inline constexpr int kHelpRunningTools = 7;
inline constexpr int kHelpPrograms = 8;
inline constexpr int kHelpOwnDocs = 9;
inline constexpr int kHelpTitle = 10;

// Pages of the tools' group.
inline constexpr int kToolsPageGeneral = 0;
inline constexpr int kToolsPageCompile = 1;
inline constexpr int kToolsPageNet = 2;
inline constexpr int kToolsPageNetExamples = 3;
inline constexpr int kToolsPageTic = 4;
inline constexpr int kToolsPageDump = 5;
inline constexpr int kToolsPageRauser = 6;
inline constexpr int kToolsPageMaint = 7;

struct HelpText {
  std::vector<std::string> lines;  // the page's lines; empty for no text
  int last_page = 0;               // the group's last page; 0 for single pages
};

// One page of a group. A group without text gives no lines and last page
// 0; a page past the end of its group gives no lines and the group's last
// page.
HelpText HelpPage(int group, int page);

// Every line of a group, page after page.
std::vector<std::string> HelpGroupLines(int group);

namespace help_internal {
// The page texts: the pages of a group, or nullptr for a group without text.
const std::vector<std::vector<const char*>>* HelpGroupPages(int group);
}  // namespace help_internal

}  // namespace tw
