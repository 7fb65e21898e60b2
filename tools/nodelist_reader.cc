#include "tools/nodelist_reader.h"

#include <algorithm>
#include <cstring>

#include "tools/nodelist_bytes.h"

namespace tw {

NodelistLineScanner::NodelistLineScanner(File& file, size_t max_text, size_t buffer_size)
    : file_(file), max_text_(max_text) {
  size_t capacity = (std::max(buffer_size, max_text + 2) + 63) / 64 * 64;
  buf_.resize(capacity + kSlack);
  eol_bits_.resize(capacity / 64 + 1);
  comma_bits_.resize(capacity / 64 + 1);
}

void NodelistLineScanner::Classify() {
  size_t words = (end_ + 63) / 64;
  for (size_t w = 0; w < words; ++w) {
    const char* p = buf_.data() + w * 64;
    size_t n = std::min<size_t>(64, end_ - w * 64);
    nodelist_bytes::Classify64(p, n, &eol_bits_[w], &comma_bits_[w]);
  }
  eol_bits_[words] = 0;
  comma_bits_[words] = 0;
}

bool NodelistLineScanner::Refill() {
  if (eof_) return false;
  size_t capacity = buf_.size() - kSlack;
  if (begin_ == 0 && end_ == capacity) {
    // One line fills the buffer: keep its head, drop the rest but the last
    // byte (it may be the CR of a CR LF).
    if (!long_line_) {
      long_line_ = true;
      long_offset_ = base_;
      long_head_.assign(buf_.data(), max_text_);
    }
    buf_[0] = buf_[end_ - 1];
    base_ += end_ - 1;
    end_ = 1;
  } else if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    base_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  size_t want = capacity - end_;
  size_t n = file_.Read(buf_.data() + end_, want);
  if (n < want) eof_ = true;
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
    src.file = File::TryOpen(name, OpenMode::kRead);
    if (!src.file) {
      src.failed = true;
      return false;
    }
    src.window.resize(64 * 1024);
  }
  if (offset >= limit) return true;
  size_t n = size_t(std::min<uint64_t>(max, limit - offset));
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
