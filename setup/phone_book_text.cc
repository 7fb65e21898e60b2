/*
 * Converts a phone book to and from plain text. Both ways, Lines ties the six text lines to the
 * fields of an entry, and the new file is built in a FileReplacement that takes its place only
 * after everything was read and flushed. A failure on the way is reported as text and leaves the
 * old file in place.
 */
#include "setup/phone_book_text.h"

#include <array>
#include <optional>

#include "core/text.h"
#include "db/fax_records.h"
#include "platform/buffered_writer.h"
#include "platform/dos_error.h"
#include "platform/file.h"

namespace tw {
namespace {

constexpr size_t kBufferSize = 65536;
constexpr size_t kLongestKept = 255;  // longer than any field

// The fields of an entry in the order of its lines.
std::array<std::string*, kPhoneBookTextLines> Lines(TFaxPhoneEntry& e) {
  return {&e.name, &e.info1, &e.info2, &e.info3, &e.voice_phone, &e.fax_phone};
}
// In the order of Lines; the import uses one index for both.
constexpr std::array<size_t, kPhoneBookTextLines> kCapacities = {25, 80, 80, 80, 25, 25};

// Calls `line` for every line of a file (CR, LF or CR LF ending it; the
// last needs no end), each cut to 255 characters.
template <class Line>
void ForEachLine(File& in, Line line) {
  std::string buf(kBufferSize, '\0');
  std::string current;
  // Both flags live outside the read loop, so a line or a CR LF split between two buffers is still
  // seen as one. `in_line` tells a last line without an end from a file that closed its last line.
  bool in_line = false, after_cr = false;
  for (;;) {
    size_t n = in.Read(buf.data(), buf.size());
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) {
      char c = buf[i];
      if (after_cr && c == '\n') {
        after_cr = false;
        continue;
      }
      after_cr = c == '\r';
      if (c == '\r' || c == '\n') {
        line(current);
        current.clear();
        in_line = false;
        continue;
      }
      in_line = true;
      if (current.size() < kLongestKept) current.push_back(c);
    }
  }
  if (in_line) line(current);
}

}  // namespace

ImportResult ImportPhoneBook(std::string_view text_path, RecordFile& book) {
  ImportResult r;
  int error = 0;
  std::optional<File> in = File::TryOpen(text_path, OpenMode::kReadInput, &error);
  if (!in) {
    r.error = std::string(text_path) + ": " + FileErrorText(error);
    return r;
  }
  try {
    FileReplacement out = FileReplacement::Begin(book.path());
    BufferedWriter w(out.file());
    TFaxPhoneEntry entry;
    size_t filled = 0;
    ForEachLine(*in, [&](const std::string& text) {
      *Lines(entry)[filled] = Cut(text, kCapacities[filled]);
      // Fourteen lines write two entries; the last two lines stay in `entry` and are dropped when
      // the reading ends.
      if (++filled < kPhoneBookTextLines) return;
      w.Append(EncodedBytes(entry));
      entry = TFaxPhoneEntry{};
      filled = 0;
      ++r.entries;
    });
    w.Flush();
    book.Replace(out);
  } catch (const DosError& e) {
    r.error = std::string(text_path) + ": " + FileErrorText(e.code());
    // The count may already have grown before the failure.
    r.entries = 0;
    return r;
  }
  r.ok = true;
  return r;
}

std::string ExportPhoneBook(RecordFile& book, std::string_view text_path) {
  try {
    FileReplacement out = FileReplacement::Begin(text_path);
    BufferedWriter w(out.file());
    book.ForEach([&](size_t, const uint8_t* bytes) {
      TFaxPhoneEntry e = TFaxPhoneEntry::Decode(bytes);
      for (std::string* field : Lines(e)) w.Append(*field + "\r\n");
      return true;
    });
    w.Flush();
    out.Commit();
  } catch (const DosError& e) {
    return FileErrorText(e.code());
  }
  return {};
}

}  // namespace tw
