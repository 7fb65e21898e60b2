// The sort and index requests at the start of the interactive twsetup
// (db/index_requests.h): each pass shows its progress box; a request that
// was not run and a pass that failed are logged (LogFile, by LogType), and
// a failure is shown until ESC.
#pragma once

#include "setup/ui/setup_state.h"

namespace tw {

void ProcessIndexRequests(SetupState& state);

}  // namespace tw
