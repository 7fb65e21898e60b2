// Points and rectangles of the windowing layer: zero-based cell
// coordinates, a rectangle from its top-left corner `a` (inside) to its
// bottom-right corner `b` (outside).
#pragma once

#include <algorithm>

namespace tw::tui {

struct Point {
  int x = 0, y = 0;
  Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  Point operator-(Point o) const { return {x - o.x, y - o.y}; }
  Point& operator+=(Point o) { x += o.x; y += o.y; return *this; }
  Point& operator-=(Point o) { x -= o.x; y -= o.y; return *this; }
  bool operator==(const Point&) const = default;
};

struct Rect {
  Point a, b;

  Rect() = default;
  Rect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
  Rect(Point pa, Point pb) : a(pa), b(pb) {}

  int width() const { return b.x - a.x; }
  int height() const { return b.y - a.y; }
  Point size() const { return {b.x - a.x, b.y - a.y}; }
  bool Empty() const { return a.x >= b.x || a.y >= b.y; }
  bool Contains(Point p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
  bool Contains(const Rect& r) const {
    return r.Empty() || (r.a.x >= a.x && r.a.y >= a.y && r.b.x <= b.x && r.b.y <= b.y);
  }

  Rect Moved(int dx, int dy) const { return {a.x + dx, a.y + dy, b.x + dx, b.y + dy}; }
  Rect Moved(Point d) const { return Moved(d.x, d.y); }
  // Grown by dx columns and dy rows on every side (negative shrinks).
  Rect Grown(int dx, int dy) const { return {a.x - dx, a.y - dy, b.x + dx, b.y + dy}; }
  Rect Intersect(const Rect& r) const {
    Rect i{std::max(a.x, r.a.x), std::max(a.y, r.a.y), std::min(b.x, r.b.x),
           std::min(b.y, r.b.y)};
    return i.Empty() ? Rect() : i;
  }
  Rect Union(const Rect& r) const {
    if (Empty()) return r;
    if (r.Empty()) return *this;
    return {std::min(a.x, r.a.x), std::min(a.y, r.a.y), std::max(b.x, r.b.x),
            std::max(b.y, r.b.y)};
  }
  bool Intersects(const Rect& r) const { return !Intersect(r).Empty(); }
  bool operator==(const Rect&) const = default;
};

}  // namespace tw::tui
