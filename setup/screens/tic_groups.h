// The 26 TIC groups on the screen: their descriptions in two columns (A to
// M, N to Z), the choice of one group letter, and the "Groups:" row that
// switches groups on and off.
#pragma once

#include "setup/ui/setup_state.h"
#include "setup/ui/toolkit.h"

namespace tw {

// Draws the descriptions in a box from row `top` (15 rows).
void DrawTicGroupDescriptions(const TConfig& cfg, int top);
// The descriptions and one key: the letter "A" to "Z" typed (either case,
// returned upper-cased), or 0 for any other key.
char ChooseTicGroupLetter(const TConfig& cfg);
// The descriptions and the "Groups:" row under them: TAB and Shift-TAB
// move, Enter switches the group under the cursor, ESC ends. True when a
// group changed.
bool EditTicGroups(const TConfig& cfg, LetterSet& groups);
// The letters of the groups that are on ("A C Z").
std::string TicGroupLetters(const LetterSet& groups);

}  // namespace tw
