// The two passes of the node collector: the count pass counts every offer,
// the fill pass stores a constraint once.
#include "paramdes/solver/nodes/node_collector.h"

#include <gtest/gtest.h>

#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/equation_node.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class NodeCollectorTest : public ksl_test::GraphTest {};

TEST_F(NodeCollectorTest, CountPassCountsOffersFillPassStoresOnce) {
  geometry_node* e1 = add(KSL_ELLIPSE, {0, 0}, 2.0);
  geometry_node* e2 = add(KSL_ELLIPSE, {10, 0}, 2.0);
  // Both radii end up as terms of one equation, so each of the two variables leads to the same
  // constraint; that shared constraint is the duplicate the test needs.
  e_node* eq = add_radius_equality(e1, e2, KSL_MAJOR_RADIUS, &cs().geometry_list,
                                   &cs().internal_radius_list, &cs().internal_equation_list);
  variable_node* v1 = e_node::variable_of(eq->terms[0]);
  variable_node* v2 = e_node::variable_of(eq->terms[1]);
  mark_bit bit;
  ASSERT_TRUE(bit.take());
  node_collector c;
  c.mark = bit.bit();
  v1->collect(c);
  v2->collect(c);
  EXPECT_EQ(c.geometry_count, 2);
  EXPECT_EQ(c.constraint_count, 2);  // the equation, offered twice
  // Sized by offers, so constraints gets two slots although only one will be filled; after the
  // fill pass the count, not the array size, tells how many entries are valid.
  c.geometries.resize(c.geometry_count);
  c.constraints.resize(c.constraint_count);
  // Without the reset the second pass would count on from 2 instead of starting over.
  collector_reset(c);
  v1->collect(c);
  v2->collect(c);
  EXPECT_EQ(c.geometry_count, 2);
  EXPECT_EQ(c.constraint_count, 1);
  EXPECT_EQ(c.geometries[0], v1);
  EXPECT_EQ(c.constraints[0], eq);
  EXPECT_TRUE(eq->mark & bit.bit());
  // A mark left behind would make a later fill pass using this bit skip the equation.
  collector_unmark(c);
  EXPECT_FALSE(eq->mark & bit.bit());
}

}  // namespace
}  // namespace ksl
