#include "tools/sketch/picture_layout.h"

#include <algorithm>
#include <cmath>

namespace sketch {

namespace layout_detail {

// The label font: 10 pixels high, about 6.4 wide a character, with a pixel
// of air around.
constexpr double kCharWidth = 6.4;
constexpr double kTextHeight = 12.0;

constexpr double kCoverLabel = 1000.0;
constexpr double kCrossLine = 30.0;
constexpr double kLineCrossesLine = 1.0;
constexpr double kLineOnLine = 50.0;
constexpr double kOutside = 1e6;

bool overlap(const pixel_box& a, const pixel_box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Whether the segment from a to b passes through the box (clipped
// against each slab in turn).
bool crosses(ksl::vec a, ksl::vec b, const pixel_box& box) {
  double t0 = 0.0, t1 = 1.0;
  const double d[2] = {b.x - a.x, b.y - a.y};
  const double from[2] = {a.x, a.y};
  const double lo[2] = {box.x0, box.y0}, hi[2] = {box.x1, box.y1};
  for (int axis = 0; axis < 2; ++axis) {
    if (std::fabs(d[axis]) < 1e-12) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
      continue;
    }
    double ta = (lo[axis] - from[axis]) / d[axis], tb = (hi[axis] - from[axis]) / d[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

double side(ksl::vec a, ksl::vec b, ksl::vec p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Proper crossings only: segments that share an end (a dimension line and
// its extension line) do not count.
bool segments_cross(ksl::vec a, ksl::vec b, ksl::vec c, ksl::vec d) {
  double s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
  return ((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0)) && ((s3 > 0 && s4 < 0) || (s3 < 0 && s4 > 0));
}

// Whether c-d runs along a-b, on top of it: nearly parallel, within a few
// pixels and overlapping.
bool segments_along(ksl::vec a, ksl::vec b, ksl::vec c, ksl::vec d) {
  double la = std::hypot(b.x - a.x, b.y - a.y), lc = std::hypot(d.x - c.x, d.y - c.y);
  if (la < 1e-9 || lc < 1e-9) return false;
  if (std::fabs(side(a, b, c)) / la > 2.5 || std::fabs(side(a, b, d)) / la > 2.5) return false;
  double ux = (b.x - a.x) / la, uy = (b.y - a.y) / la;
  double t1 = (c.x - a.x) * ux + (c.y - a.y) * uy, t2 = (d.x - a.x) * ux + (d.y - a.y) * uy;
  return std::min(la, std::max(t1, t2)) - std::max(0.0, std::min(t1, t2)) > 2.0;
}

}  // namespace layout_detail

pixel_box text_box(ksl::vec c, size_t chars) {
  double w = layout_detail::kCharWidth * static_cast<double>(chars) + 2.0;
  double h = layout_detail::kTextHeight;
  return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
}

double picture_layout::box_cost(const pixel_box& b) const {
  using namespace layout_detail;
  if (b.x0 < panel_.x0 || b.y0 < panel_.y0 || b.x1 > panel_.x1 || b.y1 > panel_.y1) return kOutside;
  double cost = 0.0;
  for (const pixel_box& o : boxes_)
    if (overlap(b, o)) cost += kCoverLabel;
  for (const segment& s : segments_)
    if (crosses(s.a, s.b, b)) cost += kCrossLine;
  return cost;
}

bool picture_layout::label_blocked(const pixel_box& b) const {
  if (b.x0 < panel_.x0 || b.y0 < panel_.y0 || b.x1 > panel_.x1 || b.y1 > panel_.y1) return true;
  for (const pixel_box& o : labels_)
    if (layout_detail::overlap(b, o)) return true;
  return false;
}

double picture_layout::segment_cost(ksl::vec a, ksl::vec b) const {
  using namespace layout_detail;
  for (ksl::vec p : {a, b})
    if (p.x < panel_.x0 || p.y < panel_.y0 || p.x > panel_.x1 || p.y > panel_.y1) return kOutside;
  double cost = 0.0;
  for (const pixel_box& o : boxes_)
    if (crosses(a, b, o)) cost += kCrossLine;
  for (const segment& s : segments_)
    if (segments_along(s.a, s.b, a, b) || segments_along(a, b, s.a, s.b))
      cost += kLineOnLine;
    else if (segments_cross(a, b, s.a, s.b))
      cost += kLineCrossesLine;
  return cost;
}

}  // namespace sketch
