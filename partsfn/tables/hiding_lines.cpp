// Cutting a straight line against a contour, and hiding points and lines.
#include <cmath>
#include <new>
#include <vector>

#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hiding_geometry.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr double kHlPi = 3.141592653589793;

// The state of one cut of a line: its crossings, the parities before its
// start and after its end, the runs along it, and the walk of one loop.
class LineCut {
 public:
  // The five doubles are the line's normal, its distance from the origin and its parameter range;
  // the point at t is (d*nx + t*ny, d*ny - t*nx). The normal must have unit length, since dist()
  // is compared directly with the distance tolerance.
  LineCut(const double* line, double tol) : nx_(line[0]), ny_(line[1]), d_(line[2]), t1_(line[3]), t2_(line[4]), tol_(tol) {}

  int32_t run(const int32_t* words, int32_t count, double* out);

 private:
  double dist(double x, double y) const { return nx_ * x + ny_ * y - d_; }
  int side(double x, double y) const {
    const double s = dist(x, y);
    if (s < -tol_) return -1;
    return std::fabs(s) <= tol_ ? 0 : 1;
  }
  // The position along the line, measured in the direction (ny, -nx). For the line y = 3 (normal
  // 0, 1) this is simply x.
  double param(double x, double y) const { return ny_ * x - nx_ * y; }
  // Pulls t into the line's range and snaps it to an end it lies within tolerance of. A run wholly
  // before the start, say -5 to -2 with t1 = 0, becomes 0 to 0, which close_run drops.
  double clamp(double t) const {
    if (t <= t1_ + tol_) return t1_;
    return t < t2_ - tol_ ? t : t2_;
  }
  bool crossing(double t);  // false when the list is full
  bool point(double x, double y);
  bool arc(const HiddenArc& a);
  void close_run(double end);
  // Callers pass only -1 or 1, so 0 keeps meaning that the loop has not yet left the line.
  void set_side(int s) {
    if (first_side_ == 0) first_side_ = s;
    cur_side_ = s;
  }

  double nx_, ny_, d_, t1_, t2_, tol_;
  std::vector<double> cross_, onb_;
  int before_ = 0, after_ = 0;
  // The loop being walked.
  bool started_ = false, run_open_ = false;
  int first_side_ = 0, cur_side_ = 0;
  double first_t_ = 0, prev_x_ = 0, prev_y_ = 0, run_start_ = 0;
};

// Only crossings strictly between the ends are listed. Those at or beyond an end just flip a
// parity, so two of them on the same side of the line's range cancel out.
bool LineCut::crossing(double t) {
  if (t <= t1_ + tol_) {
    before_ ^= 1;
  } else if (t < t2_ - tol_) {
    if (static_cast<int32_t>(cross_.size()) >= kHideMaxValues) return false;
    cross_.push_back(t);
  } else {
    after_ ^= 1;
  }
  return true;
}

void LineCut::close_run(double end) {
  if (std::fabs(end - run_start_) >= tol_) onb_.insert(onb_.end(), {run_start_, end});
  run_open_ = false;
}

// A point on the line never changes the current side. Whether the contour crossed is decided only
// when it leaves the line: back to the same side is a touch, to the other side a crossing.
bool LineCut::point(double x, double y) {
  const int s = side(x, y);
  const double t = param(x, y);
  if (!started_) {
    started_ = true;
    first_t_ = t;
  }
  bool ok = true;
  if (s == 0) {
    if (!run_open_) {
      run_open_ = true;
      run_start_ = clamp(t);
    }
  } else {
    if (run_open_) close_run(clamp(param(prev_x_, prev_y_)));
    if (cur_side_ != 0 && s != cur_side_) {
      const double sp = dist(prev_x_, prev_y_), sc = dist(x, y);
      const double tp = param(prev_x_, prev_y_);
      // Linear interpolation by signed distance: from -2 to 6 gives f = -2 / -8 = 0.25. If the
      // previous point was on the line, its distance is nearly 0 and the crossing falls
      // practically on that point.
      const double f = sp != sc ? sp / (sp - sc) : 0.0;
      ok = crossing(tp + f * (t - tp));
    }
    set_side(s);
  }
  prev_x_ = x;
  prev_y_ = y;
  return ok;
}

bool LineCut::arc(const HiddenArc& a) {
  // The distance tolerance as an angle at this radius: 0.001 on a radius of 10 is 0.0001 radians.
  // HIDDEN is shared state, so this must be set again for each arc before its angles are compared.
  HIDDEN.angular_tol = tol_ / a.r;
  auto at = [&a](double ang, double* p) {
    p[0] = a.cx + a.r * std::cos(ang);
    p[1] = a.cy + a.r * std::sin(ang);
  };
  // The running start and end of the arc and the probes half a degree in.
  const double begin = a.flag ? a.a2 : a.a1, finish = a.flag ? a.a1 : a.a2;
  const double step = a.flag ? -kHideProbeAngle : kHideProbeAngle;
  double b[2], f[2], p[2];
  at(begin, b);
  at(finish, f);
  if (!started_) {
    started_ = true;
    first_t_ = param(b[0], b[1]);
  }
  int sb = side(b[0], b[1]);
  if (sb == 0) {
    at(begin + step, p);
    sb = side(p[0], p[1]);
  }
  if (run_open_) {
    // The run along the line ends where the arc begins; the probe decides
    // whether the contour crossed there.
    run_open_ = false;
    if (cur_side_ != 0 && sb != 0 && sb != cur_side_ && !crossing(param(b[0], b[1]))) return false;
  }
  if (sb != 0) set_side(sb);
  const double e = dist(a.cx, a.cy);
  // The circle meets the line at big_r ± big_s, where big_r points against the normal and
  // cos(big_s) = e / r. With e = 5 and r = 10 the two points lie 60 degrees either side of big_r.
  // Ratios beyond ±1 are caught first, because acos would give NaN.
  const double big_r = C_func1_atanx(-ny_, -nx_);
  const double ratio = e / a.r;
  const double big_s = ratio > 1.0 ? 0.0 : (ratio < -1.0 ? kHlPi : std::acos(ratio));
  int sf = side(f[0], f[1]);
  if (sf == 0) {
    at(finish - step, p);
    sf = side(p[0], p[1]);
    if (!run_open_) {
      run_open_ = true;
      run_start_ = clamp(param(f[0], f[1]));
    }
  }
  double found[2];
  int n = 0;
  const double plus = big_r + big_s, minus = big_r - big_s;
  // Ends on opposite sides mean one crossing must be recorded, or the parity of the whole cut
  // would be wrong. The candidates are therefore tried from strict to loose: inside the arc, equal
  // to one of its ends, and at last whichever lies nearer to an end.
  if (sb != 0 && sf != 0 && sb != sf) {
    if (parts_angle_inside(plus, a.a1, a.a2)) {
      found[n++] = plus;
    } else if (parts_angle_inside(minus, a.a1, a.a2)) {
      found[n++] = minus;
    } else if (parts_angle_equal(plus, a.a1) || parts_angle_equal(plus, a.a2)) {
      found[n++] = plus;
    } else if (parts_angle_equal(minus, a.a1) || parts_angle_equal(minus, a.a2)) {
      found[n++] = minus;
    } else {
      // The angles are brought into one turn first, so that their plain differences can be
      // compared.
      auto unit = [](double v) { return parts_angle_into(v, 0.0, 2 * kHlPi); };
      const double u1 = unit(a.a1), u2 = unit(a.a2), up = unit(plus), um = unit(minus);
      const double m = std::min(std::fabs(um - u1), std::fabs(um - u2));
      found[n++] = (std::fabs(up - u1) < m || std::fabs(up - u2) < m) ? plus : minus;
    }
  } else if (sb != 0 && sb == sf && std::fabs(e) < a.r && a.r - std::fabs(e) >= tol_ &&
             parts_angle_inside(plus, a.a1, a.a2)) {
    // With both ends on the same side the arc passes through both points or neither, so testing
    // plus alone is enough. An arc that dips less than the tolerance across the line counts as
    // touching and adds nothing.
    found[n++] = minus;
    found[n++] = plus;
  }
  for (int k = 0; k < n; ++k) {
    at(found[k], p);
    if (!crossing(param(p[0], p[1]))) return false;
  }
  if (sf != 0) set_side(sf);
  // The arc's end becomes the previous point, so a point list that follows carries on from there.
  prev_x_ = f[0];
  prev_y_ = f[1];
  return true;
}

int32_t LineCut::run(const int32_t* words, int32_t count, double* out) {
  ContourCursor c{words, count, 0};
  const int32_t loops = parts_read_loops(c);
  if (loops < 0) return kHideFailed;
  ContourPiece piece;
  for (int32_t l = 0; l < loops; ++l) {
    const int32_t pieces = parts_read_loop_header(c);
    if (pieces < 0) return kHideFailed;
    // Only the walk is reset per loop; before_ and after_ run on over all loops. For a line
    // starting at 0 inside an outer loop from -9 to 9 with a hole from -4 to 4, the crossings at
    // -9 and -4 cancel, and the start counts as outside.
    started_ = run_open_ = false;
    first_side_ = cur_side_ = 0;
    for (int32_t k = 0; k < pieces; ++k) {
      if (parts_read_piece(c, piece) != 0) return kHideFailed;
      for (size_t i = 0; i + 1 < piece.xy.size(); i += 2)
        if (!point(piece.xy[i], piece.xy[i + 1])) return kHideFailed;
      for (const HiddenArc& a : piece.arcs)
        if (!arc(a)) return kHideFailed;
    }
    // Closes the loop. If it began on the line, first_side_ was set only after leaving it, so a
    // crossing at the starting point shows up only here, as a difference between first and last
    // side.
    if (first_side_ != 0 && cur_side_ != 0 && first_side_ != cur_side_ && !crossing(first_t_)) return kHideFailed;
    if (run_open_) close_run(clamp(first_t_));
  }
  // An odd parity means that end of the line lies inside the contour and bounds a hidden interval
  // itself. A line from 0 to 10 against a square from -5 to 5 has 5 in the list and before_ set,
  // which gives 0 to 5. The ends are appended unsorted; parts_finish_cut puts them in order.
  if (before_) cross_.push_back(t1_);
  if (after_) cross_.push_back(t2_);
  std::vector<double> result;
  const int32_t n = parts_finish_cut(cross_, onb_, result);
  if (n > 0) std::copy(result.begin(), result.end(), out);
  return n;
}

}  // namespace

// `out` must have room for every value of the result, as its size is not passed; the callers below
// give kHideMaxValues doubles. Running out of memory during the cut is answered as kHideFailed.
int32_t parts_cut_line(const double* line, const int32_t* words, int32_t count, double* out) {
  try {
    LineCut cut(line, parts_hidden_tol());
    return cut.run(words, count, out);
  } catch (const std::bad_alloc&) {
    return kHideFailed;
  }
}

int32_t parts_hide_point(const ElemPtr* e, const int32_t* words, int32_t count, const double* box,
                         int32_t* changed) {
  double p[2];
  if (C_mgqry_retrve(e, 2, 0, p) != 0) return kHideFailed;
  if (p[0] < box[0] || p[0] > box[1] || p[1] < box[2] || p[1] > box[3]) return 0;
  const int32_t have = C_parts_gethdnum(e);
  if (have == 1) return 0;
  if (have != 0 && have != kHdNone) return kHideFailed;
  // The point is tested as the start of a line to a far point: it is hidden when the first hidden
  // interval begins at the line's start, line[3].
  const double far[2] = {kHideFar, kHideFar};
  double line[5];
  int32_t status = 0;
  C_geom_ptlpt(p, far, line, &status);
  if (status != 0) return kHideFailed;
  std::vector<double> values(kHideMaxValues);
  const int32_t n = parts_cut_line(line, words, count, values.data());
  if (n < 0) return kHideFailed;
  const double tol = parts_hidden_tol();
  if (n < 2 || std::fabs(values[0] - line[3]) >= tol) return 0;
  // The element is erased before its hidden information changes and drawn again afterwards, also
  // when the write fails, so it does not vanish from the display.
  parts_hide_show(e, 1);
  const int32_t rc = parts_hide_merge_result(C_parts_sethdinf(e, 1, nullptr));
  parts_hide_show(e, 0);
  if (rc != 0) return rc;
  if (changed) *changed = 1;
  return n == 2 && std::fabs(values[1] - line[4]) < tol ? kHideWhole : 0;
}

int32_t parts_hide_line(const ElemPtr* e, const int32_t* words, int32_t count, const double* box, int32_t style,
                        int32_t* changed) {
  double line[5];
  if (C_mgqry_retrve(e, 5, 0, line) != 0) return kHideFailed;
  HideBox own;
  // The line's two end points, computed from normal, distance and parameter, give a box that rules
  // out distant contours before the costlier cut.
  own.add(line[2] * line[0] + line[3] * line[1], line[2] * line[1] - line[3] * line[0]);
  own.add(line[2] * line[0] + line[4] * line[1], line[2] * line[1] - line[4] * line[0]);
  if (!own.overlaps(box)) return 0;
  std::vector<double> values(kHideMaxValues);
  const int32_t n = parts_cut_line(line, words, count, values.data());
  if (n < 0) return kHideFailed;
  if (n == 0) return 0;
  parts_hide_show(e, 1);
  const int32_t rc = parts_hide_merge_result(C_parts_addhdxpt(e, values.data(), n, style));
  if (rc == 0 && changed) *changed = 1;
  const double tol = parts_hidden_tol();
  // Judged from this contour's cut alone: a single interval that reaches both ends within
  // tolerance. A non-zero answer from the merge takes precedence over it.
  const bool whole = n == 2 && std::fabs(values[0] - line[3]) < tol && std::fabs(values[1] - line[4]) < tol;
  parts_hide_show(e, 0);
  if (rc != 0) return rc;
  return whole ? kHideWhole : 0;
}
