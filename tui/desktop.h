// The desktop: the background pattern and the windows over it, with
// next/previous window, tile and cascade.
#pragma once

#include "tui/group.h"

namespace tw::tui {

class Background : public View {
 public:
  Background(const Rect& bounds, uint8_t pattern = 0xB1);
  explicit Background(StreamTag t) : View(t) {}
  uint8_t pattern = 0xB1;
  void Draw(Canvas& c) override;
  std::string_view GetPalette() const override;
  void Write(Stream& s) const override;
  void Read(Stream& s) override;
};

class Desktop : public Group {
 public:
  explicit Desktop(const Rect& bounds);
  explicit Desktop(StreamTag t) : Group(t) {}

  Background* background() const { return background_; }
  // Arranges the visible tileable windows side by side in `r`, front-most
  // at the top left; or overlapping, each one row and column further in.
  // When they do not fit at their smallest size, TileError is called and
  // nothing moves.
  void Tile(const Rect& r);
  void Cascade(const Rect& r);
  virtual void TileError() {}
  // Windows on the desktop, front to back.
  std::vector<View*> Windows() const;

  void HandleEvent(Event& e) override;
  void Write(Stream& s) const override;
  void Read(Stream& s) override;

 private:
  Background* background_ = nullptr;
};

}  // namespace tw::tui
