// TWUUE: splits a file into numbered uuencoded parts (NAME.001, NAME.002,
// ...) of a limited number of lines, and joins such parts back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::uue {

inline constexpr int kDefaultLinesPerPart = 300;
// The decoder keeps at most this much of the name in a begin line.
inline constexpr size_t kMaxOutputNameLength = 12;
// Parts are numbered with three digits: 001 to 999.
inline constexpr int kMaxParts = 999;

struct Options {
  bool syntax = false;   // print the syntax text
  bool decode = false;   // -D
  int lines_per_part = kDefaultLinesPerPart;  // -L#; 0 means one part
  std::string file_name;  // empty: nothing to do
};

// Switches and the file name in any order; the last word that does not
// begin with "-" is the file name.
Options ParseCommandLine(const std::vector<std::string>& args);

// The lines of the syntax text.
const std::vector<std::string>& SyntaxLines();

// Splits a path into its directory (up to the last "\" or "/", or the
// drive "X:") and its file-name component.
void SplitPath(std::string_view path, std::string* dir, std::string* name);

// "DATA.BIN", 2 -> "DATA.002": the directory is kept and the file-name
// component is cut at its first period.
std::string PartName(std::string_view input, int number);

// The name of the output file from what follows "begin" in a begin line
// ("644 DATA.BIN"): the text after the mode word, trimmed, reduced to its
// last path component and cut to 12 characters. Empty when nothing usable
// remains ("", ".", "..", a name holding a control character).
std::string OutputNameFromBegin(std::string_view after_begin);

// Console messages, each starting with a blank (" encoding DATA.BIN"); the
// program puts the time in front.
using Report = std::function<void(const std::string& message)>;

// How many parts an input of `size` bytes takes (at least one).
uint64_t PartsNeeded(uint64_t size, int lines_per_part);

// Encodes `input` into parts of at most lines_per_part data lines (0: no
// limit). A missing input does nothing. An input that is not an ordinary
// file, or one that would need more than kMaxParts parts, is refused with a
// message and false, before any part is written. Errors creating or writing
// a part are runtime errors (DosError).
bool EncodeFile(std::string_view input, int lines_per_part, const Report& report);

// Decodes the parts NAME.001, NAME.002, ... (or the one file named, when
// its name holds a period) into the file named by the begin line. The
// output is written under a temporary name beside it and takes the
// output's name only when decoding has ended, so that an existing file of
// that name stays whole until then. False (after a message) when decoding
// was refused: a part that is not an ordinary file, an output name that is
// unusable, a part file, a directory or read-only.
bool DecodeFiles(std::string_view name, const Report& report);

// The whole program inside the runtime frame: banner, syntax text or the
// job. Returns the exit code: 0, or 1 when the job was refused.
int RunTwuue(const std::vector<std::string>& args);

}  // namespace tw::uue
