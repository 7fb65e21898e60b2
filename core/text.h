// Text and number routines. Texts are code-page-437 byte strings; the
// routines that the stored formats limit to 255 characters say so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

std::string TrimText(std::string_view text, bool left = true, bool right = true);
std::string UpperText(std::string_view text);  // a-z only
std::string LowerText(std::string_view text);  // A-Z only
std::string UnderscoresToBlanks(std::string_view text);
std::string CapitalizeWords(std::string_view text);
std::string FitText(std::string_view text, size_t width, bool pad);
// Cuts a text to a field's capacity.
inline std::string Cut(std::string_view text, size_t capacity) {
  return std::string(text.substr(0, capacity < text.size() ? capacity : text.size()));
}
size_t LastPos(std::string_view part, std::string_view text);  // 1-based, 0 = none
bool CharIn(char c, std::string_view text);
std::string IntToText(int32_t v);
std::string DecToHex(std::string_view decimal);
// Decimal value of a whole text, or nothing when it is not a number.
bool ParseDecimal(std::string_view text, long long* value);
bool EqualsNoCase(std::string_view a, std::string_view b);
// A text in double quotes for a mail header, every backslash and double
// quote inside escaped with a backslash: a name ending in "\" cannot
// swallow the closing quote and the address after it.
std::string QuotedString(std::string_view text);

// A DOS text file ends at its first Ctrl-Z (26), as the DOS runtime reads
// text: every reader of DOS text (message bodies, nodelists, TIC and flow
// files, routing texts, logs) takes the bytes before it and nothing after.
inline constexpr char kDosTextEnd = '\x1A';
inline std::string_view DosText(std::string_view bytes) {
  return bytes.substr(0, bytes.find(kDosTextEnd));
}

uint32_t Crc32Update(uint32_t reg, const void* data, size_t n);
uint32_t Crc32Register(std::string_view text);  // no final inversion
std::string Crc32Hex(std::string_view text);    // the common CRC-32, 8 upper-case digits

// 8 lower-case hexadecimal digits drawn at random (0-e), never equal to the
// previous result.
std::string RandomHex8();

std::string ScrambleLine(std::string_view text, std::string_view key);
// Translates characters above 127 with `table` (128 entries) when
// `translate`; a TAB becomes 4 blanks while the text is shorter than 252
// characters; other control characters except CR and LF are removed.
std::string ConvertBodyLine(std::string_view text, bool translate, std::string_view table);

}  // namespace tw
