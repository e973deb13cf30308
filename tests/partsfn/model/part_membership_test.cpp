// Members moved into and out of parts, and nested parts shared.
#include "partsfn/model/part_membership.h"

#include <gtest/gtest.h>

#include "partsfn/model/part_queries.h"
#include "platform/coreutil/part_edits.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

using PartMembershipTest = PartsTest;

// Gives what directly holds an element: the header of a part for a member, or the view for a loose
// element. The pointer starts at zero, so a failed query compares equal to neither.
ElemPtr owner(const ElemPtr& e) {
  ElemPtr o{};
  C_mgqry_getvwptr(&e, &o);
  return o;
}

TEST_F(PartMembershipTest, AnElementMovesIntoThePartAndBackShownAsItWas) {
  Part p = make_part(PART_KIND_OWN);
  ElemPtr shown = line(0, 0, 5, 0);
  ElemPtr hidden = line(0, 1, 5, 1);
  // Moving an element must not change whether it is shown, so one of the two lines is hidden
  // before both go through the same calls.
  C_mgrpl_sho(2, &hidden);
  C_mgqry_update(1);
  ASSERT_EQ(C_parts_addelem(1, &p.element, &shown), 0);
  ASSERT_EQ(C_parts_addelem(1, &p.element, &hidden), 0);
  EXPECT_EQ(owner(shown), p.header);
  EXPECT_EQ(C_mgrpl_elmsho(&shown), 1);
  EXPECT_EQ(C_mgrpl_elmsho(&hidden), 0);
  EXPECT_EQ(SETAT.move_switch, 0) << "the move switch is put back";
  ASSERT_EQ(C_parts_rmelem(1, &p.element, &shown), 0);
  // Taken out of the part, the element falls back to the view that holds the part.
  EXPECT_EQ(owner(shown), view);
  EXPECT_EQ(C_mgrpl_elmsho(&shown), 1);
}

TEST_F(PartMembershipTest, RefusalsOfAddingAndRemoving) {
  Part p = make_part(PART_KIND_OWN);
  Part inner = make_part_in(PART_KIND_OWN, p.header);
  ElemPtr nested = member_of(inner.header);
  ElemPtr loose = line(0, 0, 1, 0);
  // A member of a nested part is no direct member.
  EXPECT_EQ(C_parts_rmelem(1, &p.element, &nested), PARTS_NOT_IN_PART);
  // The loose line lies in the view, so it gets the same answer as the nested member: only what
  // the header holds directly can be removed.
  EXPECT_EQ(C_parts_rmelem(1, &p.element, &loose), PARTS_NOT_IN_PART);
  EXPECT_EQ(C_parts_addelem(1, &loose, &loose), PARTS_NOT_PART_ELEMENT);
  // A split piece is passed over.
  ElemPtr piece = store(15, 2, {0, 0, 1, 1});
  ASSERT_TRUE(coreutil_host::split_piece(piece, loose));
  // The return code is 0 although nothing moves. The owner, still the view, is the only sign that
  // the piece was skipped.
  EXPECT_EQ(C_parts_addelem(1, &p.element, &piece), 0);
  EXPECT_EQ(owner(piece), view);

  // An element of another model gives 10; a part outside the active model 1.
  int32_t first = model;
  // The new model becomes the active one, so the view, the part and the line made below all belong
  // to it.
  int32_t second = coreutil_host::new_model();
  const double axis[5] = {0, 0, 1, 0, 1};
  coreutil_host::make_view("V2", axis);
  Part other = make_part(PART_KIND_OWN);
  ElemPtr there = line(0, 0, 2, 0);
  C_mgqry_update(1);
  // Here p is also outside the active model, yet the answer is the one for differing models, so
  // that refusal wins.
  EXPECT_EQ(C_parts_addelem(1, &p.element, &there), PARTS_BAD_ARG);
  C_mltmi_miactv(first);
  // The part and the element now agree on the second model, which leaves the active model,
  // switched back to the first, as the only ground for refusal.
  EXPECT_EQ(C_parts_addelem(1, &other.element, &there), PARTS_BAD_POINTER);
  EXPECT_EQ(other.element.model, second);
}

TEST_F(PartMembershipTest, NestedPartsBecomeSharedNodeByNode) {
  Part a = make_part(PART_KIND_OWN);
  Part a1 = make_part_in(PART_KIND_OWN, a.header);
  Part b = make_part(PART_KIND_OWN);
  Part b1 = make_part_in(PART_KIND_OWN, b.header);
  // Sharing the two top parts walks both trees side by side, so a1 is paired with b1 as well.
  ASSERT_EQ(C_parts_adshared(&a.element, &b.element), 0);
  EXPECT_EQ(C_parts_ckshared(&a.element), 1);
  EXPECT_EQ(C_parts_ckshared(&b1.element), 1);
  ElemPtr set_a{}, set_b{};
  C_mgqry_getpar(&a1.header, 1, 0, &set_a);
  C_mgqry_getpar(&b1.header, 1, 0, &set_b);
  // Both nested headers must report the same parent set. Two separate sets would leave them
  // unrelated even if each counted as shared.
  EXPECT_EQ(set_a, set_b);
  // The second tree already lies in a set.
  Part c = make_part(PART_KIND_OWN);
  make_part_in(PART_KIND_OWN, c.header);
  // c has the same shape as b, one part with one nested part, so the shape is not what causes the
  // refusal.
  EXPECT_EQ(C_parts_adshared(&c.element, &b.element), PARTS_BAD_POINTER);
  // Sharing ends for one use.
  ASSERT_EQ(C_parts_rmshared(&b1.element), 0);
  EXPECT_EQ(C_parts_ckshared(&a1.element), 0);
  EXPECT_EQ(C_parts_rmshared(&view), PARTS_NOT_PART_ELEMENT);
}

TEST_F(PartMembershipTest, PartsUnderDifferentOwnersAreNotShared) {
  Part a = make_part(PART_KIND_OWN);
  Part holder = make_part(PART_KIND_OWN);
  Part b = make_part_in(PART_KIND_OWN, holder.header);
  const double axis[5] = {0, 0, 1, 0, 1};
  ElemPtr v2 = coreutil_host::make_view("V2", axis);
  // Parts without a named parent go into the active view, so c ends up in V2 while a, holder and b
  // lie in the first view.
  C_mgoper_activv(&v2);
  Part c = make_part(PART_KIND_OWN);
  // The call reports success without sharing anything, so a caller has to ask C_parts_ckshared to
  // learn the outcome.
  EXPECT_EQ(C_parts_adshared(&a.element, &c.element), 0);
  EXPECT_EQ(C_parts_ckshared(&a.element), 0);
  // Both tops in the first view: a nested part pairs with a top one.
  EXPECT_EQ(C_parts_adshared(&a.element, &b.element), 0);
  EXPECT_EQ(C_parts_ckshared(&b.element), 1);
}

}  // namespace
