// Buffered reading of text files line by line, for message bodies and the
// other text files the programs take in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace tw {

// Reads a file through an 8192-byte buffer and hands it out in lines.
//
// A line ends at CR, LF, CR LF or the byte 0x8D; the end is not part of the
// line. A CR LF pair split across two buffer fills is still one line end. A
// line longer than 255 characters is handed out in pieces of 255, the rest
// following as the next line; a line of exactly 255 characters followed by
// its end is one line. The last line of the file needs no end. An empty
// file has no lines. A Ctrl-Z ends the text (DosText): nothing after it is
// read.
//
// eof() becomes true as soon as nothing is left to read: right after the
// last line was handed out, so that "lines remain" is simply !eof(). Read
// errors throw DosError.
class LineReader {
 public:
  static constexpr size_t kBufferSize = 8192;
  static constexpr size_t kMaxLineLength = 255;

  explicit LineReader(File file);
  // Opens the file for reading; nothing when it cannot be opened or is not
  // an ordinary file (a FIFO or a device would block or never end).
  static std::optional<LineReader> Open(std::string_view path);

  LineReader(LineReader&&) = default;
  LineReader& operator=(LineReader&&) = default;

  // From now on lines are handed out whole, whatever their length (the
  // readers of configuration files of other programs, whose lines a cut
  // would split into bogus entries).
  void KeepWholeLines() { max_line_ = 0; }

  bool eof() const { return eof_; }
  // The next line in *line. At the end of the file returns false and leaves
  // *line empty.
  bool ReadLine(std::string* line);

  void Close() { file_.Close(); }

 private:
  // Refills the empty buffer; false when the file has nothing more.
  bool Fill();
  bool HaveByte() { return pos_ < len_ || Fill(); }

  File file_;
  PageBuffer buffer_;  // page-aligned: see PageBuffer
  size_t pos_ = 0;
  size_t len_ = 0;
  size_t max_line_ = kMaxLineLength;  // 0: no limit
  bool eof_ = false;
  bool ended_ = false;  // a Ctrl-Z was read
};

}  // namespace tw
