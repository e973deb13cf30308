// Cutting a circular arc against a contour, and hiding arcs.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hiding_geometry.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

// The arc's line crossings are sought on the whole circle, 0 to kHaTurn; add() then tests the
// angle against the arc.
constexpr double kHaTurn = 6.283185307179586;
// Beyond this radius a crossing counts wherever its angle lies (the flat
// arcs that stand for straight pieces of curves).
constexpr double kHaLargeRadius = 1000.0;
// A vertex on the circle is classified a thousandth of the way to its
// neighbour.
constexpr double kHaVertexProbe = 0.001;

// The state of one cut of an arc.
class ArcCut {
 public:
  // The arc is five doubles: centre x, centre y, radius, start angle, end angle. The radius must
  // be positive and finite, because reset_tol() divides by it; parts_cut_arc checks this before it
  // builds the object.
  ArcCut(const double* arc, double tol)
      : cx_(arc[0]), cy_(arc[1]), r_(arc[2]), a1_(arc[3]), a2_(arc[4]), tol_(tol), tol10_(tol / 10) {}

  // Returns how many doubles were written to `out` as from/to angle pairs, 0 when nothing is
  // hidden, or a negative value on failure.
  int32_t run(const int32_t* words, int32_t count, double* out);

 private:
  // HIDDEN.angular_tol is shared state that parts_circles_meet rescales to other radii. This turns
  // the distance tolerance into an angle on this arc's radius, so call it again after such a call
  // and before the next angle test.
  void reset_tol() const { HIDDEN.angular_tol = tol10_ / r_; }
  // Gives -1 inside the circle, 0 on it and 1 outside. The test compares squares, so q is about
  // twice the radius times the distance from the circle: with radius 50, a point at 50.001 gives q
  // of about 0.1.
  int side(const double* p) const {
    const double q = (p[0] - cx_) * (p[0] - cx_) + (p[1] - cy_) * (p[1] - cy_) - r_ * r_;
    if (q < -tol10_) return -1;
    return std::fabs(q) <= tol10_ ? 0 : 1;
  }
  double dir(const double* p) const { return C_func1_atanx(p[1] - cy_, p[0] - cx_); }
  bool add(double angle, bool any_angle);
  // Keeps the direction of the loop's first point, so that run() can add a crossing there if the
  // loop comes back on the other side.
  void begin_loop(const double* p, int s) {
    started_ = true;
    closing_ = dir(p);
    first_side_ = cur_side_ = s;
  }
  // Side 0 decides nothing and is ignored, so a loop that begins on the circle takes its first
  // side from the first later point that is clearly off it.
  void set_side(int s) {
    if (s == 0) return;
    if (first_side_ == 0) first_side_ = s;
    cur_side_ = s;
  }
  bool point(const double* q, const double* next);
  bool segment(const double* from, int s_from, const double* q, int s_q);
  // 1 the whole arc lies on the contour; -1 the list is full.
  int contour_arc(const HiddenArc& k);

  double cx_, cy_, r_, a1_, a2_, tol_, tol10_;
  // cross_ holds single crossing angles, while onb_ holds from/to pairs where the contour runs
  // along the arc itself. Both gather over the loops and meet in parts_finish_cut.
  std::vector<double> cross_, onb_;
  bool started_ = false;
  // first_side_ and cur_side_ hold probed, non-zero sides once these are known. prev_raw_ is the
  // unprobed side of prev_, where 0 tells the next piece that it starts on the circle.
  int first_side_ = 0, cur_side_ = 0, prev_raw_ = 0;
  double closing_ = 0, prev_[2] = {0, 0};
};

bool ArcCut::add(double angle, bool any_angle) {
  // An angle outside the arc is dropped with success, before the list limit is looked at; false
  // means that the list is full.
  if (!any_angle && !parts_angle_inside(angle, a1_, a2_)) return true;
  if (static_cast<int32_t>(cross_.size()) >= kHideMaxValues) return false;
  cross_.push_back(parts_angle_into(angle, a1_, a2_));
  return true;
}

// The segment from `from` (side s_from, probed) to q (side s_q, probed).
bool ArcCut::segment(const double* from, int s_from, const double* q, int s_q) {
  // A line is five doubles: unit normal (l0, l1), distance l2 along it, and the parameter range l3
  // to l4. Its points are l2*(l0, l1) + t*(l1, -l0).
  double line[5], x[2][2];
  int32_t status = 0;
  C_geom_ptlpt(from, q, line, &status);
  if (status != 0) return true;
  const double circle[5] = {cx_, cy_, r_, 0.0, kHaTurn};
  if (C_intsc_lnxcr3(line, circle, x[0], x[1], &status) != 0 || status <= 0) return true;
  // x[0] lies at the smaller line parameter.
  bool on[2];
  for (int i = 0; i < 2; ++i) {
    // The crossings were found on the unbounded line, so each is turned back into a line parameter
    // and must fall in the segment, widened by a tenth of the tolerance.
    const double t = line[1] * x[i][0] - line[0] * x[i][1];
    on[i] = t >= line[3] - tol10_ && t <= line[4] + tol10_;
  }
  auto is_end = [&](const double* p) {
    return (std::fabs(p[0] - from[0]) < tol_ && std::fabs(p[1] - from[1]) < tol_) ||
           (std::fabs(p[0] - q[0]) < tol_ && std::fabs(p[1] - q[1]) < tol_);
  };
  const bool large = r_ > kHaLargeRadius;
  // Ends on opposite sides mean one real crossing. If both points pass the widened test, one of
  // them may merely be an end touching the circle, so the point that is not an end is taken.
  if (s_from != 0 && s_q != 0 && s_from != s_q) {
    int pick = on[0] ? 0 : 1;
    if (on[0] && on[1]) pick = is_end(x[0]) ? 1 : 0;
    if (!on[0] && !on[1]) return true;
    return add(dir(x[pick]), large);
  }
  // Both ends outside can still mean a pass right through: for radius 5 about the origin, the
  // segment from (-10, 3) to (10, 3) meets the circle at (-4, 3) and (4, 3).
  if (s_from > 0 && s_q > 0 && on[0] && on[1]) {
    // Twice through the circle; a touch adds nothing.
    if (std::fabs(x[0][0] - x[1][0]) < tol_ && std::fabs(x[0][1] - x[1][1]) < tol_) return true;
    return add(dir(x[0]), false) && add(dir(x[1]), false);
  }
  return true;
}

// `next` is used for the loop's first point alone, to find a side when that point lies on the
// circle. Later points cut the segment from prev_ to q; false means the crossing list is full.
bool ArcCut::point(const double* q, const double* next) {
  if (!started_) {
    int s = side(q);
    if (s == 0 && next) {
      const double probe[2] = {(1 - kHaVertexProbe) * q[0] + kHaVertexProbe * next[0],
                               (1 - kHaVertexProbe) * q[1] + kHaVertexProbe * next[1]};
      s = side(probe);
    }
    begin_loop(q, s);
    prev_[0] = q[0];
    prev_[1] = q[1];
    // The unprobed side is kept, so a start on the circle is probed again along the segment that
    // really leaves it.
    prev_raw_ = side(q);
    return true;
  }
  // A repeated point, such as the joint of two pieces, is skipped without moving prev_, so a row
  // of tiny steps still adds up to a segment.
  if (std::fabs(q[0] - prev_[0]) < tol_ && std::fabs(q[1] - prev_[1]) < tol_) return true;
  double from[2] = {prev_[0], prev_[1]};
  int s_from = prev_raw_;
  // The previous vertex lies on the circle. The side just after it is compared with the side the
  // contour came from; if they differ, the contour passes through at the vertex and the crossing
  // is recorded there.
  if (prev_raw_ == 0) {
    from[0] = (1 - kHaVertexProbe) * prev_[0] + kHaVertexProbe * q[0];
    from[1] = (1 - kHaVertexProbe) * prev_[1] + kHaVertexProbe * q[1];
    s_from = side(from);
    if (s_from != 0 && cur_side_ != 0 && s_from != cur_side_ && !add(dir(prev_), r_ > kHaLargeRadius)) return false;
    set_side(s_from);
  }
  const int raw = side(q);
  int s_q = raw;
  // The probe looks back towards prev_, so s_q is the side on which the segment arrives. A
  // crossing at q itself is left to the next piece, or to the closing test in run().
  if (raw == 0) {
    const double probe[2] = {(1 - kHaVertexProbe) * q[0] + kHaVertexProbe * prev_[0],
                             (1 - kHaVertexProbe) * q[1] + kHaVertexProbe * prev_[1]};
    s_q = side(probe);
  }
  if (!segment(from, s_from, q, s_q)) return false;
  set_side(s_q);
  prev_[0] = q[0];
  prev_[1] = q[1];
  prev_raw_ = raw;
  return true;
}

int ArcCut::contour_arc(const HiddenArc& k) {
  const double tol10 = tol10_;
  // A set flag means the contour runs along this arc from a2 to a1, so the ends and the probe step
  // swap with it.
  const double begin = k.flag ? k.a2 : k.a1, finish = k.flag ? k.a1 : k.a2;
  const double step = k.flag ? -kHideProbeAngle : kHideProbeAngle;
  auto at = [&k](double a, double* p) {
    p[0] = k.cx + k.r * std::cos(a);
    p[1] = k.cy + k.r * std::sin(a);
  };
  double b[2], f[2], probe[2];
  at(begin, b);
  at(finish, f);
  const bool concentric =
      std::fabs(k.cx - cx_) < tol10 && std::fabs(k.cy - cy_) < tol10 && std::fabs(k.r - r_) < tol10;
  if (concentric) {
    // The contour arc equals the whole arc. run() then answers 0 at once and drops the crossings
    // gathered so far.
    if (std::fabs(k.a1 - a1_) < tol10 && std::fabs(k.a2 - a2_) < tol10) return 1;
    if (!started_) begin_loop(b, 0);
    reset_tol();
    parts_concentric_overlap(a1_, a2_, k.a1, k.a2, onb_);
    prev_[0] = f[0];
    prev_[1] = f[1];
    // Marking the end as on the circle, with cur_side_ left from before the overlap, makes the
    // next piece add a crossing here if the contour leaves on the other side.
    prev_raw_ = 0;
    return 0;
  }
  at(begin + step, probe);
  const int s_begin = side(b) != 0 ? side(b) : side(probe);
  if (!started_) {
    begin_loop(b, s_begin);
  } else if (prev_raw_ == 0) {
    // As in point(), a joint on the circle counts as a crossing when the contour leaves it on the
    // other side.
    if (s_begin != 0 && cur_side_ != 0 && s_begin != cur_side_ && !add(dir(prev_), r_ > kHaLargeRadius)) return -1;
  }
  set_side(s_begin);
  const int raw = side(f);
  int s_end = raw;
  if (raw == 0) {
    at(finish - step, probe);
    s_end = side(probe);
  }
  const double arc[5] = {cx_, cy_, r_, a1_, a2_}, other[5] = {k.cx, k.cy, k.r, k.a1, k.a2};
  double p1[2], p2[2], ang1 = 0, ang2 = 0;
  // The angles returned here have already been tested against both arcs, so add() is told to take
  // any angle. A mere touch, answer 1, adds nothing.
  const int32_t meet = parts_circles_meet(arc, other, p1, p2, &ang1, &ang2);
  reset_tol();
  if ((meet == 0 || meet == -1) && !add(ang1, true)) return -1;
  if ((meet == 0 || meet == -2) && !add(ang2, true)) return -1;
  set_side(s_end);
  prev_[0] = f[0];
  prev_[1] = f[1];
  prev_raw_ = raw;
  return 0;
}

int32_t ArcCut::run(const int32_t* words, int32_t count, double* out) {
  reset_tol();
  ContourCursor c{words, count, 0};
  const int32_t loops = parts_read_loops(c);
  if (loops < 0) return kHideFailed;
  ContourPiece piece;
  for (int32_t l = 0; l < loops; ++l) {
    const int32_t pieces = parts_read_loop_header(c);
    if (pieces < 0) return kHideFailed;
    // The side tracking starts afresh for each loop, since loops are not joined to one another;
    // the crossing lists carry on.
    started_ = false;
    first_side_ = cur_side_ = prev_raw_ = 0;
    for (int32_t k = 0; k < pieces; ++k) {
      if (parts_read_piece(c, piece) != 0) return kHideFailed;
      reset_tol();
      const size_t n = piece.xy.size() / 2;
      for (size_t i = 0; i < n; ++i) {
        const double* next = i + 1 < n ? &piece.xy[2 * i + 2] : nullptr;
        if (!point(&piece.xy[2 * i], next)) return kHideFailed;
      }
      for (const HiddenArc& a : piece.arcs) {
        const int rc = contour_arc(a);
        if (rc == 1) return 0;
        if (rc < 0) return kHideFailed;
      }
    }
    reset_tol();
    // The loop ended on another side than it began, so it passes through the circle at its first
    // vertex, which no segment has recorded.
    if (started_ && first_side_ != 0 && cur_side_ != 0 && first_side_ != cur_side_ && !add(closing_, false))
      return kHideFailed;
  }
  // The ends of the arc: inside or not, tested off the boundary.
  double s[2] = {cx_ + r_ * std::cos(a1_), cy_ + r_ * std::sin(a1_)};
  double e[2] = {cx_ + r_ * std::cos(a2_), cy_ + r_ * std::sin(a2_)};
  // An end on the contour cannot be classified, so the test point moves a thousandth of the sweep
  // inwards: for angles 0 to 2 the start is tested at 0.002.
  if (parts_on_boundary(s, words, count)) {
    const double a = (1 - kHaVertexProbe) * a1_ + kHaVertexProbe * a2_;
    s[0] = cx_ + r_ * std::cos(a);
    s[1] = cy_ + r_ * std::sin(a);
  }
  if (parts_on_boundary(e, words, count)) {
    const double a = (1 - kHaVertexProbe) * a2_ + kHaVertexProbe * a1_;
    e[0] = cx_ + r_ * std::cos(a);
    e[1] = cy_ + r_ * std::sin(a);
  }
  bool start_in = false, end_in = false;
  std::vector<double> values(kHideMaxValues + 2);
  double line[5];
  int32_t status = 0;
  // The chord between the two test points is cut as a line. A hidden stretch beginning at line[3]
  // puts the start inside; one finishing at line[4] puts the end inside.
  if (std::fabs(s[0] - e[0]) >= tol_ || std::fabs(s[1] - e[1]) >= tol_) {
    C_geom_ptlpt(s, e, line, &status);
    if (status == 0) {
      const int32_t n = parts_cut_line(line, words, count, values.data());
      if (n < 0) return kHideFailed;
      start_in = n > 0 && std::fabs(values[0] - line[3]) < tol_;
      end_in = n > 0 && std::fabs(values[n - 1] - line[4]) < tol_;
    }
  } else {
    // The ends coincide, as on a full circle, so there is no chord. A long tangent ray from the
    // start is cut instead: centre (0, 0), radius 5 and a1 = 0 give the points (5, t) from t = 0.
    // Both ends share the answer.
    const double sa = std::sin(a1_), ca = std::cos(a1_);
    line[0] = -ca;
    line[1] = -sa;
    line[2] = line[0] * s[0] + line[1] * s[1];
    line[3] = line[1] * s[0] - line[0] * s[1];
    line[4] = kHideFar;
    const int32_t n = parts_cut_line(line, words, count, values.data());
    if (n < 0) return kHideFailed;
    start_in = end_in = n > 0 && std::fabs(values[0] - line[3]) < tol_;
  }
  reset_tol();
  // The true end angles go in, not the shifted test angles, so that a stretch reaching an end of
  // the arc is bounded there.
  if (start_in) cross_.push_back(a1_);
  if (end_in) cross_.push_back(a2_);
  std::vector<double> result;
  const int32_t n = parts_finish_cut(cross_, onb_, result);
  if (n < 0) return n;
  // No hidden stretch reaches beyond the arc itself.
  int32_t kept = 0;
  for (int32_t i = 0; i + 1 < n; i += 2) {
    // On a large radius add() accepts angles outside the arc, so the stretches are clipped here
    // and empty ones dropped.
    const double lo = std::max(result[i], a1_), hi = std::min(result[i + 1], a2_);
    if (hi > lo) {
      out[kept++] = lo;
      out[kept++] = hi;
    }
  }
  return kept;
}

}  // namespace

// Answers 0 when both points lie on both arcs, -1 for p1 alone, -2 for p2 alone, 1 for a touch and
// 2 for none. HIDDEN.angular_tol is left scaled to one of the two radii, so the caller must set it
// again.
int32_t parts_circles_meet(const double* arc, const double* k, double* p1, double* p2, double* ang1, double* ang2) {
  const double tol = UNITS.distance_tol;
  const double dx = k[0] - arc[0], dy = k[1] - arc[1];
  const double d = std::hypot(dx, dy);
  if (!(d > 0)) return 2;
  const double r1 = arc[2], r2 = k[2];
  // x is the distance from the first centre to the common chord along the line of centres. Radii 5
  // and 5 with centres 6 apart give x = 3 and h = 4, so the points are (3, 4) and (3, -4).
  const double x = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  const double ux = dx / d, uy = dy / d;
  if (r1 - std::fabs(x) < -tol || !std::isfinite(x)) return 2;
  auto usable = [&](const double* p, double* a) {
    *a = C_func1_atanx(p[1] - arc[1], p[0] - arc[0]);
    HIDDEN.angular_tol = tol / 10 / r1;
    if (!parts_angle_inside(*a, arc[3], arc[4])) return false;
    HIDDEN.angular_tol = tol / 10 / r2;
    return parts_angle_inside(C_func1_atanx(p[1] - k[1], p[0] - k[0]), k[3], k[4]);
  };
  // The circles miss each other by no more than the tolerance and count as touching at one point;
  // p2 and ang2 are not set.
  if (r1 - std::fabs(x) < 0) {
    p1[0] = arc[0] + x * ux;
    p1[1] = arc[1] + x * uy;
    return usable(p1, ang1) ? 1 : 2;
  }
  const double h = std::sqrt(std::max(0.0, r1 * r1 - x * x));
  p1[0] = arc[0] + x * ux - h * uy;
  p1[1] = arc[1] + x * uy + h * ux;
  p2[0] = arc[0] + x * ux + h * uy;
  p2[1] = arc[1] + x * uy - h * ux;
  const bool u1 = usable(p1, ang1), u2 = usable(p2, ang2);
  if (u1 && u2) return 0;
  if (u1) return -1;
  return u2 ? -2 : 2;
}

// Appends from/to pairs clipped to a1..a2. The caller must have set HIDDEN.angular_tol, on which
// the angle tests depend.
void parts_concentric_overlap(double a1, double a2, double start, double end, std::vector<double>& onb) {
  if (parts_angle_equal(start, a1) || parts_angle_inside(start, a1, a2)) {
    const double s = parts_angle_equal(start, a1) ? a1 : parts_angle_into(start, a1, a2);
    // The end moves by the same shift as the start, which keeps the sweep.
    const double e = end + (s - start);
    onb.insert(onb.end(), {s, std::min(a2, e)});
    // The other arc may run out past a2 and come back in at a1. With the arc 0 to 3 and the other
    // 2 to 7.5, the pairs are 2 to 3 and, as 7.5 less a turn is 1.217, 0 to 1.217.
    if (e > a2 && parts_angle_inside(end, a1, a2)) {
      const double e2 = parts_angle_into(end, a1, a2);
      onb.insert(onb.end(), {std::max(a1, start + (e2 - end)), e2});
    }
  } else if (parts_angle_equal(end, a2) || parts_angle_inside(end, a1, a2)) {
    const double e = parts_angle_equal(end, a2) ? a2 : parts_angle_into(end, a1, a2);
    onb.insert(onb.end(), {std::max(a1, start + (e - end)), e});
  } else if (parts_angle_inside(a1, start, end)) {
    onb.insert(onb.end(), {a1, a2});
  }
}

int32_t parts_cut_arc(const double* arc, const int32_t* words, int32_t count, double* out) {
  // The test is written so that a radius that is not a number fails too.
  if (!(arc[2] > 0) || !std::isfinite(arc[2])) return kHideFailed;
  try {
    ArcCut cut(arc, UNITS.distance_tol);
    return cut.run(words, count, out);
  } catch (const std::bad_alloc&) {
    return kHideFailed;
  }
}

int32_t parts_hide_arc(const ElemPtr* e, const int32_t* words, int32_t count, const double* box, int32_t style,
                       int32_t* changed) {
  double arc[5];
  if (C_mgqry_retrve(e, 5, 0, arc) != 0) return kHideFailed;
  HideBox own;
  parts_arc_box(arc, own);
  // The box test spares the costly cut for arcs that cannot meet the contour.
  if (!own.overlaps(box)) return 0;
  try {
    std::vector<double> values(kHideMaxValues);
    const int32_t n = parts_cut_arc(arc, words, count, values.data());
    if (n < 0) return kHideFailed;
    if (n == 0) return 0;
    parts_hide_show(e, 1);
    const int32_t rc = parts_hide_merge_result(C_parts_addhdxpt(e, values.data(), n, style));
    const double tol10 = parts_hidden_tol();
    // The arc counts as wholly hidden when a single stretch matches both of its end angles.
    const bool whole = n == 2 && std::fabs(values[0] - arc[3]) < tol10 && std::fabs(values[1] - arc[4]) < tol10;
    parts_hide_show(e, 0);
    if (rc != 0) return rc;
    // `changed` is set but not cleared here, so one flag can serve a run of calls.
    if (changed) *changed = 1;
    return whole ? kHideWhole : 0;
  } catch (const std::bad_alloc&) {
    return kHideFailed;
  }
}
