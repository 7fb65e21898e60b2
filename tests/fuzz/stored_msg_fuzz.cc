// A stored message (*.MSG) from outside: its header as TIC MAINT reads it,
// and the whole message as the readable rendering shows it.
#include "core/netmail.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  const std::string path = fuzz::PutScratchFile("1.MSG", fuzz::AsText(data, size));
  MessageContext context;
  ReadStoredMessage(path, &context);
  DescribeStoredMessage(path);
  return 0;
}
