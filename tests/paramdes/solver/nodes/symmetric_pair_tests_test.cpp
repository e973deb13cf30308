// The questions asked about symmetric pairs: own mirrors, partners, the
// classification test for code 5, readiness and weight.
#include <gtest/gtest.h>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/symmetric_pair_tests.h"
#include "tests/paramdes/solver/rule_graph_fixture.h"

namespace ksl {
namespace {

// Puts structural questions to pairs of nodes joined by a symmetry about one fixed axis, the
// vertical line x = 0, so mirror images differ only in the sign of x. The tests draw points, lines
// or circles, tie each pair with an internal symmetric dimension, and add links to fixed nodes to
// change what the pair offers. Once the graph is complete, number() runs before the questions are
// asked, and it runs again whenever links are added. The expected answers are classification
// codes, readiness values and weights; no pair is moved here.
class SymmetricPairTestsTest : public ksl_test::RuleGraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    RuleGraphTest::SetUp();
    axis = add(KSL_LINE, {0, 0}, 1, {0, 1});
    sys.fix(axis);
  }
  d_node* symmetric(geometry_node* a, geometry_node* b) {
    return a->add_internal_d_node(b, KSL_SYMMETRIC, &cs().internal_dimension_list, axis, false);
  }
  r_node* radius(geometry_node* c, double v) {
    // dims owns each dimension through a unique_ptr, so the raw pointer given to add_r stays valid
    // when the vector grows.
    dims.push_back(std::make_unique<ksl_test::dimension>(ksl_test::dimension_of(KSL_RADIUS, v)));
    return sys.add_r(dims.back().get(), c);
  }
  geometry_node* axis = nullptr;
};

TEST_F(SymmetricPairTestsTest, OwnMirrorAndPartner) {
  geometry_node* across = add(KSL_LINE, {0, 2}, 1, {1, 0});
  join(KSL_PERPENDICULAR, across, axis);
  geometry_node* loose = add(KSL_POINT, {0.1, 3});
  geometry_node* on = add(KSL_POINT, {0, 4});
  join(KSL_COINCIDENT, on, axis);
  geometry_node* p = add(KSL_POINT, {-2, 1});
  geometry_node* q = add(KSL_POINT, {2, 1});
  symmetric(p, q);
  number();
  // Direction (1, 0) is square to the axis direction (0, 1), so this line maps onto itself without
  // lying on the axis.
  EXPECT_TRUE(is_own_mirror(across, axis));
  // At x = 0.1 the point is off the axis, and it has no dimension at all.
  EXPECT_FALSE(is_own_mirror(loose, axis));
  EXPECT_TRUE(is_own_mirror(on, axis));
  EXPECT_TRUE(lies_on_axis(on, axis));
  EXPECT_EQ(symmetric_partner(p, axis), q);
  // A node on the axis is its own partner, while an unlinked node off it gets null.
  EXPECT_EQ(symmetric_partner(on, axis), on);
  EXPECT_EQ(symmetric_partner(loose, axis), nullptr);
  EXPECT_TRUE(mirror_images(p, q, axis));
  EXPECT_FALSE(mirror_images(p, loose, axis));
  EXPECT_TRUE(reaches_symmetric(p, q, axis, nullptr));
  // The analysis' symmetry comes with its two halves to the axis.
  EXPECT_TRUE(has_internal13_link(p));
  EXPECT_FALSE(has_internal13_link(loose));
  // Every mark bit the questions borrowed must be back in the shared mask.
  EXPECT_EQ(kit().mark_mask, 0u);
}

TEST_F(SymmetricPairTestsTest, PairTestRefusals) {
  struct Case {
    const char* name;
    int expected;
  };
  // Each case builds on a fresh pair p, q (free points unless changed).
  auto build = [&](const char* name, geometry_node** node) {
    std::string n = name;
    // A prefix test, so all three names that begin with "circles" build circles.
    bool circles = n.rfind("circles", 0) == 0;
    geometry_node* p = add(circles ? KSL_CIRCLE : KSL_POINT, {-2, 1});
    geometry_node* q = add(circles ? KSL_CIRCLE : KSL_POINT, {2, 1});
    geometry_node* f = add(KSL_POINT, {-5, 0});
    sys.fix(f);
    symmetric(p, q);
    // From (-2, 1) to (-5, 0) is about 3.16, not 3. The dimension is unmet as drawn, yet the plain
    // pair must still classify.
    join(KSL_DISTANCE, p, f, 3);
    if (n == "two symmetries") symmetric(p, add(KSL_POINT, {3, 3}));
    if (n == "fixed node") sys.fix(p);
    if (n == "fixed partner") sys.fix(q);
    // Lines replace the points here. The first pair stays in the graph, but the caller gets the
    // new p, with one angle on each member.
    if (n == "two angular") {
      p = add(KSL_LINE, {-2, 0}, 1, {1, 2});
      q = add(KSL_LINE, {2, 0}, 1, {-1, 2});
      symmetric(p, q);
      join(KSL_ANGLE, p, axis, 0.3);
      join(KSL_ANGLE, q, add(KSL_LINE, {5, 5}, 1, {1, 0}), 0.3);
    }
    if (n == "circles with one radius each") {
      radius(p, 1);
      radius(q, 1);
    }
    // A radius on one circle is accepted; one on each member is refused.
    if (n == "circles with one radius") radius(p, 1);
    *node = p;
  };
  for (Case c : {Case{"points", kSymmetricPair}, Case{"two symmetries", kNotReducible},
                 Case{"fixed node", kNotReducible}, Case{"fixed partner", kNotReducible},
                 Case{"two angular", kNotReducible}, Case{"circles", kSymmetricPair},
                 Case{"circles with one radius", kSymmetricPair},
                 Case{"circles with one radius each", kNotReducible}}) {
    SCOPED_TRACE(c.name);
    geometry_node* node = nullptr;
    build(c.name, &node);
    // Earlier cases stay in the graph, but each new pair shares only the axis with them.
    number();
    EXPECT_EQ(symmetric_pair_test(node), c.expected);
  }
}

TEST_F(SymmetricPairTestsTest, ReadinessOfTwoLinksToMirroredLines) {
  // Two fixed lines that are mirror images in the axis; the pair's members
  // are each tied to one of them.
  for (g_type type : {KSL_LINE, KSL_POINT}) {
    SCOPED_TRACE(type);
    geometry_node* m1 = add(KSL_LINE, {-5, 0}, 1, {1, 3});
    geometry_node* m2 = add(KSL_LINE, {5, 0}, 1, {-1, 3});
    sys.fix(m1);
    sys.fix(m2);
    m1->add_internal_d_node(m2, KSL_SYMMETRIC, &cs().internal_dimension_list, axis, false);
    geometry_node* p = add(type, {-2, 1}, 1, {1, 2});
    geometry_node* q = add(type, {2, 1}, 1, {-1, 2});
    symmetric(p, q);
    join(KSL_DISTANCE, p, m1, 1);
    join(KSL_DISTANCE, q, m2, 1);
    number();
    // The same layout is expected to give 0 for a pair of lines and -1 for a pair of points.
    EXPECT_EQ(symmetric_readiness(p), type == KSL_LINE ? 0 : -1);
    // Two links on lines: the weight comes from the crossing of the loci.
    symmetric_pair_weight(p);
    EXPECT_GE(p->placement_weight, 0.0);
    EXPECT_LE(p->placement_weight, 2.0);
  }
}

TEST_F(SymmetricPairTestsTest, WeightByLinkCount) {
  geometry_node* f = add(KSL_POINT, {-5, 0});
  geometry_node* g = add(KSL_POINT, {5, 3});
  geometry_node* h = add(KSL_POINT, {1, 7});
  for (geometry_node* n : {f, g, h}) sys.fix(n);
  geometry_node* p = add(KSL_POINT, {-2, 1});
  geometry_node* q = add(KSL_POINT, {2, 1});
  symmetric(p, q);
  join(KSL_DISTANCE, p, f, 3);
  number();
  EXPECT_DOUBLE_EQ(symmetric_pair_weight(p), 2.0);
  // Two more links, one of them on the partner q, bring the pair to three, and the expected weight
  // falls from 2 to 0.
  join(KSL_DISTANCE, q, g, 3);
  join(KSL_DISTANCE, p, h, 3);
  number();
  EXPECT_DOUBLE_EQ(symmetric_pair_weight(p), 0.0);
  EXPECT_DOUBLE_EQ(p->placement_weight, 0.0);
}

}  // namespace
}  // namespace ksl
