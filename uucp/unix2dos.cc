/*
 * Turns UNIX names into DOS names in two ways: a name holding "/" is shortened component by
 * component, while another is packed into a big number and spelled in the name alphabet. Both ways
 * end in ImportName, which fits a piece to DOS lengths and characters. In the packed form, a
 * beginning shared with the remote or own node name shrinks to one code at the front of the
 * number. Results are assigned only on success, so a failed call leaves the caller's string
 * unchanged.
 */
#include "uucp/unix2dos.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "uucp/arbmath.h"

namespace tw::uucp {
namespace {

constexpr std::size_t kShortNameLength = 8;
constexpr std::size_t kExtensionLength = 3;
constexpr std::size_t kDosNameLength = 12;
constexpr std::size_t kMaxPrefixLength = 8;
constexpr std::size_t kNone = std::string::npos;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }

// The alphabet character that stands in for c, a character DOS does not take.
char Replacement(char c, std::size_t size) {
  // Read as signed, so bytes from 0x80 up are negative and skip the shifts below.
  int code = static_cast<std::int8_t>(static_cast<unsigned char>(c));
  if (code > 'z') {
    code -= 62;
  } else if (code > 'Z') {
    code -= 36;
  } else if (code > '9') {
    code -= 10;
  }
  code -= static_cast<int>(kFirstNameChar);
  // The cast wraps negative codes so that the index stays in range. ":" is 58, shifted to 48,
  // minus 35 is 13, the character "4"; a space gives -3, which wraps to 65533, and 65533 % 52 is
  // 13 again.
  return E_charset[static_cast<std::uint16_t>(code) % size];
}

// Length of the common beginning of prefix_source and name, at most eight.
std::size_t CommonPrefix(std::string_view prefix_source, std::string_view name) {
  const std::size_t limit =
      std::min({prefix_source.size(), name.size(), kMaxPrefixLength});
  std::size_t n = 0;
  while (n < limit && prefix_source[n] == name[n]) ++n;
  return n;
}

// n written in the name alphabet, most significant digit first; empty for 0.
std::string ToCharset(Number n) {
  std::string text;
  unsigned digit = 0;
  while (adiv(n, charsetsize, digit)) text += E_charset[digit];
  // adiv yields the lowest digit first.
  std::reverse(text.begin(), text.end());
  return text;
}

// Keeps a drive such as "C:" and a leading slash, and reduces runs of slashes to one: "a//b/"
// becomes "a/b/".
bool ImportPathName(std::string& local, std::string_view canon) {
  std::size_t i = 0;
  std::string out;
  if (canon.size() >= 2 && IsLetter(canon[0]) && canon[1] == ':') {
    out.append(canon.substr(0, 2));
    i = 2;
  }
  if (i < canon.size() && canon[i] == '/') {
    out += '/';
    while (i < canon.size() && canon[i] == '/') ++i;
  }
  while (i < canon.size()) {
    const std::size_t end = std::min(canon.find('/', i), canon.size());
    std::string part;
    if (!ImportName(part, canon.substr(i, end - i), charsetsize)) return false;
    out += part;
    if (end == canon.size()) break;
    out += '/';
    i = end;
    while (i < canon.size() && canon[i] == '/') ++i;
  }
  local = std::move(out);
  return true;
}

bool ImportSpoolName(std::string& local, std::string_view name,
                     std::string_view remote, std::string_view E_nodename) {
  std::string out(remote.substr(0, kMaxPrefixLength));
  out += '/';
  if (name.size() >= 2 && IsUpper(name[0]) && name[1] == '.') {
    out += name[0];
    out += '/';
    name.remove_prefix(2);
  }

  const std::size_t remote_prefix = CommonPrefix(remote, name);
  const std::size_t node_prefix = CommonPrefix(E_nodename, name);
  // The longer match wins and a tie goes to the remote name. With own node "mynode" and remote
  // "other", "mynodeN0001" gives code 6 and leaves "N0001". The code is at most 8 * 8 = 64, so it
  // fits one base-88 digit.
  unsigned code = 0;
  if (node_prefix > remote_prefix) {
    code = static_cast<unsigned>(node_prefix);
    name.remove_prefix(node_prefix);
  } else {
    code = static_cast<unsigned>(8 * remote_prefix);
    name.remove_prefix(remote_prefix);
  }

  Number n{};
  if (!add(n, code)) return false;
  for (const char c : name) {
    // With the top byte still 0, one more factor of 88 fits the 20 bytes. Once it is in use the
    // remaining characters are left out of the number.
    if (n[0] != 0) break;
    const unsigned value = static_cast<unsigned char>(c);
    // Below "#" there is no digit: such a name has no number.
    if (value < kFirstNameChar) return false;
    if (!mult(n, range) || !add(n, value - kFirstNameChar)) return false;
  }

  std::string part;
  // A number of 0 spells an empty text, which ImportName refuses, so a bare "D." fails.
  if (!ImportName(part, ToCharset(n), charsetsize)) return false;
  local = std::move(out) + part;
  return true;
}

}  // namespace

int CharsetPosition(char c, std::size_t size) {
  const std::size_t pos = E_charset.substr(0, size).find(c);
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

bool ValidDOSName(std::string_view s) {
  if (s.size() > kDosNameLength) return false;
  const std::size_t period = s.find('.');
  if (period == std::string_view::npos) {
    if (s.size() > kShortNameLength) return false;
  } else {
    if (s.find('.', period + 1) != std::string_view::npos) return false;
    if (period == 0 || period > kShortNameLength) return false;
    if (s.size() - period - 1 > kExtensionLength) return false;
  }
  // A second period is already ruled out, so "." may pass here. Capitals are accepted through
  // their lower-case forms.
  return std::all_of(s.begin(), s.end(), [](char c) {
    return c == '.' || CharsetPosition(Lower(c)) >= 0;
  });
}

bool ImportName(std::string& local, std::string_view canon,
                std::size_t charsetsize) {
  if (charsetsize == 0 || charsetsize > E_charset.size()) {
    throw std::invalid_argument("ImportName: bad alphabet size");
  }
  if (canon.empty() || canon.find('/') != std::string_view::npos) return false;
  // A name that already fits is kept as it stands, capitals included.
  if (ValidDOSName(canon)) {
    local = canon;
    return true;
  }

  std::string out;
  std::size_t kept_period = kNone;  // the period that is not replaced
  std::size_t period = kNone;
  // Starts at 1 so that a leading period does not count as the separator, and ends at 8 so that at
  // most eight characters precede it.
  for (std::size_t i = 1; i <= kShortNameLength && i < canon.size(); ++i) {
    if (canon[i] == '.') {
      period = i;
      break;
    }
  }
  if (period != kNone) {
    out = canon.substr(0, period + 1);
    kept_period = period;
    const std::string_view after = canon.substr(period + 1);
    // A longer ending gives its last three characters: "abc.tar.gz" becomes "abc..gz", and the
    // loop below turns the second period into "2".
    out += after.size() <= kExtensionLength
               ? after
               : canon.substr(canon.size() - kExtensionLength);
  } else {
    out = canon.substr(0, kShortNameLength);
    // A period further on still supplies the extension: "longfilename.text" becomes
    // "longfile.tex".
    const std::size_t last = canon.rfind('.');
    if (last != kNone && last > 0 && last + 1 < canon.size()) {
      kept_period = out.size();
      out += '.';
      out += canon.substr(last + 1, kExtensionLength);
    } else if (canon.size() > kShortNameLength) {
      kept_period = out.size();
      out += '.';
      // Nine or ten characters are all kept, "abcdefghij" as "abcdefgh.ij"; longer names lose
      // their middle, "abcdefghijkl" giving "abcdefgh.jkl".
      out += canon.size() <= kShortNameLength + 2
                 ? canon.substr(kShortNameLength)
                 : canon.substr(canon.size() - kExtensionLength);
    }
  }

  if (out.back() == '.') {
    out.pop_back();
    if (kept_period == out.size()) kept_period = kNone;
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The period is not in the alphabet and would be replaced too.
    if (i == kept_period) continue;
    if (CharsetPosition(Lower(out[i]), charsetsize) < 0) {
      out[i] = Replacement(out[i], charsetsize);
    }
  }
  local = std::move(out);
  return true;
}

bool importpath(std::string& local, std::string_view canon,
                std::string_view remote, std::string_view E_nodename) {
  if (canon.size() > kNameCapacity || remote.size() > kNameCapacity ||
      E_nodename.size() > kNameCapacity) {
    return false;
  }
  if (canon.find('/') != std::string_view::npos) {
    return ImportPathName(local, canon);
  }
  return ImportSpoolName(local, canon, remote, E_nodename);
}

}  // namespace tw::uucp
