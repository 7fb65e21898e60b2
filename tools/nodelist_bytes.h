// The byte work of the compiler's fast path: masks over 64-byte blocks of
// nodelist text (one bit per byte that is one of the characters looked
// for), comma walkers, and sysop names handled eight bytes at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tw::nodelist_bytes {

inline int LowestBit(uint64_t m) { return __builtin_ctzll(m); }

// Bits of the first `n` (at most 64) bytes at p equal to a or b. Reads 64
// bytes at p: the caller makes sure that they are readable.
inline uint64_t Mask64(const char* p, size_t n, char a, char b) {
  uint64_t m = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
  for (int i = 0; i < 4; ++i) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb));
    m |= uint64_t(uint32_t(_mm_movemask_epi8(hit))) << (16 * i);
  }
#else
  for (int i = 0; i < 64; ++i)
    if (p[i] == a || p[i] == b) m |= uint64_t(1) << i;
#endif
  return n >= 64 ? m : m & ((uint64_t(1) << n) - 1);
}

// Line-end (CR or LF) and comma bits of the first `n` bytes at p, reading
// 64 bytes.
inline void Classify64(const char* p, size_t n, uint64_t* eol, uint64_t* comma) {
  uint64_t e = 0, c = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), cm = _mm_set1_epi8(',');
  for (int i = 0; i < 4; ++i) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
    e |= uint64_t(uint32_t(_mm_movemask_epi8(ends))) << (16 * i);
    c |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cm)))) << (16 * i);
  }
#else
  for (int i = 0; i < 64; ++i) {
    if (p[i] == '\n' || p[i] == '\r') e |= uint64_t(1) << i;
    if (p[i] == ',') c |= uint64_t(1) << i;
  }
#endif
  uint64_t keep = n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
  *eol = e & keep;
  *comma = c & keep;
}

// The same for text of which fewer than 64 bytes may be readable.
inline uint64_t SafeMask64(const char* p, size_t n, char a, char b) {
  if (n >= 64) return Mask64(p, 64, a, b);
  char local[64] = {};
  std::memcpy(local, p, n);
  return Mask64(local, n, a, b);
}

// Eight bytes at a time in a 64-bit word: byte i of the text is bits 8i to
// 8i + 7. A host of the other byte order takes the bytes one by one.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void Store64(char* p, uint64_t v) { std::memcpy(p, &v, 8); }
#else
inline uint64_t Load64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | uint8_t(p[i]);
  return v;
}
inline void Store64(char* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = char(v >> (8 * i));
}
#endif

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHigh = 0x8080808080808080ULL;

// 0x80 in each byte of x that equals c, 0 elsewhere.
inline uint64_t EqualBytes(uint64_t x, uint8_t c) {
  uint64_t y = x ^ (kOnes * c);
  return ~(((y & ~kHigh) + ~kHigh) | y | ~kHigh);
}

// x with a to z upper-cased.
inline uint64_t UpperBytes(uint64_t x) {
  uint64_t t = x & ~kHigh;
  uint64_t from_a = t + kOnes * (0x80 - 'a');
  uint64_t past_z = t + kOnes * (0x80 - 'z' - 1);
  return x ^ ((from_a & ~past_z & ~x & kHigh) >> 2);
}

// The low `bytes` bytes (0 to 8) of a word.
inline uint64_t LowBytes(uint64_t x, size_t bytes) {
  return bytes >= 8 ? x : x & ((uint64_t(1) << (8 * bytes)) - 1);
}

// The value of the n (1 to 8) bytes at p when they are all decimal digits
// (leading zeros allowed), eight at a time; false otherwise. Reads 8 bytes
// at p.
inline bool DecimalDigits(const char* p, size_t n, uint32_t* value) {
  uint64_t keep = LowBytes(~uint64_t(0), n);
  uint64_t x = Load64(p) & keep;
  uint64_t high = kOnes * 0xF0 & keep, three = kOnes * 0x30 & keep;
  // A digit is 0x30 to 0x39: high half 3, and still 3 after adding 6.
  bool digits = ((x & high) == three) & (((x + kOnes * 0x06) & high) == three);
  // The first digit in the lowest byte; the bytes below it count as zeros.
  uint64_t v = (x & (kOnes * 0x0F)) << (8 * (8 - n));
  v = (v * 2561) >> 8;
  v = ((v & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
  *value = uint32_t(((v & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32);
  return digits;
}

// A sysop name of n (at most 35) bytes of `raw` with underscores as
// blanks, zeros after it, into the 48 bytes at out (8-aligned words).
// Reads up to 40 bytes at raw.
inline void BlankUnderscores(const char* raw, size_t n, char* out) {
  size_t words = (n + 7) / 8;
  for (size_t i = 0; i < words; ++i) {
    uint64_t w = LowBytes(Load64(raw + 8 * i), n - 8 * i);
    w ^= (EqualBytes(w, '_') >> 7) * uint64_t('_' ^ ' ');
    Store64(out + 8 * i, w);
  }
  for (size_t i = words; i < 6; ++i) Store64(out + 8 * i, 0);
}

// The user index form of a sysop name: the n (at most 35) bytes at raw
// with underscores as blanks, upper-cased, the last word first ("Jane_Q_
// Public" -> "PUBLIC JANE Q"), as long as the name, zeros after it up to
// byte 35. Reads up to 84 bytes at raw; writes up to 84 bytes at out (the
// bytes after byte 35 are scratch).
#if defined(__SSE2__)
// Sixteen bytes at a time, each part cleaned from `raw` and stored straight
// into `out`: nothing stored is loaded again, so no load waits for a store
// that only partly covers it.
namespace detail {
// Underscores as blanks, a to z upper-cased.
inline __m128i CleanName(__m128i v) {
  const __m128i under = _mm_set1_epi8('_'), blank = _mm_set1_epi8(' ');
  const __m128i below_a = _mm_set1_epi8('a' - 1), above_z = _mm_set1_epi8('z' + 1);
  __m128i u = _mm_cmpeq_epi8(v, under);
  v = _mm_or_si128(_mm_andnot_si128(u, v), _mm_and_si128(u, blank));
  __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, below_a), _mm_cmpgt_epi8(above_z, v));
  return _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
}
inline __m128i Load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store16(char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// The first `limit` (at most 48) of 48 bytes kept, the rest zero.
struct Bytes48 {
  __m128i v[3];
  void KeepBelow(size_t limit) {
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i sixteen = _mm_set1_epi8(16);
    __m128i lim = _mm_set1_epi8(char(limit));
    v[0] = _mm_and_si128(v[0], _mm_cmpgt_epi8(lim, index));
    lim = _mm_sub_epi8(lim, sixteen);
    v[1] = _mm_and_si128(v[1], _mm_cmpgt_epi8(lim, index));
    lim = _mm_sub_epi8(lim, sixteen);
    v[2] = _mm_and_si128(v[2], _mm_cmpgt_epi8(lim, index));
  }
  void Load(const char* p) {
    v[0] = Load16(p), v[1] = Load16(p + 16), v[2] = Load16(p + 32);
  }
  void Clean() {
    v[0] = CleanName(v[0]), v[1] = CleanName(v[1]), v[2] = CleanName(v[2]);
  }
  void Store(char* p) const {
    Store16(p, v[0]), Store16(p + 16, v[1]), Store16(p + 32, v[2]);
  }
  uint64_t Equal(char c) const {
    const __m128i x = _mm_set1_epi8(c);
    return uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v[0], x)))) |
           uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v[1], x)))) << 16 |
           uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v[2], x)))) << 32;
  }
};
}  // namespace detail

inline void UserIndexName(const char* raw, size_t n, char* out) {
  detail::Bytes48 name;
  name.Load(raw);
  name.KeepBelow(n);
  name.Clean();
  // Bits past byte n are clear: n is at most 35, and those bytes are zero.
  uint64_t blanks = name.Equal(' ');
  if (blanks == 0) {
    name.Store(out);
    return;
  }
  size_t after = size_t(63 - __builtin_clzll(blanks)) + 1;  // the last word's start
  size_t tail = n - after;
  // The last word, with zeros after it up to byte 48 ...
  detail::Bytes48 last;
  last.Load(raw + after);
  last.KeepBelow(tail);
  last.Clean();
  last.Store(out);
  out[tail] = ' ';
  // ... then the words before it, zeros after them.
  name.KeepBelow(after - 1);
  name.Store(out + tail + 1);
}
#else
// Each part is copied word by word straight from `raw`: first the last
// word to the start, then a blank, then the words before it.
inline void UserIndexName(const char* raw, size_t n, char* out) {
  auto clean = [](uint64_t w) {
    w ^= (EqualBytes(w, '_') >> 7) * uint64_t('_' ^ ' ');
    return UpperBytes(w);
  };
  // The last blank or underscore, from the last word down.
  size_t after_blank = 0;
  for (size_t i = (n + 7) / 8; i > 0; --i) {
    uint64_t w = LowBytes(Load64(raw + 8 * (i - 1)), n - 8 * (i - 1));
    uint64_t b = EqualBytes(w, ' ') | EqualBytes(w, '_');
    if (b != 0) {
      after_blank = 8 * (i - 1) + size_t(63 - __builtin_clzll(b)) / 8 + 1;
      break;
    }
  }
  for (size_t i = 0; i < 5; ++i) Store64(out + 8 * i, 0);
  size_t tail = n - after_blank;
  for (size_t i = 0; i < (tail + 7) / 8; ++i)
    Store64(out + 8 * i, clean(LowBytes(Load64(raw + after_blank + 8 * i), tail - 8 * i)));
  if (after_blank == 0) return;
  out[tail] = ' ';
  size_t head = after_blank - 1;
  for (size_t i = 0; i < (head + 7) / 8; ++i)
    Store64(out + tail + 1 + 8 * i, clean(LowBytes(Load64(raw + 8 * i), head - 8 * i)));
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TW_NODELIST_AVX2 1
// UserIndexName on processors with AVX2: a name of up to 31 bytes in one
// register, cleaned once and turned around with two byte shuffles (the
// name read as a ring of n + 1 bytes, the last one a blank, started after
// its last blank); longer names as above.
__attribute__((target("avx2"))) inline void UserIndexNameAvx2(const char* raw, size_t n,
                                                              char* out) {
  if (n > 31) return UserIndexName(raw, n, out);
  const __m256i index = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                         16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                         29, 30, 31);
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i vn = _mm256_set1_epi8(char(n));
  const __m256i inside = _mm256_cmpgt_epi8(vn, index);
  __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(raw)), inside);
  __m256i under = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('_'));
  v = _mm256_xor_si256(v, _mm256_and_si256(under, _mm256_set1_epi8('_' ^ ' ')));
  __m256i from_a = _mm256_sub_epi8(v, _mm256_set1_epi8('a'));
  __m256i lower = _mm256_cmpeq_epi8(_mm256_min_epu8(from_a, _mm256_set1_epi8(25)), from_a);
  v = _mm256_sub_epi8(v, _mm256_and_si256(lower, _mm256_set1_epi8(0x20)));
  uint32_t blanks = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, blank)));
  std::memset(out + 32, 0, 4);  // bytes 32 to 34 are zero: n is at most 31
  if (blanks == 0) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
    return;
  }
  size_t after = size_t(31 - __builtin_clz(blanks)) + 1;  // the last word's start
  // out[j] = ring[(j + after) mod (n + 1)] for j < n, zero after it; the
  // ring is the name with a blank at n.
  v = _mm256_or_si256(v, _mm256_and_si256(_mm256_cmpeq_epi8(index, vn), blank));
  __m256i at = _mm256_add_epi8(index, _mm256_set1_epi8(char(after)));
  at = _mm256_sub_epi8(at, _mm256_and_si256(_mm256_cmpgt_epi8(at, vn), _mm256_set1_epi8(char(n + 1))));
  at = _mm256_or_si256(at, _mm256_andnot_si256(inside, _mm256_set1_epi8(char(0x80))));
  // A shuffle picks within 16 bytes: from the first half where `at` is
  // below 16, from the second where it is 16 to 31 (0x80 gives zero).
  __m256i first = _mm256_permute2x128_si256(v, v, 0x00);
  __m256i second = _mm256_permute2x128_si256(v, v, 0x11);
  __m256i high = _mm256_cmpgt_epi8(at, _mm256_set1_epi8(15));
  __m256i pick_first = _mm256_or_si256(at, high);
  __m256i pick_second = _mm256_or_si256(_mm256_sub_epi8(at, _mm256_set1_epi8(16)),
                                        _mm256_andnot_si256(high, _mm256_set1_epi8(char(0x80))));
  __m256i r = _mm256_or_si256(_mm256_shuffle_epi8(first, pick_first),
                              _mm256_shuffle_epi8(second, pick_second));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), r);
}
#endif

using UserIndexNameFn = void (*)(const char* raw, size_t n, char* out);
// The UserIndexName that this processor runs fastest.
inline UserIndexNameFn FastUserIndexName() {
#if defined(TW_NODELIST_AVX2)
  if (__builtin_cpu_supports("avx2")) return UserIndexNameAvx2;
#endif
  return UserIndexName;
}

// Walks the commas of a text in order.
class CommaWalker {
 public:
  CommaWalker(const char* p, size_t len) : p_(p), len_(len) {
    first_ = SafeMask64(p, len, ',', ',');
    mask_ = first_;
  }
  // Goes on from position `pos` (less than 64) of the text.
  void SkipBefore(size_t pos) {
    block_ = 0;
    mask_ = pos >= 64 ? 0 : first_ & (~uint64_t(0) << pos);
  }
  // The position of the next comma, or the length when there is none.
  size_t Next() {
    while (mask_ == 0) {
      block_ += 64;
      if (block_ >= len_) return len_;
      mask_ = SafeMask64(p_ + block_, len_ - block_, ',', ',');
    }
    size_t at = block_ + size_t(LowestBit(mask_));
    mask_ &= mask_ - 1;
    return at;
  }

 private:
  const char* p_;
  size_t len_;
  size_t block_ = 0;
  uint64_t first_;
  uint64_t mask_;
};

// The same over a comma bitmap made beforehand (NodelistLineScanner): bit
// i stands for byte i of a buffer in which the text starts at `base`. The
// bitmap has two readable words after the word of the text's last byte.
// The bits are taken 128 at a time, shifted to the text's start, so that
// the fields of a usual line come from one load.
class BitmapCommas {
 public:
  BitmapCommas(const uint64_t* bits, size_t base, size_t len)
      : bits_(bits), base_(base), len_(len) {
    Load(0);
  }
  // Goes on from position `pos` of the text (only forward).
  void SkipBefore(size_t pos) {
    while (pos >= window_ + 128 && window_ + 128 < len_) Load(window_ + 128);
    size_t from = pos - std::min(pos, window_);
    if (from >= 128) {
      lo_ = hi_ = 0;
    } else if (from >= 64) {
      lo_ = 0;
      hi_ &= ~uint64_t(0) << (from - 64);
    } else {
      lo_ &= ~uint64_t(0) << from;
    }
  }
  // The position of the next comma, or the length when there is none.
  size_t Next() {
    for (;;) {
      if (lo_ != 0) {
        size_t at = window_ + size_t(LowestBit(lo_));
        lo_ &= lo_ - 1;
        return at;
      }
      if (hi_ != 0) {
        size_t at = window_ + 64 + size_t(LowestBit(hi_));
        hi_ &= hi_ - 1;
        return at;
      }
      if (window_ + 128 >= len_) return len_;
      Load(window_ + 128);
    }
  }

 private:
  // The 128 bits of text positions from `at` on, none past the text.
  void Load(size_t at) {
    window_ = at;
    size_t a = base_ + at, q = a / 64;
    unsigned r = unsigned(a % 64);
    // x >> r joined with the low bits of the next word (no shift by 64).
    lo_ = bits_[q] >> r | (bits_[q + 1] << 1) << (63 - r);
    hi_ = bits_[q + 1] >> r | (bits_[q + 2] << 1) << (63 - r);
    size_t rest = len_ - at;
    if (rest < 64) {
      lo_ &= (uint64_t(1) << rest) - 1;
      hi_ = 0;
    } else if (rest < 128) {
      hi_ &= (uint64_t(1) << (rest - 64)) - 1;
    }
  }

  const uint64_t* bits_;
  size_t base_, len_;
  size_t window_ = 0;  // the text position of bit 0 of lo_
  uint64_t lo_ = 0, hi_ = 0;
};

}  // namespace tw::nodelist_bytes
