// TWTOOLS RAUSER: the local users of a RemoteAccess 2.00 BBS as a control
// file for the gateway's netmail server, so that one message can go to
// every user of the BBS.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct TConfig;

// Runs RAUSER with the words after the program name (words[0] is RAUSER):
// DestFile NodeFrom Subject UsersDir, exactly. Any other number of words
// shows the RAUSER help page. The control file goes to FidoServerPath +
// "MSG\"; its lines (CR LF) are the node and SysopName, the subject with
// underscores as blanks, and one "node name" line per user record.
void RunRauser(const TConfig& cfg, const std::vector<std::string>& words);

// The user name as it goes into the control file: control characters,
// which would break the line apart, become blanks.
std::string ControlFileUserName(std::string name);

}  // namespace tw
