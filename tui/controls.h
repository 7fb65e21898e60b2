// The controls of dialogs: buttons, static text, labels, input lines and
// the clusters (check boxes and radio buttons). Texts are code page 437;
// "~" marks a hot character, which Alt and the character (or the character
// alone when the focused control does not take it) reaches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tui/view.h"

namespace tw::tui {

// Button flags.
inline constexpr uint8_t bfNormal = 0x00, bfDefault = 0x01, bfLeftJust = 0x02,
                         bfBroadcast = 0x04, bfGrabFocus = 0x08;

class Button : public View {
 public:
  Button(const Rect& bounds, std::string title, Command command, uint8_t flags);
  explicit Button(StreamTag t) : View(t) {}

  const std::string& title() const { return title_; }
  Command command() const { return command_; }
  uint8_t flags() const { return flags_; }
  // Enter presses this button now.
  bool is_default() const { return am_default_; }

  // What a press does: broadcasts the command to the owner (bfBroadcast)
  // or sends it as a command event.
  virtual void Press();

  void Draw(Canvas& c) override;
  void HandleEvent(Event& e) override;
  void SetState(uint16_t s, bool enable) override;
  std::string_view GetPalette() const override;
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 private:
  void DrawState(Canvas& c, bool down);
  void MakeDefault(bool enable);
  std::string title_;
  Command command_ = 0;
  uint8_t flags_ = 0;
  bool am_default_ = false;
  bool down_ = false;
};

// Text in the dialog's colour. Lines break at "\n" and wrap at words; a
// line that starts with the byte 3 is centred.
class StaticText : public View {
 public:
  StaticText(const Rect& bounds, std::string text);
  explicit StaticText(StreamTag t) : View(t) {}
  const std::string& text() const { return text_; }
  void SetText(std::string t);
  void Draw(Canvas& c) override;
  std::string_view GetPalette() const override { return {"\x06", 1}; }
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 private:
  std::string text_;
};

// A label for another control: clicking it or its hot key focuses that
// control, and it lights up while the control has the focus.
class Label : public View {
 public:
  Label(const Rect& bounds, std::string text, View* link);
  explicit Label(StreamTag t) : View(t) {}
  View* link() const { return link_; }
  const std::string& text() const { return text_; }
  bool light() const { return light_; }
  void Draw(Canvas& c) override;
  void HandleEvent(Event& e) override;
  std::string_view GetPalette() const override { return {"\x07\x08\x09\x09", 4}; }
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 private:
  std::string text_;
  View* link_ = nullptr;
  bool light_ = false;
};

// One line of text to edit, at most `max_len` bytes, scrolled sideways.
class InputLine : public View {
 public:
  InputLine(const Rect& bounds, size_t max_len);
  explicit InputLine(StreamTag t) : View(t) {}

  const std::string& text() const { return data_; }
  // Sets the text (cut to the maximum) and selects all of it.
  void SetText(std::string_view t);
  size_t max_len() const { return max_len_; }
  int cursor_pos() const { return cur_; }
  int sel_start() const { return sel_start_; }
  int sel_end() const { return sel_end_; }
  void SelectAll(bool enable);

  void Draw(Canvas& c) override;
  void HandleEvent(Event& e) override;
  void SetState(uint16_t s, bool enable) override;
  std::string_view GetPalette() const override { return {"\x12\x12\x13\x14", 4}; }
  void GetData(DialogData& d) const override { d.emplace_back(data_); }
  void SetData(DataReader& d) override;
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 private:
  void Adjust();
  void DeleteSelection();
  int PosAt(int x) const;
  std::string data_;
  size_t max_len_ = 0;
  int cur_ = 0, first_ = 0, sel_start_ = 0, sel_end_ = 0, anchor_ = -1;
  bool overwrite_ = false;
};

// Items in columns, one marker each; the value is a word of bits or an
// item number, as the kind decides.
class Cluster : public View {
 public:
  Cluster(const Rect& bounds, std::vector<std::string> items);
  explicit Cluster(StreamTag t) : View(t) { SetCursor(2, 0); }

  uint32_t value() const { return value_; }
  void SetValue(uint32_t v);
  int selected() const { return sel_; }
  size_t items() const { return strings_.size(); }
  // Items that can be used (bit i for item i).
  void SetItemEnabled(int item, bool enable);
  bool ItemEnabled(int item) const;

  virtual bool Mark(int item) const = 0;
  virtual void Press(int item) = 0;
  virtual void MovedTo(int) {}

  void Draw(Canvas& c) override;
  void HandleEvent(Event& e) override;
  void SetState(uint16_t s, bool enable) override;
  std::string_view GetPalette() const override { return {"\x10\x11\x1F\x1E", 4}; }
  void GetData(DialogData& d) const override { d.emplace_back(value_); }
  void SetData(DataReader& d) override;
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 protected:
  // The marker frame (" [ ] ") and the mark character.
  virtual std::string_view Icon() const = 0;
  virtual uint8_t MarkChar() const = 0;
  // Moves the selection to an item without pressing it.
  void SetSelected(int item);
  uint32_t value_ = 0;

 private:
  int ItemAt(Point local) const;
  Point PlaceOf(int item) const;
  int ColumnWidth(int column) const;
  void MoveTo(int item);
  std::vector<std::string> strings_;
  uint32_t enabled_ = 0xFFFFFFFFu;
  int sel_ = 0;
};

class CheckBoxes : public Cluster {
 public:
  using Cluster::Cluster;
  bool Mark(int item) const override { return item < 32 && (value_ >> item) & 1u; }
  void Press(int item) override;

 protected:
  std::string_view Icon() const override { return " [ ] "; }
  uint8_t MarkChar() const override { return 'X'; }
};

class RadioButtons : public Cluster {
 public:
  using Cluster::Cluster;
  bool Mark(int item) const override { return value_ == uint32_t(item); }
  void Press(int item) override { SetValue(uint32_t(item)); }
  void MovedTo(int item) override { SetValue(uint32_t(item)); }
  // The selection follows the value.
  void SetData(DataReader& d) override {
    Cluster::SetData(d);
    SetSelected(int(value_));
  }

 protected:
  std::string_view Icon() const override { return " ( ) "; }
  uint8_t MarkChar() const override { return 0x07; }
};

}  // namespace tw::tui
