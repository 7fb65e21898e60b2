// twsetup: the configuration program. The scriptable options (--list,
// --get, --set, --index) run here; the interactive program is started below.
#include <iostream>
#include <string>
#include <vector>

#include "core/program_info.h"
#include "platform/file.h"
#include "setup/cli_config.h"
#include "setup/cli_index.h"
#include "setup/ui/setup_app.h"

int main(int argc, char** argv) {
  if (auto code = tw::AnswerStandardOptions(tw::Program::kTwsetup, argc, argv)) return *code;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (tw::IsIndexCliCommand(args))
    return tw::RunIndexCli(args, tw::ProgramFilePath(), std::cout, std::cerr);
  if (tw::IsConfigCliCommand(args))
    return tw::RunConfigCli(args, tw::ProgramFilePath(), std::cout, std::cerr);
  return tw::RunSetupProgram(argc, argv);
}
