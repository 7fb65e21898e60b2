/*
 * Gives the manual's text lines and section entries their fixed byte layouts, and turns a line of
 * text into a record and a record back into characters to show.
 */
#include "db/manual_records.h"

namespace tw {
namespace {

constexpr Field kDocLineFields[] = {
    TW_FIELD(TDocLine, lead).At(0),
    TW_FIELD(TDocLine, text).At(1),
    TW_FIELD(TDocLine, cr).At(79),
    TW_FIELD(TDocLine, lf).At(80),
};

// The code takes 4 bytes, a length byte and 3 characters, so first starts at 4; with 4 bytes for
// first and 2 for lines the record ends at 10.
constexpr Field kDocIndexEntryFields[] = {
    TW_FIELD(TDocIndexEntry, code).At(0).Cap(3),
    TW_FIELD(TDocIndexEntry, first).At(4),
    TW_FIELD(TDocIndexEntry, lines).At(8),
};

}  // namespace

TW_DEFINE_RECORD(TDocLine, kDocLineFields)
TW_DEFINE_RECORD(TDocIndexEntry, kDocIndexEntryFields)

TDocLine TDocLine::Of(std::string_view line) {
  TDocLine d;
  d.text.fill(' ');
  for (size_t i = 0; i < kWidth && i < line.size(); ++i) d.text[i] = line[i];
  return d;
}

std::string TDocLine::Shown() const {
  std::string s;
  s.reserve(kSize - 1);  // the record but its last byte
  auto shown = [](char c) { return c == '\r' || c == '\n' ? ' ' : c; };
  s.push_back(shown(lead));
  for (char c : text) s.push_back(shown(c));
  s.push_back(shown(cr));
  return s;
}

}  // namespace tw
