// A point coincident with a line and with a circle or curve that the line
// touches is the touching point: the set-ups build the chain row for it
// (kind 7, or kind 10 on a curve in the iteration), and the iteration puts
// the point where the line touches.
#include "paramdes/solver/numeric/tangent_chain_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class TangentChainTermsTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    GraphTest::SetUp();
  }
  static residual_term* term_of(numeric_system& ns, d_node* d) {
    for (auto& c : ns.constraints)
      if (c.node == d) return c.term;
    return nullptr;
  }
};

TEST_F(TangentChainTermsTest, TheTouchingPointRowIsChosenByCurveAndSetUp) {
  struct chain_case {
    g_type curve;
    int rank_test;
    int kind;  // of the row for P on C
  };
  for (const chain_case& k : {chain_case{KSL_CIRCLE, 1, 7}, chain_case{KSL_CIRCLE, 0, 7},
                              chain_case{KSL_ELLIPSE, 0, 10}, chain_case{KSL_ELLIPSE, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << k.curve << " " << k.rank_test);
    geometry_node* l = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
    geometry_node* c = add(k.curve, {3, 2}, 2.0, {1, 0});
    geometry_node* p = add(KSL_POINT, {3.1, 0.1});
    l->rigid_part = 1;
    c->rigid_part = 2;
    p->rigid_part = 3;
    d_node* on_line = join(KSL_COINCIDENT, p, l);
    d_node* touch = join(KSL_TANGENT, l, c);
    d_node* on_curve = join(KSL_COINCIDENT, p, c);
    numeric_system ns(p, 0);
    ns.add_boundary(&l->geometry, l);
    ns.add_geometry(&c->geometry, c);
    ns.add_geometry(&p->geometry, p);
    for (d_node* d : {on_line, touch, on_curve}) ns.add_constraint(d);
    ns.attach_entries();
    ns.rank_test = k.rank_test;
    ns.build_terms();
    residual_term* t = term_of(ns, on_curve);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind(), k.kind);
    if (k.kind == 10) {
      // It takes the curve parameter of the tangent's own term.
      std::vector<double> r(static_cast<size_t>(ns.row_count), 0.0);
      t->residuals(r.data());
      auto* chain = static_cast<tangent_chain_point_residual*>(t);
      EXPECT_EQ(chain->parameter, term_of(ns, touch)->parameter_for(touch, c));
      EXPECT_NE(chain->parameter, nullptr);
    }
    ns.delete_terms();
    ns.rank_test = 0;
    ns.detach_entries();
  }
}

TEST_F(TangentChainTermsTest, GeometryThatHoldsTheTouchingPointAlreadyKeepsThePlainRow) {
  // P on the line L and on the circle C that L touches: the chain row,
  // unless a line M through P already joins L and C, or C meets a point of
  // L's rigid part by a coincident link.
  enum extra { kNone, kLineJoinsBoth, kCircleMeetsPart };
  struct exclusion_case {
    extra what;
    int kind;
  };
  for (const exclusion_case& k : {exclusion_case{kNone, 7}, exclusion_case{kLineJoinsBoth, 1},
                                  exclusion_case{kCircleMeetsPart, 1}}) {
    SCOPED_TRACE(k.what);
    geometry_node* l = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
    geometry_node* c = add(KSL_CIRCLE, {3, 2}, 2.0);
    geometry_node* p = add(KSL_POINT, {3.1, 0.1});
    l->rigid_part = 1;
    c->rigid_part = 2;
    p->rigid_part = 3;
    std::vector<d_node*> ds = {join(KSL_COINCIDENT, p, l), join(KSL_TANGENT, l, c)};
    d_node* on_curve = join(KSL_COINCIDENT, p, c);
    ds.push_back(on_curve);
    if (k.what == kLineJoinsBoth) {
      geometry_node* m = add(KSL_LINE, {3, 0}, 1.0, {0, 1});
      m->rigid_part = 4;
      ds.push_back(join(KSL_COINCIDENT, p, m));
      ds.push_back(join(KSL_PERPENDICULAR, m, l));
      ds.push_back(join(KSL_DISTANCE, m, c, 0));
    } else if (k.what == kCircleMeetsPart) {
      geometry_node* q = add(KSL_POINT, {5, 2});
      q->rigid_part = 1;
      ds.push_back(join(KSL_COINCIDENT, c, q));
    }
    numeric_system ns(p, 0);
    ns.add_boundary(&l->geometry, l);
    ns.add_geometry(&c->geometry, c);
    ns.add_geometry(&p->geometry, p);
    for (d_node* d : ds) ns.add_constraint(d);
    ns.attach_entries();
    ns.rank_test = 1;
    ns.build_terms();
    residual_term* t = term_of(ns, on_curve);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind(), k.kind);
    ns.delete_terms();
    ns.rank_test = 0;
    ns.detach_entries();
  }
}

TEST_F(TangentChainTermsTest, APointOnTwoTouchingCurvesIsTheirContactMidpoint) {
  // P is coincident with the ellipses C and C2, which touch near (1, 0).
  // Both set-ups build two rows on the first coincident and none on the
  // second; the iteration's rows use the tangent term's curve parameters.
  for (int rank_test : {1, 0}) {
    SCOPED_TRACE(rank_test);
    geometry_node* c = add(KSL_ELLIPSE, {0, 0}, 1.0, {1, 0});
    geometry_node* c2 = add(KSL_ELLIPSE, {2.05, 0}, 1.0, {1, 0});
    geometry_node* p = add(KSL_POINT, {1.0, 0.1});
    c->rigid_part = 1;
    c2->rigid_part = 2;
    p->rigid_part = 3;
    d_node* on_c = join(KSL_COINCIDENT, p, c);
    d_node* on_c2 = join(KSL_COINCIDENT, p, c2);
    d_node* touch = join(KSL_TANGENT, c, c2);
    numeric_system ns(p, 0);
    for (geometry_node* n : {c, c2, p}) ns.add_geometry(&n->geometry, n);
    for (d_node* d : {on_c, on_c2, touch}) ns.add_constraint(d);
    ns.attach_entries();
    ns.rank_test = rank_test;
    ns.build_terms();
    residual_term* t = term_of(ns, on_c);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind(), 11);
    EXPECT_EQ(t->row_count, 2);
    EXPECT_EQ(term_of(ns, on_c2), nullptr);
    EXPECT_EQ(on_c2->mark, 0u);  // the take-over mark is cleared again
    std::vector<double> r(static_cast<size_t>(ns.row_count), 0.0);
    t->residuals(r.data());
    EXPECT_LT(std::fabs(r[t->first_row]), 0.5);
    if (!rank_test) {
      auto* mid = static_cast<point_on_curve_residual*>(t);
      residual_term* tangent_term = term_of(ns, touch);
      EXPECT_EQ(mid->parameters[0], tangent_term->parameter_for(touch, c));
      EXPECT_EQ(mid->parameters[1], tangent_term->parameter_for(touch, c2));
      EXPECT_NE(mid->parameters[0], mid->parameters[1]);
    }
    ns.delete_terms();
    ns.rank_test = 0;
    ns.detach_entries();
  }
}

TEST_F(TangentChainTermsTest, TheIterationPutsThePointWhereTheLineTouches) {
  geometry_node* l = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
  geometry_node* c = add(KSL_CIRCLE, {3, 2.3}, 2.0, {1, 0});
  geometry_node* p = add(KSL_POINT, {3.4, 0.2});
  l->rigid_part = 1;
  c->rigid_part = 2;
  p->rigid_part = 3;
  numeric_system ns(p, 0);
  ns.add_boundary(&l->geometry, l);
  ns.add_geometry(&c->geometry, c);
  ns.add_geometry(&p->geometry, p);
  for (d_node* d : {join(KSL_COINCIDENT, p, l), join(KSL_TANGENT, l, c), join(KSL_COINCIDENT, p, c)})
    ns.add_constraint(d);
  ASSERT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
  ASSERT_EQ(ns.iterate(0, 0), 1);
  const vec centre = g_position(c->geometry);
  const vec point = g_position(p->geometry);
  EXPECT_NEAR(std::fabs(centre.y), g_circle_radius(c->geometry), 1e-9);
  EXPECT_NEAR(point.x, centre.x, 1e-6);
  EXPECT_NEAR(point.y, 0.0, 1e-9);
}

}  // namespace
}  // namespace ksl
