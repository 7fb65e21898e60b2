// The plain text form of a fax phone book: six lines per entry, in the
// order name, information lines 1 to 3, voice phone, fax phone (CR LF line
// ends; CR, LF and CR LF are all read as line ends).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "db/record_file.h"

namespace tw {

inline constexpr size_t kPhoneBookTextLines = 6;

struct ImportResult {
  bool ok = false;
  std::string error;  // when not ok: why (the book is as it was)
  size_t entries = 0;
};

// Replaces the book by the entries of a text file: each line cut to its
// field's length, lines after the last complete group of six left out. The
// new book is written beside the old one and put in its place only when
// the whole text file was read.
ImportResult ImportPhoneBook(std::string_view text_path, RecordFile& book);

// Writes every entry of the book into a text file (through a temporary
// file put in place at the end): empty, or why it could not be written.
std::string ExportPhoneBook(RecordFile& book, std::string_view text_path);

}  // namespace tw
