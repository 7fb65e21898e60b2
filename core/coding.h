// Byte-by-byte little-endian encoding of the record fields shared with the
// gateway engine: integers, one-byte booleans, length-prefixed strings and
// the 6-byte real. Nothing here depends on struct packing or host order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tw {

inline void EncodeFixed16(uint8_t* dst, uint16_t v) {
  dst[0] = uint8_t(v);
  dst[1] = uint8_t(v >> 8);
}
inline void EncodeFixed32(uint8_t* dst, uint32_t v) {
  dst[0] = uint8_t(v);
  dst[1] = uint8_t(v >> 8);
  dst[2] = uint8_t(v >> 16);
  dst[3] = uint8_t(v >> 24);
}
inline uint16_t DecodeFixed16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t DecodeFixed32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int16_t DecodeInt16(const uint8_t* p) { return int16_t(DecodeFixed16(p)); }
inline int32_t DecodeInt32(const uint8_t* p) { return int32_t(DecodeFixed32(p)); }

// string[N]: a length byte and N character bytes (N + 1 in all). A longer
// text is cut to N; the bytes after the text are zeroed.
inline void EncodeString(uint8_t* dst, size_t capacity, std::string_view text) {
  size_t n = text.size() < capacity ? text.size() : capacity;
  dst[0] = uint8_t(n);
  std::memcpy(dst + 1, text.data(), n);
  std::memset(dst + 1 + n, 0, capacity - n);
}
// Reads string[N]; a length byte above N is read as N.
inline std::string DecodeString(const uint8_t* p, size_t capacity) {
  size_t n = p[0] <= capacity ? p[0] : capacity;
  return std::string(reinterpret_cast<const char*>(p + 1), n);
}

inline void EncodeBool(uint8_t* dst, bool v) { dst[0] = v ? 1 : 0; }
inline bool DecodeBool(const uint8_t* p) { return p[0] != 0; }

// The 6-byte real: byte 0 the exponent (bias 129, 0 means zero), bytes 1-5
// the 39-bit mantissa, least significant first, the top bit of byte 5 the
// sign. Encoding rounds to the nearest representable value; values too
// small become 0 and too large the largest magnitude.
void EncodeReal6(uint8_t* dst, double v);
double DecodeReal6(const uint8_t* p);
// Rounds a double to what a 6-byte real can hold.
double RoundToReal6(double v);

constexpr size_t kReal6Length = 6;

}  // namespace tw
