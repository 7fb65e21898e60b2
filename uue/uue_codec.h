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
// The room DecodeLine needs at `out`: the groups are written sixteen bytes
// at a time.
inline constexpr size_t kDecodeRoom = kMaxDecodedBytes + 16;

// Encodes n (at most 45) bytes into `out` (room for 61 characters); a final
// group of fewer than three bytes is completed with zero bits. Returns the
// number of characters written (no line end).
size_t EncodeLine(const uint8_t* data, size_t n, char* out);

// Decodes one data line into `out` (room for kDecodeRoom bytes) and returns
// the byte count its first character announces; bytes after the count are
// scratch. Characters missing at the end of a
// short line (trimmed blanks) count as 0. An empty line gives 0.
size_t DecodeLine(std::string_view line, uint8_t* out);

// The plain one-group-at-a-time forms, which the tests hold the vector
// forms against.
size_t EncodeLineScalarForTesting(const uint8_t* data, size_t n, char* out);
size_t DecodeLineScalarForTesting(std::string_view line, uint8_t* out);

// The character that stands for a six-bit value.
inline char EncodeChar(unsigned v) { return v == 0 ? '`' : char(v + 32); }

}  // namespace tw::uue
