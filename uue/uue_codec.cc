#include "uue/uue_codec.h"

#include <array>
#include <cstring>

namespace tw::uue {
namespace {

// Two output characters for every 12-bit value: a group of three bytes is
// two lookups.
struct PairTable {
  std::array<std::array<char, 2>, 4096> pair;
  PairTable() {
    for (unsigned v = 0; v < 4096; ++v) {
      pair[v][0] = EncodeChar(v >> 6);
      pair[v][1] = EncodeChar(v & 63);
    }
  }
};

// Six-bit value of every character: (c - 32) mod 64, so that both the blank
// and the grave accent give 0.
struct DecodeTable {
  std::array<uint8_t, 256> value;
  DecodeTable() {
    for (unsigned c = 0; c < 256; ++c) value[c] = uint8_t((c - 32) & 63);
  }
};

const PairTable kPairs;
const DecodeTable kDecode;

inline void PutGroup(uint32_t v, char* out) {
  std::memcpy(out, kPairs.pair[v >> 12].data(), 2);
  std::memcpy(out + 2, kPairs.pair[v & 0xFFF].data(), 2);
}

}  // namespace

size_t EncodeLine(const uint8_t* data, size_t n, char* out) {
  if (n > kBytesPerLine) n = kBytesPerLine;
  char* p = out;
  *p++ = EncodeChar(unsigned(n));
  size_t i = 0;
  for (; i + 3 <= n; i += 3, p += 4)
    PutGroup((uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2], p);
  if (i < n) {
    uint32_t v = uint32_t(data[i]) << 16;
    if (i + 1 < n) v |= uint32_t(data[i + 1]) << 8;
    PutGroup(v, p);
    p += 4;
  }
  return size_t(p - out);
}

size_t DecodeLine(std::string_view line, uint8_t* out) {
  if (line.empty()) return 0;
  const auto* s = reinterpret_cast<const uint8_t*>(line.data());
  const size_t count = kDecode.value[s[0]];
  const size_t groups = (count + 2) / 3;
  const size_t chars = line.size() - 1;
  const uint8_t* g = s + 1;
  size_t produced = 0;
  size_t k = 0;
  // Whole groups that are present in the line.
  for (; k < groups && 4 * k + 4 <= chars; ++k, g += 4) {
    uint32_t v = (uint32_t(kDecode.value[g[0]]) << 18) | (uint32_t(kDecode.value[g[1]]) << 12) |
                 (uint32_t(kDecode.value[g[2]]) << 6) | kDecode.value[g[3]];
    uint8_t b[3] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    size_t take = count - produced < 3 ? count - produced : 3;
    std::memcpy(out + produced, b, take);
    produced += take;
  }
  // The rest of a line that was cut short: missing characters are zero.
  for (; k < groups; ++k) {
    uint32_t v = 0;
    for (size_t j = 0; j < 4; ++j) {
      size_t at = 4 * k + j;
      v = (v << 6) | (at < chars ? kDecode.value[s[1 + at]] : 0u);
    }
    uint8_t b[3] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    size_t take = count - produced < 3 ? count - produced : 3;
    std::memcpy(out + produced, b, take);
    produced += take;
  }
  return produced;
}

}  // namespace tw::uue
