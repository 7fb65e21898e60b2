/*
 * Splits a text in memory into lines, one window at a time, and separately fetches bytes at an
 * offset from either of two list files. For the scanner, Start records the text and loads the
 * first window; Slide moves the window on, and Classify turns it into the bitmaps that Next
 * searches. A line handed out points into the current window and bitmaps, so it holds only until
 * the window moves. The reader cache keeps its files open between calls and remembers a failure
 * until another name comes.
 */
#include "tools/nodelist_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/text.h"
#include "tools/nodelist_bytes.h"

namespace tw {

// The capacity is rounded up to whole 64-byte blocks and has room for a line of max_text bytes
// with a CR LF: max_text 255 and window 100 give 257, rounded up to 320.
NodelistLineScanner::NodelistLineScanner(size_t max_text, size_t window)
    : max_text_(max_text),
      capacity_((std::max(window, max_text + 2) + 63) / 64 * 64),
      copy_(capacity_ + kSlack),
      // Two words after the data: BitmapCommas reads them.
      eol_bits_(capacity_ / 64 + 2),
      comma_bits_(capacity_ / 64 + 2) {}

bool NodelistLineScanner::Start(const char* data, size_t size, size_t readable,
                                uint64_t offset) {
  bool whole = true;
  // The list is a DOS text: a Ctrl-Z ends it.
  if (const void* z = std::memchr(data, kDosTextEnd, size)) {
    size = size_t(static_cast<const char*>(z) - data);
    whole = false;
  }
  text_ = data;
  size_ = size;
  readable_ = readable;
  offset_ = offset;
  // Slide works out its start from base_ and begin_, so both are reset first; values left from an
  // earlier text would start the window in the wrong place.
  base_ = offset;
  begin_ = 0;
  Slide();
  return whole;
}

namespace {

// The bits of `words` 64-byte blocks at p, the last one cut to `last` bytes.
void ClassifyBlocks(const char* p, size_t words, size_t last, uint64_t* eol, uint64_t* comma) {
  for (size_t w = 0; w < words; ++w)
    nodelist_bytes::Classify64(p + 64 * w, w + 1 == words ? last : 64, &eol[w], &comma[w]);
}

#if defined(TW_NODELIST_AVX2)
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
    // A full last block takes all ones, because a shift by 64 is undefined.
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

// The last block is cut to the bytes in use: end_ 130 gives 3 words, the last cut to 2 bits. The
// two words after them are cleared, since a longer window before this one may have left bits
// there.
void NodelistLineScanner::Classify() {
  size_t words = (end_ + 63) / 64;
  if (words > 0) kClassify(data_, words, end_ - (words - 1) * 64, eol_bits_.data(),
                           comma_bits_.data());
  for (size_t w = words; w < words + 2; ++w) eol_bits_[w] = comma_bits_[w] = 0;
}

bool NodelistLineScanner::Slide() {
  size_t from = std::min(size_t(base_ + begin_ - offset_), size_);
  size_t n = std::min(capacity_, size_ - from);
  const char* p = text_ + from;
  // Block masks read whole 64-byte blocks, past the end of the data, so the window is used in
  // place only if kSlack readable bytes follow it.
  if (from + n + kSlack > readable_) {
    // Near the end of what may be read: the window is copied.
    std::memcpy(copy_.data(), p, n);
    std::memset(copy_.data() + n, 0, kSlack);
    p = copy_.data();
  }
  data_ = p;
  base_ = offset_ + from;
  begin_ = 0;
  end_ = n;
  last_ = from + n == size_;
  Classify();
  return n > 0;
}

// The search begins at searched_to, which may be a CR in the window's last byte. If LF follows it,
// the LF search stops one byte later, the CR search brings len back to the CR, and ending becomes
// 2.
void NodelistLineScanner::TakeLongLine(size_t searched_to, ScannedLine* line) {
  // The line's end is the first CR or LF in the text after the window.
  const char* p = text_ + size_t(base_ - offset_);
  size_t rest = size_ - size_t(base_ - offset_);
  size_t len = rest;
  if (const void* lf = std::memchr(p + searched_to, '\n', rest - searched_to))
    len = size_t(static_cast<const char*>(lf) - p);
  if (const void* cr = std::memchr(p + searched_to, '\r', len - searched_to))
    len = size_t(static_cast<const char*>(cr) - p);
  size_t ending = len == rest ? 0 : 1;
  if (ending == 1 && p[len] == '\r' && len + 1 < rest && p[len + 1] == '\n') ending = 2;
  // Its head is in the window, with its commas.
  line->offset = base_;
  line->text = std::string_view(data_, std::min(len, max_text_));
  line->comma_bits = comma_bits_.data();
  line->bit_base = 0;
  begin_ = len + ending;  // past the window: the next call moves it
}

// True with an empty result means that offset is at or past limit, or that the windowed read got
// no bytes there.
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
    // The map's size is fixed by the limit of the call that opens the file; a later read reaching
    // past it fails.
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
  // A request that only partly fits refills the window from its own offset: with 65536 bytes held
  // from 0, 255 bytes at 65500 reload from 65500.
  if (offset < src.window_offset ||
      offset + n > src.window_offset + src.window_length) {
    size_t want = size_t(std::min<uint64_t>(src.window.size(), limit - offset));
    src.window_offset = offset;
    src.window_length = src.file->ReadAt(offset, src.window.data(), want);
  }
  size_t from = size_t(offset - src.window_offset);
  // The read may have returned fewer bytes than wanted, so the result can be shorter than asked.
  n = std::min(n, src.window_length - from);
  out->assign(src.window.data() + from, n);
  return true;
}

}  // namespace tw
