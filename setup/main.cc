// twsetup: the configuration program. The scriptable options (--list,
// --get, --set, --index) run here; the interactive program is started below.
#include <iostream>
#include <string>
#include <vector>

#include "core/program_info.h"
#include "core/runtime.h"
#include "platform/file.h"
#include "setup/cli_config.h"
#include "setup/cli_index.h"
#include "setup/engine/screen_check.h"
#include "setup/ui/setup_app.h"
#include "setup/ui/setup_state.h"

int main(int argc, char** argv) {
  if (auto code = tw::AnswerStandardOptions(tw::Program::kTwsetup, argc, argv)) return *code;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (tw::IsIndexCliCommand(args))
    return tw::RunIndexCli(args, tw::ProgramFilePath(), std::cout, std::cerr);
  if (tw::IsConfigCliCommand(args))
    return tw::RunConfigCli(args, tw::ProgramFilePath(), std::cout, std::cerr);
  // Every menu item opens a screen: a build that lost one says so here,
  // not when the sysop reaches the item.
  std::vector<std::string> missing = tw::MissingScreens();
  if (!tw::FindInstaller()) missing.push_back("the installer");
  if (!missing.empty()) {
    std::cerr << "twsetup: internal error: this build has no screen for";
    for (const std::string& m : missing) std::cerr << ' ' << m;
    std::cerr << '\n';
    return tw::kExitFatal;
  }
  return tw::RunSetupProgram(argc, argv);
}
