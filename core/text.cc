/*
 * Byte-wise text helpers, number parsing and formatting, a table-driven CRC-32 and the conversion
 * of message lines. The text routines take views and return new strings, so the caller's text
 * stays as it was. Case mapping touches ASCII letters only, and code-page bytes above 127 keep
 * their value. The CRC functions share one raw register: Crc32Register starts it at all ones,
 * Crc32Update advances it, and Crc32Hex inverts the end value. RandomHex8 alone keeps state
 * between calls.
 */
#include "core/text.h"

#include <array>
#include <chrono>
#include <random>

namespace tw {
namespace {

char UpChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
char LowChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// The CRC tables for eight bytes at a time: t[0] the byte table, t[k][i]
// the CRC of byte i followed by k zero bytes.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
constexpr CrcTables MakeCrcTables() {
  CrcTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  // A zero byte turns a register r into t[0][r & 0xFF] ^ (r >> 8), so each table is built from the
  // one before it and k has to ascend.
  for (size_t k = 1; k < 8; ++k)
    for (uint32_t i = 0; i < 256; ++i) t[k][i] = t[0][t[k - 1][i] & 0xFF] ^ (t[k - 1][i] >> 8);
  return t;
}
constexpr CrcTables kCrcTables = MakeCrcTables();

}  // namespace

std::string TrimText(std::string_view text, bool left, bool right) {
  size_t a = 0, b = text.size();
  if (left)
    while (a < b && text[a] == ' ') ++a;
  if (right)
    while (b > a && text[b - 1] == ' ') --b;
  return std::string(text.substr(a, b - a));
}

std::string UpperText(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = UpChar(c);
  return s;
}

std::string LowerText(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = LowChar(c);
  return s;
}

std::string UnderscoresToBlanks(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '_') c = ' ';
  return s;
}

std::string CapitalizeWords(std::string_view text) {
  std::string s(text);
  bool armed = true;  // a non-blank has occurred since the last treated position
  for (size_t i = 0; i < s.size(); ++i) {
    // A blank that follows a blank also counts as a treated position and uses up the arming: "ab
    // cd" becomes "Ab Cd", but "ab  cd" with two blanks becomes "Ab  cd".
    if (armed && (i == 0 || s[i - 1] == ' ')) {
      s[i] = UpChar(s[i]);
      armed = false;
    }
    if (s[i] != ' ') armed = true;
  }
  return s;
}

std::string FitText(std::string_view text, size_t width, bool pad) {
  std::string s = Cut(text, width);
  if (pad && s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

size_t LastPos(std::string_view part, std::string_view text) {
  // An empty part has to be caught here, because rfind would report a match at the end of the
  // text.
  if (part.empty() || part.size() > text.size()) return 0;
  size_t p = text.rfind(part);
  return p == std::string_view::npos ? 0 : p + 1;
}

bool CharIn(char c, std::string_view text) { return text.find(c) != std::string_view::npos; }

std::string IntToText(int32_t v) { return std::to_string(v); }

bool ParseDecimal(std::string_view text, long long* value) {
  if (text.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (text[0] == '-' || text[0] == '+') {
    neg = text[0] == '-';
    i = 1;
  }
  if (i >= text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Testing after each digit keeps v far below the limit of long long, so the next
    // multiplication cannot overflow. On failure *value is left unchanged.
    if (v > 0x7FFFFFFFFFFFLL) return false;
  }
  *value = neg ? -v : v;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpChar(a[i]) != UpChar(b[i])) return false;
  return true;
}

std::string DecToHex(std::string_view decimal) {
  long long v = 0;
  // Signed and unsigned 32-bit values are both accepted: "-1" gives FFFFFFFF, and so does
  // "4294967295".
  if (!ParseDecimal(decimal, &v) || v < INT32_MIN || v > UINT32_MAX) return "0";
  uint32_t u = uint32_t(v);
  if (u == 0) return "0";
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  while (u) {
    s.insert(s.begin(), kHex[u & 15]);
    u >>= 4;
  }
  return s;
}

uint32_t Crc32Update(uint32_t reg, const void* data, size_t n) {
  const CrcTables& t = kCrcTables;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // The register is folded into the first four bytes, then each byte uses the table for the number
  // of bytes after it: p[0] has seven followers and takes t[7], p[7] takes t[0]. Assembling lo by
  // shifts keeps the result independent of the machine's byte order.
  for (; n >= 8; n -= 8, p += 8) {
    uint32_t lo = reg ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                         uint32_t(p[3]) << 24);
    reg = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; --n, ++p) reg = t[0][(reg ^ *p) & 0xFF] ^ (reg >> 8);
  return reg;
}

uint32_t Crc32Register(std::string_view text) {
  return Crc32Update(0xFFFFFFFFu, text.data(), text.size());
}

std::string Crc32Hex(std::string_view text) {
  uint32_t v = ~Crc32Register(text);
  static const char kHex[] = "0123456789ABCDEF";
  std::string s(8, '0');
  // Filling from the right over eight zeros keeps leading zeros. The text "123456789" gives
  // CBF43926.
  for (int i = 7; i >= 0; --i) {
    s[size_t(i)] = kHex[v & 15];
    v >>= 4;
  }
  return s;
}

std::string RandomHex8() {
  static std::mt19937 gen = [] {
    std::random_device rd;
    auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::seed_seq seq{uint32_t(rd()), uint32_t(t), uint32_t(t >> 32)};
    return std::mt19937(seq);
  }();
  // The start value also bars "00000000" from being the first result.
  static std::string previous = "00000000";
  static const char kDigits[] = "0123456789abcde";
  std::uniform_int_distribution<int> dist(0, 14);
  std::string s(8, '0');
  do {
    for (char& c : s) c = kDigits[dist(gen)];
  } while (s == previous);
  previous = s;
  return s;
}

std::string ScrambleLine(std::string_view text, std::string_view key) {
  std::string s(text);
  if (key.empty()) return s;
  // Only the low four bits of a key byte are used, so "A" (0x41) with key "3" (0x33) becomes "B"
  // (0x42). A second pass with the same key restores the text. Bytes from index 255 on stay as
  // they are.
  for (size_t i = 0; i < s.size() && i < 255; ++i)
    s[i] = char(uint8_t(s[i]) ^ (uint8_t(key[i % key.size()]) & 0x0F));
  return s;
}

std::string ConvertBodyLine(std::string_view text, bool translate, std::string_view table) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    uint8_t c = uint8_t(ch);
    if (c >= 128) {
      // A table with fewer than 128 entries counts as no table, which keeps the index in range.
      if (translate && table.size() >= 128)
        out.push_back(table[c - 128]);
      else
        out.push_back(ch);
    } else if (c == '\t') {
      // The output length counts here, not the input position: at 251 the four blanks end at 255,
      // and from 252 on the TAB is dropped.
      if (out.size() < 252) out.append(4, ' ');
    } else if (c < 32 && c != '\r' && c != '\n') {
      // other control characters are dropped
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace tw
