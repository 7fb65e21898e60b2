/*
 * Lets the standard options answer first, then runs the job on the arguments after argv[0].
 */
#include <string>
#include <vector>

#include "core/program_info.h"
#include "uue/twuue.h"

int main(int argc, char** argv) {
  if (auto code = tw::AnswerStandardOptions(tw::Program::kTwuue, argc, argv)) return *code;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tw::uue::RunTwuue(args);
}
