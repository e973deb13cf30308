// Hidden stretches drawn dashed in SVG pictures.
#include "platform/ssrlib/svg_hidden.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/drawing_range.h"

namespace ssrlib_svg {
namespace {

// Draws one element as alternating solid and dashed SVG pieces, from the hidden intervals stored
// on it. write_hidden reads the interval words and the geometry, and runs cuts the element's whole
// parameter range at those intervals. write_runs then calls a lambda for each run, which turns its
// two parameters into a shape. Every refusal comes before the first output, so after a false
// return the caller can still draw the element plain.
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kStyleCode = 5100, kInfoCode = 5101;
// The most records read: far more than a run leaves on one element.
constexpr int32_t kMaxWords = 1 + 10 * 4096;

std::string num(double v) { return svg_number(v); }

// The dash of the model's hidden-line style, in units of `unit`: style 1
// dotted, 2 chain, 3 double chain, any other (0, 4 to 6, 9) dashed.
std::string dash(int32_t model, double unit) {
  const ElemPtr header{model, 1};
  int32_t n = 0, style = 9;
  // A failed or empty read puts the style back to 9, so nothing left in it by the call can pick a
  // pattern.
  if (C_mgqry_retadta(&header, 1, 1, kStyleCode, &n, &style) != 0 || n < 1) style = 9;
  std::vector<double> d;
  switch (style) {
    case 1: d = {0.5, 2}; break;
    case 2: d = {6, 2, 1, 2}; break;
    case 3: d = {6, 2, 1, 2, 1, 2}; break;
    default: d = {4, 2}; break;
  }
  std::string out;
  // Style 2 at unit 0.5 gives "3 1 0.5 1".
  for (double x : d) out += (out.empty() ? "" : " ") + num(x * unit);
  return out;
}

// The recorded intervals (start, end) and the count word; empty when none.
std::vector<int32_t> records(const ElemPtr& e) {
  std::vector<int32_t> w(kMaxWords);
  int32_t got = 0;
  if (C_mgqry_retadta(&e, kMaxWords, 1, kInfoCode, &got, w.data()) != 0 || got < 1) return {};
  w.resize(static_cast<size_t>(got));
  return w;
}

double word_double(const int32_t* w) {
  double d;
  static_assert(sizeof d == 2 * sizeof(int32_t));
  // Copied rather than cast, because a double in the records can start at an odd word, such as
  // word 3, where it need not be aligned.
  std::memcpy(&d, w, sizeof d);
  return d;
}

// Seen and hidden runs of a parameter range [lo, hi] with hidden intervals.
struct Run {
  double a, b;
  bool hidden;
};
// Expects the intervals in ascending order, since a seen run is added only ahead of each one and
// after the last. Range [0, 10] with (2, 4) and (6, 12) gives seen 0-2, hidden 2-4, seen 4-6,
// hidden 6-10.
std::vector<Run> runs(double lo, double hi, const std::vector<std::pair<double, double>>& hidden) {
  std::vector<Run> out;
  double at = lo;
  for (auto [a, b] : hidden) {
    a = std::max(a, lo), b = std::min(b, hi);
    // Clipping leaves an interval outside the range empty or reversed; it is dropped here.
    if (b <= a) continue;
    if (a > at) out.push_back({at, a, false});
    out.push_back({a, b, true});
    // The maximum keeps an interval nested in an earlier one from moving the position back.
    at = std::max(at, b);
  }
  if (hi > at) out.push_back({at, hi, false});
  return out;
}

void write_runs(std::ostream& o, const std::vector<Run>& rs, const std::string& dashes,
                const std::function<void(std::ostream&, double, double)>& piece) {
  for (const Run& r : rs) {
    if (r.hidden) o << "<g class=\"hidden\" stroke-dasharray=\"" << dashes << "\">";
    piece(o, r.a, r.b);
    if (r.hidden) o << "</g>";
  }
}

}  // namespace

std::string svg_number(double v) {
  if (!std::isfinite(v)) v = 0.0;
  char buf[40];
  // The test also catches negative zero, which negating a y of 0 produces.
  std::snprintf(buf, sizeof buf, "%.6g", std::fabs(v) < 1e-12 ? 0.0 : v);
  return buf;
}

bool write_hidden(std::ostream& o, const ElemPtr& e, double mark) {
  const int32_t type = C_mgqry_getgt(&e);
  if (type != 1 && type != 2 && type != 3 && type != 21) return false;
  const std::vector<int32_t> w = records(e);
  if (w.empty() || w[0] < 1) return false;
  const int32_t n = w[0];
  const std::string dashes = dash(e.model, mark);
  if (type == 1) {
    double p[2];
    // A point has no length to cut: one record is enough to dash its whole mark, and the intervals
    // are not read.
    if (C_mgqry_retrve(&e, 2, 0, p) != 0) return false;
    o << "<g class=\"hidden\" stroke-dasharray=\"" << num(mark / 2) << "\"><circle cx=\"" << num(p[0]) << "\" cy=\""
      << num(-p[1]) << "\" r=\"" << num(mark) << "\"/></g>";
    return true;
  }
  const size_t per = type == 21 ? 10 : 6;
  // Refuses a count larger than the words read can hold; two line records need 13 words.
  if (w.size() < 1 + per * static_cast<size_t>(n)) return false;
  std::vector<std::pair<double, double>> hidden;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t* r = &w[1 + per * static_cast<size_t>(i)];
    // A curve's parameter is its segment and fraction summed.
    const std::pair<double, double> h =
        type == 21 ? std::pair{word_double(r + 2) + word_double(r + 4), word_double(r + 6) + word_double(r + 8)}
                   : std::pair{word_double(r + 2), word_double(r + 4)};
    // A stretch beyond the range of a drawing is none that can be drawn.
    if (coreutil_range::stored_ok(h.first) && coreutil_range::stored_ok(h.second)) hidden.push_back(h);
  }
  if (type == 2) {
    double l[5];
    if (C_mgqry_retrve(&e, 5, 0, l) != 0) return false;
    // The point at t is l[2] along (l[0], l[1]) plus t along (l[1], -l[0]). With (0, 1), l[2] = 5
    // and t = 3 it is (3, 5).
    const auto at = [&](double t, double* x, double* y) {
      *x = l[2] * l[0] + t * l[1];
      *y = l[2] * l[1] - t * l[0];
    };
    write_runs(o, runs(l[3], l[4], hidden), dashes, [&](std::ostream& s, double a, double b) {
      double x1, y1, x2, y2;
      at(a, &x1, &y1);
      at(b, &x2, &y2);
      s << "<line x1=\"" << num(x1) << "\" y1=\"" << num(-y1) << "\" x2=\"" << num(x2) << "\" y2=\"" << num(-y2)
        << "\"/>";
    });
    return true;
  }
  if (type == 3) {
    double c[5];
    if (C_mgqry_retrve(&e, 5, 0, c) != 0) return false;
    const double sweep = coreutil_range::arc_sweep(c[3], c[4]);
    // Angles taken from the arc's start, counter-clockwise: a stretch is
    // moved by whole turns until it starts within the first.
    for (auto& [a, b] : hidden) {
      a -= c[3], b -= c[3];
      // The 1e-9 keeps a start that rounding left just below 0 from jumping almost a whole turn
      // ahead. Both ends take the same shift, so the stretch keeps its length.
      const double shift = coreutil_range::turn_angle(a + 1e-9) - 1e-9 - a;
      a += shift, b += shift;
    }
    write_runs(o, runs(0.0, sweep, hidden), dashes, [&](std::ostream& s, double a, double b) {
      const double a0 = c[3] + a, a1 = c[3] + b;
      // An SVG arc whose ends coincide is not drawn, so a full turn needs a circle.
      if (b - a >= 2 * kPi - 1e-9) {
        s << "<circle cx=\"" << num(c[0]) << "\" cy=\"" << num(-c[1]) << "\" r=\"" << num(c[2]) << "\"/>";
        return;
      }
      s << "<path d=\"M " << num(c[0] + c[2] * std::cos(a0)) << " " << num(-(c[1] + c[2] * std::sin(a0))) << " A "
        << num(c[2]) << " " << num(c[2]) << " 0 " << (b - a > kPi ? 1 : 0) << " 0 "
        << num(c[0] + c[2] * std::cos(a1)) << " " << num(-(c[1] + c[2] * std::sin(a1))) << "\"/>";
    });
    return true;
  }
  // A point list: a double count, then the points.
  const int32_t len = C_mgqry_getdleng(&e);
  std::vector<double> d(static_cast<size_t>(std::max(len, 0) / 2));
  if (d.size() < 5 || C_mgqry_retrve(&e, static_cast<int32_t>(d.size()), 0, d.data()) != 0) return false;
  // The stored count is capped at the points the data can hold: 9 doubles hold at most 4.
  const auto count = static_cast<size_t>(std::min<double>(d[0], static_cast<double>((d.size() - 1) / 2)));
  if (count < 2) return false;
  const auto at = [&](double t, double* x, double* y) {
    // Point k lies at t = k, counted from 1. The segment stops at count - 1, so with 4 points t =
    // 4 is the end of segment 3, with f = 1, and no point past the last is read.
    size_t k = static_cast<size_t>(std::max(1.0, std::min(t, static_cast<double>(count - 1))));
    const double f = t - static_cast<double>(k);
    const double* p = &d[1 + 2 * (k - 1)];
    *x = p[0] + f * (p[2] - p[0]);
    *y = p[1] + f * (p[3] - p[1]);
  };
  write_runs(o, runs(1.0, static_cast<double>(count), hidden), dashes, [&](std::ostream& s, double a, double b) {
    double x, y;
    at(a, &x, &y);
    s << "<polyline points=\"" << num(x) << "," << num(-y);
    // Adds the points strictly between the ends: a run from 1.5 to 3 passes through point 2, and
    // point 3 is written once, as the end.
    for (double k = std::floor(a) + 1; k < b; k += 1) {
      at(k, &x, &y);
      s << " " << num(x) << "," << num(-y);
    }
    at(b, &x, &y);
    s << " " << num(x) << "," << num(-y) << "\"/>";
  });
  return true;
}

}  // namespace ssrlib_svg
