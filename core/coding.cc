/*
 * Converts between double and a 6-byte real: byte 0 is the exponent plus 129, or 0 for zero; bytes
 * 1 to 5 hold a 39-bit fraction, low byte first, under a sign bit.
 */
#include "core/coding.h"

#include <cmath>

namespace tw {

void EncodeReal6(uint8_t* dst, double v) {
  std::memset(dst, 0, 6);
  if (v == 0 || std::isnan(v)) return;
  bool neg = v < 0;
  double a = std::fabs(v);
  int exp2 = 0;
  double frac = std::frexp(a, &exp2);  // a = frac * 2^exp2, frac in [0.5, 1)
  // a = (1 + m/2^39) * 2^(exp2 - 1)
  double mant = (frac * 2.0 - 1.0) * 549755813888.0;  // 2^39
  uint64_t m = uint64_t(std::llround(mant));
  // For 1.0 frexp gives 0.5 and 1, so m is 0 and e is 129.
  int e = exp2 - 1 + 129;
  if (m >= (uint64_t(1) << 39)) {  // rounding carried into the exponent
    m = 0;
    ++e;
  }
  if (e <= 0) return;  // too small: zero
  // Values too large for the format become the largest it can hold.
  if (e > 255) {
    e = 255;
    m = (uint64_t(1) << 39) - 1;
  }
  dst[0] = uint8_t(e);
  for (int i = 1; i <= 5; ++i) {
    dst[i] = uint8_t(m & 0xFF);
    m >>= 8;
  }
  if (neg) dst[5] |= 0x80;
}

double DecodeReal6(const uint8_t* p) {
  if (p[0] == 0) return 0.0;
  uint64_t m = 0;
  for (int i = 5; i >= 1; --i) m = (m << 8) | p[i];
  bool neg = (m >> 39) & 1;
  m &= (uint64_t(1) << 39) - 1;
  double v = std::ldexp(1.0 + double(m) / 549755813888.0, int(p[0]) - 129);
  return neg ? -v : v;
}

double RoundToReal6(double v) {
  uint8_t b[6];
  EncodeReal6(b, v);
  return DecodeReal6(b);
}

}  // namespace tw
