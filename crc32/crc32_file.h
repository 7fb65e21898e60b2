// The CRC-32 of IEEE 802.3 (the CRC of ZIP and Ethernet, reflected
// polynomial 0xEDB88320, initial value all ones, final value inverted) of
// whole files, computed with a folded carry-less-multiply routine and, for
// large files, on several threads whose partial CRCs are combined.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/crc32.h"
#include "platform/file.h"

namespace tw::crc32 {

// The CRC routine and its text (core/crc32.h).
using ::tw::Crc32;
using ::tw::CrcText;

// The CRC-32 of A followed by B, from the CRCs of A and B and the length of B.
uint32_t Crc32Combine(uint32_t crc_a, uint32_t crc_b, uint64_t length_b);

// Reads the file from its current position to its end and returns the
// CRC-32 of what was read. `threads` 0 picks a number from the machine and
// the file size; 1 reads on this thread only. Read errors are DosErrors.
uint32_t Crc32OfFile(File& file, unsigned threads = 0);

// The program: banner, one CRC line (or the syntax line), closing line.
int RunTwcrc32(const std::vector<std::string>& args);

}  // namespace tw::crc32
