// The uuencoded data line: a length character (byte count + 32), then four
// characters for every group of three bytes, six bits each, most
// significant first, as value + 32 -- except that the value 0 is written as
// the grave accent, never as a blank, so that mailers that strip trailing
// blanks do not damage a line. Both the blank and the grave accent decode
// as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tw::uue {

inline constexpr size_t kBytesPerLine = 45;
// A full data line: the length character and 15 groups of four.
inline constexpr size_t kMaxLineChars = 61;
// The most bytes one line can announce (its length character is six bits).
inline constexpr size_t kMaxDecodedBytes = 63;

// Encodes n (at most 45) bytes into `out` (room for 61 characters); a final
// group of fewer than three bytes is completed with zero bits. Returns the
// number of characters written (no line end).
size_t EncodeLine(const uint8_t* data, size_t n, char* out);

// Decodes one data line into `out` (room for 63 bytes) and returns the byte
// count its first character announces. Characters missing at the end of a
// short line (trimmed blanks) count as 0. An empty line gives 0.
size_t DecodeLine(std::string_view line, uint8_t* out);

// The character that stands for a six-bit value.
inline char EncodeChar(unsigned v) { return v == 0 ? '`' : char(v + 32); }

}  // namespace tw::uue
