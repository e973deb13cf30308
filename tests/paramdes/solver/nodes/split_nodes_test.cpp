// The nodes a split makes: what the direction and centre nodes answer for
// the geometry they wrap.
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/split_nodes.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class SplitNodeTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    GraphTest::SetUp();
  }
};

TEST_F(SplitNodeTest, WrappingNodesAnswerWhatTheyWrap) {
  geometry_node* line = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
  line->direction_class = 4;
  line->placement_weight = 2.5;
  geometry_node* circle = add(KSL_CIRCLE, {0, 0}, 2.0);
  circle->position_class = 6;
  int32_t parts = cs().group_counter;
  auto* dn = new direction_node(line, &cs().geometry_list);
  auto* cn = new centre_node(circle, &cs().geometry_list);
  EXPECT_EQ(dn->wrapped_node(), line);
  EXPECT_EQ(cn->wrapped_node(), nullptr);
  EXPECT_EQ(dn->underlying_node(), line);
  EXPECT_EQ(cn->underlying_node(), circle);
  EXPECT_EQ(dn->geometry.type, KSL_LINE);
  EXPECT_EQ(cn->geometry.type, KSL_CIRCLE);
  EXPECT_EQ(dn->direction_class, 4);
  EXPECT_EQ(dn->placement_weight, 2.5);
  EXPECT_EQ(cn->position_class, 6);
  EXPECT_EQ(dn->state, kStateReset);
  EXPECT_EQ(cs().group_counter, parts + 2);
  EXPECT_EQ(dn->is_internal(), 1);
  // Erasing the wrappers leaves the wrapped geometry readable.
  dn->erase();
  cn->erase();
  EXPECT_EQ(g_circle_radius(circle->geometry), 2.0);
}

}  // namespace
}  // namespace ksl
