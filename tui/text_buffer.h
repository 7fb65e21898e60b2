// The text of an editor: bytes kept in chunks of a bounded size, so that
// an insertion or deletion moves at most one chunk's bytes wherever it
// happens in a large file. Each chunk knows how many line feeds it holds,
// which finds lines without reading the text. A line ends after its LF
// (a CR before the LF belongs to the line end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace tw::tui {

struct FindOptions {
  bool case_sensitive = false;
  bool whole_words = false;
};

class TextBuffer {
 public:
  static constexpr size_t kChunkTarget = 64 * 1024;
  static constexpr size_t kChunkMax = 128 * 1024;
  static constexpr size_t kChunkMin = 16 * 1024;

  TextBuffer();
  TextBuffer(TextBuffer&&) noexcept;
  TextBuffer& operator=(TextBuffer&&) noexcept;
  ~TextBuffer();

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Line feeds in the text; the text has one line more.
  size_t line_feeds() const { return lines_; }
  size_t chunk_count() const { return chunks_.size(); }

  uint8_t At(size_t pos) const;
  std::string Substr(size_t pos, size_t n) const;
  std::string Text() const { return Substr(0, size_); }

  void Assign(std::string_view text);
  void Insert(size_t pos, std::string_view bytes);
  void Erase(size_t pos, size_t n);

  // Reads `size` bytes of an open file into the buffer (replacing it).
  // File errors are the file's (DosError).
  void Load(File& f, uint64_t size);
  // Calls `fn` with the text in pieces, from `pos` for `n` bytes; stops
  // when it returns false.
  void ForEachPiece(size_t pos, size_t n,
                    const std::function<bool(const char*, size_t)>& fn) const;

  // Lines.
  size_t LineOf(size_t pos) const;      // LFs before pos
  size_t LineStart(size_t line) const;  // start of line `line` (0-based), clamped
  size_t LineStartOf(size_t pos) const;
  // The next LF at or after pos, or size().
  size_t FindLineFeed(size_t pos) const;

  // The first match at or after `from`, or nothing.
  std::optional<size_t> Find(std::string_view needle, size_t from,
                             const FindOptions& options) const;

 private:
  struct Chunk;
  // The chunk holding pos (the last one for pos == size) and pos's offset in it.
  std::pair<size_t, size_t> Locate(size_t pos) const;
  void Rebalance(size_t first, size_t last);
  size_t ChunkStart(size_t index) const;

  std::vector<std::unique_ptr<Chunk>> chunks_;
  size_t size_ = 0;
  size_t lines_ = 0;
  // The chunk found last, and where it starts.
  mutable size_t cache_index_ = 0;
  mutable size_t cache_start_ = 0;
};

// Search helpers over one piece of text (also for the benchmark): the
// first match of `needle` in `hay`, or npos. Without case the letters of
// code page 437 match in either case.
size_t FindInText(const char* hay, size_t len, std::string_view needle, bool case_sensitive);
// Bytes equal to `c` in a piece of text.
size_t CountByte(const char* p, size_t n, char c);
// Letters, digits and the underscore (the letters of code page 437 too).
bool IsWordByte(uint8_t c);

}  // namespace tw::tui
