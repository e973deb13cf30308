// Partial-derivative kernels against central finite differences of their
// value functions, taken with the same steps the numeric solver applies
// (g_apply_step), plus the fixed conventions that are not derivatives.
#include "paramdes/solver/numeric/partial_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/geometry/partials.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

// Test support and checks for the partial-derivative kernels of a geometric constraint solver.
// Small builders describe points, lines, circles and ellipses, which a scene wraps in records and
// work blocks next to two curve parameters. A table pairs a value function with its kernel. The
// main test runs the kernel once at the starting placement, then nudges one freedom or curve
// parameter at a time and compares the slope of the value with the stored partial. The remaining
// tests pin signs, scales, step limits and fallback values that a slope comparison doesn't settle.
geometry pt(double x, double y) { return {KSL_POINT, {x, y}}; }
// The direction is passed on as given, without normalising it here. Some cases use a unit
// direction such as (0.6, 0.8), others one such as (1, 0.2).
geometry ln(double x, double y, double dx, double dy) { return {KSL_LINE, {x, y}, {dx, dy}}; }
geometry cir(double x, double y, double r) { return {KSL_CIRCLE, {x, y}, {1, 0}, r}; }
geometry ell(double x, double y, double dx, double dy, double a, double b) {
  return {KSL_ELLIPSE, {x, y}, {dx, dy}, a, b};
}

// One geometry with its record and work block.
struct item {
  // The record is built from the address of app and the block from the address of rec, so the
  // member order matters and an item must stay where it was constructed.
  explicit item(const geometry& g) : app(g), rec(&app), blk(&rec) {}
  geometry app;
  geometry_record rec;
  partials blk;
};

struct scene {
  // Held by pointer so that growing the vector doesn't move an item, whose record and block were
  // built from addresses inside it.
  std::vector<std::unique_ptr<item>> items;
  // Curve parameters shared by value and kernel functions. They are separate from the geometry
  // freedoms, so the test differentiates them in a loop of their own.
  double t[2] = {0.0, 0.0};
  partials& b(int i) { return items[i]->blk; }
  const geometry_record& g(int i) { return items[i]->rec; }
};

using value_fn = std::function<double(scene&, const dimension_record&)>;
using kernel_fn = std::function<void(scene&, const dimension_record&)>;

// One row of the comparison table. The value and kernel must describe the same constraint row,
// because the test takes the slope of the first and expects the second to have stored it.
struct kernel_case {
  const char* name;
  std::vector<geometry> geometries;
  int32_t type;
  int flags1;
  bool angular;  // the value is an angle that the term scales
  value_fn value;
  kernel_fn kernel;
  double t0 = 0.0, t1 = 0.0;
  // (block, parameter) pairs whose block carries the derivative with
  // respect to that curve parameter.
  std::vector<std::pair<int, int>> curve = {};
  // Lines turn in units of the angle scale (their usual block scale).
  bool lines_at_angle_scale = false;
  // Only the curve partial is written; geometry partials stay 0.
  bool curve_only = false;
  // The row holds each curve's shape: only position and rotation
  // freedoms are differentiated.
  bool rotations_only = false;
};

class PartialsTest : public ::testing::Test {
 protected:
  // The angle scale is set after the reset, which would otherwise be free to overwrite it. The kit
  // state outlives a single test, so TearDown resets it again and the 40 doesn't carry over.
  void SetUp() override {
    ksl_test::reset_kit();
    kit().angle_scale = 40.0;
  }
  void TearDown() override { ksl_test::reset_kit(); }

  // Builds the scene with distinct rotation centres and scales so that
  // both enter every rotation partial.
  static void build(scene& s, const kernel_case& c) {
    // The index spreads the blocks out: item 0 gets centre (0.7, -0.4) and scale 2.5, item 1 gets
    // (-0.2, -0.1) and 3.0, item 2 gets (-1.1, 0.2) and 3.5. A kernel that mixed up two blocks
    // would then give a visibly different rotation partial.
    int i = 0;
    for (const geometry& g : c.geometries) {
      s.items.push_back(std::make_unique<item>(g));
      partials& b = s.items.back()->blk;
      b.centre = {0.7 - 0.9 * i, -0.4 + 0.3 * i};
      // An ellipse turns about its own centre, so this replaces the spread-out centre set just
      // above.
      if (g.type == KSL_ELLIPSE) b.centre = g.p;
      b.scale = 2.5 + 0.5 * i;
      if (c.lines_at_angle_scale && g.type == KSL_LINE) b.scale = angle_scale();
      ++i;
    }
    s.t[0] = c.t0;
    s.t[1] = c.t1;
  }

  // Central difference of the value along freedom k of item i.
  static double difference(scene& s, const kernel_case& c, const dimension_record& rec, int i,
                           int k, double h) {
    item& it = *s.items[i];
    double f[2];
    for (int side = 0; side < 2; ++side) {
      // Both the placement and the rotation centre are saved, since they are put back after each
      // side. Without that, the step of -h would start from the +h position and return to the
      // start, and the quotient would come out at about half the slope.
      transform_record saved = it.rec.config[0];
      vec centre = it.blk.centre;
      double step[kMaxFreedoms] = {0, 0, 0, 0, 0};
      step[k] = side == 0 ? h : -h;
      // The step goes through the solver's own update, so the slope is measured in the solver's
      // units for each freedom, including the scaling of rotations by the block.
      g_apply_step(it.blk, step, g_freedoms(it.rec.type));
      f[side] = c.value(s, rec);
      it.rec.config[0] = saved;
      it.blk.centre = centre;
    }
    return (f[0] - f[1]) / (2 * h);
  }
};

TEST_F(PartialsTest, KernelsMatchFiniteDifferences) {
  // Returns a value function bound to one row, since a constraint such as concentric has separate
  // x and y rows (0 and 1). The matching dim_kernel must be given the same row.
  auto dim_value = [](int row) {
    return [row](scene& s, const dimension_record& r) {
      return dimension_row_value(s.g(0), s.g(1), r, row);
    };
  };
  auto dim_kernel = [](int row) {
    return [row](scene& s, const dimension_record& r) {
      dimension_partials(s.b(0), s.b(1), r, 0, row, 0);
    };
  };
  value_fn sym_v = [](scene& s, const dimension_record& r) {
    return symmetric_value(s.g(0), s.g(1), s.g(2), r);
  };
  kernel_fn sym_k = [](scene& s, const dimension_record& r) {
    symmetric_partials(s.b(0), s.b(1), s.b(2), r);
  };
  auto axis_v = [](int index) {
    return [index](scene& s, const dimension_record& r) {
      return symmetric_axis_value(s.g(0), s.g(1), s.g(2), r, index);
    };
  };
  auto axis_k = [](int index) {
    return [index](scene& s, const dimension_record& r) {
      symmetric_axis_partials(s.b(0), s.b(1), s.b(2), r, index);
    };
  };
  value_fn chain_v = [](scene& s, const dimension_record&) {
    return tangent_chain_value(s.g(0), s.g(1), s.g(2));
  };
  kernel_fn chain_k = [](scene& s, const dimension_record& r) {
    tangent_chain_partials(s.b(0), s.b(1), s.b(2), r);
  };
  // The plain chain above takes no curve parameter. This form is told the touching point through
  // t[0], which is why its cases also check a curve partial, stored in block 1, the curve's block.
  value_fn chain_point_v = [](scene& s, const dimension_record&) {
    return tangent_chain_point_value(s.g(0), s.g(1), s.g(2), s.t[0]);
  };
  kernel_fn chain_point_k = [](scene& s, const dimension_record&) {
    tangent_chain_point_partials(s.b(0), s.b(1), s.b(2), s.t[0]);
  };
  auto midpoint_v = [](int row) {
    return [row](scene& s, const dimension_record&) {
      return point_on_curve_value(s.g(0), s.g(1), s.g(2), s.t[0], s.t[1], row);
    };
  };
  auto midpoint_k = [](int row) {
    return [row](scene& s, const dimension_record& r) {
      point_on_curve_partials(s.b(0), s.b(1), s.b(2), s.t[0], s.t[1], r, row, 0);
    };
  };
  value_fn pair_v = [](scene& s, const dimension_record& r) {
    return point_pair_value(s.g(0), s.g(1), s.g(2), r);
  };
  kernel_fn pair_k = [](scene& s, const dimension_record& r) {
    point_pair_partials(s.b(0), s.b(1), s.b(2), r);
  };
  value_fn curve_v = [](scene& s, const dimension_record& r) {
    return curve_dimension_value(s.g(0), s.g(1), s.t[0], s.t[1], r);
  };
  kernel_fn curve_k = [](scene& s, const dimension_record& r) {
    curve_dimension_partials(s.b(0), s.b(1), s.t[0], s.t[1], r, 0);
  };
  value_fn foot_v = [](scene& s, const dimension_record&) {
    return set_tangent_value(s.g(0), s.t[0], s.g(1));
  };
  // The second geometry is passed as a record, not a block, so the kernel has nowhere to store
  // partials for it. The case is therefore marked curve_only.
  kernel_fn foot_k = [](scene& s, const dimension_record&) {
    set_tangent_partials(s.b(0), s.t[0], s.g(1));
  };
  // The cross product of the two unit tangents at the contact parameters
  // found at the start (the kernel holds them).
  value_fn tangent_angle_v = [](scene& s, const dimension_record&) {
    vec d[2];
    for (int i = 0; i < 2; ++i) {
      // Just the first derivative is wanted, so the other two outputs are passed as null.
      g_curve_evaluate(nullptr, &d[i], nullptr, s.g(i), s.t[i]);
      d[i] = vec_div(d[i], vec_length(d[i]));
    }
    // With both tangents at unit length the cross product is the sine of the angle between them,
    // independent of how fast each curve is traversed.
    return vec_cross(d[0], d[1]);
  };
  kernel_fn tangent_angle_k = [](scene& s, const dimension_record& r) {
    // This writes the contact parameters into the scene, and tangent_angle_v reads them from
    // there. The kernel must therefore run before the value is differenced.
    ASSERT_TRUE(d_contact_parameters(&s.t[0], &s.t[1], s.g(0), s.g(1), r));
    set_tangent_angle_partials(s.b(0), s.b(1), r);
  };

  const geometry e1 = ell(1, 2, 0.8, 0.6, 3, 1.5);
  const geometry e2 = ell(-2, 0.5, -0.28, 0.96, 2, 1.2);
  // The entries are positional and follow the field order of kernel_case. After the kernel come
  // t0, t1, the curve pairs and three switches: the final "false, false, true" of the last case
  // sets rotations_only, while "false, true" on the member foot case sets curve_only.
  const kernel_case cases[] = {
      {"point-point distance", {pt(1, 2), pt(-2, 0.5)}, KSL_DISTANCE, 0, false, dim_value(0), dim_kernel(0)},
      {"circle-point distance", {cir(1, 2, 3), pt(-2, 0.5)}, KSL_DISTANCE, 0, false, dim_value(0), dim_kernel(0)},
      {"point-line distance", {pt(1, 2), ln(-2, 0.5, 0.6, 0.8)}, KSL_DISTANCE, 0, false, dim_value(0), dim_kernel(0)},
      {"point-line distance, second branch", {pt(1, 2), ln(-2, 0.5, 0.6, 0.8)}, KSL_DISTANCE, 2, false, dim_value(0), dim_kernel(0)},
      {"line-circle distance", {ln(-2, 0.5, -0.6, 0.8), cir(1, 2, 2)}, KSL_DISTANCE, 0, false, dim_value(0), dim_kernel(0)},
      {"line-line angle", {ln(0, 0, 1, 0.2), ln(3, 1, -0.3, 1)}, KSL_ANGLE, 0, true, dim_value(0), dim_kernel(0)},
      {"concentric x", {cir(1, 2, 3), cir(-1, 0.5, 1)}, KSL_CONCENTRIC, 0, false, dim_value(0), dim_kernel(0)},
      {"concentric y", {cir(1, 2, 3), cir(-1, 0.5, 1)}, KSL_CONCENTRIC, 0, false, dim_value(1), dim_kernel(1)},
      {"coincident points y", {pt(1, 2), pt(-1, 0.5)}, KSL_COINCIDENT, 0, false, dim_value(1), dim_kernel(1)},
      {"equal radius", {cir(1, 2, 3), cir(-1, 0.5, 1)}, KSL_EQUAL_RADIUS, 0, false, dim_value(0), dim_kernel(0)},
      {"line-ellipse angle", {ln(0, 0, 1, 0.2), e1}, KSL_ANGLE, 0, true, dim_value(0), dim_kernel(0)},
      {"ellipse-line angle", {e1, ln(0, 0, 1, 0.2)}, KSL_ANGLE, 0, true, dim_value(0), dim_kernel(0)},
      {"ellipse-ellipse angle", {e1, e2}, KSL_ANGLE, 0, true, dim_value(0), dim_kernel(0)},
      {"point-ellipse concentric", {pt(1, 2), e2}, KSL_CONCENTRIC, 0, false, dim_value(1), dim_kernel(1)},
      {"symmetric points", {pt(1, 2), pt(-2, 0.5), ln(0.5, -1, 0.6, 0.8)}, KSL_SYMMETRIC, 0, false, sym_v, sym_k},
      {"symmetric lines", {ln(1, 2, 1, 0.3), ln(-2, 0.5, 0.2, 1), ln(0.5, -1, 0.6, 0.8)}, KSL_SYMMETRIC, 0, false, sym_v, sym_k},
      {"symmetric lines, second branch", {ln(1, 2, 1, 0.3), ln(-2, 0.5, 0.2, 1), ln(0.5, -1, 0.6, 0.8)}, KSL_SYMMETRIC, 2, false, sym_v, sym_k},
      {"symmetric circles, axis offset", {cir(1, 2, 1), cir(-2, 0.5, 1), ln(0.5, -1, 0.6, 0.8)}, KSL_SYMMETRIC, 0, false, axis_v(0), axis_k(0)},
      {"symmetric ellipses, axis angle", {e1, e2, ln(0.5, -1, 0.6, 0.8)}, KSL_SYMMETRIC, 0, false, axis_v(1), axis_k(1)},
      {"symmetric ellipses, axis offset", {e1, e2, ln(0.5, -1, 0.6, 0.8)}, KSL_SYMMETRIC, 0, false, axis_v(0), axis_k(0)},
      {"symmetric lines, axis position", {ln(1, 2, 1, 0.3), ln(-2, 0.5, 0.2, 1), ln(0.5, -1, 0.6, 0.8)}, KSL_SYMMETRIC, 0, false, axis_v(1), axis_k(1)},
      {"tangent chain on a circle, line", {pt(1, 2), cir(-1, 0.5, 2), ln(0.5, -1, 0.6, 0.8)}, KSL_COINCIDENT, 0, false, chain_v, chain_k, 0, 0, {}, true},
      {"tangent chain on a circle, circle", {pt(1, 2), cir(-1, 0.5, 2), cir(3, -1, 1)}, KSL_COINCIDENT, 0, false, chain_v, chain_k},
      {"tangent chain on an ellipse, line", {pt(1, 2), e1, ln(0.5, -1, 0.6, 0.8)}, KSL_COINCIDENT, 0, false, chain_point_v, chain_point_k, 0.7, 0, {{1, 0}}},
      {"tangent chain on an ellipse, circle", {pt(1, 2), e1, cir(3, -1, 1)}, KSL_COINCIDENT, 0, false, chain_point_v, chain_point_k, 0.7, 0, {{1, 0}}},
      {"midpoint of two curve points x", {pt(1, 2), e1, e2}, KSL_COINCIDENT, 0, false, midpoint_v(0), midpoint_k(0), 0.7, 2.1, {{0, 0}, {1, 1}}},
      {"midpoint of two curve points y", {pt(1, 2), e1, e2}, KSL_COINCIDENT, 0, false, midpoint_v(1), midpoint_k(1), 0.7, 2.1, {{0, 0}, {1, 1}}},
      {"points along a line", {pt(1, 2), pt(-2, 0.5), ln(0.5, -1, 0.6, 0.8)}, KSL_DISTANCE, 1, false, pair_v, pair_k},
      {"points along a line, second branch", {pt(1, 2), pt(-2, 0.5), ln(0.5, -1, 0.6, 0.8)}, KSL_DISTANCE, 2, false, pair_v, pair_k},
      {"point to ellipse point", {pt(4, 5), e1}, KSL_DISTANCE, 0, false, curve_v, curve_k, 0, 0.9, {{1, 1}}},
      {"ellipse point to circle", {e1, cir(4, 5, 1)}, KSL_DISTANCE, 2, false, curve_v, curve_k, 0.9, 0, {{0, 0}}},
      {"line to ellipse point", {ln(0.5, -1, 0.6, 0.8), e1}, KSL_DISTANCE, 0, false, curve_v, curve_k, 0, 0.9, {{1, 1}}},
      {"ellipse point to line", {e2, ln(0.5, -1, 0.6, 0.8)}, KSL_TANGENT, 0, false, curve_v, curve_k, 2.4, 0, {{0, 0}}},
      {"ellipse point to ellipse point", {e1, e2}, KSL_TANGENT, 0, false, curve_v, curve_k, 0.9, 2.4, {{0, 0}, {1, 1}}},
      {"member foot on an ellipse", {e1, pt(3, 4)}, KSL_TANGENT, 0, false, foot_v, foot_k, 0.9, 0, {{0, 0}}, false, true},
      {"tangent angle of two curves", {e1, ell(5, 1, 0.6, -0.8, 2, 1)}, KSL_TANGENT, 0, false, tangent_angle_v, tangent_angle_k, 0, 0, {}, false, false, true},
  };

  const double h = 1e-6;
  for (const kernel_case& c : cases) {
    scene s;
    build(s, c);
    dimension_record rec(nullptr, new ad_candidate(c.type, 0.0));
    // Set before the kernel runs, because value and kernel read the same record and have to agree
    // on the branch the flags select.
    rec.flags1 = c.flags1;
    // Run once, at the undisturbed placement. The partials stay in the blocks while the loops
    // below move the geometry and call only the value function.
    c.kernel(s, rec);
    // For an angular case the value is a bare angle while the stored partial already includes the
    // angle scale, so a slope of 0.5 has to be compared as 0.5 * 40 = 20.
    const double factor = c.angular ? angle_scale() : 1.0;
    for (size_t i = 0; i < s.items.size(); ++i) {
      const partials& b = s.b(static_cast<int>(i));
      // Skips only the freedom comparison. The curve parameters are still checked after this loop.
      if (c.curve_only) {
        for (double v : b.partial) EXPECT_EQ(v, 0.0) << c.name;
        continue;
      }
      for (int k = 0; k < g_freedoms(s.g(static_cast<int>(i)).type); ++k) {
        // Freedoms 0 and 1 are kept for each type; from 2 on, only the rotation passes. For an
        // ellipse this leaves out the half-axes, which the row treats as fixed.
        if (c.rotations_only && k >= 2 && k != rotation_parameter_index(s.g(static_cast<int>(i)).type))
          continue;
        double fd = factor * difference(s, c, rec, static_cast<int>(i), k, h);
        // The tolerance is absolute near zero and relative for large slopes: 1e-6 at a slope of 0,
        // about 4.1e-5 at a slope of 40.
        EXPECT_NEAR(b.partial[k], fd, 1e-6 * (1 + std::fabs(fd)))
            << c.name << ": geometry " << i << " freedom " << k;
      }
    }
    // Block and parameter are separate indices. The pair {1, 0} of the ellipse chain means that
    // block 1 stores the derivative with respect to t[0].
    for (const auto& [block, param] : c.curve) {
      double saved = s.t[param];
      s.t[param] = saved + h;
      double up = c.value(s, rec);
      s.t[param] = saved - h;
      double down = c.value(s, rec);
      s.t[param] = saved;
      double fd = (up - down) / (2 * h);
      EXPECT_NEAR(s.b(block).curve_partial, fd, 1e-6 * (1 + std::fabs(fd)))
          << c.name << ": curve parameter " << param;
    }
  }
}

// Inherits the fixture for its kit reset and angle scale of 40, which the angle expectations below
// depend on.
class PartialsConventionTest : public PartialsTest {};

TEST_F(PartialsConventionTest, BlockResetAndStepLimits) {
  item line(ln(0, 0, 1, 0));
  line.blk.scale = 3.0;
  init_partials(line.blk);
  EXPECT_EQ(line.blk.step_limit[0], res_size());
  // Rotation freedoms are measured as angle times block scale, so a limit of 3 * kEighthTurn at
  // scale 3 allows an eighth of a turn.
  EXPECT_DOUBLE_EQ(line.blk.step_limit[1], 3.0 * kEighthTurn);
  EXPECT_EQ(line.blk.curve_step_limit, 100.0);
  EXPECT_EQ(rotation_parameter_index(KSL_LINE), 1);
  EXPECT_EQ(rotation_parameter_index(KSL_SET), 2);
  EXPECT_EQ(rotation_parameter_index(KSL_CIRCLE), -1);
  // The arguments come in the order sine, cosine. The second check shows the wrap: -90 degrees is
  // returned as 270, not as a negative angle.
  EXPECT_DOUBLE_EQ(positive_angle(0, -1), kPi);
  EXPECT_DOUBLE_EQ(positive_angle(-1, 0), 1.5 * kPi);
  EXPECT_TRUE(is_plain_orientation(8));
  EXPECT_FALSE(is_plain_orientation(10));
}

TEST_F(PartialsConventionTest, LinePairs) {
  item a(ln(0, 0, 1, 0)), b(ln(0, 3, 1, 0));
  a.blk.scale = 2.0;
  b.blk.scale = 4.0;
  dimension_record distance(nullptr, new ad_candidate(KSL_DISTANCE, 3.0));
  // Directions agree (odd quadrant code): the second shift enters negated;
  // no rotation partials.
  dimension_partials(a.blk, b.blk, distance, 1, 0, 0);
  EXPECT_EQ(a.blk.partial[0], 1.0);
  EXPECT_EQ(b.blk.partial[0], -1.0);
  EXPECT_EQ(a.blk.partial[1], 0.0);
  EXPECT_EQ(b.blk.partial[1], 0.0);
  dimension_partials(a.blk, b.blk, distance, 2, 0, 0);
  // Going from code 1 to code 2 flips the second line's shift partial from -1 to 1.
  EXPECT_EQ(b.blk.partial[0], 1.0);

  // Angle: -S / scale1 and +S / scale2, each rotation a full turn per step.
  dimension_record angle(nullptr, new ad_candidate(KSL_ANGLE, 0.0));
  dimension_partials(a.blk, b.blk, angle, 1, 0, 0);
  // With an angle scale of 40 and block scales of 2 and 4, the partials are -20 and 10.
  EXPECT_DOUBLE_EQ(a.blk.partial[1], -angle_scale() / 2.0);
  EXPECT_DOUBLE_EQ(b.blk.partial[1], angle_scale() / 4.0);
  EXPECT_DOUBLE_EQ(a.blk.step_limit[1], 2.0 * kTwoPi);
  EXPECT_DOUBLE_EQ(b.blk.step_limit[1], 4.0 * kTwoPi);

  // A line standing opposite to its entry has the opposite shift partial.
  item p(pt(1, 1));
  dimension_partials(p.blk, b.blk, distance, 0, 0, 0);
  double plain = b.blk.partial[0];
  b.blk.normal_sign = 1;
  dimension_partials(p.blk, b.blk, distance, 0, 0, 0);
  EXPECT_EQ(b.blk.partial[0], -plain);
  // Guards the check above it: if the partial were 0, negating it would compare equal and prove
  // nothing.
  EXPECT_NE(plain, 0.0);
}

TEST_F(PartialsConventionTest, CoincidentPointsAndCircleRadii) {
  item a(pt(1, 1)), b(pt(1, 1));
  dimension_record distance(nullptr, new ad_candidate(KSL_DISTANCE, 0.0));
  dimension_partials(a.blk, b.blk, distance, 0, 0, 1);  // rank test: a direction all the same
  EXPECT_EQ(a.blk.partial[0], 1.0);
  EXPECT_EQ(b.blk.partial[0], -1.0);
  // The same blocks are reused, so this also shows that a call replaces the partials of the
  // previous one instead of adding to them.
  dimension_partials(a.blk, b.blk, distance, 0, 0, 0);  // iteration: the zero difference itself
  EXPECT_EQ(a.blk.partial[0], 0.0);
  EXPECT_EQ(a.blk.partial[1], 0.0);

  // The radius enters with s3 s1 for a plain code and with s1 for a sign
  // code; the second circle with -(s3 s2) and -s2.
  struct Case {
    int code;
    // Code 0 leaves the radii out of the row, so both radius partials are 0.
    double first, second;
  } cases[] = {{3, -1, 1}, {12, -1, -1}, {4, 1, -1}, {17, 1, -1}, {0, 0, 0}};
  item c1(cir(0, 0, 1)), c2(cir(5, 0, 2));
  for (const Case& c : cases) {
    dimension_partials(c1.blk, c2.blk, distance, c.code, 0, 0);
    EXPECT_EQ(c1.blk.partial[2], c.first) << c.code;
    EXPECT_EQ(c2.blk.partial[2], c.second) << c.code;
  }
  // A sign code turns the distance direction by s3 (code 10: s3 = -1).
  dimension_partials(c1.blk, c2.blk, distance, 10, 0, 0);
  // The first circle lies to the left of the second, so moving it right shortens the distance and
  // the unturned partial is -1. Multiplying by s3 = -1 gives the 1 expected here.
  EXPECT_EQ(c1.blk.partial[0], 1.0);
}

TEST_F(PartialsConventionTest, MemberPartialsCarryOverToTheSet) {
  // The set's rotation about its centre moves a member like the member's
  // own freedoms would: check against a point-line row whose member is
  // turned directly.
  geometry set_app{KSL_SET};
  geometry_record set_rec(&set_app);
  partials set(&set_rec);
  // Centre and scale differ from the member's, (0.5, 0.5) and 2, so the carry-over has to account
  // for both a shifted centre and another unit of rotation.
  set.centre = {-1, 2};
  set.scale = 3.0;
  for (geometry member : {pt(2, 1), ln(2, 1, 0.6, 0.8)}) {
    // The partner is of the other type, so each pass measures a point-line row, with the member
    // once as the point and once as the line.
    item m(member), other(member.type == KSL_POINT ? ln(-1, -1, 1, 0.3) : pt(-1, -1));
    m.blk.centre = {0.5, 0.5};
    m.blk.scale = 2.0;
    dimension_record rec(nullptr, new ad_candidate(KSL_DISTANCE, 0.0));
    dimension_partials(m.blk, other.blk, rec, 0, 0, 0);
    // Works from the partials the call above left in the member's block, so the order is fixed.
    // The set block serves both members, and the second pass holds only if its partials are
    // written afresh.
    member_partials_to_set(m.blk, set);
    auto value = [&] { return dimension_row_value(m.rec, other.rec, rec, 0); };
    const double h = 1e-6;
    double f[2];
    for (int side = 0; side < 2; ++side) {
      transform_record saved = m.rec.config[0];
      // A step of the set's rotation freedom is a length, so it is divided by the scale to get an
      // angle: 1e-6 at scale 3 turns by about 3.3e-7 radians.
      double a = (side == 0 ? h : -h) / set.scale;
      current_config(m.rec).rotate_about(set.centre, std::sin(a), std::cos(a));
      f[side] = value();
      m.rec.config[0] = saved;
    }
    EXPECT_NEAR(set.partial[2], (f[0] - f[1]) / (2 * h), 1e-7) << member.type;
    for (int k = 0; k < 2; ++k) {  // translations of the set
      double f2[2];
      for (int side = 0; side < 2; ++side) {
        transform_record saved = m.rec.config[0];
        // Moves along x for k = 0 and along y for k = 1, forward on side 0 and back on side 1.
        vec v{k == 0 ? (side == 0 ? h : -h) : 0.0, k == 1 ? (side == 0 ? h : -h) : 0.0};
        current_config(m.rec).translate(v);
        f2[side] = value();
        m.rec.config[0] = saved;
      }
      EXPECT_NEAR(set.partial[k], (f2[0] - f2[1]) / (2 * h), 1e-7) << member.type;
    }
  }
}

TEST_F(PartialsConventionTest, CurveStepLimitOnAStraightStretch) {
  // An ellipse point at t = 0 has |c'| = b and |c''| = a: the limit is
  // 0.5 b / a.  A flat stretch (|c''| taken as 1) gives 0.5 |c'|.
  item e(ell(0, 0, 1, 0, 4, 2)), p(pt(5, 5));
  dimension_record rec(nullptr, new ad_candidate(KSL_DISTANCE, 0.0));
  curve_dimension_partials(e.blk, p.blk, 0.0, 0.0, rec, 0);
  // With half-axes 4 and 2 the limit is 0.25, small enough to tell it from the 100 a freshly
  // initialised block carries. The point has no curve parameter and keeps that 100.
  EXPECT_DOUBLE_EQ(e.blk.curve_step_limit, 0.5 * 2 / 4);
  EXPECT_EQ(p.blk.curve_step_limit, 100.0);
}

TEST_F(PartialsConventionTest, UncoveredPairsMeasureZero) {
  item line(ln(0, 0, 1, 0)), set_like(ell(0, 0, 1, 0, 2, 1));
  geometry set_app{KSL_SET};
  item set(set_app);
  dimension_record rec(nullptr, new ad_candidate(KSL_DISTANCE, 0.0));
  EXPECT_EQ(dimension_row_value(line.rec, set.rec, rec, 0), 0.0);
  // The partials must vanish along with the value, so a pair without a row neither reports an
  // error nor pulls on the line.
  dimension_partials(line.blk, set.blk, rec, 0, 0, 0);
  for (double v : line.blk.partial) EXPECT_EQ(v, 0.0);
  // A touching-point row on no circle can never be satisfied.
  item p(pt(0, 0));
  EXPECT_EQ(tangent_chain_value(p.rec, line.rec, line.rec), -res_size());
  // The middle curve is an ellipse, which this row accepts elsewhere; here it is the set in third
  // place that has no tangent row. The fallback is positive, whereas the plain chain returns a
  // negative one.
  EXPECT_EQ(tangent_chain_point_value(p.rec, set_like.rec, set.rec, 0.0), res_size());
}

}  // namespace
}  // namespace ksl
