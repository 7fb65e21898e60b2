#include "core/line_reader.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text.h"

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
  len_ = file_.is_open() && !ended_ ? file_.Read(buffer_.data(), buffer_.size()) : 0;
  // A Ctrl-Z ends the text: nothing after it is read.
  std::string_view text = DosText(std::string_view(buffer_.data(), len_));
  if (text.size() < len_) {
    len_ = text.size();
    ended_ = true;
  }
  return len_ > 0;
}

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == '\x8D'; }

// The number of bytes from p, at most n, before the first line end.
size_t UntilLineEnd(const char* p, size_t n) {
  size_t k = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i soft = _mm_set1_epi8(char(0x8D));
  for (; k + 16 <= n; k += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    __m128i e = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                             _mm_cmpeq_epi8(v, soft));
    if (int m = _mm_movemask_epi8(e)) return k + size_t(__builtin_ctz(unsigned(m)));
  }
#endif
  while (k < n && !IsLineEnd(p[k])) ++k;
  return k;
}

}  // namespace

bool LineReader::ReadLine(std::string* line) {
  line->clear();
  if (eof_) return false;
  auto is_end = IsLineEnd;
  while (HaveByte()) {
    // The run of the line's bytes in the buffer, taken at once.
    const char* p = buffer_.data() + pos_;
    size_t avail = len_ - pos_;
    size_t room = max_line_ == 0 ? avail : max_line_ - line->size();
    size_t k = UntilLineEnd(p, std::min(avail, room));
    line->append(p, k);
    pos_ += k;
    if (k < avail && is_end(p[k])) {
      ++pos_;
      if (p[k] == '\r' && HaveByte() && buffer_[pos_] == '\n') ++pos_;
      break;
    }
    if (k < avail) break;  // the line is full: the rest is the next line
  }
  eof_ = !HaveByte();
  return true;
}

}  // namespace tw
