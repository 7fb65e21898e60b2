// UNIX spool names to the short DOS names of a UUPC spool.
//
// A spool name such as D.mynodeN0001 becomes remote/type/short-name: the
// remote system's subdirectory, the type letter's subdirectory and the rest
// of the name packed into a number and written with the name alphabet.
#ifndef TW_UUCP_UNIX2DOS_H_
#define TW_UUCP_UNIX2DOS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tw::uucp {

// The name alphabet: the characters DOS accepts in a file name, in digit
// order. A character's digit value is its position.
inline constexpr std::string_view E_charset =
    "!#$%&'()-0123456789@^_`abcdefghijklmnopqrstuvwxyz{}~";
inline constexpr std::size_t charsetsize = E_charset.size();
static_assert(charsetsize == 52);

// Base in which a UNIX name is read: character c is the digit c - 35, so
// "#" to "z" are the digits 0 to 87.
inline constexpr unsigned range = 88;
inline constexpr unsigned kFirstNameChar = '#';

// Capacity of every name buffer; longer names are not mappable.
inline constexpr std::size_t kNameCapacity = 128;

// Position of c in the first `size` characters of E_charset, or -1.
int CharsetPosition(char c, std::size_t size = charsetsize);

// True when s is a DOS file name as the spool keeps it: at most eight
// characters, or at most eight, one period (not the first character) and at
// most three; every character, lower-cased, from the name alphabet.
bool ValidDOSName(std::string_view s);

// Shortens one name component to a DOS name. Fails (returns false) for an
// empty component or one holding "/".
bool ImportName(std::string& local, std::string_view canon,
                std::size_t charsetsize);

// Maps a UNIX name to its DOS name. `remote` is the remote system of the
// spool, `E_nodename` this system's node name. A name holding "/" is taken
// as a path and shortened component by component. Fails (returns false)
// when the name is not mappable.
bool importpath(std::string& local, std::string_view canon,
                std::string_view remote, std::string_view E_nodename);

}  // namespace tw::uucp

#endif  // TW_UUCP_UNIX2DOS_H_
