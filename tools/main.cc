/*
 * Answers the standard options first; anything else goes to the dispatcher.
 */
#include "core/program_info.h"
#include "tools/dispatcher.h"

int main(int argc, char** argv) {
  if (auto code = tw::AnswerStandardOptions(tw::Program::kTwtools, argc, argv)) return *code;
  return tw::ToolsMain(argc, argv);
}
