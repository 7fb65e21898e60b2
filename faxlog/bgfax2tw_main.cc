/*
 * Hands the command-line words to the BGFAX converter and returns its exit code, unless a standard
 * option answers first.
 */
#include <iostream>
#include <string>
#include <vector>

#include "core/program_info.h"
#include "faxlog/faxlog.h"

int main(int argc, char** argv) {
  if (auto code = tw::AnswerStandardOptions(tw::Program::kBgfax2tw, argc, argv)) return *code;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tw::faxlog::ConverterMain(tw::faxlog::Kind::kBgFax, args, std::cout);
}
