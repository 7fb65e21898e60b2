// Uuencoded text from outside: every line through the line decoder and the
// begin-line name reader, the input's bytes through the encoder and back
// (which must give them again), and the whole text decoded as a part file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/fuzz/fuzz_support.h"
#include "uue/twuue.h"
#include "uue/uue_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw::uue;
  std::string_view text = tw::fuzz::AsText(data, size);
  uint8_t out[kDecodeRoom];
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (DecodeLine(line, out) > kMaxDecodedBytes) std::abort();
    OutputNameFromBegin(line);
    start = end + 1;
  }
  for (size_t at = 0; at < size; at += kBytesPerLine) {
    size_t n = size - at < kBytesPerLine ? size - at : kBytesPerLine;
    char line[kMaxLineChars + 1];
    size_t chars = EncodeLine(data + at, n, line);
    if (DecodeLine(std::string_view(line, chars), out) != n || std::memcmp(out, data + at, n) != 0) {
      std::fprintf(stderr, "a line does not decode to the bytes it encodes\n");
      std::abort();
    }
  }
  // The decoder writes into the current directory.
  const std::string here = tw::CurrentHostDirectory();
  const std::string part = tw::fuzz::PutScratchFile("IN.001", text);
  tw::ChangeDirectory(tw::fuzz::Scratch());
  DecodeFiles(part, [](const std::string&) {});
  tw::ChangeDirectory(here);
  tw::fuzz::ClearScratch();
  return 0;
}
