// Set nodes: creation through add_g, classification codes, fixed freedoms,
// the one-body reduction and placement, the one-carrier reduction, status
// handling and reporting.
#include <gtest/gtest.h>

#include "paramdes/solver/nodes/rigid_node.h"
#include "paramdes/solver/nodes/set_node.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

// Checks set nodes by building small graphs through the fixture and reading back codes, states and
// list membership. A set is made first, then geometries are moved onto its member list, and
// dimensions joined to those members decide how the set classifies. The reduction tests hand
// reduce three local lists, for target nodes, pending carriers and internal dimensions, and look
// for the results there. Nodes left on a local target or pending list go back to the graph's own
// lists before the test ends, since the locals go out of scope there.
class SetNodeTest : public ksl_test::GraphTest {
 public:
  // Public for the builders of the classification table.
  using GraphTest::add;
  using GraphTest::join;
  set_node* add_set() {
    geometry_node* n = add(KSL_SET);
    auto* s = dynamic_cast<set_node*>(n);
    // An EXPECT, since gtest's ASSERT macros need a function returning void; after a failed cast
    // the null is still returned to the caller.
    EXPECT_NE(s, nullptr);
    return s;
  }
  // A geometry made a member of the set.
  geometry_node* member(set_node* s, g_type type, vec p = {0, 0}, vec d = {1, 0}) {
    geometry_node* n = add(type, p, 1.0, d);
    // Being on the member list is what makes the node a member: add first puts it in the graph as
    // an ordinary geometry, and this move gives it its owning set.
    n->move_to_list(s->members());
    return n;
  }
  // The sign of freedoms marks a fixed node and the magnitude is kept, so a set's 3 becomes -3. A
  // second call on the same node would free it again.
  static void fix(geometry_node* n) { n->freedoms = -n->freedoms; }
};

TEST_F(SetNodeTest, AddGBuildsAnEmptySetPlacedAsOneBody) {
  set_node* s = add_set();
  EXPECT_EQ(s->geometry.type, KSL_SET);
  EXPECT_EQ(s->freedoms, 3);
  EXPECT_TRUE(s->members()->is_member_list());
  EXPECT_EQ(s->members()->first_node(), nullptr);
  geometry_node* partner = nullptr;
  EXPECT_EQ(s->classify(&partner, nullptr), kPlacedByLinks);
  EXPECT_EQ(partner, nullptr);  // only a full classification names the set
  // The step answers 0 and stores the code in class_code, while classify hands it back directly.
  EXPECT_EQ(s->resolve_step(&partner, 0), 0);
  EXPECT_EQ(s->class_code, kPlacedByLinks);
  // A conflict state overrules the layout: the same empty set is now refused, and the step answers
  // -1 instead of 0.
  s->state = kStateConflict;
  EXPECT_EQ(s->classify(nullptr, nullptr), kNotReducible);
  EXPECT_EQ(s->resolve_step(&partner, 0), -1);
  // An ordinary geometry stays a plain node.
  EXPECT_EQ(dynamic_cast<set_node*>(add(KSL_POINT)), nullptr);
}

TEST_F(SetNodeTest, MembersAnswerTheirSet) {
  set_node* s = add_set();
  geometry_node* p = member(s, KSL_POINT);
  geometry_node* q = add(KSL_POINT, {5, 0});
  d_node* d = join(KSL_DISTANCE, p, q, 5);
  EXPECT_EQ(p->owning_set(), s);
  // A link whose end is a member answers the set as its geometry, so the graph sees one body,
  // while holder still gives the member itself. For the free point q, geometry is the point.
  EXPECT_EQ(d->link1()->geometry(), s);
  EXPECT_EQ(d->link1()->holder(), p);
  EXPECT_EQ(d->link2()->geometry(), q);
}

TEST_F(SetNodeTest, ClassificationCodes) {
  // Builders are lambdas without captures, so they convert to plain function pointers and receive
  // the fixture as an argument. Nothing is erased between rows, so a builder joins just the nodes
  // it makes itself.
  struct row {
    const char* what;
    int want;
    void (*build)(SetNodeTest& t, set_node* s);
  } rows[] = {
      {"one point carrier", kSetOneCarrier,
       [](SetNodeTest& t, set_node* s) {
         t.join(KSL_DISTANCE, t.member(s, KSL_POINT), t.add(KSL_POINT, {5, 0}), 5);
       }},
      {"one carrier and an angle on a line", kSetOneCarrierAngular,
       [](SetNodeTest& t, set_node* s) {
         t.join(KSL_DISTANCE, t.member(s, KSL_POINT), t.add(KSL_POINT, {5, 0}), 5);
         // The angle adds a direction condition to the point carrier and changes the code; the row
         // with an angle alone shows that it makes no carrier by itself.
         t.join(KSL_ANGLE, t.member(s, KSL_LINE), t.add(KSL_LINE, {0, 3}, 1, {1, 1}), 1);
       }},
      {"two point carriers", kSetTwoCarriers,
       [](SetNodeTest& t, set_node* s) {
         geometry_node* a = t.member(s, KSL_POINT);
         geometry_node* b = t.member(s, KSL_POINT, {1, 0});
         // The two points are put in different position classes, 1 and 2, so that they stand for
         // two positions.
         a->position_class = 1;
         b->position_class = 2;
         t.join(KSL_DISTANCE, a, t.add(KSL_POINT, {5, 0}), 5);
         t.join(KSL_DISTANCE, b, t.add(KSL_POINT, {5, 5}), 5);
       }},
      {"two fixed carriers", kNotReducible,
       [](SetNodeTest& t, set_node* s) {
         geometry_node* a = t.member(s, KSL_POINT);
         geometry_node* b = t.member(s, KSL_POINT, {1, 0});
         a->position_class = 1;
         b->position_class = 2;
         // Same layout as the row above; fixing both carriers is the one difference, and it turns
         // two carriers into not reducible.
         fix(a);
         fix(b);
         t.join(KSL_DISTANCE, a, t.add(KSL_POINT, {5, 0}), 5);
         t.join(KSL_DISTANCE, b, t.add(KSL_POINT, {5, 5}), 5);
       }},
      {"two unlinked fixed members", kPlacedByLinks,
       [](SetNodeTest& t, set_node* s) {
         geometry_node* a = t.member(s, KSL_POINT);
         geometry_node* b = t.member(s, KSL_POINT, {1, 0});
         a->position_class = 1;
         b->position_class = 2;
         // Fixed as in the previous row but without dimensions, so neither point is a carrier and
         // the set is still placed by its links.
         fix(a);
         fix(b);
       }},
      {"one angle only", kPlacedByLinks,
       [](SetNodeTest& t, set_node* s) {
         t.join(KSL_ANGLE, t.member(s, KSL_LINE), t.add(KSL_LINE, {0, 3}, 1, {1, 1}), 1);
       }},
      {"an ellipse member", kNotReducible,
       [](SetNodeTest& t, set_node* s) {
         t.join(KSL_DISTANCE, t.member(s, KSL_ELLIPSE), t.add(KSL_POINT, {5, 0}), 5);
       }},
      {"a dimension inside the set", kNotReducible,
       [](SetNodeTest& t, set_node* s) {
         // Both ends lie in the same set, unlike the one-carrier row where the far end is free.
         t.join(KSL_DISTANCE, t.member(s, KSL_POINT), t.member(s, KSL_POINT, {2, 0}), 2);
       }},
      {"equal radii on a member", kNotReducible,
       [](SetNodeTest& t, set_node* s) {
         t.join(KSL_EQUAL_RADIUS, t.member(s, KSL_CIRCLE), t.add(KSL_CIRCLE, {5, 0}), 0);
       }},
      {"unlinked members only", kPlacedByLinks,
       [](SetNodeTest& t, set_node* s) {
         t.member(s, KSL_POINT);
         t.member(s, KSL_LINE);
       }},
  };
  for (const row& r : rows) {
    set_node* s = add_set();
    r.build(*this, s);
    geometry_node* partner = nullptr;
    EXPECT_EQ(s->classify(&partner, nullptr), r.want) << r.what;
    // Here even a set with unlinked members is named as partner, whereas the empty set leaves the
    // pointer null. For refused rows the partner is not checked.
    if (r.want != kNotReducible) {
      EXPECT_EQ(partner, s) << r.what;
    }
  }
}

TEST_F(SetNodeTest, FixedSets) {
  set_node* lone = add_set();
  member(lone, KSL_POINT);
  fix(lone);
  EXPECT_EQ(lone->classify(nullptr, nullptr), kPlacedByLinks) << "no linked member";
  set_node* held = add_set();
  geometry_node* p = member(held, KSL_POINT);
  // No dimension is joined: a fixed member in a fixed set is enough for refusal, though two fixed
  // members in a free set are not.
  fix(p);
  fix(held);
  EXPECT_EQ(held->classify(nullptr, nullptr), kNotReducible) << "a fixed carrier";
}

TEST_F(SetNodeTest, FixedFreedomsAndTheFixedMemberFlag) {
  // Starts at -1, a value no check expects, so an output left unwritten would show. The call
  // returns the fixed freedoms and writes the remaining ones; the two add up to 3.
  int32_t out = -1;
  set_node* empty = add_set();
  EXPECT_EQ(empty->fixed_freedoms(&out), 0);
  EXPECT_EQ(out, 3);
  set_node* two = add_set();
  fix(member(two, KSL_POINT));
  fix(member(two, KSL_POINT, {1, 0}));
  // The flag is stored, not computed on demand: fixing members does not show until
  // update_fixed_flag runs.
  EXPECT_FALSE(two->is_fixed());
  two->update_fixed_flag();
  EXPECT_TRUE(two->is_fixed());
  EXPECT_EQ(two->fixed_freedoms(&out), 3);  // 2 + 2 capped
  EXPECT_EQ(out, 0);
  set_node* line = add_set();
  fix(member(line, KSL_LINE));
  member(line, KSL_POINT);
  // The fixed line takes 2 of the 3 freedoms and the free point takes none, leaving 1.
  EXPECT_EQ(line->fixed_freedoms(&out), 2);
  EXPECT_EQ(out, 1);
  // Fixing the set itself takes all 3 freedoms, whatever its members hold.
  fix(line);
  EXPECT_EQ(line->fixed_freedoms(&out), 3);
  EXPECT_EQ(out, 0);
}

TEST_F(SetNodeTest, OneBodyReductionAndPlacementWithoutMotion) {
  set_node* s = add_set();
  geometry_node* p = member(s, KSL_POINT);
  geometry_node* q = member(s, KSL_LINE);
  node_list target(&cs()), pending(&cs());
  constraint_list internal(&cs());
  EXPECT_EQ(s->reduce(&target, &pending, &internal), 1);
  EXPECT_EQ(s->list(), &target);
  EXPECT_EQ(s->state, kStateSolved);
  EXPECT_EQ(p->state, kStateSolved);
  EXPECT_EQ(q->state, kStateSolved);
  // Placement succeeds without moving anything: moved stays 0 and the transform stays the
  // identity, yet the solved states drop to under-defined.
  EXPECT_TRUE(s->place(0, 0, 1));
  EXPECT_EQ(s->moved, 0);
  EXPECT_EQ(s->state, kStateUnderDefined);
  EXPECT_EQ(p->state, kStateUnderDefined);
  EXPECT_TRUE(s->geometry.config[0].is_identity());
  target.move_all(&cs().geometry_list);
}

TEST_F(SetNodeTest, OneCarrierReductionHangsTheSetOnACopy) {
  set_node* s = add_set();
  geometry_node* p = member(s, KSL_POINT);
  geometry_node* other = member(s, KSL_LINE);
  geometry_node* q = add(KSL_POINT, {5, 0});
  d_node* d = join(KSL_DISTANCE, p, q, 5);
  node_list target(&cs()), pending(&cs());
  constraint_list internal(&cs());
  ASSERT_EQ(s->classify(nullptr, nullptr), kSetOneCarrier);
  EXPECT_EQ(s->reduce(&target, &pending, &internal), 1);
  // p left the set for the pending list; its copy took its place, and a
  // rigid node that carries the set on the copy went to the target list.
  EXPECT_EQ(p->list(), &pending);
  geometry_node* copy = p->member_at(0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->owning_set(), s);
  EXPECT_EQ(other->owning_set(), s);
  EXPECT_EQ(d->link1()->holder(), p);  // the real dimension stays on p
  auto* rigid = dynamic_cast<rigid_member_node*>(target.first_node());
  ASSERT_NE(rigid, nullptr);
  EXPECT_EQ(rigid->copy, copy);
  EXPECT_EQ(rigid->translation_only, 0);
  // Giving up the analysis brings the member back.
  s->restore_member_copies();
  EXPECT_EQ(p->owning_set(), s);
  target.move_all(&cs().geometry_list);
  pending.move_all(&cs().geometry_list);
}

TEST_F(SetNodeTest, TwoCarrierReductionTiesTheCopies) {
  set_node* s = add_set();
  geometry_node* a = member(s, KSL_POINT);
  // The points lie 5 apart (3, 4, 5 triangle), so the tie between them is a distance and not a
  // coincidence.
  geometry_node* b = member(s, KSL_POINT, {3, 4});
  a->position_class = 1;
  b->position_class = 2;
  join(KSL_DISTANCE, a, add(KSL_POINT, {5, 0}), 5);
  join(KSL_DISTANCE, b, add(KSL_POINT, {5, 5}), 5);
  node_list target(&cs()), pending(&cs());
  constraint_list internal(&cs());
  ASSERT_EQ(s->classify(nullptr, nullptr), kSetTwoCarriers);
  EXPECT_EQ(s->reduce(&target, &pending, &internal), 1);
  EXPECT_EQ(a->list(), &pending);
  EXPECT_EQ(b->list(), &pending);
  auto* rigid = dynamic_cast<rigid_pair_node*>(target.first_node());
  ASSERT_NE(rigid, nullptr);
  // The real carriers are tied by one internal dimension, their copies in
  // the set by another: the points' distance (they do not coincide).
  geometry_node* r1 = rigid->real_dimension->first_end();
  geometry_node* r2 = rigid->real_dimension->second_end();
  // Either order of the ends is accepted; the copies below are looked up through r1 and r2, so the
  // pairing is checked in both cases.
  EXPECT_TRUE((r1 == a && r2 == b) || (r1 == b && r2 == a));
  EXPECT_EQ(rigid->first_copy, r1->member_at(0));
  EXPECT_EQ(rigid->second_copy, r2->member_at(0));
  EXPECT_EQ(rigid->first_copy->owning_set(), s);
  EXPECT_EQ(rigid->second_copy->owning_set(), s);
  EXPECT_EQ(rigid->copy_dimension->first_end(), rigid->first_copy);
  EXPECT_EQ(rigid->copy_dimension->d_type(), KSL_DISTANCE);
  EXPECT_EQ(rigid->real_dimension->d_type(), KSL_DISTANCE);
  target.move_all(&cs().geometry_list);
  pending.move_all(&cs().geometry_list);
  internal.move_all(&cs().internal_dimension_list);
}

TEST_F(SetNodeTest, PairDimensionTypes) {
  geometry_node* p = add(KSL_POINT, {1, 0});
  geometry_node* on = add(KSL_LINE, {0, 0}, 1, {1, 0});
  geometry_node* across = add(KSL_LINE, {0, 0}, 1, {0, 1});
  geometry_node* slant = add(KSL_LINE, {0, 0}, 1, {1, 1});
  geometry_node* c = add(KSL_CIRCLE, {0, 1}, 1);
  // The first flag decides here: the same point and line give a coincidence once it is false,
  // because (1, 0) lies on the x axis.
  EXPECT_EQ(set_node::pair_dimension_type(p, on, true, true, true), kOffsetConcentric);
  EXPECT_EQ(set_node::pair_dimension_type(p, on, false, true, true), KSL_COINCIDENT);
  EXPECT_EQ(set_node::pair_dimension_type(on, across, false, true, true), KSL_PERPENDICULAR);
  EXPECT_EQ(set_node::pair_dimension_type(on, slant, false, true, false), KSL_ANGLE);
  // A line paired with itself is parallel to itself, so a distance is chosen rather than an angle.
  EXPECT_EQ(set_node::pair_dimension_type(on, on, false, true, true), KSL_DISTANCE);
  // The centre (0, 1) is 1 from the x axis, equal to the radius, hence tangent. The y axis passes
  // through the centre, at distance 0, so that pair gets a plain distance.
  EXPECT_EQ(set_node::pair_dimension_type(c, on, false, true, true), KSL_TANGENT);
  EXPECT_EQ(set_node::pair_dimension_type(c, across, false, true, true), KSL_DISTANCE);
}

TEST_F(SetNodeTest, UnderDefinitionStatusAndReports) {
  set_node* s = add_set();
  geometry_node* a = member(s, KSL_POINT);
  geometry_node* b = member(s, KSL_POINT, {1, 0});
  s->state = kStateSolved;
  a->state = kStateSolved;
  // Solved states are lowered by set_under_defined, but a well-defined member keeps its state.
  b->state = kStateWellDefined;
  s->set_under_defined();
  EXPECT_EQ(s->state, kStateUnderDefined);
  EXPECT_EQ(a->state, kStateUnderDefined);
  EXPECT_EQ(b->state, kStateWellDefined);

  // A free set passes its status to its members, but not well- or
  // under-defined.
  a->status = G_UNKNOWN;
  s->status = G_OVER_DEFINED;
  s->merge_member_status();
  EXPECT_EQ(a->status, G_OVER_DEFINED);
  a->status = G_UNKNOWN;
  s->status = G_WELL_DEFINED;
  s->merge_member_status();
  EXPECT_EQ(a->status, G_UNKNOWN);

  // report_all reports once per longevity value.
  s->status = G_OVER_DEFINED;
  s->report_all(kChangedUntilEvaluate);
  // The count after the first call is the baseline; a second call with the same longevity must add
  // nothing to it.
  int reports = ksl_test::rec().count("g_status");
  EXPECT_GT(reports, 0);
  s->report_all(kChangedUntilEvaluate);
  EXPECT_EQ(ksl_test::rec().count("g_status"), reports);
}

TEST_F(SetNodeTest, MotionsCarryEveryMember) {
  set_node* s = add_set();
  geometry_node* a = member(s, KSL_POINT, {1, 0});
  transform_record t;
  t.translate({2, 3});
  s->copy_geometry_to(t);
  // The config holds the motion, not the position: the member drawn at (1, 0) shows tx 2, not 3.
  EXPECT_EQ(a->geometry.config[0].tx, 2);
  EXPECT_EQ(s->geometry.config[0].ty, 3);
  s->restore_position();
  EXPECT_TRUE(a->geometry.config[0].is_identity());
  EXPECT_TRUE(s->move_by(1, 10, 0));
  EXPECT_FALSE(a->geometry.config[0].is_identity());
  fix(a);
  // Refreshes the stored flag after the member was fixed; the set then refuses the same motion it
  // accepted above.
  s->update_fixed_flag();
  EXPECT_FALSE(s->move_by(1, 10, 0));
}

TEST_F(SetNodeTest, EraseReleasesTheMembers) {
  set_node* s = add_set();
  geometry_node* a = member(s, KSL_POINT);
  // Read before the erase, because s must not be used afterwards. The member is expected to land
  // on the list that held the set.
  node_list* home = s->list();
  s->erase();  // the set is gone
  EXPECT_EQ(a->list(), home);
  EXPECT_EQ(a->owning_set(), nullptr);
}

}  // namespace
}  // namespace ksl
