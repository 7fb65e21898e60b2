// Large-buffer reading and writing for the encoder and the decoder: one
// system call per megabyte, never per line or byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace tw::uue {

inline constexpr size_t kIoBufferSize = size_t(1) << 20;

// Lines of a DOS text file. A line ends at CR LF, LF or CR alone; Ctrl-Z
// (26) ends the text, as it does for DOS text files. Lines may be of any
// length.
class TextLineReader {
 public:
  explicit TextLineReader(File* file, size_t buffer_size = kIoBufferSize);
  // The next line without its end; false at the end of the text. The view
  // stays valid until the next call.
  bool Next(std::string_view* line);

 private:
  void Fill();

  File* file_;
  std::vector<char> buf_;
  size_t pos_ = 0, end_ = 0;
  bool eof_ = false;      // the file has no more bytes
  bool stopped_ = false;  // Ctrl-Z seen
};

// Blocks of a fixed size from a file, with a look-ahead that tells whether
// any byte follows.
class BlockReader {
 public:
  BlockReader(File* file, size_t block_size, size_t buffer_size = kIoBufferSize);
  // Up to block_size bytes; fewer only at the end of the file.
  std::string_view NextBlock();
  // True when no byte follows.
  bool AtEnd();

 private:
  void Fill();

  File* file_;
  size_t block_;
  std::vector<char> buf_;
  size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
};

// Output collected in a large buffer and written in one piece. Write errors
// are the File's runtime errors (101 for a full disk).
class BufferedWriter {
 public:
  explicit BufferedWriter(File* file, size_t buffer_size = kIoBufferSize);
  // Room for n more bytes (n at most kMaxReserve) at the end of the
  // buffer; Commit tells how many were filled.
  static constexpr size_t kMaxReserve = 4096;
  char* Reserve(size_t n) {
    if (used_ + n > buf_.size()) Flush();
    return buf_.data() + used_;
  }
  void Commit(size_t n) { used_ += n; }
  void Append(std::string_view bytes);
  void Flush();

 private:
  File* file_;
  std::vector<char> buf_;
  size_t used_ = 0;
};

}  // namespace tw::uue
