// The kit against a peer solver (SolveSpace's solver library) on drawings of
// growing size.  Each drawing is generated twice, as the same geometry: as a
// sketch for the kit (solved through the sketch application, so the kit sees
// exactly what the sketch tool gives it) and as points, segments and circles
// for the peer, in the form a user of the peer would draw it.  One iteration
// solves the drawing, changes one value and solves again, in both solvers.
//
// Counters per size: kit_eval_ms / kit_reeval_ms (evaluate, re_evaluate after
// the change), kit_us_per_geometry (the first evaluation's time over the
// number of geometries), kit_exponent (how that time grew from the size
// before: log(t / t0) / log(n / n0)) and kit_exponent_1k (the same from the
// drawing of 1,000 of the kind, run beside each run: the median over the
// runs; kit_paired_1k_ms is the median time of those runs of 1,000),
// peer_ms / peer_resolve_ms (the two
// solves), ratio (peer time over kit time for the first solve, only where
// both solvers ran and the peer succeeded), kit_defined (share of the kit's
// geometry fixed or well defined), peer_ok (1 when the peer answered
// SLVS_RESULT_OKAY both times) and, where it did not, peer_result (its
// first other answer: 1 inconsistent, 2 did not converge, 3 too many
// unknowns); peer_skipped=1 or kit_skipped=1 where that solver was not run
// (see budget_ms).
//
// The kit's times are the median of several runs, each on a system built
// afresh (five, or three where one run takes over a second): a single run of
// a small drawing takes a few milliseconds, and one page-fault storm or
// preempted slice would move the growth exponents by more than the
// differences they are read for.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <string>
#include <vector>

#include "bench/solver_peer_drawing.h"
#include "tools/sketch/sketch_app.h"
#include "tools/sketch/sketch_file.h"

namespace {

using peer::peer_drawing;

constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------
// The drawings.  Positions are drawn a little off the solution, so that both
// solvers have work to do.

struct drawing {
  std::string sketch_text;
  std::string change_name;  // the kit's dimension
  double change_value = 0.0;
  peer_drawing peer;
  std::vector<size_t> peer_changes;       // the peer's constraints carrying that value
  std::vector<Slvs_hParam> peer_values;   // and its given values (a radius) taking it
};

// The peer's form of each drawing is the lightest that says the same: as
// few unknowns and constraints as the peer's entities allow, horizontal
// and vertical where a line of the drawing keeps the base's direction or
// its square (the peer solves those by substitution), a radius that a
// dimension gives as a given value, and every corner starting where the
// kit's drawn lines meet.

// N separate rectangles, 20 by 10, each on a fixed corner and a fixed base
// line of its own through that corner; the corner of rectangle i is at
// corner(i).
template <typename Corner>
void rectangles_at(int n, drawing* d, Corner corner) {
  std::ostringstream s;
  for (int i = 0; i < n; ++i) {
    const auto [x, y] = corner(i);
    s << "point A" << i << ' ' << x << ' ' << y << "\n"
      << "line b" << i << ' ' << x << ' ' << y << " 1 0\n"
      << "line l" << i << ' ' << x << ' ' << y << " 0.03 1\n"
      << "line t" << i << ' ' << x << ' ' << y + 9.5 << " 1 0.02\n"
      << "line r" << i << ' ' << x + 21 << ' ' << y << " -0.02 1\n"
      << "fix A" << i << " b" << i << '\n'
      << "coincident l" << i << "_at_A A" << i << " l" << i << '\n'
      << "perpendicular l" << i << "_square b" << i << " l" << i << '\n'
      << "parallel t" << i << "_level b" << i << " t" << i << '\n'
      << "distance h" << i << " b" << i << " t" << i << " 10\n"
      << "perpendicular r" << i << "_square b" << i << " r" << i << '\n'
      << "distance w" << i << " l" << i << " r" << i << " 20\n";

    // The corners where the drawn lines meet: b and l at A, r on b, t
    // across r and l.
    peer_drawing& p = d->peer;
    auto [x1, y1] = peer::meet(x, y, 1, 0, x + 21, y, -0.02, 1);
    auto [x2, y2] = peer::meet(x, y + 9.5, 1, 0.02, x + 21, y, -0.02, 1);
    auto [x3, y3] = peer::meet(x, y + 9.5, 1, 0.02, x, y, 0.03, 1);
    Slvs_hEntity c0 = p.point(x, y, true), c1 = p.point(x1, y1, false);
    Slvs_hEntity c2 = p.point(x2, y2, false), c3 = p.point(x3, y3, false);
    p.upright_rectangle(c0, c1, c2, c3);
    size_t w = p.constrain(SLVS_C_PT_PT_DISTANCE, 20, c0, c1, 0, 0);
    p.constrain(SLVS_C_PT_PT_DISTANCE, 10, c0, c3, 0, 0);
    if (i == 0) d->peer_changes.push_back(w);
  }
  d->sketch_text = s.str();
  d->change_name = "w0";
  d->change_value = 25;
}

// In one row: their base lines are one line.
void rectangles(int n, drawing* d) {
  rectangles_at(n, d, [](int i) { return std::pair{30.0 * i, 0.0}; });
}

// In staggered rows of about the square root of N, each row shifted by
// half a pitch and each rectangle a quarter higher than the one before it
// in its row: every base line is a line of its own, none on another.
void staggered_rectangles(int n, drawing* d) {
  const int row = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
  rectangles_at(n, d, [row](int i) {
    const int r = i / row, c = i % row;
    return std::pair{30.0 * c + 15.0 * (r % 2), (20.0 + 0.25 * row) * r + 0.25 * c};
  });
}

// The kit's strip: N + 1 uprights 20 apart on a fixed base line, under a
// top 10 above it; each upright after the first is kept upright by its
// neighbour (parallel) or by the base (square).
void strip_sketch(int n, bool square, drawing* d) {
  std::ostringstream s;
  s << "point A 0 0\nline base 0 0 1 0\nline top 0 9.5 1 0.01\n"
    << "fix A base\n"
    << "parallel top_level base top\ndistance h base top 10\n"
    << "line v0 0.2 0 0.02 1\n"
    << "coincident v0_at_A A v0\nperpendicular v0_square base v0\n";
  for (int i = 1; i <= n; ++i) {
    s << "line v" << i << ' ' << 20.0 * i + 0.4 << " 0 0.01 1\n";
    if (square)
      s << "perpendicular v" << i << "_square base v" << i << '\n';
    else
      s << "parallel v" << i << "_upright v" << i - 1 << " v" << i << '\n';
    s << "distance w" << i << " v" << i - 1 << " v" << i << " 20\n";
  }
  d->sketch_text = s.str();
  d->change_name = "w1";
  d->change_value = 25;
}

// The peer's strip: read back from the kit's sketch, so that both start
// from the same drawing.
void peer_strip(drawing* d) {
  sketch::sketch s;
  std::string error;
  std::istringstream in(d->sketch_text);
  if (sketch::parse_sketch(in, "generated", &s, &error))
    d->peer_changes.push_back(peer::strip_of_sketch(d->peer, s).front());
}

// A strip of N rectangles side by side, each sharing its left side with the
// one before, on a fixed base line: changing the first width moves them all.
void rectangle_chain(int n, drawing* d) {
  strip_sketch(n, false, d);
  peer_strip(d);
}

// A strip of N rectangles sharing their sides, as a user draws it: every
// upright is square to the one base line, and the top runs along all of
// them, so the base's and the top's link lists grow with N.
void square_strip(int n, drawing* d) {
  strip_sketch(n, true, d);
  peer_strip(d);
}

// A strip of N rectangles whose corners are points: the bottom ones on one
// fixed base line, spaced by distances, the top ones on one free top line
// at a height from the base, each upright a line through its two corners
// square to the base.  All N + 1 top corners share the top's links.
void point_strip(int n, drawing* d) {
  std::ostringstream s;
  s << "point B0 0 0\nline base 0 0 1 0\nfix B0 base\nline top 0 9.5 1 0.01\ndistance h base top 10\n";
  for (int i = 0; i <= n; ++i) {
    const double x = 10.0 * i;
    if (i > 0)
      s << "point B" << i << ' ' << x + 0.3 << " 0.1\ncoincident bb" << i << " B" << i << " base\n"
        << "distance w" << i << " B" << i - 1 << " B" << i << " 10\n";
    s << "point T" << i << ' ' << x + 0.2 << " 9.6\n"
      << "line v" << i << ' ' << (i ? x + 0.3 : 0.2) << " 0 0.01 1\n"
      << "coincident bv" << i << " B" << i << " v" << i << '\n'
      << "coincident tv" << i << " T" << i << " v" << i << '\n'
      << "coincident tt" << i << " T" << i << " top\n"
      << "perpendicular pv" << i << " base v" << i << '\n';
  }
  d->sketch_text = s.str();
  d->change_name = "w1";
  d->change_value = 15;
  peer_strip(d);
}

// A ring: the N sides of a regular polygon around a fixed centre, each at
// the same distance from it and turned from the one before, with a circle of
// radius 1 tangent to every two neighbouring sides.
void ring(int n, drawing* d) {
  const double R = std::max(10.0, n * 1.0);  // sides of about 2 pi
  const double turn = 360.0 / n;
  const double r = 1.0;
  auto normal_angle = [&](int i) { return 2 * kPi * i / n; };  // side i faces this way
  std::ostringstream s;
  s.precision(12);
  s << "point O 0 0\nline base 0 0 1 0\nfix O base\n";
  for (int i = 0; i < n; ++i) {
    double a = normal_angle(i) + 0.2 * kPi / n;  // drawn a little turned
    double px = 1.01 * R * std::cos(a), py = 1.01 * R * std::sin(a);
    s << "line L" << i << ' ' << px << ' ' << py << ' ' << -std::sin(a) << ' ' << std::cos(a) << '\n'
      << "distance R" << i << " O L" << i << ' ' << R << '\n';
    if (i == 0)
      s << "angle L0_turn base L0 90\n";
    else
      s << "angle L" << i << "_turn L" << i - 1 << " L" << i << ' ' << turn << '\n';
  }
  const double corner = R / std::cos(kPi / n);  // polygon corner from the centre
  for (int i = 0; i < n; ++i) {
    double a = normal_angle(i) + kPi / n;  // between side i and side i + 1
    double c = corner - r / std::sin(kPi / 2 - kPi / n) * 1.05;
    s << "circle C" << i << ' ' << c * std::cos(a) << ' ' << c * std::sin(a) << ' ' << r * 1.1 << '\n'
      << "radius r" << i << " C" << i << ' ' << r << '\n'
      << "tangent C" << i << "_a C" << i << " L" << i << '\n'
      << "tangent C" << i << "_b C" << i << " L" << (i + 1) % n << '\n';
  }
  d->sketch_text = s.str();
  d->change_name = "r0";
  d->change_value = 1.5;

  peer_drawing& p = d->peer;
  Slvs_hEntity O = p.point(0, 0, true);
  std::vector<Slvs_hEntity> corners(n), sides(n);
  // Side i as drawn: a point and its direction.
  auto side = [&](int i) {
    double a = normal_angle(i) + 0.2 * kPi / n;
    return std::array<double, 4>{1.01 * R * std::cos(a), 1.01 * R * std::sin(a), -std::sin(a), std::cos(a)};
  };
  for (int i = 0; i < n; ++i) {  // the corner where side i - 1 meets side i
    auto a = side((i + n - 1) % n), b = side(i);
    auto [x, y] = peer::meet(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]);
    corners[i] = p.point(x, y, false);
  }
  for (int i = 0; i < n; ++i) sides[i] = p.segment(corners[i], corners[(i + 1) % n]);
  p.constrain(SLVS_C_VERTICAL, 0, 0, 0, sides[0], 0);
  for (int i = 0; i < n; ++i) {
    p.point_line_distance(O, sides[i], R);
    if (i > 0) p.constrain(SLVS_C_ANGLE, turn, 0, 0, sides[i - 1], sides[i]);
  }
  for (int i = 0; i < n; ++i) {
    double a = normal_angle(i) + kPi / n;
    double c = corner - r / std::sin(kPi / 2 - kPi / n) * 1.05;
    Slvs_hEntity centre = p.point(c * std::cos(a), c * std::sin(a), false);
    Slvs_hParam radius = 0;
    p.circle(centre, r, &radius);
    size_t ta = p.point_line_distance(centre, sides[i], r);
    size_t tb = p.point_line_distance(centre, sides[(i + 1) % n], r);
    if (i == 0) {
      d->peer_changes = {ta, tb};
      d->peer_values = {radius};
    }
  }
}

// N rectangles standing on one fixed base line, each placed by the distance
// of its left side from a fixed point on the base.
void shared_base(int n, drawing* d) {
  std::ostringstream s;
  s << "point O 0 0\nline base 0 0 1 0\nfix O base\n";
  peer_drawing& p = d->peer;
  Slvs_hEntity O = p.point(0, 0, true);
  for (int i = 0; i < n; ++i) {
    double x = 30.0 * i + 5;
    s << "line l" << i << ' ' << x + 0.2 << " 0 0.02 1\n"
      << "line r" << i << ' ' << x + 20.6 << " 0 -0.02 1\n"
      << "line t" << i << ' ' << x << " 9.6 1 0.01\n"
      << "perpendicular l" << i << "_square base l" << i << '\n'
      << "distance x" << i << " O l" << i << ' ' << x << '\n'
      << "perpendicular r" << i << "_square base r" << i << '\n'
      << "distance w" << i << " l" << i << " r" << i << " 20\n"
      << "parallel t" << i << "_level base t" << i << '\n'
      << "distance h" << i << " base t" << i << " 10\n";

    // The corners where the drawn lines meet; on the base, a corner is
    // level with O, at its distance from O.
    auto [x2, y2] = peer::meet(x, 9.6, 1, 0.01, x + 20.6, 0, -0.02, 1);
    auto [x3, y3] = peer::meet(x, 9.6, 1, 0.01, x + 0.2, 0, 0.02, 1);
    Slvs_hEntity c0 = p.point(x + 0.2, 0, false), c1 = p.point(x + 20.6, 0, false);
    Slvs_hEntity c2 = p.point(x2, y2, false), c3 = p.point(x3, y3, false);
    p.constrain(SLVS_C_HORIZONTAL, 0, O, c0, 0, 0);
    p.constrain(SLVS_C_PT_PT_DISTANCE, x, O, c0, 0, 0);
    p.upright_rectangle(c0, c1, c2, c3);
    size_t w = p.constrain(SLVS_C_PT_PT_DISTANCE, 20, c0, c1, 0, 0);
    p.constrain(SLVS_C_PT_PT_DISTANCE, 10, c0, c3, 0, 0);
    if (i == 0) d->peer_changes.push_back(w);
  }
  d->sketch_text = s.str();
  d->change_name = "w0";
  d->change_value = 25;
}

// A star: N arms through one fixed point, each a line turned from the one
// before and a point on it at a given distance from the centre.
void star(int n, drawing* d) {
  const double turn = 180.0 / n;  // the arms fan over half a turn
  std::ostringstream s;
  s.precision(12);
  s << "point O 0 0\nline base 0 0 1 0\nfix O base\n";
  peer_drawing& p = d->peer;
  Slvs_hEntity O = p.point(0, 0, true);
  Slvs_hEntity far = p.point(1, 0, true);
  Slvs_hEntity base = p.segment(O, far, true);
  Slvs_hEntity before = base;
  for (int i = 0; i < n; ++i) {
    double a = (i + 0.5) * turn * kPi / 180.0 + 0.1 * turn * kPi / 180.0;  // drawn a little turned
    double c = std::cos(a), sn = std::sin(a);
    s << "line L" << i << " 0 0 " << c << ' ' << sn << '\n'
      << "coincident L" << i << "_at_O O L" << i << '\n'
      << "angle L" << i << "_turn " << (i == 0 ? std::string("base") : "L" + std::to_string(i - 1)) << " L" << i
      << ' ' << (i == 0 ? 0.5 * turn : turn) << '\n'
      << "point P" << i << ' ' << 51 * c << ' ' << 51 * sn << '\n'
      << "coincident P" << i << "_on_L" << i << " P" << i << " L" << i << '\n'
      << "distance R" << i << " O P" << i << " 50\n";

    Slvs_hEntity tip = p.point(51 * c, 51 * sn, false);
    Slvs_hEntity arm = p.segment(O, tip);
    p.constrain(SLVS_C_ANGLE, i == 0 ? 0.5 * turn : turn, 0, 0, before, arm);
    size_t r = p.constrain(SLVS_C_PT_PT_DISTANCE, 50, O, tip, 0, 0);
    if (i == 0) d->peer_changes.push_back(r);
    before = arm;
  }
  d->sketch_text = s.str();
  d->change_name = "R0";
  d->change_value = 60;
}

// A bolt circle: N points on one pitch circle around a fixed centre, each
// on a line through the centre turned from the one before; the lines go
// once round.  Every point shares the one circle.
void bolt_circle(int n, drawing* d) {
  const double R = std::max(40.0, n * 1.0);  // points about 2 pi apart
  const double turn = 360.0 / n;
  std::ostringstream s;
  s.precision(12);
  s << "point O 0 0\nline base 0 0 1 0\nfix O base\n"
    << "circle pitch 0 0 " << 0.95 * R << "\nconcentric pitch_at pitch O\nradius pitch_r pitch " << R << '\n';
  // The peer's circle is centred on O itself, its radius a given value.
  peer_drawing& p = d->peer;
  Slvs_hEntity O = p.point(0, 0, true);
  Slvs_hEntity far = p.point(1, 0, true);
  Slvs_hEntity base = p.segment(O, far, true);
  Slvs_hParam radius = 0;
  Slvs_hEntity pitch = p.circle(O, R, &radius);
  d->peer_values = {radius};
  Slvs_hEntity before = base;
  for (int i = 0; i < n; ++i) {
    double a = (i + 0.5) * turn * kPi / 180.0 + 0.1 * turn * kPi / 180.0;  // drawn a little turned
    double c = std::cos(a), sn = std::sin(a);
    s << "line R" << i << " 0 0 " << c << ' ' << sn << '\n'
      << "coincident R" << i << "_at_O O R" << i << '\n'
      << "angle R" << i << "_turn " << (i == 0 ? std::string("base") : "R" + std::to_string(i - 1)) << " R" << i
      << ' ' << (i == 0 ? 0.5 * turn : turn) << '\n'
      << "point Q" << i << ' ' << 1.02 * R * c << ' ' << 1.02 * R * sn << '\n'
      << "coincident Q" << i << "_on_R Q" << i << " R" << i << '\n'
      << "coincident Q" << i << "_on_pitch Q" << i << " pitch\n";

    // The line through O and the point is the segment between them.
    Slvs_hEntity q = p.point(1.02 * R * c, 1.02 * R * sn, false);
    Slvs_hEntity arm = p.segment(O, q);
    p.constrain(SLVS_C_ANGLE, i == 0 ? 0.5 * turn : turn, 0, 0, before, arm);
    p.constrain(SLVS_C_PT_ON_CIRCLE, 0, q, 0, pitch, 0);
    before = arm;
  }
  d->sketch_text = s.str();
  d->change_name = "pitch_r";
  d->change_value = 1.25 * R;
}

// N fixed points on a grid, and one free point held by two distances from
// the first.
void fixed_points(int n, drawing* d) {
  std::ostringstream s, fix;
  peer_drawing& p = d->peer;
  int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
  Slvs_hEntity first = 0;
  fix << "fix";
  for (int i = 0; i < n; ++i) {
    double x = 10.0 * (i % side), y = 10.0 * (i / side);
    s << "point P" << i << ' ' << x << ' ' << y << '\n';
    fix << " P" << i;
    Slvs_hEntity h = p.point(x, y, true);
    if (i == 0) first = h;
  }
  s << fix.str() << '\n'
    << "point Q 4 0.5\n"
    << "distance dx P0 Q 5 dir 1 0\n"
    << "distance dy P0 Q 0 dir 0 1\n";
  Slvs_hEntity q = p.point(4, 0.5, false);
  p.constrain(SLVS_C_HORIZONTAL, 0, first, q, 0, 0);
  d->peer_changes.push_back(p.constrain(SLVS_C_PT_PT_DISTANCE, 5, first, q, 0, 0));
  d->sketch_text = s.str();
  d->change_name = "dx";
  d->change_value = 7;
}

// ---------------------------------------------------------------------------

double now_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Each solver is given a time budget per drawing kind (TARVEX_PEER_BUDGET_S
// for the peer, TARVEX_KIT_BUDGET_S for the kit; seconds, default 300): a
// size whose solves would exceed it, judged from the size before and the
// growth seen up to it (taken as at least linear and at most quadratic;
// quadratic until two sizes have run), is not run by that solver and
// reports peer_skipped=1 or kit_skipped=1 instead of its times.  Sizes up
// to 1,000 always run: the smallest drawings' times are mostly the solvers'
// start-up, which says nothing of their growth.
double budget_ms(const char* variable) {
  const char* text = std::getenv(variable);
  double seconds = text ? std::atof(text) : 300.0;
  return (seconds > 0 ? seconds : 300.0) * 1e3;
}

struct history {
  int n = 0;
  double ms = 0;       // both solves
  double eval_ms = 0;  // the kit's first evaluation
  double exponent = 2;  // how ms grew from the size before, within [1, 2]
};

// The history after a size n that took ms, from the one before it.
history next_history(const history& last, int n, double ms, double eval_ms) {
  history h{n, ms, eval_ms, 2};
  if (last.n > 0 && last.ms > 0 && ms > 0 && n != last.n)
    h.exponent = std::clamp(std::log(ms / last.ms) / std::log(static_cast<double>(n) / last.n), 1.0, 2.0);
  return h;
}

// The fewest unknowns for which the peer has answered that it takes too
// many: a larger drawing fails as fast, so it is run whatever the budget.
size_t peer_unknowns_refused = SIZE_MAX;

void note_peer_result(int result, size_t unknowns) {
  if (result == SLVS_RESULT_TOO_MANY_UNKNOWNS) peer_unknowns_refused = std::min(peer_unknowns_refused, unknowns);
}

bool within_budget(const history& last, int n, double growth, const char* variable) {
  return last.n == 0 || n <= 1000 || last.ms * std::pow(growth, last.exponent) <= budget_ms(variable);
}

// Runs of the kit per size, fewer where its first evaluation took over a
// second.
constexpr int kKitRuns = 5;
constexpr int kKitRunsLong = 3;
// Runs of the drawing of 1,000 beside each run of a larger one.
constexpr int kPairedRuns = 3;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// A sketch made and read from a drawing of the kind.
bool sketch_of(void (*make)(int, drawing*), int n, drawing* d, sketch::sketch* s, std::string* error) {
  make(n, d);
  std::istringstream in(d->sketch_text);
  return sketch::parse_sketch(in, "generated", s, error);
}

struct kit_run {
  double eval_ms = 0;
  double reeval_ms = 0;
  double defined = 0;  // share of the geometry fixed or well defined
};

bool run_kit_once(const sketch::sketch& s, const drawing& d, kit_run* out, std::string* error) {
  sketch::run_options options;
  options.changes.push_back({d.change_name, d.change_value});
  sketch::run_result result;
  if (!sketch::run_sketch(s, options, &result, error)) return false;
  out->eval_ms = result.evaluate_seconds * 1e3;
  out->reeval_ms = result.re_evaluate_seconds * 1e3;
  int good = 0;
  for (const auto& g : result.after) good += g.status == ksl::G_FIXED || g.status == ksl::G_WELL_DEFINED;
  out->defined = result.after.empty() ? 0.0 : static_cast<double>(good) / result.after.size();
  return true;
}

void run(benchmark::State& state, void (*make)(int, drawing*)) {
  static std::unordered_map<void (*)(int, drawing*), history> peer_runs, kit_runs;
  int n = static_cast<int>(state.range(0));
  double kit_eval = 0, kit_reeval = 0, peer = 0, peer_resolve = 0, defined = 0;
  bool peer_ok = true;
  int peer_result = SLVS_RESULT_OKAY;  // the first answer that was not okay
  history& last = peer_runs[make];
  history& last_kit = kit_runs[make];
  double growth = last.n > 0 ? static_cast<double>(n) / last.n : 1.0;
  double kit_growth = last_kit.n > 0 ? static_cast<double>(n) / last_kit.n : 1.0;
  bool run_peer = within_budget(last, n, growth, "TARVEX_PEER_BUDGET_S");
  bool run_kit = within_budget(last_kit, n, kit_growth, "TARVEX_KIT_BUDGET_S");
  size_t geometries = 0;
  std::vector<double> exponents_1k;  // of each run against the paired runs at 1,000
  std::vector<double> paired_1k_ms;   // every paired run at 1,000
  for (auto _ : state) {
    state.PauseTiming();
    drawing d;
    sketch::sketch s;
    std::string error;
    if (!sketch_of(make, n, &d, &s, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // The speed of a shared machine drifts over minutes, so a growth figure
    // from 1,000 compares each run with runs of the same kind at 1,000 made
    // just before it, not with the runs of 1,000 made long before.
    drawing d1k;
    sketch::sketch s1k;
    const bool paired = run_kit && n > 1000;
    if (paired && !sketch_of(make, 1000, &d1k, &s1k, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    geometries = s.geometries.size();
    size_t unknowns = d.peer.unknowns();
    if (!run_peer && unknowns >= peer_unknowns_refused) run_peer = true;
    state.ResumeTiming();

    if (run_kit) {
      std::vector<double> evals, reevals;
      for (int r = 0; r < kKitRunsLong || (r < kKitRuns && evals.front() < 1e3); ++r) {
        std::vector<double> evals_1k;
        kit_run one;
        for (int p = 0; paired && p < kPairedRuns; ++p) {
          if (!run_kit_once(s1k, d1k, &one, &error)) {
            state.SkipWithError(error.c_str());
            return;
          }
          evals_1k.push_back(one.eval_ms);
          paired_1k_ms.push_back(one.eval_ms);
        }
        if (!run_kit_once(s, d, &one, &error)) {
          state.SkipWithError(error.c_str());
          return;
        }
        evals.push_back(one.eval_ms);
        reevals.push_back(one.reeval_ms);
        defined = one.defined;
        if (paired && one.eval_ms > 0 && median(evals_1k) > 0)
          exponents_1k.push_back(std::log(one.eval_ms / median(evals_1k)) / std::log(n / 1000.0));
      }
      kit_eval += median(evals);
      kit_reeval += median(reevals);
    }

    if (!run_peer) continue;
    double t0 = now_ms();
    int answer = d.peer.solve();
    double t1 = now_ms();
    note_peer_result(answer, unknowns);
    peer_ok = answer == SLVS_RESULT_OKAY && peer_ok;
    if (peer_result == SLVS_RESULT_OKAY) peer_result = answer;
    for (size_t c : d.peer_changes) d.peer.set_value(c, d.change_value);
    for (Slvs_hParam h : d.peer_values) d.peer.set_param(h, d.change_value);
    double t2 = now_ms();
    answer = d.peer.solve();
    double t3 = now_ms();
    note_peer_result(answer, unknowns);
    peer_ok = answer == SLVS_RESULT_OKAY && peer_ok;
    if (peer_result == SLVS_RESULT_OKAY) peer_result = answer;
    peer += t1 - t0;
    peer_resolve += t3 - t2;
  }
  double k = static_cast<double>(state.iterations());
  if (run_kit) {
    state.counters["kit_eval_ms"] = kit_eval / k;
    state.counters["kit_reeval_ms"] = kit_reeval / k;
    state.counters["kit_defined"] = defined;
    if (geometries > 0) state.counters["kit_us_per_geometry"] = kit_eval / k * 1e3 / static_cast<double>(geometries);
    if (last_kit.n > 0 && last_kit.eval_ms > 0 && kit_eval > 0 && n != last_kit.n)
      state.counters["kit_exponent"] = std::log(kit_eval / k / last_kit.eval_ms) / std::log(kit_growth);
    if (!exponents_1k.empty()) {
      state.counters["kit_exponent_1k"] = median(exponents_1k);
      state.counters["kit_paired_1k_ms"] = median(paired_1k_ms);
    }
    last_kit = next_history(last_kit, n, (kit_eval + kit_reeval) / k, kit_eval / k);
  } else {
    state.counters["kit_skipped"] = 1;
    last_kit = {n, last_kit.ms * std::pow(kit_growth, last_kit.exponent), 0, last_kit.exponent};
  }
  if (!run_peer) {
    state.counters["peer_skipped"] = 1;
    last = {n, last.ms * std::pow(growth, last.exponent), 0, last.exponent};  // what it would have cost
    return;
  }
  state.counters["peer_ms"] = peer / k;
  state.counters["peer_resolve_ms"] = peer_resolve / k;
  if (run_kit && peer_ok && kit_eval > 0) state.counters["ratio"] = peer / kit_eval;
  state.counters["peer_ok"] = peer_ok ? 1.0 : 0.0;
  if (!peer_ok) state.counters["peer_result"] = peer_result;
  last = next_history(last, n, (peer + peer_resolve) / k, 0);
}

void apply_sizes(benchmark::internal::Benchmark* b) {
  for (int n : {10, 100, 1000, 10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(1);
}

}  // namespace

BENCHMARK_CAPTURE(run, rectangles, rectangles)->Apply(apply_sizes);
BENCHMARK_CAPTURE(run, staggered_rectangles, staggered_rectangles)->Apply(apply_sizes);
BENCHMARK_CAPTURE(run, rectangle_chain, rectangle_chain)->Apply(apply_sizes);
BENCHMARK_CAPTURE(run, square_strip, square_strip)->Apply(apply_sizes);
BENCHMARK_CAPTURE(run, point_strip, point_strip)->Apply(apply_sizes);
BENCHMARK_CAPTURE(run, ring, ring)->Apply(apply_sizes);
BENCHMARK_CAPTURE(run, shared_base, shared_base)->Apply(apply_sizes);
BENCHMARK_CAPTURE(run, star, star)->Apply(apply_sizes);
BENCHMARK_CAPTURE(run, bolt_circle, bolt_circle)->Apply(apply_sizes);
BENCHMARK_CAPTURE(run, fixed_points, fixed_points)->Apply(apply_sizes);
BENCHMARK_MAIN();
