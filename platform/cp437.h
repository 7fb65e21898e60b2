// Code page 437, the character set of every text inside the programs and
// on disk. Conversion to and from UTF-8 happens only at the terminal and on
// the command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

// The Unicode character shown for a code-page-437 byte (0x00-0x1F and 0x7F
// as their screen glyphs; 0x00 as a blank).
char32_t Cp437ToUnicode(uint8_t c);

// Text for a UTF-8 stream. With `glyphs` the control bytes 0x01-0x1F become
// their screen glyphs; without, they pass unchanged.
std::string Cp437ToUtf8(std::string_view text, bool glyphs = false);

// UTF-8 to code page 437: characters the code page has become their byte,
// others become '?'. Bytes that are not valid UTF-8 pass unchanged, so that
// text already in code page 437 survives.
std::string Utf8ToCp437(std::string_view text);

// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace tw
