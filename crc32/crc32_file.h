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

// How a file is read for its CRC. The defaults were chosen by measurement
// (bench/crc32): reads of 128 KiB cost far less system time than larger
// ones, and the CRC itself runs at several GB/s, so that more threads
// only pay on large files.
struct CrcReadOptions {
  unsigned threads = 0;      // 0: chosen from the file size and the machine
  size_t read_size = 128 << 10;
};

// Reads the file from its current position to its end and returns the
// CRC-32 of what was read. Read errors are DosErrors.
uint32_t Crc32OfFile(File& file, const CrcReadOptions& options = {});

// The eight upper-case hexadecimal digits of the value, most significant
// first, without the first digit when that one is "0".
std::string CrcText(uint32_t crc);

// The program: banner, one CRC line (or the syntax line), closing line.
int RunTwcrc32(const std::vector<std::string>& args);

}  // namespace tw::crc32
