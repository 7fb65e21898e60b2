// TWTOOLS TIC: the command line, node patterns, and the HELP and NOTIFY
// netmail to the downlinks of TICNODE.DAT.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/tic_records.h"

namespace tw {

struct TConfig;

// What a TIC command line asks for.
struct TicCommandLine {
  bool maint = false;   // hold maintenance first
  bool notify = false;  // area lists
  bool help = false;    // RAID help text
  bool send = false;    // NOTIFY or HELP, with at least three words in all
  std::vector<std::string> patterns;  // when sending: at least one, maybe empty
};

// Reads the words after the program name: words[0] is TIC, words[1] and
// words[2] may be NOTIFY, HELP or MAINT in any case. The node patterns
// start at the fourth word when NOTIFY and HELP were both given, else at
// the third (a MAINT standing there is a pattern too); they run up to the
// first empty word after the first pattern, which is always taken.
TicCommandLine ParseTicCommandLine(const std::vector<std::string>& words);

// Whether a node pattern chooses a node: one trailing "*" is dropped, and
// the address text must begin with the rest (letters compared without
// regard to case). An empty rest chooses every node.
bool TicPatternChooses(std::string_view pattern, std::string_view address);

// Sends HELP and/or NOTIFY netmail to every node of TICNODE.DAT that a
// pattern chooses, as the command line asks. Nothing is done without
// TICNODE.DAT; records of it that cannot be read are skipped. Returns the
// number of messages sent.
int SendTicNetmail(const TConfig& cfg, const TicCommandLine& cmd, std::string_view pid_suffix);

// The RAID help text: RaidHelpText in the current directory, else in
// TxtPath; empty when it is found in neither.
std::string FindRaidHelpText(const TConfig& cfg);

}  // namespace tw
