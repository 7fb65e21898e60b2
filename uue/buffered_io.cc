#include "uue/buffered_io.h"

#include <cstring>

namespace tw::uue {

TextLineReader::TextLineReader(File* file, size_t buffer_size)
    : file_(file), buf_(buffer_size < 64 ? 64 : buffer_size) {}

void TextLineReader::Fill() {
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);  // a very long line
  size_t n = file_->Read(buf_.data() + end_, buf_.size() - end_);
  if (n == 0) eof_ = true;
  end_ += n;
}

bool TextLineReader::Next(std::string_view* line) {
  for (;;) {
    if (stopped_) return false;
    const char* b = buf_.data() + pos_;
    const char* e = buf_.data() + end_;
    const char* nl = static_cast<const char*>(std::memchr(b, '\n', size_t(e - b)));
    const char* stop = nl ? nl : e;
    if (const void* z = std::memchr(b, 26, size_t(stop - b))) stop = static_cast<const char*>(z);
    const char* cr = static_cast<const char*>(std::memchr(b, '\r', size_t(stop - b)));
    if (cr) stop = cr;
    // Unterminated text, or a CR whose LF may be in the next read.
    if (!eof_ && (stop == e || (stop == cr && cr + 1 == e))) {
      Fill();
      continue;
    }
    if (stop == e) {  // the last line has no line end
      if (b == e) return false;
      *line = std::string_view(b, size_t(e - b));
      pos_ = end_;
      return true;
    }
    *line = std::string_view(b, size_t(stop - b));
    if (*stop == 26) {
      stopped_ = true;
      return stop != b;
    }
    pos_ = size_t(stop - buf_.data()) + 1;
    if (*stop == '\r' && pos_ < end_ && buf_[pos_] == '\n') ++pos_;
    return true;
  }
}

BlockReader::BlockReader(File* file, size_t block_size, size_t buffer_size)
    : file_(file), block_(block_size) {
  size_t blocks = buffer_size / block_size;
  buf_.resize((blocks < 2 ? 2 : blocks) * block_size);
}

void BlockReader::Fill() {
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  while (!eof_ && end_ < buf_.size()) {
    size_t n = file_->Read(buf_.data() + end_, buf_.size() - end_);
    if (n == 0) eof_ = true;
    end_ += n;
  }
}

std::string_view BlockReader::NextBlock() {
  if (end_ - pos_ < block_ && !eof_) Fill();
  size_t n = end_ - pos_ < block_ ? end_ - pos_ : block_;
  std::string_view r(buf_.data() + pos_, n);
  pos_ += n;
  return r;
}

bool BlockReader::AtEnd() {
  if (pos_ == end_ && !eof_) Fill();
  return pos_ == end_;
}

BufferedWriter::BufferedWriter(File* file, size_t buffer_size)
    : file_(file), limit_(buffer_size) {
  buf_.reserve(buffer_size + 256);
}

void BufferedWriter::Flush() {
  if (buf_.empty()) return;
  file_->Write(buf_.data(), buf_.size());
  buf_.clear();
}

}  // namespace tw::uue
