/*
 * Turns the present position of a circle under three constraints into a small integer code that
 * tells which solution it is, and hands such a code to the matching placement. Most recorders
 * compute the candidates and pick the one closest to the present centre, height or radius; for
 * three lines, or two lines and a centre line, the recorded directions stand in for this choice. A
 * code has meaning only with the label and problem order it was recorded with, and -1 means that
 * none was found.
 */
#include "paramdes/solver/geometry/triangle_sense.h"

#include <cmath>

#include "paramdes/solver/geometry/circle_rim_centre.h"
#include "paramdes/solver/geometry/circle_three_dimensions.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

using namespace circle_triangle;

namespace {

vec centre_of(const pair_problem& p) { return g_circle_center(*p.moving); }

// 2 when the candidate of k = 1 lies at least as near the present centre
// as that of k = 0, else 1.
int nearer(const vec& c, const vec& x0, const vec& x1) {
  return vec_length(vec_sub(x1, c)) <= vec_length(vec_sub(x0, c)) ? 2 : 1;
}

// A centre line oriented with the present centre on its positive side,
// and the present centre distance from it (then not negative).
double centre_line_distance(pair_problem& p) {
  vec u = recorded_direction(p, false);
  return vec_cross(vec_sub(centre_of(p), problem_line_point_b(p)), u);
}

}  // namespace

int record_circle_three_points(pair_problem& p1, pair_problem& p2, pair_problem& p3) {
  const double lin = res_linear();
  vec c = centre_of(p1);
  double ra = g_circle_radius(*p1.moving);
  vec q[3] = {problem_position_b(p1), problem_position_b(p2), problem_position_b(p3)};
  double m[3] = {rim_measure(p1), rim_measure(p2), rim_measure(p3)};
  three_points_quadratic e;
  if (!three_points_equation(q, m, &e)) return -1;
  // s tells on which side of the line through the first two points the centre lies; a centre
  // exactly on that line gives 0.
  int s = vec_cross(vec_sub(c, q[0]), vec_sub(q[0], q[1])) < 0.0 ? 1 : 0;
  // Collinear points leave only the side to record, as 3 or 4.
  if (e.collinear) return s + 3;
  int r = 0;
  // A leading coefficient near zero or a clearly negative discriminant leaves r at 0; a
  // discriminant negative within the tolerance is used by its absolute value.
  if (std::fabs(e.a) >= lin && e.disc >= -e.big_d * lin) {
    double q_root = std::sqrt(std::fabs(e.disc));
    double x1 = -(e.b + q_root) / e.a, x2 = (q_root - e.b) / e.a;
    // r is 1 when x1 is the root closer to the present radius: with x1 = 5, x2 = 2 and a radius of
    // 4.6, 0.4 beats 2.6. A tie gives 0.
    r = std::fabs(ra - x2) > std::fabs(ra - x1) ? 1 : 0;
  }
  // The codes run from 1 to 4. With r = 1 the result is 4 for s = 1 and 2 for s = 0; with r = 0 it
  // is 1 for s = 1 and 3 for s = 0.
  return r + 2 * (r == s ? 1 : 0) + 1;
}

int record_circle_two_points_line(pair_problem& p1, pair_problem& p2, pair_problem& p3) {
  // The returned direction is dropped: the call is made for what it records in p3, before the
  // heights are solved.
  recorded_direction(p3, true);
  double m[3] = {rim_measure(p1), rim_measure(p2), rim_measure(p3)};
  two_points_line_solution o;
  if (!two_points_line_heights(p1, p2, p3, m, &o)) return -1;
  // The present height of the centre across P1P2.
  double t = vec_cross(vec_sub(centre_of(p1), problem_position_b(p1)), o.v) / o.d2;
  return std::fabs(t - o.h1) > std::fabs(t - o.h2) ? 2 : 1;
}

int record_circle_point_two_lines(pair_problem& p1, pair_problem& p2, pair_problem& p3) {
  recorded_direction(p2, true);
  recorded_direction(p3, true);
  double m[3] = {rim_measure(p1), rim_measure(p2), rim_measure(p3)};
  vec x[2];
  double r;
  // Both candidates must exist, since the choice is a comparison; one failure gives -1.
  for (int k = 0; k < 2; ++k)
    if (!point_two_lines_centre(p1, p2, p3, m, k, &x[k], &r)) return -1;
  return nearer(centre_of(p1), x[0], x[1]);
}

int record_circle_three_lines(pair_problem& p1, pair_problem& p2, pair_problem& p3) {
  recorded_direction(p1, true);
  recorded_direction(p2, true);
  recorded_direction(p3, true);
  // 0 is a valid code here, not a failure: no candidates are compared, and the recorded directions
  // carry the configuration.
  return 0;
}

int record_circle_two_points_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3) {
  vec q1 = problem_position_b(p1), q2 = problem_position_b(p2);
  vec v = vec_sub(q1, q2);
  // With the two points coincident, v gives no line to take a side of, so 0 is recorded in place
  // of 1 or 2.
  if (vec_length(v) < res_linear()) return 0;
  return vec_cross(vec_sub(centre_of(p1), problem_position_b(p3)), v) < 0.0 ? 2 : 1;
}

int record_circle_point_line_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3) {
  vec c = centre_of(p1);
  vec q1 = problem_position_b(p1), q3 = problem_position_b(p3);
  vec u = vec_unit(problem_line_direction_b(p2));
  // Bit 1: the centre's place along the line from P1, on the direction
  // the placement reads back (the circle's side of the line recorded).
  vec oriented = recorded_direction(p2, false);
  // This bit is settled first because the off-line solution below takes it as an input.
  int bit1 = vec_dot(vec_sub(c, q1), oriented) > 0.0 ? 1 : 0;
  int bit0;
  if (point_distance(q1, *p2.reference) < res_linear()) {
    // On the line: the centre's side of P3 across the line's direction.
    bit0 = vec_cross(vec_sub(c, q3), u) > 0.0 ? 1 : 0;
  } else {
    // Off the line: which of the two radii the present circle has.
    off_line_circles o;
    double ra = g_circle_radius(*p1.moving);
    double rho = vec_length(vec_sub(c, q3));
    if (!point_line_centre_point_off_line(p1, p2, p3, rho, bit1, &o)) return -1;
    bit0 = std::fabs(ra - o.radius[1]) < std::fabs(ra - o.radius[0]) ? 1 : 0;
  }
  // The offset of 1 puts the codes at 1 to 4; bit0 = 0 with bit1 = 1 gives 3.
  return 1 + bit0 + 2 * bit1;
}

int record_circle_two_lines_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3) {
  recorded_direction(p1, true);
  recorded_direction(p2, true);
  vec c = centre_of(p1);
  double rho = vec_length(vec_sub(c, problem_position_b(p3)));
  double m1 = rim_measure(p1), m2 = rim_measure(p2);
  vec x[2];
  double r;
  for (int k = 0; k < 2; ++k)
    if (!two_lines_centre_point_centre(p1, p2, p3, m1, m2, rho, k, &x[k], &r)) return -1;
  return nearer(c, x[0], x[1]);
}

int record_circle_two_points_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3) {
  const double near = 10.0 * res_linear();
  vec c = centre_of(p1);
  double ra = g_circle_radius(*p1.moving);
  double delta = centre_line_distance(p3);
  double m1 = rim_measure(p1), m2 = rim_measure(p2);
  two_points_centre_line_frame f;
  if (!two_points_centre_line_candidates(p1, p2, p3, m1, m2, delta, &f)) return -1;
  double t = vec_dot(vec_sub(c, f.m), f.p);  // the present height across P1P2
  double y1, y2, r1, r2;
  // The two heights are mirror images here, so bit0 records the sign of t, and the equal radii
  // leave bit1 at 0. For t = -2, y1 is 2 and y2 is -2, so bit0 is 1.
  if (f.sigma_small) {
    y1 = std::fabs(t);
    y2 = -std::fabs(t);
    r1 = r2 = ra;
  } else {
    y1 = f.h1;
    y2 = f.h2;
    r1 = f.rho1 - f.mu;
    r2 = f.rho2 - f.mu;
  }
  int bit0 = std::fabs(t - y1) <= std::fabs(t - y2) ? 0 : 1;
  // The closest candidate must also fit: a height more than ten times res_linear from the present
  // one, or a radius likewise below, gives -1 rather than the code of a different circle.
  if (std::fabs((bit0 ? y2 : y1) - t) > near) return -1;
  int bit1 = std::fabs(ra - r1) <= std::fabs(ra - r2) ? 0 : 1;
  if (std::fabs((bit1 ? r2 : r1) - ra) > near) return -1;
  // The centre's side along the line from the foot of P1P2's middle: the
  // one choice that outlives the references becoming concentric, where the
  // frame across P1P2 is gone (the placement's bits 0 and 1 ignore it).
  int bit2 = vec_dot(vec_sub(c, f.m), f.u) < 0.0 ? 1 : 0;
  // The codes run from 1 to 8; bit0 = 1, bit1 = 0 and bit2 = 1 give 6.
  return 1 + bit0 + 2 * bit1 + 4 * bit2;
}

int record_circle_point_line_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3) {
  recorded_direction(p2, true);
  double delta = centre_line_distance(p3);
  double m1 = rim_measure(p1), m2 = rim_measure(p2);
  vec x[2];
  double r;
  for (int k = 0; k < 2; ++k)
    if (!point_line_centre_line_centre(p1, p2, p3, m1, m2, delta, k, &x[k], &r)) return -1;
  return nearer(centre_of(p1), x[0], x[1]);
}

int record_circle_two_lines_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3) {
  recorded_direction(p1, true);
  recorded_direction(p2, true);
  recorded_direction(p3, false);
  return 0;
}

int record_triangle(triangle_label label, pair_problem& p1, pair_problem& p2, pair_problem& p3) {
  using L = triangle_label;
  switch (label) {
    case L::ppp: return record_circle_three_points(p1, p2, p3);
    case L::ppl: return record_circle_two_points_line(p1, p2, p3);
    case L::pll: return record_circle_point_two_lines(p1, p2, p3);
    case L::lll: return record_circle_three_lines(p1, p2, p3);
    case L::pp_ip: return record_circle_two_points_centre_point(p1, p2, p3);
    case L::pl_ip: return record_circle_point_line_centre_point(p1, p2, p3);
    case L::ll_ip: return record_circle_two_lines_centre_point(p1, p2, p3);
    case L::pp_il: return record_circle_two_points_centre_line(p1, p2, p3);
    case L::pl_il: return record_circle_point_line_centre_line(p1, p2, p3);
    case L::ll_il: return record_circle_two_lines_centre_line(p1, p2, p3);
    default: return -1;
  }
}

// The label and the order of the problems must be those used when recording: 2 means the second
// height for ppl but a side for pp_ip. An unknown label returns -1 and leaves out untouched.
int place_triangle(triangle_label label, pair_problem& p1, pair_problem& p2, pair_problem& p3,
                   int sense_code, transform_record& out) {
  using L = triangle_label;
  switch (label) {
    case L::ppp: return place_circle_three_points(p1, p2, p3, sense_code, out);
    case L::ppl: return place_circle_two_points_line(p1, p2, p3, sense_code, out);
    case L::pll: return place_circle_point_two_lines(p1, p2, p3, sense_code, out);
    case L::lll: return place_circle_three_lines(p1, p2, p3, sense_code, out);
    case L::pp_ip: return place_circle_two_points_centre_point(p1, p2, p3, sense_code, out);
    case L::pl_ip: return place_circle_point_line_centre_point(p1, p2, p3, sense_code, out);
    case L::ll_ip: return place_circle_two_lines_centre_point(p1, p2, p3, sense_code, out);
    case L::pp_il: return place_circle_two_points_centre_line(p1, p2, p3, sense_code, out);
    case L::pl_il: return place_circle_point_line_centre_line(p1, p2, p3, sense_code, out);
    case L::ll_il: return place_circle_two_lines_centre_line(p1, p2, p3, sense_code, out);
    default: return -1;
  }
}

}  // namespace ksl
