// What every twtools function gets from the dispatcher.
#pragma once

#include <string>
#include <vector>

#include "core/config.h"

namespace tw {

struct ToolsContext {
  TConfig& cfg;
  std::string config_dir;            // where TW.CFG was found, with a trailing separator
  std::vector<std::string> args;     // the command line after the program name, as given
  std::string pid_suffix;            // program identification suffix of the PID kludge

  // Parameter i (0 = the function word) upper-cased, or empty.
  std::string Upper(size_t i) const;
  size_t count() const { return args.size(); }
};

// Shows one page of the tools' help group, line by line.
void ShowToolsHelpPage(int page);

}  // namespace tw
