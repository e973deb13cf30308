// The solver's own dimension classes: symmetric pairs and their halves,
// substitutes and their statuses, transfers, and typed chains.
#include <gtest/gtest.h>

#include "paramdes/solver/nodes/equation_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

// The fixture's helper builds a pair that already satisfies its relation: the ends at (-2, 1) and
// (2, 1) mirror each other across the vertical axis through the origin.
class InternalDimensionTest : public ksl_test::GraphTest {
 protected:
  symmetric_d_node* symmetric(g_type type, geometry_node** a = nullptr,
                              geometry_node** b = nullptr) {
    geometry_node* axis = add(KSL_LINE, {0, 0}, 1.0, {0, 1});
    geometry_node* p = add(type, {-2, 1}, 1.0);
    geometry_node* q = add(type, {2, 1}, 1.0);
    if (a) *a = p;
    if (b) *b = q;
    d_node* d = p->add_internal_d_node(q, KSL_SYMMETRIC, &cs().internal_dimension_list, axis,
                                       false);
    // The cast is unchecked, so it holds only while the type requested above is KSL_SYMMETRIC;
    // callers go straight on to read the halves through it.
    return static_cast<symmetric_d_node*>(d);
  }
};

// What comes besides the halves depends on the radii of the ends: points have none, circles need
// one equal-radius relation, and ellipses need an equation each for the major and the minor
// radius.
TEST_F(InternalDimensionTest, SymmetricActivationMakesHalvesAndRadiusRelations) {
  struct Case {
    g_type type;
    bool equal_radius;
    bool equations;
  } cases[] = {{KSL_POINT, false, false}, {KSL_CIRCLE, true, false}, {KSL_ELLIPSE, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    symmetric_d_node* s = symmetric(c.type);
    ASSERT_NE(s->first_half, nullptr);
    ASSERT_NE(s->second_half, nullptr);
    EXPECT_EQ(s->first_half->partner, s->second_half);
    EXPECT_EQ(s->symmetric_hook58(), s->first_half);
    EXPECT_EQ(s->first_half->symmetric_parent(), s);
    EXPECT_EQ(s->d_type(), KSL_SYMMETRIC);
    EXPECT_EQ(s->first_half->type_field, kSymmetricHalf);
    EXPECT_EQ(s->equal_radius != nullptr, c.equal_radius);
    EXPECT_EQ(s->major_equation != nullptr, c.equations);
    EXPECT_EQ(s->minor_equation != nullptr, c.equations);
    // A second activation makes nothing new.
    symmetric_half_d_node* first = s->first_half;
    // Comparing the pointer afterwards tells a kept half from one rebuilt in its place.
    s->reset();
    EXPECT_EQ(s->first_half, first);
    int kind = -1;
    // Both outputs start at values the call must not answer, so a measure that returns true
    // without writing them fails here.
    double value = 1;
    EXPECT_TRUE(s->measure_with_sense(&kind, &value));
    EXPECT_EQ(kind, KSL_SYMMETRIC);
    EXPECT_EQ(value, 0.0);
  }
}

// State goes in through the first half and status through the second, so both directions of
// sharing are covered: what one half takes must show on the parent, and the state on the other
// half as well.
TEST_F(InternalDimensionTest, StateOfAHalfIsTheWholeRelations) {
  symmetric_d_node* s = symmetric(KSL_POINT);
  s->first_half->set_state(kStateNotChanged);
  EXPECT_EQ(s->state, kStateNotChanged);
  EXPECT_EQ(s->second_half->state, kStateNotChanged);
  s->second_half->merge_status(D_OVER_DEFINED);
  EXPECT_EQ(s->status, D_OVER_DEFINED);
}

TEST_F(InternalDimensionTest, ImpliedPositionOfAPointPairRetiresTheWholeRelation) {
  symmetric_d_node* s = symmetric(KSL_POINT);
  // Argument 1 stands for the position part and 3 for the direction part. Points have no
  // direction, so a known position leaves nothing to solve, and the parent retires together with
  // both halves.
  s->symmetric_hook61(1);
  for (d_node* d : {static_cast<d_node*>(s), static_cast<d_node*>(s->first_half),
                    static_cast<d_node*>(s->second_half)}) {
    EXPECT_EQ(d->state, kStateRetired);
    EXPECT_TRUE(d->link1()->hidden);
  }
}

TEST_F(InternalDimensionTest, HalvesLearnTheirAbsorbedParts) {
  symmetric_d_node* s = symmetric(KSL_ELLIPSE);
  symmetric_half_d_node* h = s->first_half;
  EXPECT_TRUE(h->accepts(1));
  EXPECT_TRUE(h->accepts(3));
  h->symmetric_hook61(1);
  // The value is not the argument passed: absorbing the position (1) gives 2, while absorbing the
  // direction (3) gives 1, as the parent case below shows. One equation then remains for the part
  // still open.
  EXPECT_EQ(h->absorbed, 2);
  EXPECT_EQ(h->equation_count, 1);
  EXPECT_TRUE(h->is_angular());  // only the direction part is left
  EXPECT_FALSE(h->accepts(1));
  EXPECT_TRUE(h->accepts(3));
  h->symmetric_hook61(1);  // repeated: nothing
  EXPECT_EQ(h->absorbed, 2);
  EXPECT_NE(h->state, kStateRetired);
  h->symmetric_hook61(3);  // both parts known: the pair of halves goes
  EXPECT_EQ(h->state, kStateRetired);
  EXPECT_TRUE(h->link1()->hidden);
  // Only the first half was told, yet its partner's link must be hidden too, since neither half
  // may stay active alone.
  EXPECT_TRUE(s->second_half->link1()->hidden);

  // On the parent, a direction part of ellipses is passed to the halves.
  symmetric_d_node* t = symmetric(KSL_ELLIPSE);
  t->symmetric_hook61(3);
  EXPECT_EQ(t->first_half->absorbed, 1);
  EXPECT_EQ(t->second_half->absorbed, 1);
  // The position of the pair is still open, so the parent has to stay visible.
  EXPECT_FALSE(t->link1()->hidden);
}

TEST_F(InternalDimensionTest, SubstituteStatusReachesTheReplacedEnds) {
  geometry_node* a = add(KSL_POINT, {0, 0});
  geometry_node* b = add(KSL_POINT, {3, 0});
  geometry_node* c = add(KSL_POINT, {0, 0});
  d_node* d = join(KSL_DISTANCE, a, b, 3.0);
  d->reset();
  // The substitute runs from c to b in place of a to b, with c lying where a does. Building it is
  // enough to mark the replaced distance solved and hide its link.
  auto* s = new substitute_d_node(c, b, d, &cs().internal_dimension_list);
  EXPECT_EQ(d->state, kStateSolved);
  EXPECT_TRUE(d->link1()->hidden);
  EXPECT_EQ(d->acting_node(), s);
  EXPECT_EQ(s->record(), d->record());
  EXPECT_TRUE(s->substitute_hook());
  s->reset();
  s->set_state(kStateNotConsistent - 1);
  s->merge_status(D_OVER_DEFINED);
  EXPECT_EQ(d->status, D_OVER_DEFINED);
  // The substitute itself joins c and b, so a can get this state only by way of the replaced
  // distance.
  EXPECT_EQ(a->state, kStateNotConsistent - 1);
  EXPECT_EQ(b->state, kStateNotConsistent - 1);
  // At a state of 5 or more the ends keep theirs.
  a->set_state(kStateSolved);
  s->set_state(kStateSolved);
  s->merge_status(D_SOLVED);
  EXPECT_EQ(a->state, kStateSolved);

  auto* tie = new pruned_d_node(c, a, s, &cs().internal_dimension_list);
  EXPECT_EQ(tie->d_type(), KSL_COINCIDENT);  // a point end
  s->first_tie = tie;
  s->erase();
  // The replaced distance outlives its substitute and must not keep pointing at the erased node.
  EXPECT_EQ(d->value_link, nullptr);
}

TEST_F(InternalDimensionTest, TransferOfATransferStandsForTheFirst) {
  geometry_node* a = add(KSL_POINT, {0, 0});
  geometry_node* b = add(KSL_POINT, {3, 0});
  geometry_node* a2 = add(KSL_POINT, {0, 0});
  geometry_node* b2 = add(KSL_POINT, {3, 0});
  d_node* d = join(KSL_DISTANCE, a, b, 3.0);
  d->reset();
  auto* t1 = new transferred_d_node(a2, b2, d, &cs().internal_dimension_list);
  auto* t2 = new transferred_d_node(a2, b2, t1, &cs().internal_dimension_list);
  // The second transfer is built on the first but resolves to the original distance, so states and
  // statuses given to it land there.
  EXPECT_EQ(t2->represented_dimension(), d);
  EXPECT_EQ(t2->record(), d->record());
  EXPECT_EQ(t2->d_type(), KSL_DISTANCE);
  t2->set_state(kStateNotChanged);
  EXPECT_EQ(d->state, kStateNotChanged);
  t2->merge_status(D_NOT_CONSISTENT);
  EXPECT_EQ(d->status, D_NOT_CONSISTENT);
  int kind = -1;
  double value = 0;
  EXPECT_TRUE(t2->measure_with_sense(&kind, &value));
  EXPECT_DOUBLE_EQ(value, 3.0);
}

// Both pairs span the same offset, (3, 4), and so the same length, 5; the expected numbers hold
// for either member of the chain.
TEST_F(InternalDimensionTest, ClosedMemberOfATypedChainAnswersThroughTheOpenOne) {
  geometry_node* a = add(KSL_POINT, {0, 0});
  geometry_node* b = add(KSL_POINT, {3, 4});
  geometry_node* c = add(KSL_POINT, {10, 10});
  geometry_node* e = add(KSL_POINT, {13, 14});
  auto* t1 = static_cast<typed_internal_d_node*>(
      a->add_internal_dimension(b, &cs().internal_dimension_list, KSL_DISTANCE));
  auto* t2 = static_cast<typed_internal_d_node*>(
      c->add_internal_dimension(e, &cs().internal_dimension_list, KSL_DISTANCE));
  t1->chain(t2);
  // The chain is a ring, so with two members each is the other's next.
  EXPECT_EQ(t1->chain_next(), t2);
  EXPECT_EQ(t2->chain_next(), t1);
  EXPECT_TRUE(t1->measures_own_value());
  // Closing one member retires the one that is left open.
  t1->retire_value_link();
  EXPECT_FALSE(t1->is_chain_head());
  EXPECT_EQ(t2->state, kStateRetired);
  int kind = -1;
  double value = 0;
  ASSERT_TRUE(t1->measure_with_sense(&kind, &value));
  EXPECT_DOUBLE_EQ(value, 5.0);
  // The offset for end 1 runs from the second point to the first: (0 - 3, 0 - 4) = (-3, -4).
  vec o = t1->offset_vector(1);
  EXPECT_DOUBLE_EQ(o.x, -3.0);
  EXPECT_DOUBLE_EQ(o.y, -4.0);
  EXPECT_EQ(t1->solver_record(), t2->record());
  // With no open member left in the ring, the closed one has nothing to answer through: measuring
  // fails and the solver record falls back to its own.
  t2->open = 0;
  EXPECT_FALSE(t1->measure_with_sense(&kind, &value));
  EXPECT_EQ(t1->solver_record(), t1->record());
}

}  // namespace
}  // namespace ksl
