// Shared pieces of the fuzz targets: a scratch directory for the parsers
// that read files, and the input split into parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace tw::fuzz {

// A private directory for the whole run (with a trailing "/"), created on
// first use. The current directory stays where it is: the fuzzer reads and
// writes its corpus by relative names.
const std::string& Scratch();

// Writes `bytes` as the file `name` of the scratch directory; returns its path.
std::string PutScratchFile(std::string_view name, std::string_view bytes);

// Removes everything the scratch directory holds (what a run left there,
// folders too).
void ClearScratch();

// Makes every DOS drive of the process the scratch directory: "C:\X",
// "D:\X" and "\X" all name scratch files, so that paths read from a
// fuzzed file write nowhere else.
void MapDrivesToScratch();

// Aborts, saying why, unless the file holds `want` whole records of
// `record` bytes and then `tail` bytes (a missing file holds none): an
// import must leave what it reports.
void ExpectRecords(const std::string& path, size_t record, size_t want, size_t tail = 0);

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The text up to the first NUL and the text after it.
inline std::pair<std::string_view, std::string_view> SplitAtNul(std::string_view s) {
  size_t cut = s.find('\0');
  if (cut == std::string_view::npos) return {s, {}};
  return {s.substr(0, cut), s.substr(cut + 1)};
}

}  // namespace tw::fuzz
