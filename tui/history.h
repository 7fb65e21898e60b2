// Histories of input lines: the program's history buffer (records of a
// history number and a string, the oldest dropped when the buffer is
// full), the icon next to an input line that opens the list, and the
// list's window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tui/controls.h"
#include "tui/list_viewer.h"
#include "tui/stream.h"
#include "tui/window.h"

namespace tw::tui {

class HistoryList {
 public:
  static constexpr size_t kDefaultCapacity = 1024;
  explicit HistoryList(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  // Adds a string as the newest of its history (an equal older one goes);
  // empty strings are not kept, longer ones are cut to 255 bytes.
  void Add(uint8_t id, std::string_view s);
  size_t Count(uint8_t id) const;
  // Entry `index` of a history, 0 the newest.
  std::string Get(uint8_t id, size_t index) const;
  void Clear() { buf_.clear(); }

  size_t capacity() const { return capacity_; }
  // The buffer as it is stored: records of the id byte, a length byte and
  // the bytes, oldest first.
  const std::string& block() const { return buf_; }
  // Takes a stored buffer; false (and the buffer unchanged) when it is
  // longer than the capacity or its records do not fit together.
  bool LoadBlock(std::string_view block);

 private:
  std::string buf_;
  size_t capacity_;
};

// The program's history buffer.
HistoryList& Histories();

// A history buffer in a stream: a 16-bit byte count and the bytes. A count
// beyond the buffer's capacity, or records that do not fit, are a read
// error (kBadData) and leave the buffer as it was.
void WriteHistory(Stream& s, const HistoryList& h);
bool ReadHistory(Stream& s, HistoryList& h);

// The icon after an input line; Down in the line or a click opens the list.
class History : public View {
 public:
  History(const Rect& bounds, InputLine* link, uint8_t history_id);
  explicit History(StreamTag t) : View(t) {}
  InputLine* link() const { return link_; }
  uint8_t history_id() const { return id_; }
  // Keeps the line's text in the history.
  void Record();
  void Draw(Canvas& c) override;
  void HandleEvent(Event& e) override;
  std::string_view GetPalette() const override { return {"\x16\x15", 2}; }
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 private:
  void Open();
  InputLine* link_ = nullptr;
  uint8_t id_ = 0;
};

class HistoryViewer : public ListViewer {
 public:
  HistoryViewer(const Rect& bounds, ScrollBar* v_bar, uint8_t history_id);
  std::string GetText(int item, int width) const override;
  void HandleEvent(Event& e) override;
  std::string_view GetPalette() const override { return {"\x06\x06\x07\x06\x06", 5}; }

 private:
  uint8_t id_;
};

class HistoryWindow : public Window {
 public:
  HistoryWindow(const Rect& bounds, uint8_t history_id);
  // The chosen entry.
  std::string Selection() const;
  std::string_view GetPalette() const override { return {"\x12\x12\x14\x17\x18\x12\x13", 7}; }

 private:
  HistoryViewer* viewer_;
  uint8_t id_;
};

}  // namespace tw::tui
