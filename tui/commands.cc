/*
 * Turns commands below 256 on and off, marking a change only for real flips, and holds the shared
 * set.
 */
#include "tui/commands.h"

namespace tw::tui {

void CommandSet::Enable(Command c) {
  if (c >= 256 || !disabled_[c]) return;
  disabled_[c] = false;
  changed_ = true;
}

void CommandSet::Disable(Command c) {
  if (c >= 256 || disabled_[c]) return;
  disabled_[c] = true;
  changed_ = true;
}

CommandSet& CurrentCommands() {
  static CommandSet set;
  return set;
}

}  // namespace tw::tui
