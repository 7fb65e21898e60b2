#include "uue/buffered_io.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw::uue {
namespace {

// The first LF, CR or Ctrl-Z in [p, e), or e.
const char* FindLineEnd(const char* p, const char* e) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eof = _mm_set1_epi8(26);
  for (; e - p >= 16; p += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                               _mm_cmpeq_epi8(v, eof));
    if (int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(unsigned(mask));
  }
#endif
  for (; p < e; ++p)
    if (*p == '\n' || *p == '\r' || *p == 26) return p;
  return e;
}

}  // namespace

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
    const char* stop = FindLineEnd(b, e);
    // Unterminated text, or a CR whose LF may be in the next read.
    if (!eof_ && (stop == e || (*stop == '\r' && stop + 1 == e))) {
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
    : file_(file), buf_(buffer_size < kMaxReserve ? kMaxReserve : buffer_size) {}

void BufferedWriter::Append(std::string_view bytes) {
  if (used_ + bytes.size() > buf_.size()) {
    Flush();
    if (bytes.size() > buf_.size()) {
      file_->Write(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buf_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void BufferedWriter::Flush() {
  if (used_ == 0) return;
  file_->Write(buf_.data(), used_);
  used_ = 0;
}

}  // namespace tw::uue
