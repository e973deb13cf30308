// Symmetry reduction: the directional part of a symmetric dimension between
// lines that run along or across the axis is implied and relaxed.
#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "rule_graph_fixture.h"

namespace ksl {
namespace {

class SymmetryReductionTest : public ksl_test::RuleGraphTest {};

TEST_F(SymmetryReductionTest, LinesAlignedWithTheAxisLoseTheirDirectionalPart) {
  struct Case {
    const char* name;
    d_type tie;  // between the first line and the axis; KSL_DISTANCE for none
    bool relaxed;
  } cases[] = {
      {"parallel to the axis", KSL_PARALLEL, true},
      {"across the axis", KSL_PERPENDICULAR, true},
      {"at an angle", KSL_DISTANCE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    geometry_node* axis = add(KSL_LINE, {0, 0}, 1.0, {0, 1});
    geometry_node* a = add(KSL_LINE, {-2, 0}, 1.0, {0.5, 1});
    geometry_node* b = add(KSL_LINE, {2, 0}, 1.0, {-0.5, 1});
    if (c.tie != KSL_DISTANCE) join(c.tie, a, axis);
    auto* s = static_cast<symmetric_d_node*>(
        a->add_internal_d_node(b, KSL_SYMMETRIC, &cs().internal_dimension_list, axis, true));
    number();
    rule_direction_groups(&cs().geometry_list);
    EXPECT_EQ(retired(s), c.relaxed);
    EXPECT_EQ(s->equation_count == 0, c.relaxed);
  }
}

}  // namespace
}  // namespace ksl
