// Constraint nodes and links: the d_status of every solve state, the merge
// precedence, reporting and longevity, and hiding, unhiding and moving
// links.
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/node_entries.h"

#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

using ConstraintNodeTest = ksl_test::GraphTest;

TEST_F(ConstraintNodeTest, StatusOfEverySolveState) {
  const d_status expected[] = {D_NON_ALGEBRAIC,  D_OVER_DEFINED, D_OVER_DEFINED, D_OVER_DEFINED,
                               D_NOT_CHANGED,    D_NOT_CONSISTENT, D_NOT_CHANGED, D_SOLVED,
                               D_SOLVED,         D_SOLVED,       D_UNKNOWN,      D_UNKNOWN,
                               D_UNKNOWN,        D_UNKNOWN};
  for (int state = 0; state < 14; ++state)
    EXPECT_EQ(constraint_node::status_of(state), expected[state]) << "state " << state;
}

TEST_F(ConstraintNodeTest, MergePrecedence) {
  struct row {
    d_status present, merged, result;
  };
  const row rows[] = {
      {D_OVER_DEFINED, D_SOLVED, D_OVER_DEFINED},
      {D_SOLVED, D_UNKNOWN, D_SOLVED},
      {D_UNKNOWN, D_NOT_CHANGED, D_NOT_CHANGED},
      {D_NOT_CHANGED, D_NOT_CONSISTENT, D_NOT_CONSISTENT},
      {D_NON_ALGEBRAIC, D_OVER_DEFINED, D_OVER_DEFINED},
      {D_NOT_CONSISTENT, D_NON_ALGEBRAIC, D_NON_ALGEBRAIC},
      {D_SOLVED, D_SOLVED, D_SOLVED},
  };
  d_node* d = join(KSL_DISTANCE, add(KSL_POINT), add(KSL_POINT), 2);
  for (const row& r : rows) {
    d->status = r.present;
    EXPECT_EQ(d->merge_status(r.merged), r.result) << r.present << " <- " << r.merged;
    EXPECT_EQ(d->status, r.result);
  }
}

TEST_F(ConstraintNodeTest, ReportsOnlyRealChangesOfApplicationDimensions) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  d_node* d = join(KSL_DISTANCE, p, q, 2);
  d_node* internal = p->add_internal_d_node(q, KSL_PARALLEL, &cs().internal_dimension_list,
                                            nullptr, false);
  ksl_test::reset_recorder();
  d->previous_status = d->status = D_SOLVED;
  d->report_changed_status();
  internal->previous_status = D_UNKNOWN;
  internal->status = D_SOLVED;
  internal->report_changed_status();
  EXPECT_TRUE(ksl_test::rec().d_statuses.empty());
  d->reset();
  EXPECT_EQ(d->state, kStateReset);
  d->merge_status(d->status_of_state());
  d->report_changed_status();
  ASSERT_EQ(ksl_test::rec().d_statuses.size(), 1u);
  EXPECT_EQ(ksl_test::rec().d_statuses[0].previous, D_SOLVED);
  EXPECT_EQ(ksl_test::rec().d_statuses[0].now, D_OVER_DEFINED);
}

TEST_F(ConstraintNodeTest, LongevityDefault) {
  d_node* d = join(KSL_DISTANCE, add(KSL_POINT), add(KSL_POINT), 2);
  struct row {
    int32_t before;
    bool flag;
    int32_t after;
  };
  const row rows[] = {{kChangedUntilEvaluate, true, kChangedUntilEvaluate},
                      {kChangedUntilReEvaluate, true, kNoPendingChange},
                      {kChangedUntilEvaluate, false, kNoPendingChange},
                      {kChangedUntilReEvaluate, false, kNoPendingChange}};
  for (const row& r : rows) {
    d->longevity = r.before;
    d->set_longevity_default(r.flag);
    EXPECT_EQ(d->longevity, r.after);
  }
}

TEST_F(ConstraintNodeTest, HidingAndUnhidingKeepVisibleLinksFirst) {
  geometry_node* p = add(KSL_POINT);
  d_node* d1 = join(KSL_DISTANCE, p, add(KSL_POINT), 1);
  d_node* d2 = join(KSL_DISTANCE, p, add(KSL_POINT), 2);
  d_node* d3 = join(KSL_DISTANCE, p, add(KSL_POINT), 3);
  link_list* links = p->dimension_links;
  ASSERT_EQ(links->visible, 3);
  // The newest link is at the head.
  EXPECT_EQ(links->first_link(), d3->first_link);
  EXPECT_EQ(d3->first_link->hide(), links);
  EXPECT_EQ(d3->first_link->hide(), nullptr);  // twice: counted once
  EXPECT_EQ(links->visible, 2);
  EXPECT_EQ(links->first_link(), d2->first_link);
  EXPECT_EQ(d2->first_link->unhide(), nullptr);  // visible already
  EXPECT_EQ(links->visible, 2);
  d1->first_link->hide();
  EXPECT_EQ(links->visible, 1);
  EXPECT_EQ(links->first_link(), d2->first_link);
  EXPECT_EQ(d3->first_link->unhide(), links);
  EXPECT_EQ(links->first_link(), d3->first_link);
  EXPECT_EQ(links->visible, 2);
  // The last link is the hidden one.
  EXPECT_TRUE(links->next_link(links->next_link(links->first_link()))->hidden);
}

TEST_F(ConstraintNodeTest, MovingLinksBetweenNodes) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  geometry_node* r = add(KSL_POINT);
  d_node* d = join(KSL_DISTANCE, p, q, 1);
  d_node* e = join(KSL_DISTANCE, p, q, 2);
  // A hidden link moves without changing either count and stays at the back.
  d->first_link->hide();
  e->first_link->move_to_node(r);
  ASSERT_EQ(p->dimension_links->visible, 0);
  d->first_link->move_to_node(r);
  EXPECT_EQ(p->dimension_links->visible, 0);
  EXPECT_EQ(r->dimension_links->visible, 1);
  EXPECT_EQ(r->dimension_links->first_link(), e->first_link);
  EXPECT_TRUE(r->dimension_links->next_link(e->first_link)->hidden);
  EXPECT_EQ(d->first_end(), r);
  // restore_ends puts both back at their initial nodes.
  d->restore_ends();
  e->restore_ends();
  EXPECT_EQ(d->first_end(), p);
  EXPECT_EQ(e->first_end(), p);
  EXPECT_EQ(r->dimension_links->visible, 0);
  EXPECT_EQ(p->dimension_links->visible, 1);
}

TEST_F(ConstraintNodeTest, RetireHidesBothEndsAndNotifies) {
  static int notified = 0;
  notified = 0;
  cs().notification_hook = [](void*, void*) { ++notified; };
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  d_node* d = join(KSL_COINCIDENT, p, q);
  EXPECT_EQ(d->rigid, 1);
  d->retire(kStateRetired);
  EXPECT_EQ(d->state, kStateRetired);
  EXPECT_EQ(p->dimension_links->visible, 0);
  EXPECT_EQ(q->dimension_links->visible, 0);
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(d->status_of_state(), D_UNKNOWN);
}

TEST_F(ConstraintNodeTest, ChainEndFollowsFreeNodesHangingOnOneLink) {
  // p - a - b: the links of a towards p and of b towards a are hidden, so
  // the chain behind p's link runs out to b.
  geometry_node* p = add(KSL_POINT);
  geometry_node* a = add(KSL_POINT);
  geometry_node* b = add(KSL_POINT);
  d_node* pa = join(KSL_DISTANCE, p, a, 1);
  d_node* ab = join(KSL_DISTANCE, a, b, 1);
  EXPECT_EQ(pa->first_link->chain_end()->holder(), a);  // a has two visible links
  ab->link2()->hide();
  pa->link2()->hide();
  // a now holds one visible link (to b) whose partner is hidden.
  EXPECT_EQ(pa->first_link->chain_end(), ab->link2());
  EXPECT_EQ(pa->first_link->chain_end()->holder(), b);
}

// Two tables keyed by node filled in turn: whichever wrote a list's number
// last, each still finds its own entries, and nothing it does not hold.
TEST(NodeEntries, TablesFilledInTurnFindTheirOwnEntries) {
  link_list l0(nullptr), l1(nullptr), l2(nullptr);
  node_entries a, b;
  a.clear();
  b.clear();
  EXPECT_EQ(b.add(&l0), 0);
  EXPECT_EQ(b.add(&l1), 1);
  EXPECT_EQ(a.add(&l1), 0);  // overwrites the number b gave l1
  EXPECT_EQ(b.find(&l1), 1);
  EXPECT_EQ(b.find(&l0), 0);
  EXPECT_EQ(a.find(&l1), 0);
  EXPECT_EQ(a.find(&l0), -1);
  EXPECT_EQ(b.find(&l2), -1);
}

}  // namespace
}  // namespace ksl
