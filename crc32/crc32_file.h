// The CRC-32 of IEEE 802.3 (the CRC of ZIP and Ethernet, reflected
// polynomial 0xEDB88320, initial value all ones, final value inverted) of
// whole files, computed with a folded carry-less-multiply routine and, for
// large files, on several threads whose partial CRCs are combined.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace tw::crc32 {

// The common CRC-32 of a byte run, continuing from `crc` (0 to start).
uint32_t Crc32(uint32_t crc, const void* data, size_t n);

// The CRC-32 of A followed by B, from the CRCs of A and B and the length of B.
uint32_t Crc32Combine(uint32_t crc_a, uint32_t crc_b, uint64_t length_b);

// Reads the file from its current position to its end and returns the
// CRC-32 of what was read. `threads` 0 picks a number from the machine and
// the file size; 1 reads on this thread only. Read errors are DosErrors.
uint32_t Crc32OfFile(File& file, unsigned threads = 0);

// The eight upper-case hexadecimal digits of the value, most significant
// first, without the first digit when that one is "0".
std::string CrcText(uint32_t crc);

// The program: banner, one CRC line (or the syntax line), closing line.
int RunTwcrc32(const std::vector<std::string>& args);

}  // namespace tw::crc32
