// Output gathered in memory and written to a file in large pieces. Write
// errors are the File's runtime errors (101 for a full disk).
#pragma once

#include <string>
#include <string_view>

#include "platform/file.h"

namespace tw {

// Over a file owned elsewhere (the new file of a FileReplacement).
class BufferedWriter {
 public:
  static constexpr size_t kSpillSize = size_t(1) << 16;

  explicit BufferedWriter(File& file) : file_(&file) {}
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  void Append(std::string_view bytes) {
    buf_.append(bytes);
    Spill();
  }
  // For callers that format straight into the buffer; Spill afterwards.
  std::string& buffer() { return buf_; }
  void Spill() {
    if (buf_.size() >= kSpillSize) Flush();
  }
  void Flush() {
    file_->Write(buf_);
    buf_.clear();
  }

 private:
  File* file_;
  std::string buf_;
};

// Over a file of its own.
class BufferedFileWriter : public BufferedWriter {
 public:
  explicit BufferedFileWriter(File file) : BufferedWriter(owned_), owned_(std::move(file)) {}

  void Close() {
    Flush();
    owned_.Close();
  }

 private:
  File owned_;
};

}  // namespace tw
