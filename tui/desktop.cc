/*
 * Keeps a patterned background with windows in front of it, and arranges or cycles those windows.
 * Windows lists the children front to back without the background, and Tile and Cascade work on
 * the visible, tileable ones of that list. Both check every window's smallest size before the
 * first Locate, so a failed arrangement leaves the bounds as they were. The background is an
 * ordinary child of the group, and background_ only points at it, so the streams store it as a
 * reference after the group itself.
 */
#include "tui/desktop.h"

#include <cmath>

#include "tui/palette.h"

namespace tw::tui {

Background::Background(const Rect& bounds, uint8_t pattern_) : View(bounds), pattern(pattern_) {
  grow_mode = gfGrowHiX | gfGrowHiY;
}

void Background::Draw(Canvas& c) { c.Fill(extent(), pattern, MapColor(1)); }

std::string_view Background::GetPalette() const { return palettes::kBackground; }

void Background::Write(Stream& s) const {
  View::Write(s);
  s.Write8(pattern);
}

void Background::Read(Stream& s) {
  View::Read(s);
  pattern = s.Read8();
}

Desktop::Desktop(const Rect& bounds) : Group(bounds) {
  grow_mode = gfGrowHiX | gfGrowHiY;
  background_ = Add(std::make_unique<Background>(extent()));
}

std::vector<View*> Desktop::Windows() const {
  std::vector<View*> out;
  // Counts down because the child with the highest index is the front-most; i is tested before it
  // is lowered, so an empty group is not indexed.
  for (size_t i = count(); i-- > 0;)
    if (At(i) != background_) out.push_back(At(i));
  return out;
}

namespace {

std::vector<View*> Tileable(const Desktop& d) {
  std::vector<View*> out;
  for (View* v : d.Windows())
    if ((v->options & ofTileable) && v->GetState(sfVisible)) out.push_back(v);
  return out;
}

// Splits `total` cells into `n` parts, the first ones one larger when it
// does not divide evenly; the start of part i.
int PartStart(int total, int n, int i) { return total * i / n; }

}  // namespace

void Desktop::Tile(const Rect& r) {
  std::vector<View*> wins = Tileable(*this);
  int n = int(wins.size());
  if (n == 0) return;
  // Five windows give ceil(2.24) = 3 columns, base 1 and extra 2, so the columns hold 1, 2 and 2
  // windows. places is filled column by column, in step with wins.
  int cols = int(std::ceil(std::sqrt(double(n))));
  int base = n / cols, extra = n % cols;
  // Column k holds base windows, the last `extra` columns one more.
  std::vector<Rect> places;
  for (int k = 0; k < cols; ++k) {
    int rows = base + (k >= cols - extra ? 1 : 0);
    int x1 = r.a.x + PartStart(r.width(), cols, k), x2 = r.a.x + PartStart(r.width(), cols, k + 1);
    for (int j = 0; j < rows; ++j) {
      int y1 = r.a.y + PartStart(r.height(), rows, j);
      int y2 = r.a.y + PartStart(r.height(), rows, j + 1);
      places.emplace_back(x1, y1, x2, y2);
    }
  }
  for (int i = 0; i < n; ++i) {
    Point min, max;
    wins[size_t(i)]->SizeLimits(min, max);
    if (places[size_t(i)].width() < min.x || places[size_t(i)].height() < min.y) {
      TileError();
      return;
    }
  }
  for (int i = 0; i < n; ++i) wins[size_t(i)]->Locate(places[size_t(i)]);
}

void Desktop::Cascade(const Rect& r) {
  std::vector<View*> wins = Tileable(*this);
  int n = int(wins.size());
  if (n == 0) return;
  for (View* w : wins) {
    Point min, max;
    w->SizeLimits(min, max);
    // The front-most window starts n - 1 cells in from the corner and is the smallest, so each one
    // has to fit there: four windows in 80 columns leave 77.
    if (r.width() - (n - 1) < min.x || r.height() - (n - 1) < min.y) {
      TileError();
      return;
    }
  }
  // The back-most window at the top left, the front-most furthest in.
  for (int i = 0; i < n; ++i) {
    int k = n - 1 - i;
    wins[size_t(i)]->Locate(Rect(r.a.x + k, r.a.y + k, r.b.x, r.b.y));
  }
}

void Desktop::HandleEvent(Event& e) {
  Group::HandleEvent(e);
  if (e.what != evCommand) return;
  switch (e.message.command) {
    case cmNext:
      if (Valid(cmReleasedFocus)) SelectNext(false);
      ClearEvent(e);
      break;
    case cmPrev:
      if (current() && Valid(cmReleasedFocus)) {
        // Just in front of the background means behind the other windows.
        current()->PutInFrontOf(background_);
        if (View* front = FirstThat([](View* v) {
              return (v->options & ofSelectable) && v->GetState(sfVisible);
            }))
          front->Select();
      }
      ClearEvent(e);
      break;
    default:
      break;
  }
}

void Desktop::Write(Stream& s) const {
  Group::Write(s);
  s.BeginGroupWrite(this);
  s.WritePeer(background_);
  s.EndGroupWrite();
}

void Desktop::Read(Stream& s) {
  Group::Read(s);
  if (!s.BeginGroupRead()) return;
  s.ReadPeer(&background_);
  s.EndGroupRead(this);
}

}  // namespace tw::tui
