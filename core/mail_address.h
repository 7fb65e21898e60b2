// Internet mail addresses written as text with a full name.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// The two parts of an address text such as
//   "Board Sysop" <postmast@example.com>   or   postmast@example.com (Board Sysop)
struct AddressForm {
  std::string address;
  std::string name;
};

// Splits an address text: <...> gives the address and what stands before
// it the name (double quotes removed, and a backslash inside them taking
// the next character as it is); otherwise (...) gives the name and
// what stands before it the address; otherwise the whole text is the
// address. Both parts are trimmed and the address ends at its first blank.
AddressForm ParseAddressForm(std::string_view text);

// The Internet address check of the area and list editors: a text with a
// blank, or whose first "@", first "!" or first "." is its first or last
// character, is refused; an empty text passes.
bool IsInternetAddress(std::string_view text);

}  // namespace tw
