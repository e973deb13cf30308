#include "tools/sketch/sketch_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>

#include "common/markup_text.h"
#include "tools/sketch/line_meets.h"
#include "tools/sketch/picture_layout.h"
#include "tools/sketch/plane_vec.h"
#include "tools/sketch/sketch_measure.h"

namespace sketch {

namespace svg_detail {

using namespace plane;

constexpr double kPanel = 520.0;  // panel width, and its greatest height, pixels
constexpr double kLeastHeight = 260.0;
constexpr double kGap = 30.0;        // around and between the panels
constexpr double kTop = 66.0;        // the drawing's name and the panels' titles above them
constexpr double kInset = 70.0;      // room inside a panel for the dimensions
constexpr double kKeyHeight = 78.0;  // the key below the panels
constexpr double kOverhang = 10.0;   // of a line beyond what lies on it
constexpr double kStep = 14.0;       // between stacked dimension lines
constexpr double kArrow = 7.0;       // arrowhead length
constexpr double kDegrees = 180.0 / std::numbers::pi;

constexpr const char* kDrawn = "#555555";  // everything before the evaluation

struct status_colour {
  const char* colour;
  const char* statuses;  // as the key names them
};

// One colour for a geometry status and the dimension status of the same
// meaning.
constexpr status_colour kKey[] = {
    {"#000000", "G_FIXED"},
    {"#2ca02c", "G_WELL_DEFINED, D_SOLVED"},
    {"#1f77b4", "G_UNDER_DEFINED"},
    {"#d62728", "G_OVER_DEFINED, D_OVER_DEFINED"},
    {"#ff7f0e", "G_NOT_CONSISTENT, D_NOT_CONSISTENT"},
    {"#9467bd", "G_NOT_CHANGED, D_NOT_CHANGED"},
    {"#8c564b", "G_NON_ALGEBRAIC, D_NON_ALGEBRAIC"},
    {"#7f7f7f", "G_UNKNOWN, D_UNKNOWN"},
};

const char* g_colour(ksl::g_status s) {
  switch (s) {
    case ksl::G_FIXED:
      return kKey[0].colour;
    case ksl::G_WELL_DEFINED:
      return kKey[1].colour;
    case ksl::G_UNDER_DEFINED:
      return kKey[2].colour;
    case ksl::G_OVER_DEFINED:
      return kKey[3].colour;
    case ksl::G_NOT_CONSISTENT:
      return kKey[4].colour;
    case ksl::G_NOT_CHANGED:
      return kKey[5].colour;
    case ksl::G_NON_ALGEBRAIC:
      return kKey[6].colour;
    default:
      return kKey[7].colour;
  }
}

const char* d_colour(ksl::d_status s) {
  switch (s) {
    case ksl::D_SOLVED:
      return kKey[1].colour;
    case ksl::D_OVER_DEFINED:
      return kKey[3].colour;
    case ksl::D_NOT_CONSISTENT:
      return kKey[4].colour;
    case ksl::D_NOT_CHANGED:
      return kKey[5].colour;
    case ksl::D_NON_ALGEBRAIC:
      return kKey[6].colour;
    default:
      return kKey[7].colour;
  }
}

// The characters a label shows: an entity ("&#176;") is one.
size_t shown_length(const std::string& text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i, ++n)
    if (text[i] == '&') i = std::min(text.find(';', i), text.size() - 1);
  return n;
}

// How far a label's box reaches from its centre along the unit direction d.
double half_extent(const std::string& text, vec d) {
  pixel_box b = text_box({0, 0}, shown_length(text));
  return std::fabs(d.x) * (b.x1 - b.x0) / 2 + std::fabs(d.y) * (b.y1 - b.y0) / 2;
}

// A value as a label shows it: two decimals at most, no trailing zeros.
std::string number_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

struct box_model {
  double x0 = std::numeric_limits<double>::max(), y0 = x0;
  double x1 = -x0, y1 = -x0;
  void add(double x, double y, double r = 0.0) {
    x0 = std::min(x0, x - r);
    y0 = std::min(y0, y - r);
    x1 = std::max(x1, x + r);
    y1 = std::max(y1, y + r);
  }
  bool holds(vec p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

void extend(box_model& b, const std::vector<app_geometry>& gs) {
  for (const app_geometry& g : gs) {
    const auto& v = g.values;
    switch (g.source->type) {
      case ksl::KSL_CIRCLE:
        b.add(v[0], v[1], v[2]);
        break;
      case ksl::KSL_ELLIPSE:
        b.add(v[0], v[1], std::max(v[4], v[5]));
        break;
      default:
        b.add(v[0], v[1]);
        break;
    }
  }
}

// Model coordinates into one panel (y up in the model, down in SVG).
struct view {
  double ox, height, scale, cx, cy;
  vec at(vec m) const {
    return {ox + kPanel / 2 + (m.x - cx) * scale, kTop + height / 2 - (m.y - cy) * scale};
  }
  // A model direction as a picture direction.
  static vec turn(vec d) { return {d.x, -d.y}; }
};

// A dimension's label in one panel, and its colour.
struct dimension_text {
  std::string text;
  const char* colour;
};

// One panel's drawing, built up piece by piece while the layout keeps
// what is placed.
class panel_painter {
 public:
  panel_painter(const sketch& s, const std::vector<app_geometry>& gs, const view& v,
                const box_model& near, const line_meets& meets, std::vector<const char*> g_colours)
      : s_(s),
        gs_(gs),
        v_(v),
        near_(near),
        meets_(meets),
        g_colours_(std::move(g_colours)),
        layout_({v.ox, kTop, v.ox + kPanel, kTop + v.height}) {
    extend(drawing_, gs);
  }

  void geometry();
  void dimensions(const std::vector<dimension_text>& texts);
  void names();
  std::string svg() const { return shapes_ + marks_ + labels_; }

 private:
  void line_span(size_t i, double* from, double* to) const;
  void add_text(vec centre, const std::string& text, const char* colour, bool halo);
  void arrow(vec tip, vec back_direction, const char* colour);
  void segment(std::string& out, vec a, vec b, const char* colour, double width);
  bool best_label(const std::vector<vec>& centres, const std::string& text, double* cost,
                  vec* at) const;
  void linear(const dimension& d, const dimension_place& p, const dimension_text& t);
  void angular(const dimension& d, const dimension_place& p, const dimension_text& t);
  double reach(int gi, vec from, vec ray) const;
  void radial(const dimension& d, const dimension_place& p, const dimension_text& t);
  void loose_label(vec anchor, const dimension_text& t);

  const sketch& s_;
  const std::vector<app_geometry>& gs_;
  view v_;
  box_model near_;     // where lines may meet to bound one another
  const line_meets& meets_;
  box_model drawing_;  // this panel's geometry
  std::vector<const char*> g_colours_;
  picture_layout layout_;
  std::vector<double> span_from_, span_to_;  // each line's segment, along its unit direction
  std::vector<std::vector<int>> ties_;  // each geometry's dimensions, in the sketch's order
  std::string shapes_, marks_, labels_;
};

void panel_painter::segment(std::string& out, vec a, vec b, const char* colour, double width) {
  char buf[256];
  std::snprintf(
      buf, sizeof buf,
      "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"%g\"/>\n",
      a.x, a.y, b.x, b.y, colour, width);
  out += buf;
}

// Where a label may go when its place covers another label: the nearest
// free place on rings round it (false when the panel has none).
bool free_place(const picture_layout& layout, vec centre, size_t chars, vec* at) {
  for (double r = 6.0; r <= 240.0; r += 6.0) {
    const int steps = 16;
    for (int k = 0; k < steps; ++k) {
      double a = 2.0 * std::numbers::pi * k / steps;
      vec c = add(centre, {r * std::cos(a) * 1.5, r * std::sin(a)});
      if (!layout.label_blocked(text_box(c, chars))) {
        *at = c;
        return true;
      }
    }
  }
  return false;
}

void panel_painter::add_text(vec centre, const std::string& text, const char* colour, bool halo) {
  char buf[256];
  pixel_box box = text_box(centre, shown_length(text));
  // No label covers another: one whose place is taken moves to the nearest
  // free place, with a leader back to where it belongs.
  vec moved;
  if (layout_.label_blocked(box) && free_place(layout_, centre, shown_length(text), &moved)) {
    segment(marks_, centre, moved, colour, 0.5);
    centre = moved;
    box = text_box(centre, shown_length(text));
  }
  if (!halo) {
    // A dimension's label breaks the lines under it.
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"white\"/>\n",
                  box.x0, box.y0 + 1, box.x1 - box.x0, box.y1 - box.y0 - 2);
    labels_ += buf;
  }
  std::snprintf(
      buf, sizeof buf,
      "<text x=\"%.2f\" y=\"%.2f\" font-size=\"10\" text-anchor=\"middle\" fill=\"%s\"%s>",
      centre.x, centre.y + 3.5, colour,
      halo ? " stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\"" : "");
  labels_ += buf;
  labels_ += text;  // names are identifiers and values numbers: nothing to escape
  labels_ += "</text>\n";
  layout_.add_label(box);
}

// A filled arrowhead with its tip at `tip`, its body towards `back`.
void panel_painter::arrow(vec tip, vec back, const char* colour) {
  vec u = unit(back);
  vec base = add(tip, mul(u, kArrow));
  vec side = mul(perp(u), kArrow * 0.35);
  vec l = add(base, side), r = sub(base, side);
  char buf[256];
  std::snprintf(buf, sizeof buf, "<path d=\"M%.2f %.2fL%.2f %.2fL%.2f %.2fZ\" fill=\"%s\"/>\n",
                tip.x, tip.y, l.x, l.y, r.x, r.y, colour);
  marks_ += buf;
  layout_.add_box({std::min({tip.x, l.x, r.x}), std::min({tip.y, l.y, r.y}),
                   std::max({tip.x, l.x, r.x}), std::max({tip.y, l.y, r.y})});
}

// The cheapest of the candidate places for a label; false when every one
// is outside the panel.
bool panel_painter::best_label(const std::vector<vec>& centres, const std::string& text,
                               double* cost, vec* at) const {
  *cost = std::numeric_limits<double>::max();
  for (size_t i = 0; i < centres.size(); ++i) {
    // Earlier candidates are the better places: a small price for order.
    // A place priced at the best so far or more cannot win: its pricing
    // stops there.
    double c = layout_.box_cost(text_box(centres[i], shown_length(text)), *cost) +
               0.01 * static_cast<double>(i);
    if (c < *cost) *cost = c, *at = centres[i];
  }
  return *cost < 1e5;
}

// A line is drawn over the points and geometry on it: its own point, the
// feet of the curves and points a dimension ties to it, and where it meets
// the other lines near the drawing.  The reach runs along the line's unit
// direction from its point; false when nothing bounds the line.
// For each of the first count geometries, the dimensions that name it, in
// the sketch's order.
std::vector<std::vector<int>> dimension_ties(const sketch& s, size_t count) {
  std::vector<std::vector<int>> ties(count);
  for (size_t k = 0; k < s.dimensions.size(); ++k) {
    const dimension& dim = s.dimensions[k];
    auto tie = [&](int g) {
      if (g >= 0 && static_cast<size_t>(g) < count)
        ties[static_cast<size_t>(g)].push_back(static_cast<int>(k));
    };
    tie(dim.g1);
    if (dim.g2 != dim.g1) tie(dim.g2);
  }
  return ties;
}

// ties lists the dimensions that name the line, in the sketch's order;
// meets holds where the lines of gs meet near the drawing.
bool line_reach(const sketch& s, const std::vector<app_geometry>& gs, size_t i,
                const std::vector<int>& ties, const line_meets& meets, const box_model& near,
                double* lo, double* hi) {
  const app_geometry& g = gs[i];
  vec p{g.values[0], g.values[1]};
  vec d = unit_direction(g);
  *lo = *hi = 0.0;
  auto take = [&](vec q) {
    double t = dot(sub(q, p), d);
    *lo = std::min(*lo, t);
    *hi = std::max(*hi, t);
  };
  for (int k : ties) {
    const dimension& dim = s.dimensions[static_cast<size_t>(k)];
    int other =
        dim.g1 == static_cast<int>(i) ? dim.g2 : (dim.g2 == static_cast<int>(i) ? dim.g1 : -1);
    if (other >= 0 && gs[other].source->type != ksl::KSL_LINE)
      take(nearest_on(g, {gs[other].values[0], gs[other].values[1]}));
  }
  meets.outermost(i, take);
  return *hi - *lo > 1e-6 * std::max(near.x1 - near.x0, near.y1 - near.y0);
}

// A line that nothing bounds keeps a panel's width about its point.
void panel_painter::line_span(size_t i, double* from, double* to) const {
  double lo, hi;
  if (!line_reach(s_, gs_, i, ties_[i], meets_, near_, &lo, &hi)) {
    lo = -kPanel / v_.scale / 2;
    hi = kPanel / v_.scale / 2;
  }
  *from = lo - kOverhang / v_.scale;
  *to = hi + kOverhang / v_.scale;
}

void panel_painter::geometry() {
  char buf[512];
  span_from_.assign(gs_.size(), 0.0);
  span_to_.assign(gs_.size(), 0.0);
  ties_ = dimension_ties(s_, gs_.size());
  for (size_t i = 0; i < gs_.size(); ++i) {
    const app_geometry& g = gs_[i];
    const char* colour = g_colours_[i];
    const auto& p = g.values;
    vec c = v_.at({p[0], p[1]});
    switch (g.source->type) {
      case ksl::KSL_POINT:
        std::snprintf(buf, sizeof buf, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"3\" fill=\"%s\"/>\n",
                      c.x, c.y, colour);
        shapes_ += buf;
        layout_.add_box({c.x - 3, c.y - 3, c.x + 3, c.y + 3});
        break;
      case ksl::KSL_LINE: {
        line_span(i, &span_from_[i], &span_to_[i]);
        vec d = unit_direction(g);
        vec a = v_.at(add({p[0], p[1]}, mul(d, span_from_[i])));
        vec b = v_.at(add({p[0], p[1]}, mul(d, span_to_[i])));
        segment(shapes_, a, b, colour, 1.6);
        layout_.add_segment(a, b);
        break;
      }
      case ksl::KSL_CIRCLE:
      case ksl::KSL_ELLIPSE: {
        bool circle = g.source->type == ksl::KSL_CIRCLE;
        double rx = (circle ? p[2] : p[4]) * v_.scale, ry = (circle ? p[2] : p[5]) * v_.scale;
        double turn = circle ? 0.0 : -std::atan2(p[3], p[2]) * kDegrees;
        std::snprintf(
            buf, sizeof buf,
            "<ellipse cx=\"%.2f\" cy=\"%.2f\" rx=\"%.2f\" ry=\"%.2f\" fill=\"none\" stroke=\"%s\" "
            "stroke-width=\"1.6\" transform=\"rotate(%.3f %.2f %.2f)\"/>\n",
            c.x, c.y, rx, ry, colour, turn, c.x, c.y);
        shapes_ += buf;
        // The rim, as 32 chords, for the layout.
        vec e1 = view::turn(unit_direction(g)), e2 = perp(e1);
        vec last{};
        for (int k = 0; k <= 32; ++k) {
          double t = 2.0 * std::numbers::pi * k / 32;
          vec q = add(c, add(mul(e1, rx * std::cos(t)), mul(e2, ry * std::sin(t))));
          if (k > 0) layout_.add_segment(last, q);
          last = q;
        }
        break;
      }
      default:
        break;
    }
  }
}

// A label for a dimension too small to draw, beside what it measures, with
// a leader.
void panel_painter::loose_label(vec anchor, const dimension_text& t) {
  std::vector<vec> centres;
  for (double r : {16.0, 28.0, 40.0})
    for (int k = 0; k < 8; ++k) {
      double a = std::numbers::pi / 4 * k + std::numbers::pi / 8;
      centres.push_back(add(anchor, {r * std::cos(a) * 1.6, r * std::sin(a)}));
    }
  double cost;
  vec at;
  best_label(centres, t.text, &cost, &at);
  segment(marks_, anchor, at, t.colour, 0.6);
  layout_.add_segment(anchor, at);
  add_text(at, t.text, t.colour, false);
}

void panel_painter::linear(const dimension& d, const dimension_place& p, const dimension_text& t) {
  vec a = v_.at(p.a), b = v_.at(p.b);
  vec u = view::turn(p.u), n = perp(u);
  double length = std::fabs(dot(sub(b, a), u));
  if (length < 3.0) {
    loose_label(a, t);
    return;
  }
  const app_geometry& g1 = gs_[d.g1];
  const app_geometry& g2 = gs_[d.g2];
  bool point_pair = g1.source->type != ksl::KSL_LINE && g2.source->type != ksl::KSL_LINE;
  // Where the dimension line may go across the measuring direction: near
  // the ends, stacked away from the drawing's middle when it cannot sit on
  // them; between two parallel lines, where both are drawn.
  double centre = (dot(a, n) + dot(b, n)) / 2;
  double lo = -1e9, hi = 1e9;
  if (p.slides) {
    for (int gi : {d.g1, d.g2}) {
      vec q{gs_[gi].values[0], gs_[gi].values[1]};
      vec dir = unit_direction(gs_[gi]);
      double s1 = dot(v_.at(add(q, mul(dir, span_from_[gi]))), n);
      double s2 = dot(v_.at(add(q, mul(dir, span_to_[gi]))), n);
      lo = std::max(lo, std::min(s1, s2) + 4);
      hi = std::min(hi, std::max(s1, s2) - 4);
    }
    if (lo <= hi)
      centre = (lo + hi) / 2;
    else
      lo = -1e9, hi = 1e9;
  }
  vec middle = v_.at({(near_.x0 + near_.x1) / 2, (near_.y0 + near_.y1) / 2});
  double outward = dot(sub(add(a, b), mul(middle, 2.0)), n) >= 0 ? 1.0 : -1.0;

  // The places tried: stacked out from the ends, and stacked outside the
  // drawing, as a drafter puts a row of dimensions beside the part.
  std::vector<std::pair<double, double>> places;  // (place, price of its distance)
  for (int k = 0; k <= 8; ++k) {
    for (double sign : {outward, -outward}) {
      if (k == 0 && (sign != outward || point_pair)) continue;
      places.push_back({centre + sign * k * kStep, 1.0 * k + (sign == outward ? 0.0 : 0.5)});
    }
  }
  if (!p.slides) {
    double edge_lo = 1e9, edge_hi = -1e9;
    for (vec corner : {vec{drawing_.x0, drawing_.y0}, vec{drawing_.x0, drawing_.y1},
                       vec{drawing_.x1, drawing_.y0}, vec{drawing_.x1, drawing_.y1}}) {
      edge_lo = std::min(edge_lo, dot(v_.at(corner), n));
      edge_hi = std::max(edge_hi, dot(v_.at(corner), n));
    }
    for (int j = 0; j < 10; ++j) {
      for (double c : {edge_hi + 16 + j * kStep, edge_lo - 16 - j * kStep})
        places.push_back({c, 4.0 + 0.5 * j + 0.5 * std::fabs(c - centre) / kStep});
    }
  }
  struct choice {
    double cost = std::numeric_limits<double>::max();
    vec a2, b2, label;
  } best;
  for (auto [c, price] : places) {
    {
      if (c < lo || c > hi) continue;
      vec a2 = add(a, mul(n, c - dot(a, n)));
      vec b2 = add(b, mul(n, c - dot(b, n)));
      double cost = price + layout_.segment_cost(a2, b2);
      if (!p.slides) cost += 0.5 * (layout_.segment_cost(a, a2) + layout_.segment_cost(b, b2));
      // The label: on the line, or beside it, or past an end when it is
      // longer than the line.
      double beside = half_extent(t.text, n) + 2;
      double along = half_extent(t.text, u) + 4;
      vec mid = mul(add(a2, b2), 0.5);
      std::vector<vec> centres;
      if (length > 2 * along + 2 * kArrow) centres.push_back(mid);
      for (double f : {0.5, 0.3, 0.7})
        for (double side : {1.0, -1.0})
          centres.push_back(add(add(a2, mul(sub(b2, a2), f)),
                                mul(n, side * beside * (c >= centre ? 1.0 : -1.0))));
      vec dir = unit(sub(b2, a2));
      centres.push_back(add(b2, mul(dir, along + kArrow)));
      centres.push_back(sub(a2, mul(dir, along + kArrow)));
      double label_cost;
      vec label;
      if (!best_label(centres, t.text, &label_cost, &label)) continue;
      cost += label_cost;
      if (cost < best.cost) best = {cost, a2, b2, label};
    }
  }
  if (best.cost == std::numeric_limits<double>::max()) {
    loose_label(a, t);
    return;
  }
  // Extension lines from a small gap off each end to a little past the
  // dimension line; none along two parallel lines.
  if (!p.slides) {
    for (auto [from, to] : {std::pair{a, best.a2}, std::pair{b, best.b2}}) {
      double reach = len(sub(to, from));
      if (reach < 4.0) continue;
      vec dir = unit(sub(to, from));
      vec s = add(from, mul(dir, 3.0)), e = add(to, mul(dir, 4.0));
      segment(marks_, s, e, t.colour, 0.6);
      layout_.add_segment(s, e);
    }
  }
  vec dir = unit(sub(best.b2, best.a2));
  segment(marks_, best.a2, best.b2, t.colour, 0.8);
  layout_.add_segment(best.a2, best.b2);
  if (length >= 3 * kArrow) {
    arrow(best.a2, dir, t.colour);
    arrow(best.b2, mul(dir, -1.0), t.colour);
  } else {
    // Too short for the arrows inside: they point in from outside.
    segment(marks_, sub(best.a2, mul(dir, 2 * kArrow)), best.a2, t.colour, 0.8);
    segment(marks_, best.b2, add(best.b2, mul(dir, 2 * kArrow)), t.colour, 0.8);
    arrow(best.a2, mul(dir, -1.0), t.colour);
    arrow(best.b2, dir, t.colour);
  }
  add_text(best.label, t.text, t.colour, false);
}

// How far the drawn segment of line gi reaches from the model point `from`
// along `ray`, in pixels (0 for another geometry).
double panel_painter::reach(int gi, vec from, vec ray) const {
  const app_geometry& g = gs_[gi];
  if (g.source->type != ksl::KSL_LINE) return 0.0;
  vec d = unit_direction(g);
  double at = dot(sub(from, {g.values[0], g.values[1]}), d);
  double r = dot(ray, d) >= 0 ? span_to_[gi] - at : at - span_from_[gi];
  return std::max(0.0, r) * v_.scale;
}

void panel_painter::angular(const dimension& d, const dimension_place& p, const dimension_text& t) {
  vec vertex = v_.at(p.a);
  if (!p.has_vertex || p.value < 0.5) {
    loose_label(vertex, t);
    return;
  }
  // The arc runs counter-clockwise (in the model) from the first ray to
  // the second; of the two pairs of rays that make the angle, the one that
  // lies along the drawn lines.
  double sweep = p.value / kDegrees;
  double first = std::atan2(p.u.y, p.u.x);
  auto ray_at = [&](double angle) { return vec{std::cos(angle), std::sin(angle)}; };
  struct choice {
    double cost = std::numeric_limits<double>::max();
    double start = 0, radius = 0;
    vec label;
  } best;
  for (double start : {first, first + std::numbers::pi}) {
    for (int k = 0; k < 7; ++k) {
      double radius = 24.0 + k * 12.0;
      double cost = 2.0 * k;
      // An arc past the ends of the drawn lines reads less well.
      if (reach(d.g1, p.a, ray_at(start)) < radius) cost += 25.0;
      if (reach(d.g2, p.a, ray_at(start + sweep)) < radius) cost += 25.0;
      vec last = add(vertex, mul(view::turn(ray_at(start)), radius));
      for (int j = 1; j <= 12; ++j) {
        vec q = add(vertex, mul(view::turn(ray_at(start + sweep * j / 12)), radius));
        cost += layout_.segment_cost(last, q);
        last = q;
      }
      std::vector<vec> centres;
      // Beside the arc, inside or out, and further out where that is
      // crowded.
      for (double out : {0.0, 12.0, 24.0}) {
        for (double f : {0.5, 0.3, 0.7, 0.15, 0.85}) {
          vec mid = view::turn(ray_at(start + sweep * f));
          double extent = half_extent(t.text, mid);
          centres.push_back(add(vertex, mul(mid, radius + 3 + extent + out)));
          if (out == 0.0) centres.push_back(add(vertex, mul(mid, radius - 3 - extent)));
        }
      }
      double label_cost;
      vec label;
      if (!best_label(centres, t.text, &label_cost, &label)) continue;
      cost += label_cost;
      if (cost < best.cost) best = {cost, start, radius, label};
    }
  }
  if (best.cost == std::numeric_limits<double>::max()) {
    loose_label(vertex, t);
    return;
  }
  vec from = add(vertex, mul(view::turn(ray_at(best.start)), best.radius));
  vec to = add(vertex, mul(view::turn(ray_at(best.start + sweep)), best.radius));
  // Picture y runs down, so the model's counter-clockwise arc is drawn
  // with the sweep flag 0.
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "<path d=\"M%.2f %.2fA%.2f %.2f 0 %d 0 %.2f %.2f\" fill=\"none\" stroke=\"%s\" "
                "stroke-width=\"0.8\"/>\n",
                from.x, from.y, best.radius, best.radius, sweep > std::numbers::pi ? 1 : 0, to.x,
                to.y, t.colour);
  marks_ += buf;
  vec last = from;
  for (int j = 1; j <= 12; ++j) {
    vec q = add(vertex, mul(view::turn(ray_at(best.start + sweep * j / 12)), best.radius));
    layout_.add_segment(last, q);
    last = q;
  }
  // Extension lines along the rays, out to the arc, and the arrowheads
  // along the arc's tangents.
  for (double angle : {best.start, best.start + sweep}) {
    vec ray = view::turn(ray_at(angle));
    segment(marks_, add(vertex, mul(ray, 3.0)), add(vertex, mul(ray, best.radius + 4)), t.colour,
            0.6);
  }
  if (best.radius * sweep >= 3 * kArrow) {
    arrow(from, view::turn(ray_at(best.start + std::numbers::pi / 2)), t.colour);
    arrow(to, view::turn(ray_at(best.start + sweep - std::numbers::pi / 2)), t.colour);
  }
  add_text(best.label, t.text, t.colour, false);
}

void panel_painter::radial(const dimension& d, const dimension_place& p, const dimension_text& t) {
  vec centre = v_.at(p.a);
  double radius = p.value * v_.scale;
  // A leader from the centre through the rim, an arrowhead on the rim, the
  // label past it; for an ellipse, along the axis measured.
  std::vector<vec> rays;
  if (gs_[d.g1].source->type == ksl::KSL_CIRCLE) {
    for (int k : {1, 3, 5, 7, 0, 2, 4, 6})
      rays.push_back({std::cos(std::numbers::pi / 4 * k), std::sin(std::numbers::pi / 4 * k)});
  } else {
    rays = {p.u, mul(p.u, -1.0)};
  }
  struct choice {
    double cost = std::numeric_limits<double>::max();
    vec rim, out, label;
  } best;
  for (size_t i = 0; i < 2 * rays.size(); ++i) {
    vec ray = view::turn(rays[i % rays.size()]);
    vec rim = add(centre, mul(ray, radius));
    vec out = add(rim, mul(ray, i < rays.size() ? 12.0 : 30.0));
    double extent = half_extent(t.text, ray);
    double cost = 0.5 * static_cast<double>(i) + layout_.segment_cost(centre, out);
    double label_cost;
    vec label;
    if (!best_label({add(out, mul(ray, extent + 2))}, t.text, &label_cost, &label)) continue;
    cost += label_cost;
    if (cost < best.cost) best = {cost, rim, out, label};
  }
  if (best.cost == std::numeric_limits<double>::max()) {
    loose_label(centre, t);
    return;
  }
  segment(marks_, centre, best.out, t.colour, 0.8);
  layout_.add_segment(centre, best.out);
  if (radius >= kArrow + 2)
    arrow(best.rim, sub(centre, best.rim), t.colour);
  else
    arrow(best.rim, sub(best.out, best.rim), t.colour);
  add_text(best.label, t.text, t.colour, false);
}

void panel_painter::dimensions(const std::vector<dimension_text>& texts) {
  for (size_t i = 0; i < s_.dimensions.size(); ++i) {
    const dimension& d = s_.dimensions[i];
    dimension_place p = place_dimension(d, gs_);
    switch (p.form) {
      case dimension_form::linear:
        linear(d, p, texts[i]);
        break;
      case dimension_form::angular:
        angular(d, p, texts[i]);
        break;
      case dimension_form::radial:
        radial(d, p, texts[i]);
        break;
      default:
        break;
    }
  }
}

// Each geometry's name where it covers the least: around a point, beside
// a line's segment, outside a circle's or an ellipse's rim.
void panel_painter::names() {
  for (size_t i = 0; i < gs_.size(); ++i) {
    const app_geometry& g = gs_[i];
    const std::string& name = g.source->name;
    auto off = [&](vec from, vec dir, double gap) {
      return add(from, mul(dir, gap + half_extent(name, dir)));
    };
    const auto& p = g.values;
    vec c = v_.at({p[0], p[1]});
    std::vector<vec> centres;
    switch (g.source->type) {
      case ksl::KSL_LINE: {
        vec d = unit_direction(g);
        vec n = perp(view::turn(d));
        for (double f : {0.5, 0.35, 0.65, 0.2, 0.8, 0.05, 0.95}) {
          vec at =
              v_.at(add({p[0], p[1]}, mul(d, span_from_[i] + f * (span_to_[i] - span_from_[i]))));
          centres.push_back(off(at, n, 3));
          centres.push_back(off(at, mul(n, -1.0), 3));
        }
        break;
      }
      case ksl::KSL_CIRCLE:
      case ksl::KSL_ELLIPSE: {
        bool circle = g.source->type == ksl::KSL_CIRCLE;
        vec e1 = view::turn(unit_direction(g)), e2 = perp(e1);
        double rx = (circle ? p[2] : p[4]) * v_.scale, ry = (circle ? p[2] : p[5]) * v_.scale;
        for (int k : {1, 3, 7, 5, 0, 2, 4, 6}) {
          double a = std::numbers::pi / 4 * k;
          vec rim = add(c, add(mul(e1, rx * std::cos(a)), mul(e2, -ry * std::sin(a))));
          centres.push_back(off(rim, unit(sub(rim, c)), 3));
        }
        break;
      }
      default:
        for (int k : {1, 3, 7, 5, 0, 2, 4, 6}) {
          double a = std::numbers::pi / 4 * k;
          centres.push_back(off(c, {std::cos(a), -std::sin(a)}, 4));
        }
        for (int k : {1, 3, 7, 5}) {
          double a = std::numbers::pi / 4 * k;
          centres.push_back(off(c, {std::cos(a), -std::sin(a)}, 16));
        }
        break;
    }
    double cost;
    vec at;
    if (best_label(centres, name, &cost, &at)) add_text(at, name, g_colours_[i], true);
  }
}

// The key: a swatch for each colour with the statuses it stands for, and
// how to read the labels.
std::string key(double top, bool changed) {
  std::string svg;
  char buf[512];
  for (size_t i = 0; i < std::size(kKey); ++i) {
    double x = kGap + static_cast<double>(i % 4) * (2 * kPanel + kGap) / 4;
    double y = top + static_cast<double>(i / 4) * 16.0;
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%.1f\" y=\"%.1f\" width=\"14\" height=\"10\" fill=\"%s\"/>"
                  "<text x=\"%.1f\" y=\"%.1f\" font-size=\"10\">%s</text>\n",
                  x, y, kKey[i].colour, x + 19, y + 9, kKey[i].statuses);
    svg += buf;
  }
  std::snprintf(buf, sizeof buf,
                "<text x=\"%.1f\" y=\"%.1f\" font-size=\"10\">Before: as drawn, in grey; each "
                "dimension shows its name and the value measured on the drawing.</text>\n"
                "<text x=\"%.1f\" y=\"%.1f\" font-size=\"10\">After: coloured by status; each "
                "dimension shows the value asked%s, then after &#8800; the value the solution "
                "measures where that differs.</text>\n",
                kGap, top + 44, kGap, top + 58,
                changed ? " (was: its value before the change)" : "");
  svg += buf;
  return svg;
}

std::vector<dimension_text> before_texts(const sketch& s, const std::vector<app_geometry>& gs) {
  std::vector<dimension_text> out;
  for (const dimension& d : s.dimensions) {
    dimension_place p = place_dimension(d, gs);
    std::string unit = d.type == ksl::KSL_ANGLE ? "&#176;" : "";
    out.push_back({d.name + "=" + number_text(p.value) + unit, kDrawn});
  }
  return out;
}

std::vector<dimension_text> after_texts(const sketch& s, const run_options& o,
                                        const run_result& r) {
  std::vector<dimension_text> out;
  for (size_t i = 0; i < s.dimensions.size(); ++i) {
    const dimension& d = s.dimensions[i];
    double asked = d.value;
    for (const auto& change : o.changes)
      if (change.first == d.name) asked = change.second;
    std::string unit = d.type == ksl::KSL_ANGLE ? "&#176;" : "";
    std::string text = d.name + "=" + number_text(asked) + unit;
    if (asked != d.value) text += " (was " + number_text(d.value) + unit + ")";
    double measured = place_dimension(d, r.after).value;
    if (number_text(measured) != number_text(asked))
      text += " &#8800; " + number_text(measured) + unit;
    out.push_back({text, d_colour(r.dimension_status[i])});
  }
  return out;
}

}  // namespace svg_detail

std::string sketch_svg(const sketch& s, const run_options& options, const run_result& r) {
  using namespace svg_detail;
  box_model b;
  extend(b, r.before);
  extend(b, r.after);
  if (r.before.empty()) b.add(0, 0);
  // Lines bound one another where they meet near the drawing; the picture
  // holds the lines so bounded too.
  double anchors_size = std::max({b.x1 - b.x0, b.y1 - b.y0, 1e-9});
  box_model near = b;
  near.add(b.x0, b.y0, 0.5 * anchors_size);
  near.add(b.x1, b.y1, 0.5 * anchors_size);
  const model_box near_box{near.x0, near.y0, near.x1, near.y1};
  const line_meets meets[2] = {line_meets(r.before, near_box), line_meets(r.after, near_box)};
  for (int state = 0; state < 2; ++state) {
    const std::vector<app_geometry>* gs = state == 0 ? &r.before : &r.after;
    const std::vector<std::vector<int>> ties = dimension_ties(s, gs->size());
    for (size_t i = 0; i < gs->size(); ++i) {
      const app_geometry& g = (*gs)[i];
      double lo, hi;
      if (g.source->type != ksl::KSL_LINE ||
          !line_reach(s, *gs, i, ties[i], meets[state], near, &lo, &hi))
        continue;
      vec p{g.values[0], g.values[1]}, d = unit_direction(g);
      for (double t : {lo, hi}) b.add(p.x + d.x * t, p.y + d.y * t);
    }
  }
  double size = std::max({b.x1 - b.x0, b.y1 - b.y0, 1e-9});
  double scale = (kPanel - 2 * kInset) / size;
  double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
  // A wide drawing makes a lower panel, with room for its dimensions.
  double panel_height = std::clamp(
      (b.y1 - b.y0) * scale + 2 * kInset + 10.0 * static_cast<double>(s.dimensions.size()),
      kLeastHeight, kPanel);

  double width = 2 * kPanel + 3 * kGap, height = kTop + panel_height + kKeyHeight;
  char buf[1024];
  std::snprintf(
      buf, sizeof buf,
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" "
      "font-family=\"sans-serif\">\n<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
      width, height);
  std::string svg = buf;
  svg += "<text x=\"" + number_text(kGap) + "\" y=\"24\" font-size=\"15\" font-weight=\"bold\">" +
         markup::text(s.name) + "</text>\n";

  std::string change_text;
  for (const auto& change : options.changes)
    change_text += " " + change.first + "=" + number_text(change.second);
  const std::string titles[2] = {"before: as drawn, with the values measured",
                                 "after: solved" +
                                     (change_text.empty() ? std::string() : " with" + change_text) +
                                     ", with the values asked"};
  for (int panel = 0; panel < 2; ++panel) {
    const std::vector<app_geometry>& gs = panel == 0 ? r.before : r.after;
    view v{kGap + panel * (kPanel + kGap), panel_height, scale, cx, cy};
    std::vector<const char*> colours;
    for (const app_geometry& g : gs) colours.push_back(panel == 0 ? kDrawn : g_colour(g.status));
    panel_painter painter(s, gs, v, near, meets[panel], colours);
    painter.geometry();
    painter.dimensions(panel == 0 ? before_texts(s, gs) : after_texts(s, options, r));
    painter.names();
    std::snprintf(
        buf, sizeof buf,
        "<clipPath id=\"p%d\"><rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"/></clipPath>\n"
        "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"none\" stroke=\"#cccccc\"/>\n"
        "<text x=\"%g\" y=\"%g\" font-size=\"13\">",
        panel, v.ox, kTop, kPanel, panel_height, v.ox, kTop, kPanel, panel_height, v.ox, kTop - 10);
    svg += buf;
    svg += titles[panel];
    std::snprintf(buf, sizeof buf, "</text>\n<g clip-path=\"url(#p%d)\">\n", panel);
    svg += buf;
    svg += painter.svg();
    svg += "</g>\n";
  }
  svg += key(kTop + panel_height + 14, !options.changes.empty());
  svg += "</svg>\n";
  return svg;
}

bool write_sketch_svg(const std::string& path, const sketch& s, const run_options& options,
                      const run_result& r, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << sketch_svg(s, options, r);
  if (!out) {
    *error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace sketch
