/*
 * Computes CRC-32 values with libdeflate, reading files block by block so that memory use does not
 * grow with their size.
 */
#include "core/crc32.h"

#include <libdeflate.h>

#include <memory>

#include "platform/file.h"

namespace tw {

uint32_t Crc32(uint32_t crc, const void* data, size_t n) {
  return libdeflate_crc32(crc, data, n);
}

std::string CrcText(uint32_t crc) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s(8, '0');
  for (int i = 7; i >= 0; --i, crc >>= 4) s[size_t(i)] = kHex[crc & 15];
  // Just one zero is dropped: 0x0012ABCD gives "012ABCD", and 0 gives "0000000".
  if (s[0] == '0') s.erase(0, 1);
  return s;
}

std::optional<std::string> FileCrc32Hex(std::string_view path, int* error) {
  std::optional<File> f = File::TryOpen(path, OpenMode::kReadInput, error);
  if (!f) return std::nullopt;
  constexpr size_t kBlock = size_t(1) << 16;
  std::unique_ptr<char[]> buf(new char[kBlock]);
  uint32_t crc = 0;
  for (;;) {
    size_t got = f->Read(buf.get(), kBlock);
    crc = Crc32(crc, buf.get(), got);
    // A short block marks the end. A file of exactly 65536 bytes takes a second read of 0 bytes,
    // which leaves the CRC unchanged.
    if (got < kBlock) break;
  }
  return CrcText(crc);
}

}  // namespace tw
