#include "core/line_reader.h"

#include <utility>

#include "core/text.h"

namespace tw {

LineReader::LineReader(File file) : file_(std::move(file)), buffer_(kBufferSize) {
  eof_ = !HaveByte();
}

std::optional<LineReader> LineReader::Open(std::string_view path) {
  std::optional<File> file = File::TryOpen(path, OpenMode::kRead);
  if (!file) return std::nullopt;
  return LineReader(std::move(*file));
}

bool LineReader::Fill() {
  pos_ = 0;
  len_ = file_.is_open() && !ended_ ? file_.Read(buffer_.data(), buffer_.size()) : 0;
  // A Ctrl-Z ends the text: nothing after it is read.
  std::string_view text = DosText(std::string_view(buffer_.data(), len_));
  if (text.size() < len_) {
    len_ = text.size();
    ended_ = true;
  }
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
    if (line->size() == kMaxLineLength) break;  // the rest is the next line
    line->push_back(c);
    ++pos_;
  }
  eof_ = !HaveByte();
  return true;
}

}  // namespace tw
