#include <iostream>
#include <string>
#include <vector>

#include "faxlog/faxlog.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tw::faxlog::ConverterMain(tw::faxlog::Kind::kBgFax, args, std::cout);
}
