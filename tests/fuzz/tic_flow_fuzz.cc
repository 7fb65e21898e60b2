// TIC and flow files from outside: the text after the first NUL, searched
// for the name before it the way TIC MAINT looks for a TEMP file's name.
#include "core/text.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/tic_maint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  auto [name, text] = fuzz::SplitAtNul(fuzz::AsText(data, size));
  TextMentions(text, UpperText(name));
  TextMentions(text, "NODEDIFF.A12");
  return 0;
}
