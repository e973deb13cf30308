// The hiding geometry against an independent computation on seeded random
// contours (straight pieces, arcs, both, with and without holes) and
// elements (lines, arcs, point lists, type-15 curves) across them.  The
// oracle splits the element at every crossing with the contour's pieces,
// found by its own segment and circle code, and decides each stretch by an
// even-odd count at its midpoint; curves are split by sampling densely and
// refining each change of side.  Cases near tangencies and vertices are
// left to the hand-made fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "contour_words.h"
#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hiding_geometry.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

using contour_words::Contour;
using contour_words::kPi;

constexpr double kTwoPi = 2 * kPi;
// How far every case keeps from tangencies and vertices.
constexpr double kClear = 0.05;

// One boundary piece for the oracle; the fields of the other kind stay zero. An arc keeps a1 below
// a2 even when the contour words run it backwards, since direction has no bearing on what is
// inside.
struct OraclePrim {
  bool arc;
  double x0, y0, x1, y1;       // a segment
  double cx, cy, r, a1, a2;    // an arc, counter-clockwise from a1 to a2
};

// The same outline in two forms: the words go to the routines under test, the pieces to the
// oracle, and neither is derived from the other. The vertices serve only to turn away cases that
// pass too close to them.
struct OracleShape {
  Contour words;
  std::vector<OraclePrim> prims;
  std::vector<std::array<double, 2>> vertices;
};

double oracle_unit_angle(double a) {
  // fmod keeps the sign of its first argument, so a negative remainder gets a turn added: -pi/2
  // becomes 3 pi/2.
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

bool oracle_on_arc(const OraclePrim& p, double ang) {
  // Measuring from the arc's start makes arcs through zero work without a special case. For an arc
  // from 6 to 7 the angle 0.5 is 0.78 past the start, within the sweep of 1.
  const double rel = oracle_unit_angle(ang - p.a1);
  return rel <= p.a2 - p.a1;
}

// Parameters u of the line P + u (Q - P) where it meets the circle.
int oracle_line_circle(const double* p, const double* q, double cx, double cy, double r, double* u) {
  const double dx = q[0] - p[0], dy = q[1] - p[1], fx = p[0] - cx, fy = p[1] - cy;
  const double a = dx * dx + dy * dy, b = 2 * (fx * dx + fy * dy), c = fx * fx + fy * fy - r * r;
  const double disc = b * b - 4 * a * c;
  // A tangent counts as no crossing, because it does not change sides. The test for a zero length
  // keeps the divisions below defined; in either case u is left unset and the caller goes by the
  // count.
  if (disc <= 0 || a == 0) return 0;
  const double s = std::sqrt(disc);
  u[0] = (-b - s) / (2 * a);
  u[1] = (-b + s) / (2 * a);
  return 2;
}

// Parameters u of P + u (Q - P) where it crosses the pieces (any u).
std::vector<double> oracle_line_hits(const double* p, const double* q, const std::vector<OraclePrim>& prims) {
  std::vector<double> hits;
  for (const auto& pr : prims) {
    if (!pr.arc) {
      const double rx = q[0] - p[0], ry = q[1] - p[1], sx = pr.x1 - pr.x0, sy = pr.y1 - pr.y0;
      // The cross product of the two directions is zero for parallel lines, which have no single
      // crossing and are skipped. Otherwise u is the place on the tested line and v the place on
      // the piece.
      const double den = rx * sy - ry * sx;
      if (std::fabs(den) < 1e-15) continue;
      const double u = ((pr.x0 - p[0]) * sy - (pr.y0 - p[1]) * sx) / den;
      const double v = ((pr.x0 - p[0]) * ry - (pr.y0 - p[1]) * rx) / den;
      // Both ends of the piece count, so a line through a shared vertex would be hit twice. The
      // clearance checks keep tested elements away from vertices. u is not limited here, as the
      // inside test needs hits beyond 1; other callers drop what they don't want.
      if (v >= 0 && v <= 1) hits.push_back(u);
    } else {
      double u[2];
      const int n = oracle_line_circle(p, q, pr.cx, pr.cy, pr.r, u);
      for (int i = 0; i < n; ++i) {
        const double x = p[0] + u[i] * (q[0] - p[0]), y = p[1] + u[i] * (q[1] - p[1]);
        // The formula works on the full circle, so a hit counts only if its direction from the
        // centre falls within the arc's sweep.
        if (oracle_on_arc(pr, std::atan2(y - pr.cy, x - pr.cx))) hits.push_back(u[i]);
      }
    }
  }
  return hits;
}

bool oracle_inside(double x, double y, const std::vector<OraclePrim>& prims) {
  // The second point is one unit away, which makes u the distance along a ray in a fixed slanting
  // direction. Only hits ahead of the point count, and an odd number means inside: from within a
  // hole the ray typically crosses the hole's loop and the outer loop, two hits, so the point is
  // outside.
  const double p[2] = {x, y}, q[2] = {x + std::cos(0.3871), y + std::sin(0.3871)};
  int n = 0;
  for (double u : oracle_line_hits(p, q, prims))
    if (u > 0) ++n;
  return n % 2 == 1;
}

// Inside stretches of [0, 1] split at the cuts, merged.
template <typename At>
std::vector<double> oracle_stretches(std::vector<double> cuts, const std::vector<OraclePrim>& prims, At at) {
  // With 0 and 1 among the cuts no stretch can straddle an end of the element, so cuts beyond it
  // drop out whole. Cuts of -0.2, 0.3 and 0.7 leave 0 to 0.3, 0.3 to 0.7 and 0.7 to 1 to be
  // decided.
  cuts.push_back(0);
  cuts.push_back(1);
  std::sort(cuts.begin(), cuts.end());
  std::vector<double> out;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (cuts[i] < 0 || cuts[i + 1] > 1 || cuts[i + 1] - cuts[i] < 1e-12) continue;
    double m[2];
    // No piece is crossed between two neighbouring cuts, so one point decides the whole stretch;
    // the middle is the farthest from both ends.
    at(0.5 * (cuts[i] + cuts[i + 1]), m);
    if (!oracle_inside(m[0], m[1], prims)) continue;
    // An inside stretch that begins where the last one ended extends it, so a cut that changes no
    // side leaves no seam in the result.
    if (!out.empty() && std::fabs(out.back() - cuts[i]) < 1e-12) {
      out.back() = cuts[i + 1];
    } else {
      out.insert(out.end(), {cuts[i], cuts[i + 1]});
    }
  }
  return out;
}

double oracle_seg_dist(const double* pt, const double* a, const double* b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1], l2 = dx * dx + dy * dy;
  // The foot of the perpendicular is clamped to the segment, which makes the nearer end count for
  // points beyond it. A segment of no length falls back to its start.
  double u = l2 > 0 ? ((pt[0] - a[0]) * dx + (pt[1] - a[1]) * dy) / l2 : 0;
  u = std::clamp(u, 0.0, 1.0);
  return std::hypot(pt[0] - a[0] - u * dx, pt[1] - a[1] - u * dy);
}

double oracle_prim_dist(const double* pt, const OraclePrim& p) {
  if (!p.arc) {
    const double a[2] = {p.x0, p.y0}, b[2] = {p.x1, p.y1};
    return oracle_seg_dist(pt, a, b);
  }
  const double ang = std::atan2(pt[1] - p.cy, pt[0] - p.cx);
  // Within the sweep the nearest point lies straight along the radius; in other directions it is
  // one of the two ends.
  if (oracle_on_arc(p, ang)) return std::fabs(std::hypot(pt[0] - p.cx, pt[1] - p.cy) - p.r);
  const double e1[2] = {p.cx + p.r * std::cos(p.a1), p.cy + p.r * std::sin(p.a1)};
  const double e2[2] = {p.cx + p.r * std::cos(p.a2), p.cy + p.r * std::sin(p.a2)};
  return std::min(std::hypot(pt[0] - e1[0], pt[1] - e1[1]), std::hypot(pt[0] - e2[0], pt[1] - e2[1]));
}

class OracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    coreutil_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
    UNITS.distance_tol = 0.001;
  }
  void TearDown() override { coreutil_host::reset(); }

  // The upper bound is left out here, while pick below can return both of its bounds. The standard
  // fixes the generator's numbers but not how the distributions use them, so another library may
  // give other cases from the same seed.
  double uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

  // A star-shaped loop around (ox, oy) with radii in [r0, r1]; edges may
  // bulge into arcs; the loop may run backwards; straight loops may be one
  // point list.
  void star(OracleShape& s, double ox, double oy, double r0, double r1, bool arcs) {
    // Sorting the angles puts the points in order around the centre, so the straight outline does
    // not cross itself. Nothing keeps a bulged edge from meeting another one; the even-odd count
    // does not need it.
    const int n = pick(3, 8);
    std::vector<double> ang(static_cast<size_t>(n));
    for (double& a : ang) a = uni(0, kTwoPi);
    std::sort(ang.begin(), ang.end());
    std::vector<std::array<double, 2>> pts;
    for (double a : ang) {
      const double r = uni(r0, r1);
      pts.push_back({ox + r * std::cos(a), oy + r * std::sin(a)});
      s.vertices.push_back(pts.back());
    }
    const bool backwards = pick(0, 1) == 1;
    struct Edge {
      bool arc;
      double p[2], q[2], cx, cy, r, a1, a2;
    };
    std::vector<Edge> edges;
    for (int i = 0; i < n; ++i) {
      const auto& p = pts[static_cast<size_t>(i)];
      const auto& q = pts[static_cast<size_t>((i + 1) % n)];
      Edge e{false, {p[0], p[1]}, {q[0], q[1]}, 0, 0, 0, 0, 0};
      if (arcs && pick(0, 1)) {
        // Centre to the left of p -> q: the minor arc from p to q runs
        // counter-clockwise and bulges to the right.
        const double len = std::hypot(q[0] - p[0], q[1] - p[1]), h = len * uni(0.4, 2.0);
        const double lx = -(q[1] - p[1]) / len, ly = (q[0] - p[0]) / len;
        e.arc = true;
        e.cx = 0.5 * (p[0] + q[0]) + h * lx;
        e.cy = 0.5 * (p[1] + q[1]) + h * ly;
        e.r = std::hypot(p[0] - e.cx, p[1] - e.cy);
        e.a1 = std::atan2(p[1] - e.cy, p[0] - e.cx);
        // atan2 answers within half a turn of zero, so the end may come out below the start; whole
        // turns are added until it lies above, as the sweep test of the oracle requires.
        e.a2 = std::atan2(q[1] - e.cy, q[0] - e.cx);
        while (e.a2 <= e.a1) e.a2 += kTwoPi;
        s.prims.push_back(OraclePrim{true, 0, 0, 0, 0, e.cx, e.cy, e.r, e.a1, e.a2});
      } else {
        s.prims.push_back(OraclePrim{false, p[0], p[1], q[0], q[1], 0, 0, 0, 0, 0});
      }
      edges.push_back(e);
    }
    s.words.loop();
    if (!arcs && pick(0, 2) == 0) {
      std::vector<double> xy;
      // Counting up to n inclusive repeats the first point and closes the list. A backward list
      // keeps its points in forward order and is turned by the flag alone.
      for (int i = 0; i <= n; ++i) xy.insert(xy.end(), {pts[i % n][0], pts[i % n][1]});
      s.words.points(xy, backwards ? 1 : 0);
      return;
    }
    // Walking a loop backwards takes both the reversed order and the flag on each edge. The edges
    // AB, BC, CA are written as CA, BC, AB, and run from their ends they give A to C, C to B, B to
    // A. With only one of the two the pieces would not join up.
    if (backwards) std::reverse(edges.begin(), edges.end());
    for (const Edge& e : edges) {
      if (e.arc) {
        s.words.arc(e.cx, e.cy, e.r, e.a1, e.a2, backwards ? 1 : 0);
      } else {
        s.words.line(e.p[0], e.p[1], e.q[0], e.q[1], backwards ? 1 : 0);
      }
    }
  }

  // Kind 0 has straight edges only, kind 1 may have arcs, and kind 2 adds a second loop of radius
  // 0.8 to 2 near the middle, which the even-odd rule treats as a hole.
  OracleShape shape(int kind) {
    OracleShape s;
    star(s, 0, 0, 4, 10, kind != 0);
    if (kind == 2) star(s, uni(-0.5, 0.5), uni(-0.5, 0.5), 0.8, 2.0, pick(0, 1) == 1);
    return s;
  }

  // Whether the line P Q keeps clear of the shape's vertices, touches no
  // arc and crosses no piece at a grazing angle.
  static bool clear_line(const double* p, const double* q, const OracleShape& s) {
    for (const auto& v : s.vertices)
      if (oracle_seg_dist(v.data(), p, q) < kClear) return false;
    for (const auto& pr : s.prims) {
      // An end lying almost on the boundary could fall on either side within the tolerance, so
      // both ends must keep their distance.
      if (oracle_prim_dist(p, pr) < kClear || oracle_prim_dist(q, pr) < kClear) return false;
      const double dx = q[0] - p[0], dy = q[1] - p[1], l = std::hypot(dx, dy);
      if (pr.arc) {
        // This is the distance of the arc's centre from the endless line. The full circle is
        // tested rather than the arc, which refuses a few harmless lines but keeps near tangencies
        // out.
        const double e = std::fabs((pr.cx - p[0]) * dy - (pr.cy - p[1]) * dx) / l;
        if (std::fabs(e - pr.r) < kClear) return false;
      } else {
        const double sx = pr.x1 - pr.x0, sy = pr.y1 - pr.y0;
        // The cross product over both lengths is the sine of the angle between them; below 0.05,
        // about 3 degrees, a small sideways error moves the crossing a long way along the line.
        if (std::fabs(dx * sy - dy * sx) < 0.05 * l * std::hypot(sx, sy)) return false;
      }
    }
    return l_ok(p, q);
  }
  // The lower bound on length also limits how far a distance error can grow when it is turned into
  // a fraction of a segment.
  static bool l_ok(const double* p, const double* q) { return std::hypot(q[0] - p[0], q[1] - p[1]) > 0.5; }

  static bool clear_arc(const double* arc, const OracleShape& s) {
    for (const auto& v : s.vertices)
      if (std::fabs(std::hypot(v[0] - arc[0], v[1] - arc[1]) - arc[2]) < kClear) return false;
    const double e1[2] = {arc[0] + arc[2] * std::cos(arc[3]), arc[1] + arc[2] * std::sin(arc[3])};
    const double e2[2] = {arc[0] + arc[2] * std::cos(arc[4]), arc[1] + arc[2] * std::sin(arc[4])};
    for (const auto& pr : s.prims) {
      if (oracle_prim_dist(e1, pr) < kClear || oracle_prim_dist(e2, pr) < kClear) return false;
      if (pr.arc) {
        const double d = std::hypot(pr.cx - arc[0], pr.cy - arc[1]);
        // Two circles touch when their centres are apart by the sum or the difference of the
        // radii. Nearly equal centres are refused too, as the oracle divides by their distance.
        if (d < kClear || std::fabs(d - (pr.r + arc[2])) < kClear || std::fabs(d - std::fabs(pr.r - arc[2])) < kClear)
          return false;
      } else {
        const double a[2] = {pr.x0, pr.y0}, b[2] = {pr.x1, pr.y1};
        const double l = std::hypot(b[0] - a[0], b[1] - a[1]);
        const double e = std::fabs((arc[0] - a[0]) * (b[1] - a[1]) - (arc[1] - a[1]) * (b[0] - a[0])) / l;
        if (std::fabs(e - arc[2]) < kClear) return false;
      }
    }
    return true;
  }

  // GoogleTest builds a new fixture object for each test, so each starts the sequence anew and its
  // cases do not depend on which other tests ran. Adding or removing a draw changes the cases that
  // follow it.
  std::mt19937 rng_{20261214};
};

std::vector<double> oracle_line(const double* p, const double* q, const OracleShape& s) {
  return oracle_stretches(oracle_line_hits(p, q, s.prims), s.prims, [&](double u, double* m) {
    m[0] = p[0] + u * (q[0] - p[0]);
    m[1] = p[1] + u * (q[1] - p[1]);
  });
}

// Hidden angles of an arc, as fractions of its sweep.
std::vector<double> oracle_arc(const double* arc, const OracleShape& s) {
  std::vector<double> cuts;
  const double sweep = arc[4] - arc[3];
  // The angle is counted from the arc's start, so points of the circle off the arc get fractions
  // above 1, and the stretch routine drops them.
  auto frac = [&](double ang) { return oracle_unit_angle(ang - arc[3]) / sweep; };
  for (const auto& pr : s.prims) {
    if (!pr.arc) {
      const double a[2] = {pr.x0, pr.y0}, b[2] = {pr.x1, pr.y1};
      double u[2];
      // The roles are swapped here: the edge is the line and the tested arc gives the circle, so u
      // is the place on the edge and must lie from 0 to 1.
      const int n = oracle_line_circle(a, b, arc[0], arc[1], arc[2], u);
      for (int i = 0; i < n; ++i)
        if (u[i] >= 0 && u[i] <= 1)
          cuts.push_back(frac(std::atan2(a[1] + u[i] * (b[1] - a[1]) - arc[1], a[0] + u[i] * (b[0] - a[0]) - arc[0])));
    } else {
      const double dx = pr.cx - arc[0], dy = pr.cy - arc[1], d = std::hypot(dx, dy);
      // x is how far from the arc's centre, towards the other one, the common chord lies, and h is
      // half its length. With both radii 5 and centres 5 apart, x is 2.5 and h about 4.33. If
      // nothing is left under the root the circles are apart, nested or just touching, and there
      // is no crossing.
      const double x = (arc[2] * arc[2] - pr.r * pr.r + d * d) / (2 * d);
      if (arc[2] * arc[2] - x * x <= 0) continue;
      const double h = std::sqrt(arc[2] * arc[2] - x * x);
      for (int sgn : {-1, 1}) {
        const double px = arc[0] + (x * dx - sgn * h * dy) / d, py = arc[1] + (x * dy + sgn * h * dx) / d;
        if (oracle_on_arc(pr, std::atan2(py - pr.cy, px - pr.cx))) cuts.push_back(frac(std::atan2(py - arc[1], px - arc[0])));
      }
    }
  }
  return oracle_stretches(cuts, s.prims, [&](double f, double* m) {
    m[0] = arc[0] + arc[2] * std::cos(arc[3] + f * sweep);
    m[1] = arc[1] + arc[2] * std::sin(arc[3] + f * sweep);
  });
}

void expect_close(const std::vector<double>& got, const std::vector<double>& want, double tol, const char* what,
                  int index) {
  // A failed assertion ends only this helper, so the remaining rounds still run, and the message
  // names the round to look into.
  ASSERT_EQ(got.size(), want.size()) << what << " case " << index << " got " << testing::PrintToString(got)
                                     << " want " << testing::PrintToString(want);
  for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], tol) << what << " case " << index << " " << i;
}

TEST_F(OracleTest, LinesArcsAndPointListsAgreeWithTheOracle) {
  int lines = 0, arcs = 0, lists = 0, hidden = 0;
  std::vector<double> out(kHideMaxValues);
  std::vector<CurvePair> pairs(kHideMaxPairs);
  // 0.005 in model units, the one distance error allowed throughout; below it is converted to the
  // unit in which each kind of element is measured.
  const double tol = 5 * UNITS.distance_tol;
  for (int round = 0; round < 300; ++round) {
    // The kinds take turns, giving each of them 100 of the 300 rounds.
    const OracleShape s = shape(round % 3);
    // A line.
    for (int tries = 0; tries < 20; ++tries) {
      // A candidate too close to a tangency or vertex is thrown away and drawn again, up to 20
      // times, after which the round goes without a line. Values in braces are evaluated left to
      // right, so the order of the draws is fixed.
      const double p[2] = {uni(-14, 14), uni(-14, 14)}, q[2] = {uni(-14, 14), uni(-14, 14)};
      if (!clear_line(p, q, s)) continue;
      const std::vector<double> line = contour_words::line_record(p[0], p[1], q[0], q[1]);
      const int32_t n = parts_cut_line(line.data(), s.words.data(), s.words.size(), out.data());
      ASSERT_GE(n, 0);
      std::vector<double> want;
      // The oracle works from 0 to 1 while the cut answers in the line's own parameter, whose ends
      // are the fourth and fifth values of the record.
      for (double u : oracle_line(p, q, s)) want.push_back(line[3] + u * (line[4] - line[3]));
      expect_close(std::vector<double>(out.begin(), out.begin() + n), want, tol, "line", round);
      hidden += !want.empty();
      ++lines;
      break;
    }
    // An arc (now and then a full circle).
    for (int tries = 0; tries < 20; ++tries) {
      const double a1 = uni(-kPi, kPi);
      // One arc in five is a full circle. Stretches reaching its start from both sides are wanted
      // as two, since neither the oracle nor the comparison joins them across the seam.
      const double arc[5] = {uni(-8, 8), uni(-8, 8), uni(1, 12), a1, a1 + (pick(0, 4) ? uni(0.3, kTwoPi - 0.1) : kTwoPi)};
      if (!clear_arc(arc, s)) continue;
      const int32_t n = parts_cut_arc(arc, s.words.data(), s.words.size(), out.data());
      ASSERT_GE(n, 0);
      std::vector<double> want;
      for (double f : oracle_arc(arc, s)) want.push_back(arc[3] + f * (arc[4] - arc[3]));
      // Dividing by the radius turns the distance into an angle: 0.005 at radius 5 is 0.001.
      expect_close(std::vector<double>(out.begin(), out.begin() + n), want, tol / arc[2], "arc", round);
      hidden += !want.empty();
      ++arcs;
      break;
    }
    // A point list of three to five points.
    for (int tries = 0; tries < 20; ++tries) {
      const int np = pick(3, 5);
      std::vector<double> data = {static_cast<double>(np)};
      for (int i = 0; i < np; ++i) data.insert(data.end(), {uni(-14, 14), uni(-14, 14)});
      bool ok = true;
      // Each segment has to pass on its own. As their ends must keep clear of the contour, no
      // inner point of the list lies near the boundary.
      for (int k = 0; k + 1 < np && ok; ++k) ok = clear_line(&data[1 + 2 * k], &data[3 + 2 * k], s);
      if (!ok) continue;
      const int32_t n = parts_cut_polyline(data.data(), static_cast<int32_t>(data.size()), s.words.data(),
                                           s.words.size(), pairs.data());
      ASSERT_GE(n, 0);
      std::vector<double> got, want;
      // Segment and fraction add up to one number along the list, with segments from 1: the middle
      // of the first is 1.5.
      for (int32_t i = 0; i < n; ++i) got.push_back(pairs[i].seg + pairs[i].frac);
      for (int k = 0; k + 1 < np; ++k)
        for (double u : oracle_line(&data[1 + 2 * k], &data[3 + 2 * k], s)) {
          // The oracle treats the segments one by one, so a stretch over an inner point arrives in
          // two parts, say 1.4 to 2 and 2 to 2.7. Dropping the end that equals the new start joins
          // them into 1.4 to 2.7.
          if (!want.empty() && std::fabs(want.back() - (k + 1 + u)) < 1e-9) {
            want.pop_back();
          } else {
            want.push_back(k + 1 + u);
          }
        }
      // A fraction is a distance over the segment's length, and the clearance check lets no
      // segment of 0.5 or shorter through, so twice the distance tolerance covers the worst case.
      expect_close(got, want, tol / 0.5, "point list", round);
      hidden += !want.empty();
      ++lists;
      break;
    }
  }
  std::printf("[ oracle ] random cases (seed 20261214): %d lines, %d arcs, %d point lists, %d of them partly hidden\n",
              lines, arcs, lists, hidden);
  // These bounds guard the test itself: if the clearance checks refused nearly everything, or the
  // elements mostly missed the contours, the comparisons would pass while showing little.
  EXPECT_GT(hidden, (lines + arcs + lists) / 3);
  EXPECT_GT(lines, 200);
  EXPECT_GT(arcs, 200);
  EXPECT_GT(lists, 100);
}

// A type-15 curve of random Hermite spans, against the oracle run on its
// samples: each change of side between two samples refined by bisection.
TEST_F(OracleTest, CurvesAgreeWithTheOracleOnTheirSamples) {
  // Evaluates one span at t from 0 to 1. The end point is read from positions 10 and 11, the start
  // of the next record, so the data must carry a closing point after the last span.
  auto hermite = [](const double* s, double t, double* out) {
    const double t2 = t * t, t3 = t2 * t;
    const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    for (int c = 0; c < 2; ++c) out[c] = h00 * s[c] + h10 * s[2 + c] + h01 * s[10 + c] + h11 * s[8 + c];
  };
  int curves = 0, hidden = 0;
  constexpr int kSamples = 2000;
  // Rounds whose curve is refused count towards the 200 but not towards the 60, so the loop ends
  // even if few curves are usable.
  for (int round = 0; round < 200 && curves < 60; ++round) {
    const OracleShape s = shape(round % 3);
    const int segs = pick(1, 3);
    std::vector<double> data;
    double px = uni(-14, 14), py = uni(-14, 14);
    for (int k = 0; k < segs; ++k) {
      const double qx = uni(-14, 14), qy = uni(-14, 14);
      const double cx = qx - px, cy = qy - py;
      // The derivatives are the chord with up to 5 added or taken away in each direction. Those of
      // neighbouring spans are drawn separately, so the curve may have a corner where they join.
      data.insert(data.end(), {px, py, cx + uni(-5, 5), cy + uni(-5, 5), 1, 0, 1, 0, cx + uni(-5, 5), cy + uni(-5, 5)});
      px = qx;
      py = qy;
    }
    data.insert(data.end(), {px, py});
    // Oracle: stretches as curve values (segment + fraction).
    std::vector<double> want;
    bool clear = true;
    for (int k = 0; k < segs && clear; ++k) {
      const double* rec = &data[10 * static_cast<size_t>(k)];
      double pt[2];
      hermite(rec, 0, pt);
      bool prev_in = oracle_inside(pt[0], pt[1], s.prims);
      // A curve that begins inside has no crossing there, so its start is entered by hand; an end
      // still inside is closed in the same way after the last span. The wanted values therefore
      // always come in pairs.
      if (k == 0 && prev_in) want.push_back(1);
      for (int i = 1; i <= kSamples && clear; ++i) {
        const double t = static_cast<double>(i) / kSamples;
        hermite(rec, t, pt);
        for (const auto& v : s.vertices)
          if (std::hypot(pt[0] - v[0], pt[1] - v[1]) < kClear) clear = false;
        const bool in = oracle_inside(pt[0], pt[1], s.prims);
        if (in == prev_in) continue;
        // The change of side lies within the last step of 1/2000. The lower bound stays on the old
        // side and the upper on the new one, and 50 halvings bring them together as far as doubles
        // can tell.
        double lo = t - 1.0 / kSamples, hi = t;
        for (int b = 0; b < 50; ++b) {
          const double mid = 0.5 * (lo + hi);
          hermite(rec, mid, pt);
          (oracle_inside(pt[0], pt[1], s.prims) == prev_in ? lo : hi) = mid;
        }
        want.push_back(k + 1 + 0.5 * (lo + hi));
        prev_in = in;
      }
      if (k == segs - 1 && prev_in) want.push_back(segs + 1);
    }
    // Stretches too short to tell apart from a graze are the fixtures'.
    for (size_t i = 0; i + 1 < want.size() && clear; ++i)
      if (want[i + 1] - want[i] < 0.02) clear = false;
    if (!clear) continue;
    // The header gives the range of the curve, here from the start of segment 1 to the end of the
    // last, before the spans themselves.
    std::vector<double> d = {1, 0, static_cast<double>(segs), 1};
    d.insert(d.end(), data.begin(), data.end());
    d.push_back(0);
    const ElemPtr e = contour_words::store(15, 0, d);
    std::vector<double> box(4);
    ASSERT_EQ(parts_contour_box(s.words.data(), s.words.size(), box.data()), 0);
    int32_t changed = 0;
    HIDDEN.incomplete = 0;
    const int32_t rc = parts_hide_curve(&e, s.words.data(), s.words.size(), box.data(), 0, &changed);
    // A curve wholly inside gives its own return code, which is as good an outcome as 0; failure
    // is not, as these curves have neither an offset nor broken words.
    ASSERT_TRUE(rc == 0 || rc == kHideWhole) << rc;
    std::vector<double> got;
    const int32_t n = C_parts_gethdnum(&e);
    // An element with nothing hidden may report a negative count, so the buffer is sized and read
    // only when there are records; got stays empty otherwise, which is what the oracle wants for
    // such a curve.
    if (n > 0) {
      std::vector<double> slots(5 * static_cast<size_t>(n));
      C_parts_gethdinf(&e, slots.data());
      for (int32_t i = 0; i < n; ++i)
        got.insert(got.end(), {slots[5 * i + 1] + slots[5 * i + 2], slots[5 * i + 3] + slots[5 * i + 4]});
    }
    expect_close(got, want, 2e-3, "curve", round);
    hidden += !want.empty();
    ++curves;
  }
  std::printf("[ oracle ] random curve cases (seed 20261214): %d type-15 curves, %d of them partly hidden\n", curves,
              hidden);
  // As in the test above, these two keep it from passing on too few curves or on curves that
  // hardly meet the contours.
  EXPECT_GT(hidden, curves / 3);
  EXPECT_GT(curves, 30);
}

}  // namespace
