// twsetup --index: the sort and index requests of the start-up
// (db/index_requests.h) without a terminal, for cron after the gateway
// engine has left its "*.NOW" files.
//
//   twsetup [--dir DIR] --index
//
// Each pass prints its progress text as a plain line on stdout. The exit
// code is 0 when every pass succeeded (also when there was nothing to do)
// and 1 when a pass failed or a request could not be run, with one line
// per reason on stderr ("twsetup: ..."); the reasons are also logged to
// LogFile by LogType. TW.CFG is found like --list finds it and is never
// written, except that an old one is upgraded first (setup/upgrade.h).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// True when the arguments (without the program name) ask for --index.
bool IsIndexCliCommand(const std::vector<std::string>& args);

int RunIndexCli(const std::vector<std::string>& args, std::string_view program_path,
                std::ostream& out, std::ostream& err);

}  // namespace tw
