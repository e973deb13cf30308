#include "tools/sketch/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// The grid: cells of 16 pixels; bounds grow by 4 pixels before they are
// filed, more than the 2.5 pixels within which a line lies along another.
constexpr double kCell = 16.0;
constexpr double kMargin = 4.0;
constexpr long kMostCells = 256;  // a piece over more cells is read always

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

picture_layout::picture_layout(pixel_box panel) : panel_(panel) {
  using namespace layout_detail;
  double w = panel.x1 - panel.x0, h = panel.y1 - panel.y0;
  if (std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) {
    cols_ = static_cast<int>(std::min(4096.0, std::ceil(w / kCell)));
    rows_ = static_cast<int>(std::min(4096.0, std::ceil(h / kCell)));
    cols_ = std::max(cols_, 1);
    rows_ = std::max(rows_, 1);
  }
  cell_items_.resize(static_cast<size_t>(cols_) * static_cast<size_t>(rows_));
  label_cells_.resize(cell_items_.size());
}

// The cells that b, grown by the margin, touches, clamped to the grid (a
// piece outside the panel is filed in the border cells nearest it); false
// when b is not finite.
bool picture_layout::cells_of(const pixel_box& b, cell_range* out) const {
  using namespace layout_detail;
  if (!std::isfinite(b.x0) || !std::isfinite(b.y0) || !std::isfinite(b.x1) ||
      !std::isfinite(b.y1))
    return false;
  auto index = [](double v, double origin, int n) {
    double i = std::floor((v - origin) / kCell);
    return static_cast<int>(std::clamp(i, 0.0, static_cast<double>(n - 1)));
  };
  out->c0 = index(std::min(b.x0, b.x1) - kMargin, panel_.x0, cols_);
  out->c1 = index(std::max(b.x0, b.x1) + kMargin, panel_.x0, cols_);
  out->r0 = index(std::min(b.y0, b.y1) - kMargin, panel_.y0, rows_);
  out->r1 = index(std::max(b.y0, b.y1) + kMargin, panel_.y0, rows_);
  return true;
}

void picture_layout::file_in(std::vector<std::vector<int>>& cells, const cell_range& r, int id) {
  for (int row = r.r0; row <= r.r1; ++row)
    for (int col = r.c0; col <= r.c1; ++col) {
      std::vector<int>& items =
          cells[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)];
      if (items.empty() || items.back() != id) items.push_back(id);
    }
}

// A long segment is filed piece by piece, each piece a cell long or less,
// in the cells each piece's bounds touch: the cells along it, not every
// cell of its bounds.  The part of it outside the panel counts only where
// it is near the border, so it is cut to the panel grown by twice the
// margin first.
void picture_layout::file_along(ksl::vec a, ksl::vec b, int id) {
  using namespace layout_detail;
  const double lo[2] = {panel_.x0 - 2 * kMargin, panel_.y0 - 2 * kMargin};
  const double hi[2] = {panel_.x1 + 2 * kMargin, panel_.y1 + 2 * kMargin};
  const double from[2] = {a.x, a.y}, d[2] = {b.x - a.x, b.y - a.y};
  if (!std::isfinite(d[0]) || !std::isfinite(d[1])) {
    everywhere_.push_back(id);
    return;
  }
  double t0 = 0.0, t1 = 1.0;
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0.0) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return;
      continue;
    }
    double ta = (lo[axis] - from[axis]) / d[axis], tb = (hi[axis] - from[axis]) / d[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (t0 > t1) return;
  const double length = std::hypot(d[0], d[1]) * (t1 - t0);
  const int pieces = std::max(1, static_cast<int>(std::ceil(length / kCell)));
  auto at = [&](int k) {
    double t = t0 + (t1 - t0) * k / pieces;
    return ksl::vec{a.x + d[0] * t, a.y + d[1] * t};
  };
  ksl::vec p = at(0);
  for (int k = 1; k <= pieces; ++k) {
    ksl::vec q = at(k);
    cell_range r;
    if (cells_of({p.x, p.y, q.x, q.y}, &r)) file_in(cell_items_, r, id);
    p = q;
  }
}

void picture_layout::file(const pixel_box& bounds, int item, bool is_box) {
  using namespace layout_detail;
  const int id = 2 * item + (is_box ? 0 : 1);
  if (seen_.size() <= static_cast<size_t>(id)) seen_.resize(static_cast<size_t>(id) + 1, 0u);
  cell_range r;
  if (!cells_of(bounds, &r)) {
    everywhere_.push_back(id);
    return;
  }
  if (static_cast<long>(r.c1 - r.c0 + 1) * static_cast<long>(r.r1 - r.r0 + 1) > kMostCells) {
    if (is_box)
      everywhere_.push_back(id);
    else
      file_along(segments_[static_cast<size_t>(item)].a, segments_[static_cast<size_t>(item)].b, id);
    return;
  }
  file_in(cell_items_, r, id);
}

void picture_layout::add_label(const pixel_box& b) {
  add_box(b);
  labels_.push_back(b);
  const int id = static_cast<int>(labels_.size()) - 1;
  cell_range r;
  if (cells_of(b, &r))
    file_in(label_cells_, r, id);
  else
    labels_everywhere_.push_back(id);
}

void picture_layout::add_box(const pixel_box& b) {
  boxes_.push_back(b);
  file(b, static_cast<int>(boxes_.size()) - 1, true);
}

void picture_layout::add_segment(ksl::vec a, ksl::vec b) {
  segments_.push_back({a, b});
  file({a.x, a.y, b.x, b.y}, static_cast<int>(segments_.size()) - 1, false);
}

template <class F>
void picture_layout::each_near(const pixel_box& b, F f) const {
  cell_range r;
  if (!cells_of(b, &r)) {  // nothing to narrow by: every piece
    for (size_t i = 0; i < boxes_.size(); ++i)
      if (!f(true, i)) return;
    for (size_t i = 0; i < segments_.size(); ++i)
      if (!f(false, i)) return;
    return;
  }
  if (++pass_ == 0) {  // the counter wrapped: forget the old passes
    std::fill(seen_.begin(), seen_.end(), 0u);
    pass_ = 1;
  }
  // A piece filed in several of the cells is read once.
  auto visit = [&](int id) {
    size_t slot = static_cast<size_t>(id);
    if (seen_[slot] == pass_) return true;
    seen_[slot] = pass_;
    return f((id & 1) == 0, static_cast<size_t>(id >> 1));
  };
  for (int id : everywhere_)
    if (!visit(id)) return;
  for (int row = r.r0; row <= r.r1; ++row)
    for (int col = r.c0; col <= r.c1; ++col)
      for (int id : cell_items_[static_cast<size_t>(row) * static_cast<size_t>(cols_) +
                                static_cast<size_t>(col)])
        if (!visit(id)) return;
}

double picture_layout::box_cost(const pixel_box& b, double enough) const {
  using namespace layout_detail;
  if (b.x0 < panel_.x0 || b.y0 < panel_.y0 || b.x1 > panel_.x1 || b.y1 > panel_.y1) return kOutside;
  double cost = 0.0;
  each_near(b, [&](bool is_box, size_t i) {
    if (is_box) {
      if (overlap(b, boxes_[i])) cost += kCoverLabel;
    } else if (crosses(segments_[i].a, segments_[i].b, b)) {
      cost += kCrossLine;
    }
    return cost < enough;
  });
  return cost;
}

bool picture_layout::label_blocked(const pixel_box& b) const {
  if (b.x0 < panel_.x0 || b.y0 < panel_.y0 || b.x1 > panel_.x1 || b.y1 > panel_.y1) return true;
  for (int id : labels_everywhere_)
    if (layout_detail::overlap(b, labels_[static_cast<size_t>(id)])) return true;
  cell_range r;
  if (!cells_of(b, &r)) {  // nothing to narrow by: every label
    for (const pixel_box& o : labels_)
      if (layout_detail::overlap(b, o)) return true;
    return false;
  }
  for (int row = r.r0; row <= r.r1; ++row)
    for (int col = r.c0; col <= r.c1; ++col)
      for (int id : label_cells_[static_cast<size_t>(row) * static_cast<size_t>(cols_) +
                                 static_cast<size_t>(col)])
        if (layout_detail::overlap(b, labels_[static_cast<size_t>(id)])) return true;
  return false;
}

double picture_layout::segment_cost(ksl::vec a, ksl::vec b) const {
  using namespace layout_detail;
  for (ksl::vec p : {a, b})
    if (p.x < panel_.x0 || p.y < panel_.y0 || p.x > panel_.x1 || p.y > panel_.y1) return kOutside;
  double cost = 0.0;
  each_near({a.x, a.y, b.x, b.y}, [&](bool is_box, size_t i) {
    if (is_box) {
      if (crosses(a, b, boxes_[i])) cost += kCrossLine;
      return true;
    }
    const segment& s = segments_[i];
    if (segments_along(s.a, s.b, a, b) || segments_along(a, b, s.a, s.b))
      cost += kLineOnLine;
    else if (segments_cross(a, b, s.a, s.b))
      cost += kLineCrossesLine;
    return true;
  });
  return cost;
}

}  // namespace sketch
