// Residual terms: their Jacobian rows against finite differences of their
// residuals through the system's own step, and the row conventions
// (angle wrap, centre-only circles, shared and value columns, tolerances).
#include "paramdes/solver/numeric/residual_term.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/equation_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "paramdes/solver/numeric/curve_dimension_residual.h"
#include "paramdes/solver/numeric/equation_residual.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "tests/paramdes/solver/graph_fixture.h"
#include "tests/paramdes/solver/record_group.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

using group = ksl_test::record_group;

class ResidualTermsTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  // Entries set up as the iteration would, without grounding.
  static void prepare(numeric_system& ns) {
    ns.compute_scales();
    ns.setup_entries();
    ns.row_count = 0;
    ns.build_terms();
    ns.assign_columns();
  }
};

TEST_F(ResidualTermsTest, JacobianMatchesFiniteDifferencesOfTheResiduals) {
  group g;
  geometry_record* a = g.add({KSL_POINT, {0, 0}});
  geometry_record* axis = g.add({KSL_LINE, {0, -1}, {1, 0.1}});
  geometry_record* c = g.add({KSL_POINT, {4, 3}});
  geometry_record* l = g.add({KSL_LINE, {1, 5}, {0.6, 0.8}});
  geometry_record* k = g.add({KSL_CIRCLE, {-3, 2}, {1, 0}, 1.5});
  geometry_record* q = g.add({KSL_POINT, {2, 7}});
  geometry_record* m = g.add({KSL_LINE, {-2, 3}, {0.3, 1}});
  numeric_system ns(nullptr, 0);
  numeric_entry& ea = ns.add_boundary(a);
  numeric_entry& eaxis = ns.add_boundary(axis);
  numeric_entry& ec = ns.add_geometry(c);
  numeric_entry& el = ns.add_geometry(l);
  numeric_entry& ek = ns.add_geometry(k);
  numeric_entry& eq = ns.add_geometry(q);
  numeric_entry& em = ns.add_geometry(m);
  dimension_record* d_ac = g.dim(KSL_DISTANCE, 6);
  dimension_record* d_cl = g.dim(KSL_DISTANCE, 2);
  dimension_record* d_angle = g.dim(KSL_ANGLE, 0.5);
  dimension_record* d_kc = g.dim(KSL_DISTANCE, 4);
  dimension_record* d_radius = g.dim(KSL_RADIUS, 2);
  dimension_record* d_pair = g.dim(KSL_DISTANCE, 3);
  d_pair->flags1 = 1;
  dimension_record* d_conc = g.dim(KSL_CONCENTRIC, 0);
  dimension_record* d_sym = g.dim(KSL_SYMMETRIC, 0);
  dimension_record* d_chain = g.dim(KSL_COINCIDENT, 0);
  ns.term_builder = [&](numeric_system& s) {
    new dimension_residual(&s, s.take_rows(1), 1, &ea, &ec, d_ac, 0);
    new dimension_residual(&s, s.take_rows(1), 1, &ec, &el, d_cl, 0);
    new dimension_residual(&s, s.take_rows(1), 1, &eaxis, &el, d_angle, 0);
    new dimension_residual(&s, s.take_rows(1), 1, &ek, &ec, d_kc, 0);
    new radius_residual(&s, s.take_rows(1), &ek, d_radius);
    new point_pair_residual(&s, s.take_rows(1), &ec, &eq, &el, d_pair, 3);
    new dimension_residual(&s, s.take_rows(2), 2, &eq, &ek, d_conc, 0);
    new symmetric_residual(&s, s.take_rows(2), &ec, &eq, &eaxis, d_sym, d_sym, 1, false);
    new symmetric_residual(&s, s.take_rows(2), &el, &em, &eaxis, d_sym, d_sym, 1, false);
    new tangent_chain_residual(&s, s.take_rows(1), &eq, &ek, &el, d_chain);
  };
  prepare(ns);
  ASSERT_EQ(ns.row_count, 13);
  ASSERT_EQ(ns.unknown_count, 11);  // 2 + 2 + 3 + 2 + 2
  ns.build_jacobian();
  const std::vector<double> jac = ns.jacobian;
  const int n = ns.order;

  const double h = 1e-6;
  for (int col = 0; col < ns.unknown_count; ++col) {
    std::vector<double> r[2];
    for (int side = 0; side < 2; ++side) {
      std::vector<transform_record> saved;
      std::vector<vec> centres;
      for (auto& e : ns.entries) {
        saved.push_back(current_config(*e->record));
        centres.push_back(e->block->centre);
      }
      std::vector<double> step(n, 0.0);
      step[col] = side == 0 ? h : -h;
      ns.apply_step(step.data());
      ns.residual_norm();
      r[side] = ns.residual;
      for (size_t i = 0; i < ns.entries.size(); ++i) {
        current_config(*ns.entries[i]->record) = saved[i];
        ns.entries[i]->block->centre = centres[i];
      }
    }
    for (int row = 0; row < ns.row_count; ++row) {
      double fd = (r[0][row] - r[1][row]) / (2 * h);
      EXPECT_NEAR(jac[row * n + col], fd, 2e-6 * (1 + std::fabs(fd))) << "row " << row << " column " << col;
    }
  }
}

TEST_F(ResidualTermsTest, AngleResidualWrapsOnce) {
  EXPECT_DOUBLE_EQ(wrap_angle_once(kPi), kPi);
  EXPECT_DOUBLE_EQ(wrap_angle_once(-kPi), -kPi);
  EXPECT_DOUBLE_EQ(wrap_angle_once(1.5 * kPi), -0.5 * kPi);
  EXPECT_DOUBLE_EQ(wrap_angle_once(-1.5 * kPi), 0.5 * kPi);

  // 350 degrees measured against 10: -20 degrees times the angle scale.
  group g;
  const double deg = kPi / 180;
  geometry_record* l1 = g.add({KSL_LINE, {0, 0}, {1, 0}});
  geometry_record* l2 = g.add({KSL_LINE, {0, 0}, {std::cos(350 * deg), std::sin(350 * deg)}});
  numeric_system ns(nullptr, 0);
  numeric_entry& e1 = ns.add_geometry(l1);
  numeric_entry& e2 = ns.add_geometry(l2);
  dimension_record* angle = g.dim(KSL_ANGLE, 10 * deg);
  ns.term_builder = [&](numeric_system& s) {
    new dimension_residual(&s, s.take_rows(1), 1, &e1, &e2, angle, 0);
  };
  prepare(ns);
  ns.residual_norm();
  EXPECT_NEAR(ns.residual[0], -20 * deg * angle_scale(), 1e-9);
}

TEST_F(ResidualTermsTest, ColumnsOfCentreOnlyCirclesSharedEntriesAndValueVariables) {
  group g;
  geometry_record* k1 = g.add({KSL_CIRCLE, {0, 0}, {1, 0}, 1});
  geometry_record* k2 = g.add({KSL_CIRCLE, {5, 1}, {1, 0}, 2});
  geometry_record* p = g.add({KSL_POINT, {1, 1}});
  geometry_record* p_copy = g.add({KSL_POINT, {1, 1}});
  geometry_record* b = g.add({KSL_POINT, {-4, 0}});
  numeric_system ns(nullptr, 0);
  numeric_entry& e1 = ns.add_geometry(k1);
  numeric_entry& e2 = ns.add_geometry(k2);
  numeric_entry& ep = ns.add_geometry(p);
  numeric_entry& ecopy = ns.add_geometry(p_copy);
  numeric_entry& eb = ns.add_boundary(b);
  dimension_record* d = g.dim(KSL_DISTANCE, 5);
  dimension_record* d2 = g.dim(KSL_DISTANCE, 5);
  dimension_record* d3 = g.dim(KSL_DISTANCE, 5);
  const int code = 4;  // plain code: the radii enter the distance
  ns.term_builder = [&](numeric_system& s) {
    auto* t = new dimension_residual(&s, s.take_rows(1), 1, &e1, &e2, d, code);
    t->centre_only[0] = t->centre_only[1] = true;
    // The point and its identical copy share their columns.
    new dimension_residual(&s, s.take_rows(1), 1, &ep, &eb, d2, 0);
    auto* v = new dimension_residual(&s, s.take_rows(1), 1, &ecopy, &eb, d3, 0);
    v->value_column = 0;  // stands in for a value variable's column
  };
  prepare(ns);
  for (int k = 0; k < 2; ++k) ecopy.column[k] = ep.column[k];
  ns.build_jacobian();
  const int n = ns.order;
  EXPECT_EQ(ns.jacobian[0 * n + e1.column[2]], 0.0);
  EXPECT_EQ(ns.jacobian[0 * n + e2.column[2]], 0.0);
  EXPECT_NE(ns.jacobian[0 * n + e1.column[0]], 0.0);
  // Row 1 from the point, row 2 from its copy: both in the same columns.
  EXPECT_NE(ns.jacobian[1 * n + ep.column[0]], 0.0);
  EXPECT_DOUBLE_EQ(ns.jacobian[2 * n + ep.column[1]], ns.jacobian[1 * n + ep.column[1]]);
  // The value variable's column is exactly -1, whatever the kernel wrote.
  EXPECT_EQ(ns.jacobian[2 * n + 0], -1.0);

  // Without centre-only links the radii enter with the code's signs.
  ns.delete_terms();
  ns.term_builder = [&](numeric_system& s) {
    new dimension_residual(&s, s.take_rows(1), 1, &e1, &e2, d, code);
  };
  prepare(ns);
  ns.build_jacobian();
  EXPECT_EQ(ns.jacobian[e1.column[2]], 1.0);
  EXPECT_EQ(ns.jacobian[e2.column[2]], -1.0);
}

TEST_F(ResidualTermsTest, SatisfactionTolerances) {
  group g;
  geometry_record* l1 = g.add({KSL_LINE, {0, 0}, {1, 0}});
  geometry_record* l2 = g.add({KSL_LINE, {0, 0}, {0, 1}});
  numeric_system ns(nullptr, 0);
  numeric_entry& e1 = ns.add_geometry(l1);
  numeric_entry& e2 = ns.add_geometry(l2);
  auto* angle = new dimension_residual(&ns, 0, 1, &e1, &e2, g.dim(KSL_PERPENDICULAR, 0), 0);
  auto* dist = new dimension_residual(&ns, 1, 2, &e1, &e2, g.dim(KSL_DISTANCE, 0), 0);
  const double lin = 0.001 * res_linear();
  const double ang = 0.001 * angle_scale() * res_angular();
  struct Case {
    const char* name;
    residual_term* term;
    std::vector<double> r;
    double factor;
    int want;
  } cases[] = {
      {"angular within", angle, {0.9 * ang, 0, 0}, 1.0, 1},
      {"angular beyond", angle, {1.1 * ang, 0, 0}, 1.0, 0},
      {"angular looser factor", angle, {900 * ang, 0, 0}, 1000.0, 1},
      {"linear rows all tested", dist, {0, 0.5 * lin, 1.5 * lin}, 1.0, 0},
      {"linear rows within", dist, {5, 0.5 * lin, -lin}, 1.0, 1},
  };
  auto* sym = new symmetric_residual(&ns, 0, &e1, &e2, &e1, g.dim(KSL_SYMMETRIC, 0),
                                     g.dim(KSL_SYMMETRIC, 0), 2, true);
  auto* chain = new tangent_chain_residual(&ns, 0, &e1, &e2, &e1, g.dim(KSL_COINCIDENT, 0));
  for (const Case& c : cases) EXPECT_EQ(c.term->is_satisfied(c.r.data(), c.factor), c.want) << c.name;
  const Case more[] = {
      // own row linear, axis row of index 1 angular, index 2 linear again
      {"symmetric within", sym, {0.9 * lin, 0.9 * ang, 0.9 * lin}, 1.0, 1},
      {"symmetric own row beyond", sym, {1.1 * lin, 0, 0}, 1.0, 0},
      {"symmetric angular axis row beyond", sym, {0, 1.1 * ang, 0}, 1.0, 0},
      {"symmetric linear axis row beyond", sym, {0, 0, 1.1 * lin}, 1.0, 0},
      {"touching point ignores the factor", chain, {0.5 * res_angular()}, 1000.0, 1},
      {"touching point beyond", chain, {2 * res_angular()}, 1000.0, 0},
  };
  for (const Case& c : more) EXPECT_EQ(c.term->is_satisfied(c.r.data(), c.factor), c.want) << c.name;
  auto* empty = new residual_term(&ns, 3, 0);  // a term without rows
  double none = 1.0;
  EXPECT_EQ(empty->is_satisfied(&none, 1.0), 1);
  ns.delete_terms();
  EXPECT_TRUE(ns.terms.empty());
}

TEST_F(ResidualTermsTest, CurveParametersWithoutLimits) {
  // An ellipse has no parameter limits: steps are never restricted and the
  // parameter never clamped.
  geometry app{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1};
  geometry_record e(&app);
  curve_parameter_unknown p;
  p.value = 1.0;
  EXPECT_EQ(parameter_allocate(p, 7), 1);
  EXPECT_EQ(p.column, 7);
  double step[8] = {0, 0, 0, 0, 0, 0, 0, 100.0};
  EXPECT_EQ(parameter_step_fraction(p, e, step), 2.0);
  parameter_apply_step(p, step);
  EXPECT_EQ(p.value, 101.0);
  EXPECT_EQ(parameter_clamp(p, e), 0);
  p.fixed = 1;
  EXPECT_EQ(parameter_allocate(p, 8), 0);
  EXPECT_EQ(p.column, -1);
  parameter_apply_step(p, step);
  EXPECT_EQ(p.value, 101.0);
}

// Kind 9: a point at a distance from an ellipse, measured at a curve point
// whose parameter is an unknown held by a foot row.  The Jacobian, the
// parameter column included, matches finite differences of the residuals
// through the system's own step; Newton then puts the point at the
// distance (checked against the nearest point found by sampling).
TEST_F(ResidualTermsTest, CurveDimensionRowsAndTheirParameter) {
  group g;
  geometry_record* a = g.add({KSL_POINT, {9, 1}});
  geometry_record* ell = g.add({KSL_ELLIPSE, {1, 2}, {0.8, 0.6}, 3, 1.5});
  geometry_record* p = g.add({KSL_POINT, {5.2, 4.1}});
  numeric_system ns(nullptr, 0);
  numeric_entry& ea = ns.add_boundary(a);
  numeric_entry& ee = ns.add_boundary(ell);
  numeric_entry& ep = ns.add_geometry(p);
  dimension_record* to_ellipse = g.dim(KSL_DISTANCE, 1.25);
  dimension_record* to_a = g.dim(KSL_DISTANCE, 5.0);
  curve_dimension_residual* term = nullptr;
  ns.term_builder = [&](numeric_system& s) {
    term = new curve_dimension_residual(&s, s.take_rows(2), &ep, &ee, to_ellipse, 0);
    new dimension_residual(&s, s.take_rows(1), 1, &ea, &ep, to_a, 0);
  };
  prepare(ns);
  ASSERT_EQ(ns.row_count, 3);
  ASSERT_EQ(ns.unknown_count, 3);  // the point and the curve parameter
  ASSERT_EQ(term->params[0].column, -1);
  ASSERT_EQ(term->params[1].column, 2);
  ns.build_jacobian();
  const std::vector<double> jac = ns.jacobian;
  const int n = ns.order;
  const double h = 1e-6;
  for (int col = 0; col < n; ++col) {
    std::vector<double> r[2];
    for (int side = 0; side < 2; ++side) {
      const transform_record saved = current_config(*p);
      const double t = term->params[1].value;
      std::vector<double> step(n, 0.0);
      step[col] = side == 0 ? h : -h;
      ns.apply_step(step.data());
      ns.residual_norm();
      r[side] = ns.residual;
      current_config(*p) = saved;
      term->params[1].value = t;
    }
    for (int row = 0; row < ns.row_count; ++row) {
      double fd = (r[0][row] - r[1][row]) / (2 * h);
      EXPECT_NEAR(jac[row * n + col], fd, 2e-6 * (1 + std::fabs(fd)))
          << "row " << row << " column " << col;
    }
  }
  ns.delete_terms();

  ASSERT_EQ(ns.iterate(0, 0), kNumericWellDefined);
  const vec at = g_position(*p);
  EXPECT_NEAR(vec_length(vec_sub(at, g_position(*a))), 5.0, 1e-7);
  double nearest = 1e9;
  for (int i = 0; i < 400000; ++i) {
    vec c;
    g_curve_evaluate(&c, nullptr, nullptr, *ell, kTwoPi * i / 400000);
    nearest = std::fmin(nearest, vec_length(vec_sub(at, c)));
  }
  EXPECT_NEAR(nearest, 1.25, 1e-6);
}

// Kind 3 on the equal-radius equation of two ellipses (r1 - r2 = 0 over
// two variables): the row is the equation's residual, its Jacobian the
// coefficients, and the iteration moves the free variable onto the other.
// Sets the system up as an iteration does, as far as its rows and columns.
void build_rows(numeric_system& ns) {
  ns.attach_entries();
  ns.compute_scales();
  ns.setup_entries();
  ns.row_count = 0;
  ns.build_terms();
  ns.assign_columns();
}

class EquationResidualTest : public ksl_test::GraphTest {};

TEST_F(EquationResidualTest, RowIsTheEquationAndNewtonSolvesIt) {
  geometry_node* e1 = add(KSL_ELLIPSE, {0, 0}, 2.0);
  geometry_node* e2 = add(KSL_ELLIPSE, {10, 0}, 2.0);
  e_node* eq = add_radius_equality(e1, e2, KSL_MAJOR_RADIUS, &cs().geometry_list,
                                   &cs().internal_radius_list, &cs().internal_equation_list);
  ASSERT_NE(eq, nullptr);
  variable_node* v1 = e_node::variable_of(eq->terms[0]);
  variable_node* v2 = e_node::variable_of(eq->terms[1]);
  v2->set_value(2.5);
  {
    numeric_system ns(nullptr, 0);
    ns.add_boundary(&v1->geometry, v1);
    numeric_entry& free = ns.add_geometry(&v2->geometry, v2);
    ns.term_builder = [&](numeric_system& s) {
      new linear_equation_residual(&s, s.take_rows(1), eq);
    };
    build_rows(ns);
    ASSERT_EQ(ns.row_count, 1);
    ASSERT_GE(free.column[0], 0);
    ns.build_jacobian();
    EXPECT_DOUBLE_EQ(ns.residual[0], -0.5);
    const double slope = ns.jacobian[static_cast<size_t>(free.column[0])];
    EXPECT_DOUBLE_EQ(slope, -1.0);
    // The system's own step moves the residual by the slope.
    std::vector<double> step(static_cast<size_t>(ns.order), 0.0);
    step[static_cast<size_t>(free.column[0])] = 0.25;
    ns.apply_step(step.data());
    EXPECT_NEAR(ns.residual_norm(), (-0.5 + 0.25 * slope) * (-0.5 + 0.25 * slope), 1e-15);
    ns.delete_terms();
    ns.detach_entries();
    v2->set_value(2.5);

    EXPECT_EQ(ns.iterate(0, 0), kNumericWellDefined);
    EXPECT_NEAR(v2->value(), 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(v1->value(), 2.0);
  }
}

// An internal angle that is the open member of its chain measures its
// target between the two lines the term moves.  The target is held where
// the lines lay at the set-up: a turn of the iteration's own (the move off
// a singular start) shows in the residual instead of being taken for the
// relation, and the system put back reads it again.
class HeldTargetTest : public ksl_test::GraphTest {};

TEST_F(HeldTargetTest, AnOpenInternalAngleKeepsTheAngleOfTheSetUp) {
  geometry_node* a = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
  geometry_node* b = add(KSL_LINE, {5, 0}, 1.0, {0, 1});
  auto* d = static_cast<typed_internal_d_node*>(
      a->add_internal_dimension(b, &cs().internal_dimension_list, KSL_ANGLE));
  ASSERT_EQ(d->open_member(), d);
  numeric_system ns(nullptr, 0);
  ns.add_boundary(&a->geometry, a);
  ns.add_geometry(&b->geometry, b);
  ns.term_builder = [&](numeric_system& s) { ASSERT_NE(dimension_residual_for(&s, d), nullptr); };
  build_rows(ns);
  ASSERT_EQ(ns.row_count, 1);
  ns.residual_norm();
  EXPECT_NEAR(ns.residual[0], 0.0, 1e-12);
  transform_record turn;
  turn.rotate_about({5, 0}, std::sin(0.04), std::cos(0.04));
  b->copy_geometry_to(turn);
  ns.residual_norm();
  EXPECT_NEAR(std::fabs(ns.residual[0]), 0.04 * angle_scale(), 1e-9);
  static_cast<residual_term*>(ns.terms.first())->hold_target();
  ns.residual_norm();
  EXPECT_NEAR(ns.residual[0], 0.0, 1e-12);
  ns.delete_terms();
  ns.detach_entries();
}

}  // namespace
}  // namespace ksl
