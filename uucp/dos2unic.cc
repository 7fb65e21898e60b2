#include "uucp/dos2unic.h"

#include <algorithm>
#include <vector>

#include "uucp/arbmath.h"
#include "uucp/unix2dos.h"

namespace tw::uucp {
namespace {

// A prefix code up to this value takes its characters from the own node
// name; a larger one, divided by 8, from the remote system's name.
constexpr unsigned kLastNodePrefixCode = 8;

// The base-88 digits of n, most significant first; none for 0.
std::vector<unsigned> ToRangeDigits(Number n) {
  std::vector<unsigned> result;
  unsigned digit = 0;
  while (adiv(n, range, digit)) result.push_back(digit);
  std::reverse(result.begin(), result.end());
  return result;
}

// The number the short name spells in the name alphabet. A period after a
// character is skipped.
bool ShortNameNumber(std::string_view short_name, Number& n) {
  n = Number{};
  for (std::size_t i = 0; i < short_name.size() && n[0] == 0; ++i) {
    const int pos = CharsetPosition(short_name[i]);
    if (pos < 0) return false;
    if (!mult(n, charsetsize) || !add(n, static_cast<unsigned>(pos))) {
      return false;
    }
    if (i + 1 < short_name.size() && short_name[i + 1] == '.') ++i;
  }
  return true;
}

}  // namespace

bool exportpath(std::string& canon, std::string_view host,
                std::string_view remote, std::string_view E_nodename) {
  if (host.size() > kNameCapacity || remote.size() > kNameCapacity ||
      E_nodename.size() > kNameCapacity) {
    return false;
  }

  const std::size_t first_end = host.find('/');
  if (first_end == std::string_view::npos) return false;
  const std::string_view system = host.substr(0, first_end);
  if (!remote.starts_with(system)) return false;
  const std::size_t type_end = host.find('/', first_end + 1);
  const std::string_view type =
      host.substr(first_end + 1, type_end == std::string_view::npos
                                     ? std::string_view::npos
                                     : type_end - first_end - 1);
  if (type.size() != 1) return false;
  std::string_view short_name;
  if (type_end != std::string_view::npos) {
    short_name = host.substr(type_end + 1);
    short_name = short_name.substr(0, short_name.find('/'));
  }

  Number n;
  if (!ShortNameNumber(short_name, n)) return false;
  const std::vector<unsigned> digits88 = ToRangeDigits(n);
  if (digits88.empty()) return false;

  std::string out{type[0], '.'};
  const unsigned code = digits88.front();
  if (code <= kLastNodePrefixCode) {
    if (code > E_nodename.size()) return false;
    out.append(E_nodename.substr(0, code));
  } else {
    if (code / 8 > remote.size()) return false;
    out.append(remote.substr(0, code / 8));
  }
  for (std::size_t i = 1; i < digits88.size(); ++i) {
    out += static_cast<char>(digits88[i] + kFirstNameChar);
  }

  std::string back;
  if (!importpath(back, out, remote, E_nodename) || back != host) return false;
  canon = std::move(out);
  return true;
}

}  // namespace tw::uucp
