#include "core/line_reader.h"

#include <utility>

namespace tw {

LineReader::LineReader(File file) : file_(std::move(file)), buffer_(kBufferSize) {
  eof_ = !HaveByte();
}

std::optional<LineReader> LineReader::Open(std::string_view path) {
  std::optional<File> file = File::TryOpen(path, OpenMode::kReadInput);
  if (!file) return std::nullopt;
  return LineReader(std::move(*file));
}

bool LineReader::Fill() {
  pos_ = 0;
  len_ = file_.is_open() ? file_.Read(buffer_.data(), buffer_.size()) : 0;
  return len_ > 0;
}

bool LineReader::ReadLine(std::string* line) {
  line->clear();
  if (eof_) return false;
  while (HaveByte()) {
    char c = buffer_[pos_];
    if (c == '\r' || c == '\n' || c == '\x8D') {
      ++pos_;
      if (c == '\r' && HaveByte() && buffer_[pos_] == '\n') ++pos_;
      break;
    }
    if (max_line_ != 0 && line->size() == max_line_) break;  // the rest is the next line
    line->push_back(c);
    ++pos_;
  }
  eof_ = !HaveByte();
  return true;
}

}  // namespace tw
