#include <string>
#include <vector>

#include "crc32/crc32_file.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tw::crc32::RunTwcrc32(args);
}
