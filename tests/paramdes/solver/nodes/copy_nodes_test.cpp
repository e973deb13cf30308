// Copies of geometry nodes and their merge back into the node they stand
// for.
#include "paramdes/solver/nodes/copy_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/radius_helper_node.h"
#include "paramdes/solver/nodes/radius_node.h"
#include "paramdes/solver/resolve/graph_split.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class CopyNodeTest : public ksl_test::GraphTest {
 protected:
  geometry_copy_node* copy_of(geometry_node* n) {
    auto* c = new geometry_copy_node(n, &cs().geometry_list);
    n->attach_derived(c);
    return c;
  }
  set_node* add_set() { return dynamic_cast<set_node*>(add(KSL_SET)); }
  geometry_node* member(set_node* s, g_type type, vec p = {0, 0}) {
    geometry_node* n = add(type, p);
    n->move_to_list(s->members());
    return n;
  }
  set_copy_node* set_copy_of(set_node* s) {
    auto* c = new set_copy_node(s, &cs().geometry_list);
    s->attach_derived(c);
    return c;
  }
  // A set of three members: a point and a circle with real dimensions to
  // the outside point q, and a point with only an analysis-only dimension.
  struct set_fixture {
    set_node* set;
    geometry_node *point, *circle, *analysis_only, *q;
  };
  set_fixture three_member_set() {
    set_fixture f;
    f.set = add_set();
    f.q = add(KSL_POINT, {9, 9});
    f.point = member(f.set, KSL_POINT);
    f.circle = member(f.set, KSL_CIRCLE, {3, 0});
    f.analysis_only = member(f.set, KSL_POINT, {0, 3});
    join(KSL_DISTANCE, f.point, f.q, 5);
    join(KSL_DISTANCE, f.circle, f.q, 4);
    new analysis_d_node(new ad_candidate(KSL_COINCIDENT, 0.0), f.analysis_only, f.q,
                        &cs().internal_dimension_list, nullptr);
    return f;
  }
  int member_count(geometry_node* s) { return s->members()->count(); }
};

TEST_F(CopyNodeTest, CopyReadsTheSameGeometryWithFreedomsOfItsOwn) {
  geometry_node* p = add(KSL_CIRCLE, {1, 2}, 3.0);
  p->rigid_part = 4;
  p->direction_class = -2;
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
  d->link1()->move_to_node(c);
  c->merge_into(c, 1);
  c->merge_into(q, 1);
  EXPECT_EQ(d->first_end(), c);
  EXPECT_EQ(p->member_at(0), c);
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
  EXPECT_EQ(cs().geometry_list.count(), 5);  // p, q, r and the two copies
}

TEST_F(CopyNodeTest, SetCopyCopiesTheMembersWithRealDimensions) {
  set_fixture f = three_member_set();
  f.set->rigid_part = 3;
  f.set->line_group = 7;
  f.set->radius_class = 2;
  sys.fix(f.point);
  set_copy_node* c = set_copy_of(f.set);
  // One node part, answered by both the set and the copy sides.
  geometry_node* as_node = c;
  EXPECT_EQ(dynamic_cast<set_node*>(as_node), c);
  EXPECT_EQ(dynamic_cast<geometry_copy_node*>(as_node), c);
  EXPECT_EQ(as_node->geometry.type, KSL_SET);
  EXPECT_EQ(as_node->freedoms, 3);
  EXPECT_EQ(as_node->copied_node(), f.set);
  EXPECT_EQ(as_node->underlying_node(), f.set);
  EXPECT_EQ(as_node->is_internal(), 1);
  EXPECT_EQ(as_node->rigid_part, 3);
  EXPECT_EQ(as_node->line_group, 0);
  EXPECT_EQ(as_node->radius_class, 0);
  EXPECT_EQ(f.set->member_at(0), c);
  // The point and the circle are copied, each attached to its member; the
  // copies are free, so no member of the copy is fixed.
  ASSERT_EQ(member_count(c), 2);
  geometry_node* pc = f.point->member_at(0);
  geometry_node* cc = f.circle->member_at(0);
  ASSERT_NE(pc, nullptr);
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(pc->owning_set(), c);
  EXPECT_EQ(cc->owning_set(), c);
  EXPECT_EQ(pc->copied_node(), f.point);
  EXPECT_EQ(cc->geometry.type, kCarriedRadiusCircle);
  EXPECT_EQ(f.analysis_only->member_at(0), nullptr);
  EXPECT_EQ(c->has_fixed_member, 0);
  EXPECT_EQ(member_count(f.set), 3);
  // The copy joins like any copy and never gives its members back.
  as_node->begin_copy();
  EXPECT_EQ(as_node->copy_joined(), 1);
  as_node->restore_member_copies();
  EXPECT_EQ(member_count(c), 2);
  EXPECT_EQ(pc->owning_set(), c);

  // A set whose members carry no real dimension gets an empty copy.
  set_node* bare = add_set();
  member(bare, KSL_LINE);
  new analysis_d_node(new ad_candidate(KSL_COINCIDENT, 0.0), member(bare, KSL_POINT), f.q,
                      &cs().internal_dimension_list, nullptr);
  EXPECT_EQ(member_count(set_copy_of(bare)), 0);
}

TEST_F(CopyNodeTest, SetCopyEraseAndDropTakeTheMemberCopiesAlong) {
  for (bool drop : {false, true}) {
    set_fixture f = three_member_set();
    int before = cs().geometry_list.count();
    set_copy_node* c = set_copy_of(f.set);
    f.set->detach_derived(c);
    // A dimension moved onto a member copy ends with it.
    ASSERT_NE(f.point->member_at(0), nullptr);
    join(KSL_DISTANCE, f.point, f.q, 1)->link1()->move_to_node(f.point->member_at(0));
    int dimensions = cs().dimension_list.count();
    if (drop)
      c->drop();
    else
      c->erase();
    EXPECT_EQ(cs().geometry_list.count(), before) << drop;
    EXPECT_EQ(cs().dimension_list.count(), dimensions - 1) << drop;
    EXPECT_EQ(member_count(f.set), 3) << drop;
    EXPECT_EQ(f.point->owning_set(), f.set) << drop;
  }
}

TEST_F(CopyNodeTest, SetCopyMergesBackIntoItsSet) {
  set_fixture f = three_member_set();
  geometry_node* other = add_set();
  set_copy_node* c = set_copy_of(f.set);
  geometry_node* pc = f.point->member_at(0);
  // A dimension of the block on the set copy and one on a member copy.
  geometry_node* x = add(KSL_POINT, {4, 4});
  d_node* on_set = join(KSL_DISTANCE, f.q, x, 1);
  on_set->link1()->move_to_node(c);
  d_node* on_member = join(KSL_DISTANCE, f.point, x, 2);
  on_member->link1()->move_to_node(pc);
  geometry_copy_node* older = copy_of(c);
  geometry_copy_node* newer = copy_of(c);
  int before = cs().geometry_list.count();

  c->merge_into(c, 0);
  c->merge_into(other, 0);
  EXPECT_EQ(cs().geometry_list.count(), before);
  EXPECT_EQ(on_set->link1()->holder(), c);

  c->merge_into(f.set, 0);
  EXPECT_EQ(on_set->link1()->holder(), f.set);
  EXPECT_EQ(on_member->link1()->holder(), f.point);
  EXPECT_EQ(f.point->member_at(0), nullptr);
  EXPECT_EQ(f.circle->member_at(0), nullptr);
  EXPECT_EQ(older->copied_node(), f.set);
  EXPECT_EQ(newer->copied_node(), f.set);
  EXPECT_EQ(f.set->member_at(0), older);
  EXPECT_EQ(f.set->member_at(1), newer);
  EXPECT_EQ(f.set->member_at(2), nullptr);
  EXPECT_EQ(cs().geometry_list.count(), before - 1);  // the set copy is gone
  EXPECT_EQ(member_count(f.set), 3);
}

TEST_F(CopyNodeTest, RigidGroupCopyGivesASetASetCopy) {
  set_fixture f = three_member_set();
  geometry_node* copy = copy_rigid_group(f.set, &cs().geometry_list, &cs().internal_dimension_list);
  auto* sc = dynamic_cast<set_copy_node*>(copy);
  ASSERT_NE(sc, nullptr);
  EXPECT_EQ(f.set->member_at(0), sc);
  EXPECT_EQ(member_count(sc), 2);
  geometry_node* point = add(KSL_POINT);
  copy = copy_rigid_group(point, &cs().geometry_list, &cs().internal_dimension_list);
  EXPECT_EQ(dynamic_cast<set_copy_node*>(copy), nullptr);
  EXPECT_EQ(copy->copied_node(), point);
}

// A circle and its centre point, rigidly tied; copying from the point
// copies both, moves the tie over as a transferred dimension and shares the
// circle's radius with its copy through one helper.
TEST_F(CopyNodeTest, RigidGroupCopyOfACircleSharesItsRadiusUntilMergedBack) {
  geometry_node* p = add(KSL_POINT, {1, 1});
  geometry_node* c = add(KSL_CIRCLE, {1, 1}, 2);
  d_node* tie = join(KSL_CONCENTRIC, p, c);
  tie->rigid = 1;  // solved: the two form one rigid group
  constraint_list& radii = cs().internal_radius_list;
  int nodes = cs().geometry_list.count();
  geometry_node* pc = copy_rigid_group(p, &cs().geometry_list, &cs().internal_dimension_list, &radii);
  ASSERT_NE(pc, nullptr);
  geometry_node* cc = c->member_at(0);
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->copied_node(), c);
  EXPECT_EQ(cc->geometry.type, KSL_CIRCLE);

  // The crossed tie, transferred between the copies.
  ASSERT_EQ(cs().internal_dimension_list.count(), 1);
  auto* moved =
      dynamic_cast<transferred_d_node*>(cs().internal_dimension_list.first_node()->as_d_node());
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->represented_dimension(), tie);
  EXPECT_EQ(moved->rigid, 1);
  EXPECT_TRUE((moved->first_end() == pc && moved->second_end() == cc) ||
              (moved->first_end() == cc && moved->second_end() == pc));

  // Circle and copy tied to one helper, which waits with the copies.
  ASSERT_NE(c->radius_link(), nullptr);
  ASSERT_NE(cc->radius_link(), nullptr);
  EXPECT_EQ(c->radius_link()->helper(), cc->radius_link()->helper());
  EXPECT_EQ(radii.count(), 2);
  EXPECT_EQ(cs().geometry_list.count(), nodes + 3);  // two copies and the helper

  // Merged back: the copies, the transfer, the helper and its ties go.
  pc->merge_into(p, 1);
  EXPECT_EQ(p->member_at(0), nullptr);
  EXPECT_EQ(c->member_at(0), nullptr);
  EXPECT_EQ(c->radius_link(), nullptr);
  EXPECT_EQ(radii.count(), 0);
  EXPECT_EQ(cs().internal_dimension_list.count(), 0);
  EXPECT_EQ(cs().geometry_list.count(), nodes);
  EXPECT_TRUE(tie->first_end() == p && tie->second_end() == c);
}

TEST_F(CopyNodeTest, RigidGroupCopyKeepsACarriedRadiusCarried) {
  geometry_node* c = add(KSL_CIRCLE, {0, 0}, 2);
  c->geometry.type = kCarriedRadiusCircle;
  c->init_freedoms();
  geometry_node* cc = copy_rigid_group(c, &cs().geometry_list, &cs().internal_dimension_list,
                                       &cs().internal_radius_list);
  EXPECT_EQ(cc->geometry.type, kCarriedRadiusCircle);
  EXPECT_EQ(cc->freedoms, c->freedoms);
  EXPECT_EQ(cc->radius_link(), nullptr);
  EXPECT_EQ(cs().internal_radius_list.count(), 0);
}

// Two lines a rigid distance apart, with a parallel between them: the
// copies keep the parallel, as a transfer of an application parallel or as
// an implied one for the kit's own.
TEST_F(CopyNodeTest, RigidGroupCopyCarriesTheParallelOfACrossedDistance) {
  for (bool own : {false, true}) {
    SCOPED_TRACE(own ? "kit's own parallel" : "application parallel");
    geometry_node* a = add(KSL_LINE, {0, 0}, 1, {1, 0});
    geometry_node* b = add(KSL_LINE, {0, 2}, 1, {1, 0});
    d_node* gap = join(KSL_DISTANCE, a, b, 2);
    gap->rigid = 1;
    constraint_list& internal = cs().internal_dimension_list;
    int before = internal.count();
    d_node* par = own ? a->add_internal_d_node(b, KSL_PARALLEL, &internal, nullptr, false)
                      : join(KSL_PARALLEL, a, b);
    ASSERT_EQ(gap->find_parallel(), par);
    int with_parallel = internal.count();
    EXPECT_EQ(with_parallel, before + (own ? 1 : 0));
    geometry_node* ac = copy_rigid_group(a, &cs().geometry_list, &internal, &cs().internal_radius_list);
    geometry_node* bc = b->member_at(0);
    ASSERT_NE(bc, nullptr);
    // The transferred distance and one parallel between the copies.
    EXPECT_EQ(internal.count(), with_parallel + 2);
    int transfers = 0, parallels = 0;
    for (node_link* l = ac->dimension_links->first_link(); l; l = ac->dimension_links->next_link(l)) {
      d_node* d = l->constraint->as_d_node();
      ASSERT_EQ(static_cast<d_link*>(l)->far_node(), bc);
      if (auto* t = dynamic_cast<transferred_d_node*>(d)) {
        ++transfers;
        if (t->represented_dimension() == par) ++parallels;
      } else if (d->d_type() == KSL_PARALLEL) {
        ++parallels;
      }
    }
    EXPECT_EQ(transfers, own ? 1 : 2);
    EXPECT_EQ(parallels, 1);
  }
}

}  // namespace
}  // namespace ksl
