// `twsetup INSTALL [DIR]`: the logo, the form of the basic settings and
// the main directory, then the directory tree of the configuration under
// the main directory and the distribution's files in their places (see
// setup/install_files.h for where they come from), and finally the main
// directory as the current directory and the home of TW.CFG.
//
// The form (Enter or the hot key edits an item, ESC cancels):
//   Main Fido Node   PrimaryBbsNode, a Fido address; a new one also sets
//                    PrimaryUucpNode, Aka 1 and TicMainNode to it and
//                    PrimaryGatewayNode and TicEchoNode to it with ".1"
//                    when it has no point
//   Sysop            SysopName, trimmed and capitalised ("Sysop" if empty)
//   Internet Node    UucpNodeName (14 characters)
//   Internet Domain  UucpDomain 1 (60 characters, without "@")
//   UUCP Host        DefaultHost (14 characters)
//   Main Directory   default \TW\; a DOS path is upper-cased, a native one
//                    (/srv/bbs/tw/) keeps its case
//   Replace/Confirm  whether existing files are replaced, and asked about
//   Proceed          makes the main directory and installs
#pragma once

#include "setup/ui/setup_state.h"

namespace tw {

// Runs the installer on the configuration of `state`; true when it was
// carried out: the configuration then names the directories made, the
// current directory and state.config_dir are the main directory, and the
// configuration is marked as changed.
bool RunInstaller(SetupState& state);

// Makes `twsetup INSTALL` run it.
void RegisterInstaller();

}  // namespace tw
