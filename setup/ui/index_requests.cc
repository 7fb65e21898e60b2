/*
 * Runs the requests through the db overload of the same name, then reports from the collected
 * result: refusals go to the log, failures to the log and the screen.
 */
#include "setup/ui/index_requests.h"

#include <string>

#include "core/runtime.h"
#include "db/index_requests.h"
#include "setup/ui/progress.h"

namespace tw {

void ProcessIndexRequests(SetupState& state) {
  IndexRequestReport report;
  {
    // The inner scope removes the boxes before a failure is shown.
    ProgressBoxes boxes;
    report = ProcessIndexRequests(state.cfg, [&](std::string_view text) { boxes.Show(text); });
  }
  auto log = [&](const std::string& line) {
    ShowStatus(false, 6, line, 1, state.cfg.LogType, state.cfg.LogFile, false);
  };
  for (const std::string& line : report.refused) log(line);
  for (const std::string& line : report.failures) {
    log(line);
    ShowPassFailure(line);
  }
}

}  // namespace tw
