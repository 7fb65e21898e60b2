/*
 * Shows the 26 TIC groups and lets the sysop pick one, switch a set of them on and off, or edit
 * their descriptions. The two choosers draw the same box first and only read the configuration;
 * the set goes back through the caller's LetterSet. Editing is separate: the menu item builds a
 * twin screen of text fields once and hands it to RunTwinScreen, which writes to the
 * configuration.
 */
#include "setup/screens/tic_groups.h"

#include "core/text.h"
#include "setup/screens/twin_screen.h"

namespace tw {
namespace {

constexpr int kGroupsTop = 4;
// The box covers rows 4 to 19, so row 20 is the first one free under it.
constexpr int kGridRow = kGroupsTop + 16;

}  // namespace

void DrawTicGroupDescriptions(const TConfig& cfg, int top) {
  DrawBox(2, top, 79, top + 15, kYellow, kBlue, kBlack, true, true);
  for (int k = 0; k < 26; ++k) {
    // Group A (0) lands at column 4 and N (13) at column 41, both on row top + 1; Z (25) comes to
    // column 41, row top + 13.
    int col = k < 13 ? 4 : 41, row = top + 1 + k % 13;
    std::string text = std::string(1, char('A' + k)) + ": " + cfg.TicGroupDesc[size_t(k)];
    WriteField(false, col, row, col + 37, row, kWhite, kBlue, false, text);
  }
}

char ChooseTicGroupLetter(const TConfig& cfg) {
  ScreenGuard guard;
  DrawTicGroupDescriptions(cfg, kGroupsTop);
  WriteField(false, 1, 25, 81, 25, kWhite, kBlue, false, " Type the letter of the TIC group. ESC");
  KeyEvent k = WaitKey();
  // An extended key has no character, so it must not reach the letter test.
  if (k.extended()) return 0;
  char c = UpperText(std::string(1, char(k.key.ch)))[0];
  return c >= 'A' && c <= 'Z' ? c : 0;
}

bool EditTicGroups(const TConfig& cfg, LetterSet& groups) {
  ScreenGuard guard;
  DrawTicGroupDescriptions(cfg, kGroupsTop);
  WriteField(false, 1, 25, 81, 25, kWhite, kBlue, false, kFlagGridHelp);
  bool modified = false;
  EditLetterGrid(kGridRow, "Groups:", groups, modified);
  return modified;
}

std::string TicGroupLetters(const LetterSet& groups) {
  std::string out;
  for (size_t k = 0; k < groups.size(); ++k)
    if (groups[k]) out += (out.empty() ? "" : " ") + std::string(1, char('A' + k));
  return out;
}

namespace {

TwinScreen GroupDescriptions() {
  TwinScreen s;
  s.right_offset = 40;
  for (int k = 0; k < 26; ++k) {
    std::string letter(1, char('A' + k));
    // The item refers to its texts by view, so strings built in this loop need KeptText to outlive
    // it. The field names count from 1: Z, k = 25, is "TicGroupDesc[26]", the element that the
    // drawing code reads as TicGroupDesc[25].
    ConfigItem it{'0', KeptText(letter), KeptText("Description of group " + letter),
                  edit::Text(KeptText("TicGroupDesc[" + std::to_string(k + 1) + "]"), 35)};
    (k < 13 ? s.left : s.right).items.push_back(it);
  }
  return s;
}

// TIC menu item I: the descriptions, as two windows at the left of the
// screen, whatever the menu's position, so that both fit.
TW_REGISTER_ITEM("185", [](SetupState& st, int, int y) {
  static const TwinScreen screen = GroupDescriptions();
  RunTwinScreen(screen, st, 2, y);
});

}  // namespace
}  // namespace tw
