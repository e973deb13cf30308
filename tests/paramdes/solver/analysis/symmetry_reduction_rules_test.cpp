// Symmetry reduction: the directional part of a symmetric dimension between
// lines that run along or across the axis is implied and relaxed.
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "tests/paramdes/solver/rule_graph_fixture.h"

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

// Two mirrored halves, P on K and P' on K', about the axis x = 0: the
// contacts of one side stay and their mirror images go.  The side with more
// links stays; with equal counts the side of the first node met in G.
TEST_F(SymmetryReductionTest, OnlyOneSideOfAMirroredPairKeepsItsContacts) {
  struct Case {
    const char* name;
    bool circles_mirrored;  // K and K' symmetric too
    bool extra_right;       // one more link on the right side
  } cases[] = {
      {"equal halves", true, false},
      {"heavier right half", true, true},
      {"circles not mirrored", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    geometry_node* axis = add(KSL_LINE, {0, 0}, 1.0, {0, 1});
    geometry_node* k = add(KSL_CIRCLE, {-3, 0}, 2.0);
    geometry_node* k2 = add(KSL_CIRCLE, {3, 0}, 2.0);
    geometry_node* p = add(KSL_POINT, {-1, 0});
    geometry_node* p2 = add(KSL_POINT, {1, 0});
    std::vector<d_node*> all{symmetric(p, p2, axis)};
    if (c.circles_mirrored) all.push_back(symmetric(k, k2, axis));
    if (c.extra_right) all.push_back(join(KSL_DISTANCE, p2, add(KSL_POINT, {5, 5}), 1.0));
    d_node* left = join(KSL_COINCIDENT, p, k);
    d_node* right = join(KSL_COINCIDENT, p2, k2);
    number();
    // The side of the first node of G with a symmetric link stays on a tie.
    bool left_first = false;
    node_list& g = cs().geometry_list;
    for (geometry_node* n = g.first_node(); n; n = g.next_node(n)) {
      if (n == p || n == k) { left_first = true; break; }
      if (n == p2 || n == k2) break;
    }
    rule_symmetry_sides(&g, &cs().dimension_list, &cs().internal_dimension_list);
    if (!c.circles_mirrored) {
      EXPECT_FALSE(retired(left));
      EXPECT_FALSE(retired(right));
    } else {
      bool keep_left = c.extra_right ? false : left_first;
      EXPECT_EQ(retired(left), !keep_left);
      EXPECT_EQ(retired(right), keep_left);
    }
    all.insert(all.end(), {left, right});
    for (d_node* d : all)
      if (!retired(d)) d->retire(kStateRetired);
  }
}

// Four points mirrored about two perpendicular axes: of the four symmetric
// dimensions one follows from the other three.  About axes at an angle no
// such dimension is implied.
TEST_F(SymmetryReductionTest, SymmetryImpliedByTwoPerpendicularAxes) {
  for (bool perpendicular : {true, false}) {
    SCOPED_TRACE(perpendicular);
    geometry_node* sx = add(KSL_LINE, {0, 0}, 1.0, {0, 1});
    geometry_node* sy = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
    geometry_node* k = add(KSL_POINT, {1, 1});
    geometry_node* q = add(KSL_POINT, {-1, 1});
    geometry_node* p4 = add(KSL_POINT, {1, -1});
    geometry_node* g = add(KSL_POINT, {-1, -1});
    std::vector<d_node*> others;
    if (perpendicular) others.push_back(join(KSL_PERPENDICULAR, sx, sy));
    std::vector<d_node*> symmetries{symmetric(k, q, sx), symmetric(k, p4, sy),
                                    symmetric(p4, g, sx), symmetric(q, g, sy)};
    number();
    rule_symmetry_sides(&cs().geometry_list, &cs().dimension_list,
                        &cs().internal_dimension_list);
    int count = 0;
    for (d_node* d : symmetries) count += retired(d);
    // Without the right angle the four symmetries force it, so none of
    // them is free to go.
    EXPECT_EQ(count, perpendicular ? 1 : 0);
    for (d_node* d : symmetries)
      if (!retired(d)) d->retire(kStateRetired);
    for (d_node* d : others) d->retire(kStateRetired);
  }
}

// P on the line s where s touches the circle c; P' and s' = e their mirror
// images about x = 0, and e touching a circle t concentric with c.  P' is
// then where e touches t, so P' on t is implied.
TEST_F(SymmetryReductionTest, MirroredTouchingPointLiesOnTheConcentricCircle) {
  for (bool concentric : {true, false}) {
    SCOPED_TRACE(concentric);
    geometry_node* axis = add(KSL_LINE, {0, 0}, 1.0, {0, 1});
    geometry_node* p = add(KSL_POINT, {-1, 0});
    geometry_node* p2 = add(KSL_POINT, {1, 0});
    geometry_node* s = add(KSL_LINE, {-1, 0}, 1.0, {0, 1});
    geometry_node* e = add(KSL_LINE, {1, 0}, 1.0, {0, 1});
    geometry_node* c = add(KSL_CIRCLE, {-2, 0}, 1.0);
    geometry_node* t = add(KSL_CIRCLE, {-2, 0}, 3.0);
    std::vector<d_node*> all{symmetric(p, p2, axis),        symmetric(s, e, axis),
                             join(KSL_PARALLEL, s, e),      join(KSL_TANGENT, s, c),
                             join(KSL_TANGENT, e, t),       join(KSL_COINCIDENT, p, s),
                             join(KSL_COINCIDENT, p, c),    join(KSL_COINCIDENT, p2, e)};
    if (concentric) all.push_back(join(KSL_CONCENTRIC, c, t));
    d_node* p2_on_t = join(KSL_COINCIDENT, p2, t);
    number();
    rule_symmetry_sides(&cs().geometry_list, &cs().dimension_list,
                        &cs().internal_dimension_list);
    EXPECT_EQ(retired(p2_on_t), concentric);
    all.push_back(p2_on_t);
    for (d_node* d : all)
      if (!retired(d)) d->retire(kStateRetired);
  }
}

// Circles about one centre touch L (y = 1), its mirror L' (y = -1) and
// the axis X (y = 0) between them, and likewise a line h (x = 3), its
// mirror o (x = 1) and their axis Y (x = 2).  The centre is as far from X
// as from Y, so one of the two tangencies X-e, Y-e is implied.
TEST_F(SymmetryReductionTest, TangencyToOneOfTwoMidlinesIsImplied) {
  for (bool y_touches : {true, false}) {
    SCOPED_TRACE(y_touches);
    geometry_node* x = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
    geometry_node* l = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
    geometry_node* l2 = add(KSL_LINE, {0, -1}, 1.0, {1, 0});
    geometry_node* y = add(KSL_LINE, {2, 0}, 1.0, {0, 1});
    geometry_node* h = add(KSL_LINE, {3, 0}, 1.0, {0, 1});
    geometry_node* o = add(KSL_LINE, {1, 0}, 1.0, {0, 1});
    geometry_node* s = add(KSL_CIRCLE, {5, 3}, 2.0);
    geometry_node* p3 = add(KSL_CIRCLE, {5, 3}, 4.0);
    geometry_node* e = add(KSL_CIRCLE, {5, 3}, 3.0);
    std::vector<d_node*> all{symmetric(l, l2, x),        symmetric(h, o, y),
                             join(KSL_PARALLEL, l, l2),  join(KSL_PARALLEL, h, o),
                             join(KSL_CONCENTRIC, s, p3), join(KSL_CONCENTRIC, s, e),
                             join(KSL_TANGENT, l, s),    join(KSL_TANGENT, l2, p3),
                             join(KSL_TANGENT, s, h),    join(KSL_TANGENT, o, p3)};
    d_node* xe = join(KSL_TANGENT, x, e);
    d_node* ye = y_touches ? join(KSL_TANGENT, y, e) : nullptr;
    number();
    rule_symmetry_sides(&cs().geometry_list, &cs().dimension_list,
                        &cs().internal_dimension_list);
    EXPECT_EQ(retired(xe) + (ye && retired(ye)), y_touches ? 1 : 0);
    for (d_node* d : all) EXPECT_FALSE(retired(d));
    all.push_back(xe);
    if (ye) all.push_back(ye);
    for (d_node* d : all)
      if (!retired(d)) d->retire(kStateRetired);
  }
}

}  // namespace
}  // namespace ksl
