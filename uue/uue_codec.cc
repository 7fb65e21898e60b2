#include "uue/uue_codec.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TW_UUE_SSSE3 1
#endif

namespace tw::uue {
namespace {

// Six-bit value of every character: (c - 32) mod 64, so that both the blank
// and the grave accent give 0.
struct DecodeTable {
  std::array<uint8_t, 256> value;
  DecodeTable() {
    for (unsigned c = 0; c < 256; ++c) value[c] = uint8_t((c - 32) & 63);
  }
};

const DecodeTable kDecode;

// The four characters of a group of three bytes. ((v + 63) & 63) + 33 is
// v + 32 for 1..63 and the grave accent (96) for 0, without a branch.
inline void PutGroup(uint32_t v, char* out) {
  uint32_t a = (v >> 18) & 63, b = (v >> 12) & 63, c = (v >> 6) & 63, d = v & 63;
  uint32_t word = (((a + 63) & 63) + 33) | ((((b + 63) & 63) + 33) << 8) |
                  ((((c + 63) & 63) + 33) << 16) | ((((d + 63) & 63) + 33) << 24);
  out[0] = char(word);
  out[1] = char(word >> 8);
  out[2] = char(word >> 16);
  out[3] = char(word >> 24);
}

// Groups from data[i] on, one at a time; a final partial group is padded
// with zero bits.
char* EncodeTail(const uint8_t* data, size_t i, size_t n, char* p) {
  for (; i + 3 <= n; i += 3, p += 4)
    PutGroup((uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2], p);
  if (i < n) {
    uint32_t v = uint32_t(data[i]) << 16;
    if (i + 1 < n) v |= uint32_t(data[i + 1]) << 8;
    PutGroup(v, p);
    p += 4;
  }
  return p;
}

// Groups k and on, four characters each, into three bytes each; the
// characters missing at the end of a cut line count as zero.
void DecodeTail(const uint8_t* s, size_t chars, size_t k, size_t groups, uint8_t* out) {
  const uint8_t* v = kDecode.value.data();
  out += 3 * k;
  for (; k < groups; ++k, out += 3) {
    uint32_t x;
    if (4 * k + 4 <= chars) {
      const uint8_t* g = s + 1 + 4 * k;
      x = (uint32_t(v[g[0]]) << 18) | (uint32_t(v[g[1]]) << 12) | (uint32_t(v[g[2]]) << 6) |
          v[g[3]];
    } else {
      x = 0;
      for (size_t j = 0; j < 4; ++j) {
        size_t at = 4 * k + j;
        x = (x << 6) | (at < chars ? v[s[1 + at]] : 0u);
      }
    }
    out[0] = uint8_t(x >> 16);
    out[1] = uint8_t(x >> 8);
    out[2] = uint8_t(x);
  }
}

size_t EncodeScalar(const uint8_t* data, size_t n, char* out) {
  out[0] = EncodeChar(unsigned(n));
  return size_t(EncodeTail(data, 0, n, out + 1) - out);
}

size_t DecodeScalar(const uint8_t* s, size_t chars, size_t groups, uint8_t* out) {
  DecodeTail(s, chars, 0, groups, out);
  return groups;
}

#ifdef TW_UUE_SSSE3
// Twelve bytes to sixteen characters and back, four groups at a time: the
// byte shuffle and multiply steps known from vectorised base64, with the
// uuencode alphabet instead of the base64 table.
// Four groups of bytes (in the 16-byte lanes as the shuffle picks them) to
// sixteen characters.
__attribute__((target("ssse3"))) inline __m128i EncodeLanes(__m128i in, __m128i shuffle) {
  in = _mm_shuffle_epi8(in, shuffle);
  __m128i t0 = _mm_and_si128(in, _mm_set1_epi32(0x0fc0fc00));
  __m128i t1 = _mm_mulhi_epu16(t0, _mm_set1_epi32(0x04000040));
  __m128i t2 = _mm_and_si128(in, _mm_set1_epi32(0x003f03f0));
  __m128i t3 = _mm_mullo_epi16(t2, _mm_set1_epi32(0x01000010));
  __m128i six = _mm_or_si128(t1, t3);
  // ((v + 63) & 63) + 33: v + 32, and the grave accent for 0.
  return _mm_add_epi8(_mm_and_si128(_mm_add_epi8(six, _mm_set1_epi8(63)), _mm_set1_epi8(63)),
                      _mm_set1_epi8(33));
}

__attribute__((target("ssse3"))) size_t EncodeSsse3(const uint8_t* data, size_t n, char* out) {
  out[0] = EncodeChar(unsigned(n));
  char* p = out + 1;
  size_t i = 0;
  const __m128i shuffle = _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1);
  for (; i + 16 <= n; i += 12, p += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     EncodeLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)),
                                 shuffle));
  // The last four whole groups of the line, loaded so as to end at the
  // line's last byte; groups done before come out the same. The loop stops
  // with up to five whole groups left (n = 12k + 15 leaves five), so a group
  // before those four is done on its own first.
  size_t whole = n - n % 3;
  if (whole > i && whole >= 16) {
    const __m128i shifted = _mm_set_epi8(14, 15, 13, 14, 11, 12, 10, 11, 8, 9, 7, 8, 5, 6, 4, 5);
    size_t first = whole - 12;
    for (; i < first; i += 3, p += 4)
      PutGroup((uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2], p);
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + whole - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 1 + first / 3 * 4), EncodeLanes(in, shifted));
    i = whole;
    p = out + 1 + whole / 3 * 4;
  }
  return size_t(EncodeTail(data, i, n, p) - out);
}

__attribute__((target("ssse3"))) size_t DecodeSsse3(const uint8_t* s, size_t chars,
                                                   size_t groups, uint8_t* out) {
  size_t k = 0;
  const __m128i pack = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  for (; k + 4 <= groups && 4 * k + 16 <= chars; k += 4) {
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 1 + 4 * k));
    __m128i six = _mm_and_si128(_mm_sub_epi8(in, _mm_set1_epi8(32)), _mm_set1_epi8(63));
    __m128i ab = _mm_maddubs_epi16(six, _mm_set1_epi32(0x01400140));
    __m128i abcd = _mm_madd_epi16(ab, _mm_set1_epi32(0x00011000));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * k), _mm_shuffle_epi8(abcd, pack));
  }
  // The last groups of a whole line once more, overlapping groups already
  // done (they come out the same).
  if (k < groups && groups >= 4 && 4 * groups <= chars) {
    size_t last = groups - 4;
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 1 + 4 * last));
    __m128i six = _mm_and_si128(_mm_sub_epi8(in, _mm_set1_epi8(32)), _mm_set1_epi8(63));
    __m128i ab = _mm_maddubs_epi16(six, _mm_set1_epi32(0x01400140));
    __m128i abcd = _mm_madd_epi16(ab, _mm_set1_epi32(0x00011000));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * last), _mm_shuffle_epi8(abcd, pack));
    k = groups;
  }
  DecodeTail(s, chars, k, groups, out);
  return groups;
}
#endif

using EncodeFn = size_t (*)(const uint8_t*, size_t, char*);
using DecodeFn = size_t (*)(const uint8_t*, size_t, size_t, uint8_t*);

EncodeFn PickEncoder() {
#ifdef TW_UUE_SSSE3
  __builtin_cpu_init();  // runs from a static initialiser
  if (__builtin_cpu_supports("ssse3")) return EncodeSsse3;
#endif
  return EncodeScalar;
}

DecodeFn PickDecoder() {
#ifdef TW_UUE_SSSE3
  __builtin_cpu_init();  // runs from a static initialiser
  if (__builtin_cpu_supports("ssse3")) return DecodeSsse3;
#endif
  return DecodeScalar;
}

const EncodeFn kEncode = PickEncoder();
const DecodeFn kDecodeGroups = PickDecoder();

}  // namespace

size_t EncodeLine(const uint8_t* data, size_t n, char* out) {
  return kEncode(data, n > kBytesPerLine ? kBytesPerLine : n, out);
}

size_t EncodeLineScalarForTesting(const uint8_t* data, size_t n, char* out) {
  return EncodeScalar(data, n > kBytesPerLine ? kBytesPerLine : n, out);
}

size_t DecodeLine(std::string_view line, uint8_t* out) {
  if (line.empty()) return 0;
  const auto* s = reinterpret_cast<const uint8_t*>(line.data());
  const size_t count = kDecode.value[s[0]];
  kDecodeGroups(s, line.size() - 1, (count + 2) / 3, out);
  return count;
}

size_t DecodeLineScalarForTesting(std::string_view line, uint8_t* out) {
  if (line.empty()) return 0;
  const auto* s = reinterpret_cast<const uint8_t*>(line.data());
  const size_t count = kDecode.value[s[0]];
  DecodeScalar(s, line.size() - 1, (count + 2) / 3, out);
  return count;
}

}  // namespace tw::uue
