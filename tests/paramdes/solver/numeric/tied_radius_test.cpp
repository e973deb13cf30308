// Ties to a shared radius inside a numeric system: a tie has no dimension
// record of its own, and its row acts on the plain radius.
#include <gtest/gtest.h>

#include "paramdes/solver/nodes/radius_helper_node.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class TiedRadiusTest : public ksl_test::GraphTest {};

TEST_F(TiedRadiusTest, TiesInANumericSystemBuildRowsOnTheRadius) {
  geometry_node* a = add(KSL_CIRCLE, {0, 0}, 2.0);
  geometry_node* b = add(KSL_CIRCLE, {5, 0}, 2.5);
  constraint_list& radii = cs().internal_radius_list;
  auto* helper = static_cast<radius_helper_node*>(a->radius_helper(&cs().geometry_list, &radii));
  ASSERT_NE(helper, nullptr);
  auto* ta = static_cast<radius_link_node*>(a->radius_link());
  auto* tb = new radius_link_node(b, helper, &radii);
  tb->reset();
  ASSERT_EQ(ta->record(), nullptr);
  ASSERT_EQ(tb->record(), nullptr);
  numeric_system ns(a, 0);
  ns.add_boundary(&b->geometry, b);
  ns.add_geometry(&a->geometry, a);
  ns.add_constraint(ta);
  // The tie's one row is independent: the system builds it and solves.
  EXPECT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
  EXPECT_EQ(ns.row_count, 1);
}

// While the helper's other circle lies outside the system (a copy in a
// block that waits for its hinge), the helper reads the circle's own
// radius: the tie holds nothing, so it builds no row, and the radius
// dimension alone moves the radius without the tie reported over-defined.
TEST_F(TiedRadiusTest, ATieThatReadsItsOwnCircleBuildsNoRow) {
  geometry_node* a = add(KSL_CIRCLE, {0, 0}, 4.5);
  geometry_node* b = add(KSL_CIRCLE, {20, 0}, 4.8);
  constraint_list& radii = cs().internal_radius_list;
  auto* helper = static_cast<radius_helper_node*>(b->radius_helper(&cs().geometry_list, &radii));
  ASSERT_NE(helper, nullptr);
  auto* ta = new radius_link_node(a, helper, &radii);
  ta->reset();
  ASSERT_EQ(helper->radius_source(), a);
  dims.push_back(std::make_unique<ksl_test::dimension>());
  dims.back()->type = KSL_RADIUS;
  dims.back()->value = 5.0;
  r_node* r = sys.add_r(dims.back().get(), a);
  ASSERT_NE(r, nullptr);
  r->reset();

  numeric_system ns(a, 0);
  ns.add_geometry(&a->geometry, a);
  ns.add_constraint(ta);
  ns.add_constraint(r);
  EXPECT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
  EXPECT_EQ(ns.row_count, 1);
  for (const constraint_entry& c : ns.constraints) EXPECT_EQ(c.redundant_rows, 0u);
}

}  // namespace
}  // namespace ksl
