// Large-buffer reading and writing for the encoder and the decoder: one
// system call per megabyte, never per line or byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace tw::uue {

inline constexpr size_t kIoBufferSize = size_t(1) << 20;

// A read window over a file that keeps buffer and file in step within a
// page: the buffer starts on a page boundary, and the unread rest of a
// window is moved to where its place in the file falls within a page, so
// that every read lands at an address that lies like its file offset (the
// kernel's copy into a buffer out of step runs at a fraction of the speed
// on some processors; see PageBuffer).
class ReadWindow {
 public:
  ReadWindow(File* file, size_t capacity);
  const char* data() const { return data_; }
  size_t capacity() const { return capacity_; }
  // Moves the bytes from `keep` on to the front of the window and reads
  // once into the room after them; false when the file has no more.
  bool Refill(size_t keep, size_t* end);
  // Doubles the room (for a line longer than the window).
  void Grow();

 private:
  static constexpr size_t kPage = 4096;
  File* file_;
  size_t capacity_;
  PageBuffer buf_;
  char* data_;           // the window, in buf_
  uint64_t offset_ = 0;  // file offset of data_[0]
};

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

  ReadWindow window_;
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

  size_t block_;
  ReadWindow window_;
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
  PageBuffer buf_;  // on a page boundary, as the reads' (see ReadWindow)
  size_t used_ = 0;
};

}  // namespace tw::uue
