/*
 * Reads files through a sliding window and gathers output in a large buffer. Both readers hand out
 * views straight into the window and track the unread bytes as pos_ to end_. When these run short,
 * Fill has the window slide them to its front and read more behind them, which overwrites what
 * earlier views showed. Output waits in the writer until room runs out or Flush is called, so
 * flush before closing the file.
 */
#include "uue/buffered_io.h"

#include <algorithm>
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

ReadWindow::ReadWindow(File* file, size_t capacity)
    : file_(file), capacity_(capacity), buf_(capacity + kPage), data_(buf_.data()),
      offset_(file->Tell()) {
  // The extra page in buf_ makes room for this shift: offset 5000 starts the window at byte 904.
  data_ = buf_.data() + offset_ % kPage;
}

bool ReadWindow::Refill(size_t keep, size_t* end) {
  size_t rest = *end - keep;
  uint64_t at = offset_ + keep;
  char* to = buf_.data() + at % kPage;
  std::memmove(to, data_ + keep, rest);
  data_ = to;
  offset_ = at;
  // A full window leaves no room, so n would be 0 and pass for the end of the file; hence
  // TextLineReader calls Grow first.
  size_t n = file_->Read(data_ + rest, capacity_ - rest);
  *end = rest + n;
  return n > 0;
}

void ReadWindow::Grow() {
  PageBuffer bigger(2 * capacity_ + kPage);
  char* to = bigger.data() + offset_ % kPage;
  // Copies the full capacity, as Fill grows only a full window.
  std::memcpy(to, data_, capacity_);
  buf_ = std::move(bigger);
  data_ = to;
  capacity_ *= 2;
}

TextLineReader::TextLineReader(File* file, size_t buffer_size)
    : window_(file, buffer_size < 64 ? 64 : buffer_size) {}

void TextLineReader::Fill() {
  if (pos_ == 0 && end_ == window_.capacity()) window_.Grow();  // a very long line
  if (!window_.Refill(pos_, &end_)) eof_ = true;
  pos_ = 0;
}

bool TextLineReader::Next(std::string_view* line) {
  for (;;) {
    if (stopped_) return false;
    const char* b = window_.data() + pos_;
    const char* e = window_.data() + end_;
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
    // Text before Ctrl-Z is still a line; Ctrl-Z right after a line end adds no empty one.
    if (*stop == 26) {
      stopped_ = true;
      return stop != b;
    }
    pos_ = size_t(stop - window_.data()) + 1;
    if (*stop == '\r' && pos_ < end_ && window_.data()[pos_] == '\n') ++pos_;
    return true;
  }
}

// Rounds the window down to whole blocks, two at least: 1050 bytes for blocks of 100 give 1000.
// block_size must not be 0.
BlockReader::BlockReader(File* file, size_t block_size, size_t buffer_size)
    : block_(block_size),
      window_(file, std::max<size_t>(buffer_size / block_size, 2) * block_size) {}

void BlockReader::Fill() {
  // The unread bytes to the front, then reads until the window is full.
  bool more = window_.Refill(pos_, &end_);
  pos_ = 0;
  while (more && end_ < window_.capacity()) more = window_.Refill(0, &end_);
  if (!more) eof_ = true;
}

std::string_view BlockReader::NextBlock() {
  if (end_ - pos_ < block_ && !eof_) Fill();
  size_t n = end_ - pos_ < block_ ? end_ - pos_ : block_;
  std::string_view r(window_.data() + pos_, n);
  pos_ += n;
  return r;
}

bool BlockReader::AtEnd() {
  // Refilling here may overwrite the block last returned, so its bytes must be used before this
  // call.
  if (pos_ == end_ && !eof_) Fill();
  return pos_ == end_;
}

BufferedWriter::BufferedWriter(File* file, size_t buffer_size)
    : file_(file), buf_(std::max(buffer_size, kMaxReserve)) {}

void BufferedWriter::Append(std::string_view bytes) {
  if (used_ + bytes.size() > buf_.size()) {
    // Flushing first keeps the bytes in order when a large piece bypasses the buffer.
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
