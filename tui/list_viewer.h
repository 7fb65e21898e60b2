// Lists: items in one or more columns with a focused item, scrolled by
// the keys, the mouse and linked scroll bars. ListBox holds its strings.
#pragma once

#include <string>
#include <vector>

#include "tui/view.h"

namespace tw::tui {

class ScrollBar;

class ListViewer : public View {
 public:
  ListViewer(const Rect& bounds, int columns, ScrollBar* h_bar, ScrollBar* v_bar);
  explicit ListViewer(StreamTag t) : View(t) {}

  int range() const { return range_; }
  int focused() const { return focused_; }
  int top_item() const { return top_; }
  int columns() const { return columns_; }
  void SetRange(int n);
  // Moves the focus to an item and scrolls it into view.
  virtual void FocusItem(int item);
  // An item was chosen (double click, Space): tells the owner.
  virtual void SelectItem(int item);
  // The text of an item, at most `width` columns.
  virtual std::string GetText(int item, int width) const;
  virtual bool IsSelected(int item) const { return item == focused_; }

  void Draw(Canvas& c) override;
  void HandleEvent(Event& e) override;
  void SetState(uint16_t s, bool enable) override;
  std::string_view GetPalette() const override { return {"\x19\x19\x1A\x1B\x1C", 5}; }
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 protected:
  int ItemAt(Point local) const;
  ScrollBar* h_bar_ = nullptr;
  ScrollBar* v_bar_ = nullptr;

 private:
  void UpdateBars();
  int range_ = 0, focused_ = 0, top_ = 0, columns_ = 1;
};

class ListBox : public ListViewer {
 public:
  ListBox(const Rect& bounds, int columns, ScrollBar* v_bar);
  explicit ListBox(StreamTag t) : ListViewer(t) {}

  void NewList(std::vector<std::string> items);
  const std::vector<std::string>& list() const { return items_; }
  std::string GetText(int item, int width) const override;
  // The focused item number.
  void GetData(DialogData& d) const override { d.emplace_back(uint32_t(focused())); }
  void SetData(DataReader& d) override;
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 private:
  std::vector<std::string> items_;
};

}  // namespace tw::tui
