// TIC config > Globals [260]: adds a node to, or removes it from, the node
// list of every area of the groups chosen.
#include <algorithm>

#include "core/address.h"
#include "core/text.h"
#include "db/tic_areas.h"
#include "setup/screens/tic_groups.h"
#include "setup/ui/label_registry.h"
#include "setup/ui/labels.h"
#include "setup/ui/menu.h"
#include "setup/ui/navigation.h"
#include "setup/ui/setup_state.h"

namespace tw {
namespace {

constexpr int kPromptRow = 24;

// The node typed on the prompt row, or nothing after ESC or an empty entry.
std::optional<std::string> AskNode() {
  ScreenGuard guard;
  WriteField(false, 1, kPromptRow, 81, kPromptRow, kWhite, kRed, false, " TIC Node: ");
  bool modified = false;
  LineEntryResult in = LineEntry(false, false, "", 41, 13, kPromptRow, 56, kPromptRow, kBlack,
                                 kLightGrey, modified);
  std::string node = TrimText(in.text);
  // ESC and a blank entry give the same result, so the caller has one test for "no node" and never
  // handles an empty address.
  if (!in.entered || node.empty()) return std::nullopt;
  return node;
}

void Tell(std::string_view text) {
  ScreenGuard guard;
  MessageBox(true, 18, 12, kWhite, kBlue, kYellow, kBlue, kBlack, false, text);
  // Keys other than ESC are swallowed, so the count stays on the screen until it is acknowledged.
  for (;;)
    if (WaitKey().key.ch == 27) return;
}

// Asks for the groups, then the node, and changes areas only when both are usable; leaving either
// step ends it with nothing written.
void AddOrDelete(SetupState& st, bool add) {
  LetterSet groups{};
  EditTicGroups(st.cfg, groups);
  // The set started empty, so its contents tell whether a group was chosen and the result of
  // EditTicGroups is not needed.
  if (std::none_of(groups.begin(), groups.end(), [](bool on) { return on; })) return;
  std::optional<std::string> node = AskNode();
  if (!node) return;
  // Checked before either change, so a malformed address reaches no area.
  if (!NormalizeAddress(&*node)) {
    ErrorBox(18, 12, "Node in invalid format! Press ESC");
    return;
  }
  // Only the removal is given this string; after an addition it is still empty and the count is
  // shown.
  std::string failure;
  size_t n = add ? AddNodeToGroups(st.cfg, groups, *node)
                 : RemoveNodeFromGroups(st.cfg, groups, *node, &failure);
  if (!failure.empty()) {
    ErrorBox(4, 12, failure + ". Press ESC");
    return;
  }
  // The plural follows the count: 1 gives "1 area", 0 and 2 give "areas".
  Tell(*node + (add ? " added to " : " removed from ") + std::to_string(n) +
       (n == 1 ? " area" : " areas") + ". Press ESC");
}

LabelTable GlobalsLabels() {
  return MakeLabelTable(
      "26", {{'0', "Delete Node", "Removes a node from every TIC Area of the groups chosen"},
             {'1', "Add Node", "Adds a node to every TIC Area of the groups chosen"},
             {'2', "Quit", "Return to Previous Menu"}});
}
TW_REGISTER_LABEL_TABLE("260", GlobalsLabels);

void RunGlobals(SetupState& st, int x, int y) {
  LabelTable t = GlobalsLabels();
  std::unique_ptr<MenuWindow> m =
      OpenMenu(st.banner, ScreenMenuOptions(), x, y, st.palette, t.labels, t.helps);
  for (;;) {
    MenuChoice c = ReadMenuChoice(*m);
    // An extended key carries a scan code in c.code, not a character, so it is dealt with before
    // the comparison with 27. Left closes the menu and the others do nothing.
    if (c.extended) {
      if (c.code == scan::kLeft) break;
      continue;
    }
    if (c.code == 27 || c.Is('Q')) break;
    if (c.Is('D')) AddOrDelete(st, false);
    if (c.Is('A')) AddOrDelete(st, true);
    SetMenuRedraw(*m);
  }
  CloseMenu(m);
}
TW_REGISTER_SCREEN("260", RunGlobals);

}  // namespace
}  // namespace tw
