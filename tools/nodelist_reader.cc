#include "tools/nodelist_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/text.h"
#include "tools/nodelist_bytes.h"

namespace tw {

NodelistLineScanner::NodelistLineScanner(File& file, size_t max_text, size_t buffer_size)
    : file_(file), max_text_(max_text) {
  capacity_ = (std::max(buffer_size, max_text + 2) + 63) / 64 * 64;
  buf_ = std::make_unique<PageBuffer>(capacity_ + kPage + kSlack);
  data_ = buf_->data();
  // Two words after the data: BitmapCommas reads them.
  eol_bits_.resize(capacity_ / 64 + 2);
  comma_bits_.resize(capacity_ / 64 + 2);
}

namespace {

// The bits of `words` 64-byte blocks at p, the last one cut to `last` bytes.
void ClassifyBlocks(const char* p, size_t words, size_t last, uint64_t* eol, uint64_t* comma) {
  for (size_t w = 0; w < words; ++w)
    nodelist_bytes::Classify64(p + 64 * w, w + 1 == words ? last : 64, &eol[w], &comma[w]);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TW_NODELIST_AVX2 1
// The same, 32 bytes at a time, on processors that have AVX2.
__attribute__((target("avx2"))) void ClassifyBlocksAvx2(const char* p, size_t words,
                                                        size_t last, uint64_t* eol,
                                                        uint64_t* comma) {
  const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
  const __m256i cm = _mm256_set1_epi8(',');
  for (size_t w = 0; w < words; ++w) {
    const char* b = p + 64 * w;
    __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32));
    uint64_t e = uint32_t(_mm256_movemask_epi8(
                     _mm256_or_si256(_mm256_cmpeq_epi8(lo, lf), _mm256_cmpeq_epi8(lo, cr)))) |
                 uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_or_si256(
                     _mm256_cmpeq_epi8(hi, lf), _mm256_cmpeq_epi8(hi, cr))))) << 32;
    uint64_t c = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, cm))) |
                 uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, cm)))) << 32;
    uint64_t keep = w + 1 < words || last >= 64 ? ~uint64_t(0) : (uint64_t(1) << last) - 1;
    eol[w] = e & keep;
    comma[w] = c & keep;
  }
}
#endif

using ClassifyFn = void (*)(const char*, size_t, size_t, uint64_t*, uint64_t*);

ClassifyFn PickClassify() {
#if defined(TW_NODELIST_AVX2)
  if (__builtin_cpu_supports("avx2")) return ClassifyBlocksAvx2;
#endif
  return ClassifyBlocks;
}

const ClassifyFn kClassify = PickClassify();

}  // namespace

void NodelistLineScanner::Classify() {
  size_t words = (end_ + 63) / 64;
  if (words > 0) kClassify(data_, words, end_ - (words - 1) * 64, eol_bits_.data(),
                           comma_bits_.data());
  for (size_t w = words; w < words + 2; ++w) eol_bits_[w] = comma_bits_[w] = 0;
}

// The bytes not handed out yet go to the front of the window, placed so
// that each byte's place in the buffer and its place in the file lie alike
// within a page: the kernel's copy into the buffer then runs at full
// speed (see PageBuffer).
void NodelistLineScanner::KeepFrom(size_t from) {
  size_t keep = end_ - from;
  uint64_t at = base_ + from;
  char* to = buf_->data() + size_t(at % kPage);
  std::memmove(to, data_ + from, keep);
  data_ = to;
  base_ = at;
  end_ = keep;
  begin_ = 0;
}

bool NodelistLineScanner::Refill() {
  if (eof_) return false;
  size_t capacity = capacity_;
  if (begin_ == 0 && end_ == capacity) {
    // One line fills the buffer: keep its head, drop the rest but the last
    // byte (it may be the CR of a CR LF).
    if (!long_line_) {
      long_line_ = true;
      long_offset_ = base_;
      long_head_.assign(data_, max_text_);
    }
    KeepFrom(end_ - 1);
  } else if (begin_ > 0) {
    KeepFrom(begin_);
  }
  size_t want = capacity - end_;
  size_t n = file_.Read(data_ + end_, want);
  if (n < want) eof_ = true;
  // The list is a DOS text: a Ctrl-Z ends it.
  if (const void* z = std::memchr(data_ + end_, kDosTextEnd, n)) {
    n = size_t(static_cast<const char*>(z) - (data_ + end_));
    eof_ = true;
  }
  end_ += n;
  Classify();
  return n > 0;
}

bool NodelistReaderCache::Read(uint8_t list, const std::string& name, uint64_t limit,
                               uint64_t offset, size_t max, std::string* out) {
  out->clear();
  if (list != 1 && list != 2) return false;
  Source& src = sources_[list - 1];
  if (src.name != name) {
    src = Source{};
    src.name = name;
  }
  if (name.empty() || src.failed) return false;
  if (!src.file) {
    src.file = File::TryOpen(name, OpenMode::kReadInput);
    if (!src.file) {
      src.failed = true;
      return false;
    }
    src.map = MappedFile::Map(*src.file, std::min(limit, src.file->Size()));
    if (!src.map) src.window.resize(64 * 1024);
  }
  if (offset >= limit) return true;
  size_t n = size_t(std::min<uint64_t>(max, limit - offset));
  if (src.map) {
    if (offset + n <= src.map->size()) {
      out->resize(n);
      if (src.map->Copy(offset, n, out->data())) return true;
    }
    // The list was cut short since it was checked: it is not read any more.
    out->clear();
    src.map.reset();
    src.failed = true;
    return false;
  }
  if (offset < src.window_offset ||
      offset + n > src.window_offset + src.window_length) {
    size_t want = size_t(std::min<uint64_t>(src.window.size(), limit - offset));
    src.window_offset = offset;
    src.window_length = src.file->ReadAt(offset, src.window.data(), want);
  }
  size_t from = size_t(offset - src.window_offset);
  n = std::min(n, src.window_length - from);
  out->assign(src.window.data() + from, n);
  return true;
}

}  // namespace tw
