// Copies of geometry nodes and their merge back into the node they stand
// for.
#include "graph_fixture.h"
#include "paramdes/solver/nodes/copy_node.h"

namespace ksl {
namespace {

class CopyNodeTest : public ksl_test::GraphTest {
 protected:
  // The copy goes into the system's geometry list and is attached to its source, where member_at
  // finds it. The source may itself be a copy, so calls can be chained.
  geometry_copy_node* copy_of(geometry_node* n) {
    auto* c = new geometry_copy_node(n, &cs().geometry_list);
    n->attach_derived(c);
    return c;
  }
};

TEST_F(CopyNodeTest, CopyReadsTheSameGeometryWithFreedomsOfItsOwn) {
  geometry_node* p = add(KSL_CIRCLE, {1, 2}, 3.0);
  p->rigid_part = 4;
  p->direction_class = -2;
  // Fixed before the copy is taken, so the checks below show that the copy takes over the class
  // numbers but not the fixing.
  sys.fix(p);
  geometry_copy_node* c = copy_of(p);
  EXPECT_EQ(c->geometry.type, KSL_CIRCLE);
  EXPECT_GT(c->freedoms, 0);
  EXPECT_FALSE(c->is_fixed());
  EXPECT_EQ(c->rigid_part, 4);
  EXPECT_EQ(c->direction_class, -2);
  EXPECT_EQ(c->is_internal(), 1);
  EXPECT_EQ(p->member_at(0), c);
  geometry_copy_node* cc = copy_of(c);
  // cc was taken from c, yet both lookups go through the chain of copies down to p.
  EXPECT_EQ(cc->underlying_node(), p);
  EXPECT_EQ(copy_root(cc), p);
  EXPECT_EQ(cc->copy_joined(), 0);
  cc->begin_copy();
  EXPECT_EQ(cc->copy_joined(), 1);
}

TEST_F(CopyNodeTest, MergeIntoItselfOrAnUnrelatedNodeChangesNothing) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  geometry_node* r = add(KSL_POINT);
  geometry_copy_node* c = copy_of(p);
  d_node* d = join(KSL_DISTANCE, p, r, 1);
  // With its first end on the copy, the distance would show a merge that wrongly moved links.
  d->link1()->move_to_node(c);
  c->merge_into(c, 1);
  c->merge_into(q, 1);
  EXPECT_EQ(d->first_end(), c);
  EXPECT_EQ(p->member_at(0), c);
  // p, q, r and c: neither call removed the copy.
  EXPECT_EQ(cs().geometry_list.count(), 4);
}

TEST_F(CopyNodeTest, MergeMovesLinksErasesRigidOnesAndRehangsCopies) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  geometry_node* r = add(KSL_POINT);
  d_node* first = join(KSL_DISTANCE, p, r, 2);  // stays first on p
  geometry_copy_node* c = copy_of(p);
  geometry_copy_node* cq = copy_of(q);
  // Visible and rigid: goes with the merge.
  c->add_internal_d_node(cq, KSL_COINCIDENT, &cs().internal_dimension_list, nullptr, false);
  d_node* moved = join(KSL_DISTANCE, p, r, 1);
  moved->link1()->move_to_node(c);
  geometry_copy_node* older = copy_of(c);
  geometry_copy_node* newer = copy_of(c);
  c->merge_into(p, 0);
  EXPECT_EQ(moved->first_end(), p);
  EXPECT_EQ(p->dimension_links->first_link(), first->first_link);
  // The two are first and moved; the coincidence to cq is erased at both ends, which leaves q
  // without links.
  EXPECT_EQ(p->dimension_links->count(), 2);
  EXPECT_EQ(q->dimension_links->count(), 0);
  EXPECT_EQ(q->member_at(0), nullptr);
  EXPECT_EQ(cs().internal_dimension_list.count(), 0);
  // The copies of the merged copies now copy p, the last one taken first.
  EXPECT_EQ(older->copied_node(), p);
  EXPECT_EQ(newer->copied_node(), p);
  EXPECT_EQ(p->member_at(0), older);
  EXPECT_EQ(p->member_at(1), newer);
  EXPECT_EQ(p->member_at(2), nullptr);
  // Seven nodes stood in the list before the merge; c and cq are gone.
  EXPECT_EQ(cs().geometry_list.count(), 5);  // p, q, r and the two copies
}

}  // namespace
}  // namespace ksl
