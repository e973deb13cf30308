#include "tools/sketch/line_meets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "tools/sketch/plane_vec.h"
#include "tools/sketch/sketch_measure.h"

namespace sketch {

namespace {

using namespace plane;

constexpr size_t kNone = static_cast<size_t>(-1);

bool finite(vec v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The direction's bits: lines of the same bits are one direction.
std::pair<uint64_t, uint64_t> bits_of(vec d) {
  uint64_t x, y;
  std::memcpy(&x, &d.x, sizeof x);
  std::memcpy(&y, &d.y, sizeof y);
  return {x, y};
}

}  // namespace

line_meets::line_meets(const std::vector<app_geometry>& gs, const model_box& box)
    : box_(box), group_of_(gs.size(), kNone), slot_of_(gs.size(), kNone) {
  struct entry {
    std::pair<uint64_t, uint64_t> bits;
    size_t geometry;
    vec p, d;
  };
  std::vector<entry> lines;
  double scale = std::max({std::fabs(box.x0), std::fabs(box.x1), std::fabs(box.y0), std::fabs(box.y1)});
  by_groups_ = std::isfinite(scale);
  for (size_t i = 0; i < gs.size(); ++i) {
    if (gs[i].source->type != ksl::KSL_LINE) continue;
    vec p{gs[i].values[0], gs[i].values[1]}, d = unit_direction(gs[i]);
    by_groups_ = by_groups_ && finite(p) && finite(d);
    scale = std::max(scale, std::fabs(p.x) + std::fabs(p.y));
    lines.push_back({bits_of(d), i, p, d});
  }
  std::sort(lines.begin(), lines.end(), [](const entry& a, const entry& b) {
    return a.bits != b.bits ? a.bits < b.bits : a.geometry < b.geometry;
  });
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k == 0 || lines[k].bits != lines[k - 1].bits) groups_.push_back({lines[k].d, {}});
    group& g = groups_.back();
    g.lines.push_back({lines[k].p, lines[k].d, cross(lines[k].p, g.d), lines[k].geometry});
  }
  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    std::vector<line>& ls = groups_[gi].lines;
    if (by_groups_)
      std::sort(ls.begin(), ls.end(), [](const line& a, const line& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.geometry < b.geometry;
      });
    for (size_t k = 0; k < ls.size(); ++k) {
      group_of_[ls[k].geometry] = gi;
      slot_of_[ls[k].geometry] = k;
    }
  }
  // Offsets and places are computed to within a few units in the last
  // place of the largest coordinate; far more than that is allowed for.
  tolerance_ = 1e-9 * (scale + (box.x1 - box.x0) + (box.y1 - box.y0));
}

bool line_meets::meets_in_box(const line& l, const line& j, vec* at) const {
  return lines_meet(l.p, l.d, j.p, j.d, at) && box_.holds(*at);
}

// Along l, where it meets the lines of g comes in the order of their
// offsets: offset = cross(l.p, g.d) + cross(l.d, g.d) t.  Those meeting it
// inside the box have offsets between those of the places where l enters
// and leaves the box; of them only the lowest and the highest can be
// outermost.  Each end is searched from outside in, testing every line as
// lines_meet does, until a meet inside the box is found and the offsets
// have passed it by more than the tolerance.
void line_meets::outermost_of(const line& l, const group& g, std::vector<vec>* meets) const {
  vec at;
  if (!by_groups_) {
    for (const line& j : g.lines)
      if (meets_in_box(l, j, &at)) meets->push_back(at);
    return;
  }
  const double c = cross(l.d, g.d);
  if (std::fabs(c) < 1e-9) return;  // parallel, as lines_meet sees it
  double ta = -std::numeric_limits<double>::infinity(), tb = -ta;
  const double from[2] = {l.p.x, l.p.y}, along[2] = {l.d.x, l.d.y};
  const double lo[2] = {box_.x0, box_.y0}, hi[2] = {box_.x1, box_.y1};
  for (int axis = 0; axis < 2; ++axis) {
    if (along[axis] == 0.0) continue;  // then the other axis bounds it
    double t1 = (lo[axis] - from[axis]) / along[axis], t2 = (hi[axis] - from[axis]) / along[axis];
    ta = std::max(ta, std::min(t1, t2));
    tb = std::min(tb, std::max(t1, t2));
  }
  const double base = cross(l.p, g.d);
  const double oa = base + c * ta, ob = base + c * tb;
  const double low = std::min(oa, ob) - tolerance_, high = std::max(oa, ob) + tolerance_;
  const auto below = [](const line& j, double o) { return j.offset < o; };
  size_t first = static_cast<size_t>(
      std::lower_bound(g.lines.begin(), g.lines.end(), low, below) - g.lines.begin());
  const auto above = [](double o, const line& j) { return o < j.offset; };
  size_t last = static_cast<size_t>(
      std::upper_bound(g.lines.begin(), g.lines.end(), high, above) - g.lines.begin());
  size_t k = first;
  bool found = false;
  double stop = 0.0;
  for (; k < last; ++k) {
    const line& j = g.lines[k];
    if (found && j.offset > stop) break;
    if (!meets_in_box(l, j, &at)) continue;
    meets->push_back(at);
    if (!found) found = true, stop = j.offset + tolerance_;
  }
  found = false;
  for (size_t m = last; m > k; --m) {
    const line& j = g.lines[m - 1];
    if (found && j.offset < stop) break;
    if (!meets_in_box(l, j, &at)) continue;
    meets->push_back(at);
    if (!found) found = true, stop = j.offset - tolerance_;
  }
}

}  // namespace sketch
