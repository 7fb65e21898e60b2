// The common CRC-32 of IEEE 802.3 (the CRC of ZIP and Ethernet: reflected
// polynomial 0xEDB88320, initial value all ones, final value inverted), the
// routine twcrc32 and the hatch screen of twsetup share, and the text it is
// shown as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// The common CRC-32 of a byte run, continuing from `crc` (0 to start).
uint32_t Crc32(uint32_t crc, const void* data, size_t n);

// The eight upper-case hexadecimal digits of the value, most significant
// first, without the first digit when that one is "0".
std::string CrcText(uint32_t crc);

// CrcText of the CRC-32 of a whole file. Nothing when the file cannot be
// opened as an input file (*error then holds the DOS code); a read error
// after opening throws DosError.
std::optional<std::string> FileCrc32Hex(std::string_view path, int* error = nullptr);

}  // namespace tw
