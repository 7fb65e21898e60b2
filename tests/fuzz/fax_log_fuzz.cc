// Fax logs and records from outside: the last line of a BGFAX.LOG (whole,
// and read in two pieces, which must agree), its fields, BITFAXTX.LOG
// records, and the FAXLOG.DAT record.
#include <cstdio>
#include <cstdlib>

#include "faxlog/faxlog.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw::faxlog;
  std::string_view text = tw::fuzz::AsText(data, size);
  const std::string last = LastTextLine(text);
  LastLineFinder pieces;
  size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  pieces.Feed(text.substr(0, cut));
  pieces.Feed(text.substr(cut));
  if (pieces.Last() != last) {
    std::fprintf(stderr, "the last line read in two pieces differs\n");
    std::abort();
  }
  ParseBgfaxLine(last, 1995).Line();
  for (size_t at = 0; at + kBitfaxRecordLength <= size; at += kBitfaxRecordLength)
    ParseBitfaxRecord(data + at).Line();
  BitfaxDateTime(text.substr(0, 15));

  TFaxLogEntry entry = TFaxLogEntry::Decode(data, size);
  uint8_t record[TFaxLogEntry::kEncodedLength];
  entry.Encode(record);
  if (TFaxLogEntry::Decode(record, sizeof record).stamp != entry.stamp) {
    std::fprintf(stderr, "FAXLOG.DAT record does not read back\n");
    std::abort();
  }
  return 0;
}
