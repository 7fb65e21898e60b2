/*
 * Pulls a name and an address out of free text, and checks single addresses. The parser looks for
 * a bracket pair, then trims and cuts both parts in shared closing steps; it reports no malformed
 * text but falls back to a plainer form. The checker is independent of it, and neither keeps
 * state.
 */
#include "core/mail_address.h"

#include "core/text.h"

namespace tw {
namespace {

// A display name without its double quotes; inside them a backslash takes
// the next character as it is (the way QuotedString writes it).
std::string UnquotedName(std::string_view text) {
  std::string name;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted && c == '\\' && i + 1 < text.size()) {
      name.push_back(text[++i]);
    } else {
      name.push_back(c);
    }
  }
  return name;
}

}  // namespace

AddressForm ParseAddressForm(std::string_view text) {
  std::string t = TrimText(text);
  AddressForm f;
  size_t lt = t.find('<');
  // Searched from behind the opening bracket, so "a> <b" holds no pair and falls through to the
  // next form.
  size_t gt = lt == std::string::npos ? std::string::npos : t.find('>', lt + 1);
  size_t lp = t.find('(');
  size_t rp = lp == std::string::npos ? std::string::npos : t.find(')', lp + 1);
  if (gt != std::string::npos) {
    f.address = t.substr(lt + 1, gt - lt - 1);
    f.name = UnquotedName(std::string_view(t).substr(0, lt));
  } else if (rp != std::string::npos) {
    f.name = t.substr(lp + 1, rp - lp - 1);
    f.address = t.substr(0, lp);
  } else {
    f.address = t;
  }
  f.name = TrimText(f.name);
  f.address = TrimText(f.address);
  size_t blank = f.address.find(' ');
  if (blank != std::string::npos) f.address.resize(blank);
  return f;
}

bool IsInternetAddress(std::string_view text) {
  // Needed before the loop: with size 0, size() - 1 wraps to npos, and an absent character would
  // count as the last one.
  if (text.empty()) return true;
  if (text.find(' ') != std::string_view::npos) return false;
  for (char c : {'@', '!', '.'}) {
    size_t at = text.find(c);
    if (at == 0 || at == text.size() - 1) return false;
  }
  return true;
}

}  // namespace tw
