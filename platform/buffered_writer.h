// Output gathered in memory and written to a file in large pieces. Write
// errors are the File's runtime errors (101 for a full disk).
#pragma once

#include <string>
#include <string_view>

#include "platform/file.h"

namespace tw {

class BufferedFileWriter {
 public:
  static constexpr size_t kSpillSize = size_t(1) << 16;

  explicit BufferedFileWriter(File file) : file_(std::move(file)) {}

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
    file_.Write(buf_);
    buf_.clear();
  }
  void Close() {
    Flush();
    file_.Close();
  }

 private:
  File file_;
  std::string buf_;
};

}  // namespace tw
