// The two gadgets of the top and bottom rows: the clock and the free
// memory of the editors. Both draw in their colour 2 (the menu bar's
// normal colour) and are refreshed from the idle step.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "tui/view.h"

namespace tw::editor {

class TimeGadget : public tui::View {
 public:
  explicit TimeGadget(const tui::Rect& bounds);
  // Reads the clock and redraws when the second changed.
  void Update();
  const std::string& text() const { return text_; }

  void Draw(tui::Canvas& c) override;

 private:
  static constexpr int kRefreshSeconds = 1;
  std::optional<int> last_second_;  // nothing before the first update
  std::string text_;
};

class MemoryGadget : public tui::View {
 public:
  // `free_bytes` tells what the editors can still take.
  MemoryGadget(const tui::Rect& bounds, std::function<size_t()> free_bytes);
  // Redraws when the amount changed since it was last shown.
  void Update();
  size_t shown() const { return shown_; }

  void Draw(tui::Canvas& c) override;

 private:
  std::function<size_t()> free_bytes_;
  size_t shown_ = 0;
  bool drawn_ = false;
};

}  // namespace tw::editor
