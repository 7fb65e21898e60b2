/*
 * Passes the arguments, less the program name, to RunTwcrc32 unless a standard option has already
 * settled the exit code.
 */
#include <string>
#include <vector>

#include "core/program_info.h"
#include "crc32/crc32_file.h"

int main(int argc, char** argv) {
  if (auto code = tw::AnswerStandardOptions(tw::Program::kTwcrc32, argc, argv)) return *code;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tw::crc32::RunTwcrc32(args);
}
