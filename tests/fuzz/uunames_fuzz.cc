// UUCP spool names from outside: own node, remote system and name,
// separated by NULs, mapped both ways. A DOS name is accepted only when its
// UNIX name maps back to exactly it.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_support.h"
#include "uucp/uunames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw::uucp;
  auto [node, rest] = tw::fuzz::SplitAtNul(tw::fuzz::AsText(data, size));
  auto [host, name] = tw::fuzz::SplitAtNul(rest);
  UnixToDos(node, host, name);
  if (std::optional<std::string> unix_name = DosToUnix(node, host, name)) {
    std::optional<std::string> back = UnixToDos(node, host, *unix_name);
    if (!back || *back != name) {
      std::fprintf(stderr, "DOS name accepted that does not map back\n");
      std::abort();
    }
  }
  return 0;
}
