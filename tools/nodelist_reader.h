// Reading nodelist text fast: lines with their true byte offsets, and the
// line at an offset.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "tools/nodelist_bytes.h"

namespace tw {

struct ScannedLine {
  uint64_t offset = 0;    // of the line's first byte in the file
  std::string_view text;  // the line without its end, cut to `max_text`
  // The commas of the text as bits: bit i of word i / 64 stands for byte i
  // of the scanner's window, and the text starts at byte `bit_base` of it.
  const uint64_t* comma_bits = nullptr;
  size_t bit_base = 0;
};

// Splits a text in memory into lines. A line ends with CR LF, LF or a CR
// that is not followed by LF; the last line may have no end at all. Each
// line's offset counts every byte before it, so lines of any length and
// any mix of line ends give true offsets. Only the first `max_text` bytes
// of a line are kept; the rest is skipped. A Ctrl-Z ends the text
// (DosText). The text stays valid until the next call.
//
// Each window of the text is classified once, 64 bytes at a time, into
// bitmaps of its line ends and its commas; lines and fields are then found
// by bit scans.
class NodelistLineScanner {
 public:
  // A scanner with bitmaps for windows of `window` bytes.
  explicit NodelistLineScanner(size_t max_text = 255, size_t window = size_t(128) << 10);

  // Scans the `size` bytes at `data`, whose first byte is at `offset` of
  // its file, up to the first Ctrl-Z. The bytes from data up to data +
  // readable (at least size) may be read; near their end the scanner works
  // on a copy. Returns false when a Ctrl-Z cut the text short.
  bool Start(const char* data, size_t size, size_t readable, uint64_t offset);

  // False at the end of the text.
  bool Next(ScannedLine* line);

  // Bytes after the data that the block masks and the field readers may
  // read.
  static constexpr size_t kSlack = 128;

 private:
  // The next CR or LF at or after `from`, or end_ when there is none.
  size_t FindLineEnd(size_t from) const;
  // Moves the window to the first byte not handed out; false at the end.
  bool Slide();
  // A line that starts the window and does not end in it: its end is found
  // in the text after the window.
  void TakeLongLine(size_t searched_to, ScannedLine* line);
  void Classify();

  size_t max_text_;
  size_t capacity_;  // bytes of a window
  PageBuffer copy_;  // the last window, where fewer than kSlack bytes follow it
  std::vector<uint64_t> eol_bits_, comma_bits_;
  const char* data_ = nullptr;  // the window
  size_t begin_ = 0, end_ = 0;  // the bytes of the window not yet handed out
  uint64_t base_ = 0;           // file offset of data_[0]
  bool last_ = false;           // the window ends the text
  // The text: all of it, and how far it may be read.
  const char* text_ = nullptr;
  size_t size_ = 0, readable_ = 0;
  uint64_t offset_ = 0;
};

// Open list files for reading a node's line at its offset. A list is mapped
// into memory, so that lines in any order cost one pass over the list
// however its nets are spread; where it cannot be mapped, lines come
// through a read-ahead window (the index is sorted much like the list, so
// most lines come from the window that the previous line filled).
class NodelistReaderCache {
 public:
  // Up to `max` bytes of `name` at `offset`, not past `limit`. False when
  // the file cannot be opened.
  bool Read(uint8_t list, const std::string& name, uint64_t limit, uint64_t offset, size_t max,
            std::string* out);

 private:
  struct Source {
    std::string name;
    std::optional<File> file;
    std::optional<MappedFile> map;
    bool failed = false;
    std::vector<char> window;
    uint64_t window_offset = 0;
    size_t window_length = 0;
  };
  Source sources_[2];
};

// The hot part of the scanner is inline: it runs once per line.

inline size_t NodelistLineScanner::FindLineEnd(size_t from) const {
  if (from >= end_) return end_;
  size_t word = from / 64;
  uint64_t m = eol_bits_[word] & (~uint64_t(0) << (from % 64));
  while (m == 0) {
    if (++word * 64 >= end_) return end_;
    m = eol_bits_[word];
  }
  return word * 64 + size_t(nodelist_bytes::LowestBit(m));
}

inline bool NodelistLineScanner::Next(ScannedLine* line) {
  for (;;) {
    size_t e = FindLineEnd(begin_);
    size_t ending = 0;
    if (e < end_) {
      ending = 1;
      if (data_[e] == '\r') {
        if (e + 1 == end_ && !last_) {
          // Is it CR LF? The next window tells.
          if (begin_ > 0) {
            Slide();
            continue;
          }
          TakeLongLine(e, line);
          return true;
        }
        if (e + 1 < end_ && data_[e + 1] == '\n') ending = 2;
      }
    } else if (!last_) {
      if (begin_ > 0) {
        Slide();
        continue;
      }
      TakeLongLine(end_, line);
      return true;
    } else if (begin_ >= end_) {
      return false;  // the end of the text, after a line end
    }
    // [begin_, e) is a line; `ending` bytes follow it.
    line->offset = base_ + begin_;
    line->text = std::string_view(data_ + begin_, std::min(e - begin_, max_text_));
    line->comma_bits = comma_bits_.data();
    line->bit_base = begin_;
    begin_ = e + ending;
    return true;
  }
}

}  // namespace tw
