// The user check on TWUSERS.DAT: pick a user from the list, type the
// password.
#pragma once

#include "setup/ui/setup_state.h"

namespace tw {

// The active user before any check: SysopName, no password, security
// 65535, flags 24 (KIL and SUP), address entry 1 of Aka.
void SetDefaultUser(SetupState& state);

// Runs the login. Returns true when it passed: no user in the file, or a
// user gave the right password (and became the active user). False when
// the user left the list with ESC; the active user is then unchanged.
// A password still held in clear is replaced by its hash on success.
bool RunLogin(SetupState& state);

}  // namespace tw
