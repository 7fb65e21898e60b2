/*
 * Holds a text as a list of chunks, each with its byte count and its number of LFs, so an edit
 * moves bytes in a few chunks and line lookups can skip whole ones. Locate turns a position into a
 * chunk and an offset, starting from the chunk cached by the previous call, and most other methods
 * build on it. Insert and Erase must keep the chunk counts, the totals size_ and lines_ and the
 * cache in step; Erase leaves the last part of that to Rebalance. The list keeps at least one
 * chunk, even for an empty text.
 */
#include "tui/text_buffer.h"

#include <algorithm>
#include <cstring>

#include "tui/key_codes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw::tui {

// A chunk: an uninitialised array of `cap` bytes of which `size` are used.
struct TextBuffer::Chunk {
  std::unique_ptr<char[]> data;
  size_t size = 0, cap = 0;
  size_t lines = 0;  // LFs in it

  // At least one byte is allocated, so an empty chunk still has a valid pointer, while `cap` stays
  // 0.
  explicit Chunk(size_t capacity) : data(new char[std::max<size_t>(capacity, 1)]), cap(capacity) {}
  std::string_view view() const { return {data.get(), size}; }
  void Reserve(size_t need) {
    if (need <= cap) return;
    // Grows by half to keep repeated typing cheap, but not past kChunkMax unless `need` itself is
    // larger. With cap 1000 and need 1001 it takes 1500, if kChunkMax allows that.
    size_t c = std::min(std::max(need, cap + cap / 2), std::max(need, kChunkMax));
    std::unique_ptr<char[]> d(new char[c]);
    std::memcpy(d.get(), data.get(), size);
    data = std::move(d);
    cap = c;
  }
};

namespace {

uint8_t Fold(uint8_t c) { return UpperCp437(c); }

}  // namespace

// Word bytes are digits, ASCII letters, the underscore and 0x80 to 0xA5, where code page 437 has
// its accented letters.
bool IsWordByte(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         (c >= 0x80 && c <= 0xA5);
}

size_t CountByte(const char* p, size_t n, char c) {
  size_t count = 0, i = 0;
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi8(c);
  // A byte counter holds at most 255, so a block is 255 rounds of 16 bytes, 4080 in all.
  while (i + 16 * 255 <= n) {
    // Up to 255 rounds of byte counters before they are summed.
    __m128i acc = _mm_setzero_si128();
    for (int k = 0; k < 255; ++k, i += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      // A match compares as 0xFF, which is -1, so subtracting it adds one to that byte's counter.
      acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(v, needle));
    }
    // Sums the 16 counters into two halves of at most 8 * 255 = 2040 each, so the low 16 bits read
    // from the upper half are enough.
    __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
    count += size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_extract_epi16(sums, 4));
  }
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    count += size_t(__builtin_popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle)))));
  }
#endif
  for (; i < n; ++i) count += p[i] == c;
  return count;
}

// Gives the offset of the leftmost match, or npos; an empty needle matches nowhere. Without case,
// both sides are compared in upper case.
size_t FindInText(const char* hay, size_t len, std::string_view needle, bool case_sensitive) {
  size_t n = needle.size();
  if (n == 0 || n > len) return std::string::npos;
  if (case_sensitive) {
    const void* hit = ::memmem(hay, len, needle.data(), n);
    return hit ? size_t(static_cast<const char*>(hit) - hay) : std::string::npos;
  }
  uint8_t first = uint8_t(needle[0]), last = uint8_t(needle[n - 1]);
  uint8_t f1 = Fold(first), f2 = LowerCp437(f1), l1 = Fold(last), l2 = LowerCp437(l1);
  auto matches_at = [&](size_t i) {
    for (size_t k = 0; k < n; ++k)
      if (Fold(uint8_t(hay[i + k])) != Fold(uint8_t(needle[k]))) return false;
    return true;
  };
  // With len 10 and n 3 this is 8, so 7 is the last start tried.
  size_t end = len - n + 1;  // candidate starts are below this
  size_t i = 0;
#if defined(__SSE2__)
  // Only places where the first and the last byte match (in either case)
  // are compared in full.
  const __m128i a1 = _mm_set1_epi8(char(f1)), a2 = _mm_set1_epi8(char(f2));
  const __m128i b1 = _mm_set1_epi8(char(l1)), b2 = _mm_set1_epi8(char(l2));
  // The second load ends at hay + i + n + 14, which this bound keeps within the text, as i + 16 <=
  // len - n + 1.
  for (; i + 16 <= end; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + n - 1));
    __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a1), _mm_cmpeq_epi8(x, a2)),
                                _mm_or_si128(_mm_cmpeq_epi8(y, b1), _mm_cmpeq_epi8(y, b2)));
    unsigned mask = unsigned(_mm_movemask_epi8(hit));
    while (mask) {
      // The lowest set bit is the leftmost candidate, so the first full match found is the first
      // in the text.
      unsigned bit = unsigned(__builtin_ctz(mask));
      if (matches_at(i + bit)) return i + bit;
      mask &= mask - 1;
    }
  }
#endif
  for (; i < end; ++i) {
    uint8_t c = uint8_t(hay[i]);
    if ((c == f1 || c == f2) && matches_at(i)) return i;
  }
  return std::string::npos;
}

// Starts with one empty chunk, since Locate indexes the last chunk without asking whether there is
// one. The moves and the destructor are defined here because Chunk is complete only in this file.
TextBuffer::TextBuffer() { chunks_.push_back(std::make_unique<Chunk>(0)); }
TextBuffer::TextBuffer(TextBuffer&&) noexcept = default;
TextBuffer& TextBuffer::operator=(TextBuffer&&) noexcept = default;
TextBuffer::~TextBuffer() = default;

size_t TextBuffer::ChunkStart(size_t index) const {
  // From the cached chunk, walking the shorter way.
  size_t i = cache_index_, start = cache_start_;
  if (i >= chunks_.size()) i = 0, start = 0;
  while (i < index) start += chunks_[i++]->size;
  while (i > index) start -= chunks_[--i]->size;
  return start;
}

// A position on a border belongs to the later chunk: with sizes 100 and 50, 100 gives {1, 0}.
// Positions at or past the end give the end of the last chunk, here {1, 50}, and leave the cache
// alone.
std::pair<size_t, size_t> TextBuffer::Locate(size_t pos) const {
  if (pos >= size_) {
    size_t last = chunks_.size() - 1;
    return {last, chunks_[last]->size};
  }
  size_t i = cache_index_, start = cache_start_;
  if (i >= chunks_.size()) i = 0, start = 0;
  while (pos < start) start -= chunks_[--i]->size;
  while (pos >= start + chunks_[i]->size) start += chunks_[i++]->size;
  // The cache changes even in const calls, so threads that read one buffer at the same time need a
  // lock.
  cache_index_ = i;
  cache_start_ = start;
  return {i, pos - start};
}

uint8_t TextBuffer::At(size_t pos) const {
  if (pos >= size_) return 0;
  auto [i, off] = Locate(pos);
  return uint8_t(chunks_[i]->data[off]);
}

// Hands out the range as pointers into the chunks, without copying, until `fn` returns false. The
// pointers hold only until the next edit, and `fn` must not change the buffer.
void TextBuffer::ForEachPiece(size_t pos, size_t n,
                              const std::function<bool(const char*, size_t)>& fn) const {
  if (pos >= size_ || n == 0) return;
  n = std::min(n, size_ - pos);
  auto [i, off] = Locate(pos);
  while (n > 0 && i < chunks_.size()) {
    const Chunk& c = *chunks_[i];
    size_t k = std::min(n, c.size - off);
    if (k > 0 && !fn(c.data.get() + off, k)) return;
    n -= k;
    off = 0;
    ++i;
  }
}

std::string TextBuffer::Substr(size_t pos, size_t n) const {
  std::string out;
  if (pos >= size_) return out;
  out.reserve(std::min(n, size_ - pos));
  ForEachPiece(pos, n, [&](const char* p, size_t k) {
    out.append(p, k);
    return true;
  });
  return out;
}

// The old chunks go first, so `text` must not point into this buffer.
void TextBuffer::Assign(std::string_view text) {
  chunks_.clear();
  size_ = lines_ = 0;
  cache_index_ = cache_start_ = 0;
  // The second condition lets an empty text through once, to make the one empty chunk.
  for (size_t p = 0; p < text.size() || chunks_.empty();) {
    size_t k = std::min(kChunkTarget, text.size() - p);
    auto c = std::make_unique<Chunk>(k);
    std::memcpy(c->data.get(), text.data() + p, k);
    c->size = k;
    c->lines = CountByte(c->data.get(), k, '\n');
    size_ += k;
    lines_ += c->lines;
    chunks_.push_back(std::move(c));
    p += k;
    if (k == 0) break;
  }
}

void TextBuffer::Load(File& f, uint64_t size) {
  // Built aside and moved in at the end, so an exception while reading leaves the old text whole.
  // At most `size` bytes are taken, even if the file has grown.
  std::vector<std::unique_ptr<Chunk>> chunks;
  size_t total = 0, lines = 0;
  while (total < size || chunks.empty()) {
    size_t want = size_t(std::min<uint64_t>(kChunkTarget, size - total));
    auto c = std::make_unique<Chunk>(want);
    size_t got = want > 0 ? f.Read(c->data.get(), want) : 0;
    c->size = got;
    c->lines = CountByte(c->data.get(), got, '\n');
    total += got;
    lines += c->lines;
    chunks.push_back(std::move(c));
    if (got < want || want == 0) break;  // the file ended early (it shrank meanwhile)
  }
  chunks_ = std::move(chunks);
  size_ = total;
  lines_ = lines;
  cache_index_ = cache_start_ = 0;
}

// A position past the end appends. `bytes` must not point into this buffer, as the chunk it lies
// in may be moved or reallocated before the copy.
void TextBuffer::Insert(size_t pos, std::string_view bytes) {
  if (bytes.empty()) return;
  pos = std::min(pos, size_);
  auto [i, off] = Locate(pos);
  Chunk& c = *chunks_[i];
  size_t added_lines = CountByte(bytes.data(), bytes.size(), '\n');
  if (c.size + bytes.size() <= kChunkMax) {
    c.Reserve(c.size + bytes.size());
    std::memmove(c.data.get() + off + bytes.size(), c.data.get() + off, c.size - off);
    std::memcpy(c.data.get() + off, bytes.data(), bytes.size());
    c.size += bytes.size();
    c.lines += added_lines;
  } else {
    // The chunk with the new bytes is cut into new chunks.
    std::string whole;
    whole.reserve(c.size + bytes.size());
    whole.append(c.data.get(), off);
    whole.append(bytes);
    whole.append(c.data.get() + off, c.size - off);
    std::vector<std::unique_ptr<Chunk>> parts;
    for (size_t p = 0; p < whole.size(); p += kChunkTarget) {
      size_t k = std::min(kChunkTarget, whole.size() - p);
      auto nc = std::make_unique<Chunk>(k);
      std::memcpy(nc->data.get(), whole.data() + p, k);
      nc->size = k;
      nc->lines = CountByte(nc->data.get(), k, '\n');
      parts.push_back(std::move(nc));
    }
    // This frees the chunk that `c` refers to, so `c` must not be used from here on.
    chunks_.erase(chunks_.begin() + long(i));
    chunks_.insert(chunks_.begin() + long(i), std::make_move_iterator(parts.begin()),
                   std::make_move_iterator(parts.end()));
  }
  size_ += bytes.size();
  lines_ += added_lines;
  // The cached start stays right for chunks up to i.
  if (cache_index_ > i) cache_index_ = i, cache_start_ = pos - off;
}

void TextBuffer::Erase(size_t pos, size_t n) {
  if (pos >= size_ || n == 0) return;
  n = std::min(n, size_ - pos);
  auto [first, off] = Locate(pos);
  size_t chunk_start = pos - off;
  size_t i = first, left = n;
  while (left > 0) {
    Chunk& c = *chunks_[i];
    size_t k = std::min(left, c.size - off);
    // Counted before the memmove, which overwrites the bytes that go.
    size_t gone_lines = CountByte(c.data.get() + off, k, '\n');
    std::memmove(c.data.get() + off, c.data.get() + off + k, c.size - off - k);
    c.size -= k;
    c.lines -= gone_lines;
    lines_ -= gone_lines;
    left -= k;
    off = 0;
    ++i;
  }
  size_ -= n;
  // At least one byte was erased, so the loop ran and i stands one past the last chunk touched.
  size_t last = i - 1;
  // Whole chunks that became empty go; small ones join a neighbour.
  cache_index_ = first;
  cache_start_ = chunk_start;
  Rebalance(first, last);
}

void TextBuffer::Rebalance(size_t first, size_t last) {
  // Remove emptied chunks between first and last (keep one chunk at least).
  size_t i = first;
  // k counts the chunks looked at and i is the place in the shrinking list: after an erase the
  // next chunk slides into i, so i stays. If 3 of chunks 2 to 4 is empty, old chunk 4 is looked at
  // as number 3.
  for (size_t k = first; k <= last && i < chunks_.size(); ++k) {
    if (chunks_[i]->size == 0 && chunks_.size() > 1)
      chunks_.erase(chunks_.begin() + long(i));
    else
      ++i;
  }
  // Join small chunks around the place of the change.
  size_t lo = first > 0 ? first - 1 : 0;
  // The window is the chunk before the change, the one at it and the one after, so a single edit
  // joins at most three chunks.
  size_t hi = std::min(chunks_.size(), first + 2);
  for (size_t k = lo; k + 1 < hi && k + 1 < chunks_.size();) {
    Chunk& a = *chunks_[k];
    Chunk& b = *chunks_[k + 1];
    // One of the pair must be small and the sum must fit kChunkMax. After a join k stays, so the
    // grown chunk is tried with its next neighbour too.
    if ((a.size < kChunkMin || b.size < kChunkMin) && a.size + b.size <= kChunkMax) {
      a.Reserve(a.size + b.size);
      std::memcpy(a.data.get() + a.size, b.data.get(), b.size);
      a.size += b.size;
      a.lines += b.lines;
      chunks_.erase(chunks_.begin() + long(k + 1));
      --hi;
    } else {
      ++k;
    }
  }
  cache_index_ = 0;
  cache_start_ = 0;
  if (lo < chunks_.size()) {
    cache_start_ = 0;
    // Erasing and joining may have shifted the cached index, but chunks before lo were not
    // touched, so the start is summed anew up to there.
    for (size_t k = 0; k < lo; ++k) cache_start_ += chunks_[k]->size;
    cache_index_ = lo;
  }
}

size_t TextBuffer::LineOf(size_t pos) const {
  pos = std::min(pos, size_);
  auto [i, off] = Locate(pos);
  size_t lines = 0;
  // The shorter way: count the chunks before, or those after from the total.
  if (i < chunks_.size() / 2) {
    for (size_t k = 0; k < i; ++k) lines += chunks_[k]->lines;
    return lines + CountByte(chunks_[i]->data.get(), off, '\n');
  }
  for (size_t k = i + 1; k < chunks_.size(); ++k) lines += chunks_[k]->lines;
  const Chunk& c = *chunks_[i];
  return lines_ - lines - CountByte(c.data.get() + off, c.size - off, '\n');
}

// Line n starts just after the nth LF. A line past the last gives the last one: "a\nbc\n" has two
// LFs, so 2 and 9 both give 5.
size_t TextBuffer::LineStart(size_t line) const {
  if (line == 0) return 0;
  if (line > lines_) line = lines_;
  size_t seen = 0, start = 0;
  for (size_t k = 0; k < chunks_.size(); ++k) {
    const Chunk& c = *chunks_[k];
    // `seen` is still below `line` here, so `need` is at least 1, and the chunk's count promises
    // that many LFs. That is why memchr's result is not tested for null, and why `lines` must be
    // exact.
    if (seen + c.lines >= line) {
      // The (line - seen)th LF of this chunk.
      size_t need = line - seen;
      const char* p = c.data.get();
      const char* end = p + c.size;
      while (need > 0) {
        p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        ++p;
        --need;
      }
      cache_index_ = k;
      cache_start_ = start;
      return start + size_t(p - c.data.get());
    }
    seen += c.lines;
    start += c.size;
  }
  return size_;
}

size_t TextBuffer::LineStartOf(size_t pos) const {
  pos = std::min(pos, size_);
  auto [i, off] = Locate(pos);
  size_t start = pos - off;
  for (;;) {
    const Chunk& c = *chunks_[i];
    if (off > 0) {
      // Looks only at bytes before `pos`, so a position on an LF gives the start of the line that
      // LF ends.
      const void* hit = ::memrchr(c.data.get(), '\n', off);
      if (hit) return start + size_t(static_cast<const char*>(hit) - c.data.get()) + 1;
    }
    if (i == 0) return 0;
    --i;
    off = chunks_[i]->size;
    start -= off;
  }
}

size_t TextBuffer::FindLineFeed(size_t pos) const {
  if (pos >= size_) return size_;
  auto [i, off] = Locate(pos);
  size_t start = pos - off;
  for (; i < chunks_.size(); ++i) {
    const Chunk& c = *chunks_[i];
    // The stored count lets chunks without an LF be passed over unscanned.
    if (c.lines > 0 && off < c.size) {
      const void* hit = std::memchr(c.data.get() + off, '\n', c.size - off);
      if (hit) return start + size_t(static_cast<const char*>(hit) - c.data.get());
    }
    start += c.size;
    off = 0;
  }
  return size_;
}

// Each chunk is searched twice, first inside it and then over its border. Border matches start
// later than inner ones, so the first accepted hit is the leftmost at or after `from`.
std::optional<size_t> TextBuffer::Find(std::string_view needle, size_t from,
                                       const FindOptions& o) const {
  size_t n = needle.size();
  if (n == 0 || from >= size_ || n > size_ - from) return std::nullopt;
  // Only the bytes around the match are tested: "cat" in "concat cat" is refused at 3, after the
  // n, and taken at 7.
  auto whole_word_at = [&](size_t p) {
    if (!o.whole_words) return true;
    if (p > 0 && IsWordByte(At(p - 1))) return false;
    if (p + n < size_ && IsWordByte(At(p + n))) return false;
    return true;
  };
  auto [i, off] = Locate(from);
  size_t start = from - off;
  std::string seam;
  for (; i < chunks_.size(); ++i) {
    const Chunk& c = *chunks_[i];
    // Matches that lie within the chunk.
    size_t at = off;
    while (at + n <= c.size) {
      size_t hit = FindInText(c.data.get() + at, c.size - at, needle, o.case_sensitive);
      if (hit == std::string::npos) break;
      size_t p = start + at + hit;
      if (whole_word_at(p)) return p;
      // A refused hit moves the search on by one byte, not by n, so an overlapping match is still
      // found.
      at += hit + 1;
    }
    // Matches that begin in the chunk's last n-1 bytes and run on.
    if (n > 1 && i + 1 < chunks_.size()) {
      // For a chunk of 100 bytes and a needle of 5 the tail starts at 96. `off` keeps it from
      // reaching back before `from` in the first chunk.
      size_t tail_from = std::max(off, c.size >= n - 1 ? c.size - (n - 1) : 0);
      seam.assign(c.data.get() + tail_from, c.size - tail_from);
      size_t tail = seam.size();
      // n - 1 bytes beyond the tail are enough for a match that starts in its last byte. Short
      // chunks may make it take several to collect them.
      for (size_t k = i + 1; k < chunks_.size() && seam.size() < tail + n - 1; ++k) {
        const Chunk& d = *chunks_[k];
        seam.append(d.data.get(), std::min(d.size, tail + n - 1 - seam.size()));
      }
      size_t s = 0;
      while (s < tail) {
        size_t hit = FindInText(seam.data() + s, seam.size() - s, needle, o.case_sensitive);
        if (hit == std::string::npos || s + hit >= tail) break;
        size_t p = start + tail_from + s + hit;
        if (whole_word_at(p)) return p;
        s += hit + 1;
      }
    }
    start += c.size;
    off = 0;
  }
  return std::nullopt;
}

}  // namespace tw::tui
