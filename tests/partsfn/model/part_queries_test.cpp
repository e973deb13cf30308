// Questions about parts: containment, position and depth, show state,
// marks, sharing, contents and existence.
#include "partsfn/model/part_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "partsfn/model/part_attributes.h"
#include "parts_fixture.h"

namespace {

class PartQueriesTest : public PartsTest {};

TEST_F(PartQueriesTest, ThePartHoldingAnElementIsItsOwnPartOrItsContainersPart) {
  Part outer = make_part(PART_KIND_OWN);
  Part inner = make_part_in(PART_KIND_LIBRARY, outer.header);
  ElemPtr member = member_of(outer.header);
  ElemPtr loose = line(5, 5, 6, 6);
  // rc and part are the answers of C_parts_ckinpart, rc2 and part2 those of C_parts_ckinprt2. They
  // differ for a part element: the first function gives the part itself, the second the part
  // around it. Code 25 means no part was found, 1 a model that does not exist.
  struct Case {
    const char* what;
    ElemPtr element;
    int32_t rc, rc2;
    ElemPtr part, part2;
  } cases[] = {
      {"part element", inner.element, 0, 0, inner.element, outer.element},
      {"member", member, 0, 0, outer.element, outer.element},
      {"loose element", loose, 25, 25, {0, 0}, {0, 0}},
      {"top part", outer.element, 0, 25, outer.element, {0, 0}},
      {"no model", ElemPtr{99, 1}, 1, 1, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    ElemPtr part{0, 0}, header{0, 0};
    EXPECT_EQ(C_parts_ckinpart(&c.element, &part, &header), c.rc) << c.what;
    EXPECT_EQ(part, c.part) << c.what;
    // The pointer is cleared between the two calls, so an answer left over from the first cannot
    // pass for the second.
    part = ElemPtr{0, 0};
    EXPECT_EQ(C_parts_ckinprt2(&c.element, &part, &header), c.rc2) << c.what;
    EXPECT_EQ(part, c.part2) << c.what;
  }
  // Looking into model 99 must not leave another model switched in.
  EXPECT_EQ(MD.current_instance, model);
}

TEST_F(PartQueriesTest, NestingIsLimitedTo100Levels) {
  std::vector<Part> chain{make_part(PART_KIND_OWN)};
  // chain[i] lies at level i + 1, so chain[99] is at level 100 and chain[100] at level 101.
  for (int i = 1; i < 101; ++i) chain.push_back(make_part_in(PART_KIND_OWN, chain.back().header));
  const ElemPtr& level100 = chain[99].header;
  // The second argument is the number of levels to be added beneath the given container. 100 + 0
  // still fits, and 100 + 1 = 101 gives 11.
  EXPECT_EQ(C_parts_cknestpa(&level100, 0), 0);
  EXPECT_EQ(C_parts_cknestpa(&level100, 1), 11);
  EXPECT_EQ(C_parts_cknestpa(&chain[100].header, 0), 11);  // 101 levels
  // The top header counts as level 1, so 1 + 99 = 100 is just allowed.
  EXPECT_EQ(C_parts_cknestpa(&chain[0].header, 99), 0);
  // A view counts as level 0 and can therefore take a full 100 levels, but not 101.
  EXPECT_EQ(C_parts_cknestpa(&view, 100), 0);
  EXPECT_EQ(C_parts_cknestpa(&view, 101), 11);
  EXPECT_EQ(C_parts_cknestpa(&chain[0].element, 0), 1);  // a part element is neither
  // The deepest part still lies in the current view.
  int32_t flag = -1;
  EXPECT_EQ(C_parts_ckpcurvd(&chain[100].element, &flag), 0);
  EXPECT_EQ(flag, 1);
}

TEST_F(PartQueriesTest, APartInAnotherViewIsNotInTheCurrentOne) {
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr v2 = coreutil_host::make_view("V2", axis);
  // Making a view does not activate it, so this part lands in the first view, while the next one
  // is put into V2 by name.
  Part here = make_part(PART_KIND_OWN);
  Part there = make_part_in(PART_KIND_OWN, v2);
  int32_t flag = -1;
  EXPECT_EQ(C_parts_ckpcurvd(&there.element, &flag), 0);
  EXPECT_EQ(flag, 0);
  // Only the active view changes here, and the answers for both parts turn round with it.
  C_mgoper_activv(&v2);
  EXPECT_EQ(C_parts_ckpcurvd(&there.element, &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(C_parts_ckpcurvd(&here.element, &flag), 0);
  EXPECT_EQ(flag, 0);
  // The question is put to part elements. Asking with the header gives 21 and no answer.
  EXPECT_EQ(C_parts_ckpcurvd(&here.header, &flag), 21);
}

TEST_F(PartQueriesTest, AnElementIsShownOnlyWithEveryPartAboveIt) {
  Part outer = make_part(PART_KIND_OWN);
  Part inner = make_part_in(PART_KIND_OWN, outer.header);
  ElemPtr member = member_of(inner.header);
  EXPECT_EQ(C_parts_chkshopa(&member), 1);
  // Hiding is recorded on the outer part element alone. The member two levels below is itself
  // still shown, so the 0 has to come from walking up through the parts.
  C_mgrpl_sho(2, &outer.element);
  EXPECT_EQ(C_parts_chkshopa(&member), 0);
  EXPECT_EQ(C_parts_chkshopa(&inner.element), 0);
  EXPECT_EQ(C_parts_chkshopa(&outer.element), 0);
  // The outer part is shown again so that the member is the only hidden element left.
  C_mgrpl_sho(11, &outer.element);
  C_mgrpl_sho(2, &member);
  EXPECT_EQ(C_parts_chkshopa(&member), 0);
  // The walk goes upwards only, so a hidden member does not make the part around it count as
  // hidden.
  EXPECT_EQ(C_parts_chkshopa(&inner.element), 1);
}

TEST_F(PartQueriesTest, FreeReferencePartsAndMarks) {
  Part free_ref = make_part(PART_KIND_REFERENCE);
  Part in_ref = make_part_in(PART_KIND_REFERENCE, free_ref.header);
  // This container has subtype 100, unlike the details of subtype 0, and a reference part directly
  // under it does not count as free.
  ElemPtr ref_view = store_words(3007, 100, std::vector<int32_t>(30, 0));
  Part under_view = make_part_in(PART_KIND_REFERENCE, ref_view);
  Part own = make_part(PART_KIND_OWN);
  Part lib = make_part(PART_KIND_LIBRARY);
  // Despite its name this is a reference part inside an own part. It is free, because only a
  // reference part or such a view above it takes that away.
  Part own_in_own = make_part_in(PART_KIND_REFERENCE, own.header);
  EXPECT_EQ(parts_is_free_ref(&free_ref.element), 1);
  EXPECT_EQ(parts_is_free_ref(&in_ref.element), 0);
  EXPECT_EQ(parts_is_free_ref(&under_view.element), 0);
  EXPECT_EQ(parts_is_free_ref(&own.element), 0);
  EXPECT_EQ(parts_is_free_ref(&own_in_own.element), 1);

  // The subtype 12 belongs to no kind of part. Such an element is reported as marked by the
  // general question, but not as a marked own part.
  ElemPtr odd = store_words(2003, 12, std::vector<int32_t>(12, 0));
  ElemPtr plain = line(0, 0, 1, 0);
  // Own and library parts are marked by highlighting, while the reference part is marked by a box.
  // Both ways must be recognised.
  C_mgrpl_chghlw(&own.element, 1);
  C_mgrpl_chghlw(&lib.element, 1);
  C_mgrpl_setnbxb(1, &free_ref.element);
  struct Case {
    const char* what;
    ElemPtr e;
    int32_t marked, own_marked;
  } cases[] = {
      {"marked own part", own.element, 1, 1},
      {"marked library part", lib.element, 1, 0},
      {"boxed reference part", free_ref.element, 1, 0},
      {"unmarked reference part", in_ref.element, 0, 0},
      {"part element of no kind", odd, 1, 0},
      {"no part element", plain, 0, 0},
  };
  // C_parts_ckmarkpa answers for parts of different kinds, C_parts_cknrefpa only for own parts.
  // That is why the marked library part gives 1 and then 0.
  for (const Case& c : cases) {
    EXPECT_EQ(C_parts_ckmarkpa(&c.e), c.marked) << c.what;
    EXPECT_EQ(C_parts_cknrefpa(&c.e), c.own_marked) << c.what;
  }
}

TEST_F(PartQueriesTest, APartIsSharedWhileItsParentSetHoldsTwoHeaders) {
  Part a = make_part(PART_KIND_OWN);
  Part b = make_part(PART_KIND_OWN);
  Part c = make_part(PART_KIND_OWN);
  EXPECT_EQ(C_parts_ckshared(&a.element), 0);
  ElemPtr set = share(a.header, b.header);
  EXPECT_EQ(C_parts_ckshared(&a.element), 1);
  EXPECT_EQ(C_parts_ckshared(&b.element), 1);
  EXPECT_EQ(C_parts_ckshared(&c.element), 0);
  // The set still exists with a in it, but a single header has nobody to share with, so having a
  // parent set is not enough.
  C_meers_delmem(&set, &b.header);
  EXPECT_EQ(C_parts_ckshared(&a.element), 0);
}

TEST_F(PartQueriesTest, ContentsByFlags) {
  Part empty = make_part(PART_KIND_OWN);
  Part holder = make_part(PART_KIND_OWN);
  make_part_in(PART_KIND_LIBRARY, holder.header);
  ElemPtr detail = store_words(2001, 0, std::vector<int32_t>(12, 0));
  ElemPtr moved{};
  int32_t st = 0;
  // The holder is set as the place for new elements just for the transfer, then taken back with a
  // null pointer, so the reference part made next is not affected.
  C_mecrt_ststoelm(&holder.header);
  C_mgrpl_trelem(131, nullptr, nullptr, &detail, &moved, &st);
  C_mecrt_ststoelm(nullptr);
  Part ref = make_part(PART_KIND_REFERENCE);
  PartId id{};
  C_parts_divideid(3, "AB|1", &id);
  C_parts_stpartid(3, &holder.element, id);
  // A result of 0 means that the condition asked for holds and 1 that it does not. Flags combine
  // so that one of them is enough: for the holder 4 alone gives 1 and 1 alone gives 0, and 4 | 1
  // gives 0.
  struct Case {
    int32_t flags;
    const ElemPtr* part;
    int32_t rc;
  } cases[] = {
      {0, &empty.element, 0},        {0x20, &empty.element, 0},
      {8, &empty.element, 0},        {8, &holder.element, 1},
      {1, &holder.element, 0},       {1, &empty.element, 1},
      {0x10, &holder.element, 0},    {0x10, &empty.element, 1},
      {2, &ref.element, 0},          {2, &holder.element, 1},
      {4, &holder.element, 1},       {4 | 1, &holder.element, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parts_ckcontents(c.flags, c.part), c.rc) << c.flags;
}

TEST_F(PartQueriesTest, ExistenceAndCountsByKind) {
  EXPECT_EQ(C_parts_ckexist(ElemPtr{model, 0}), 0);
  // Counts and flag start at 9, so the zeros expected for a model without parts must have been
  // written.
  int32_t counts[5] = {9, 9, 9, 9, 9}, flag = 9;
  EXPECT_EQ(C_parts_ckpexist(model, counts, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(C_parts_ckexstrp(), 0);
  for (int32_t kind : {10, 10, 11, 20, 21, 21, 21}) make_part(kind);
  EXPECT_EQ(C_parts_ckexist(ElemPtr{model, 0}), 1);
  // For a model that does not exist this query just answers 0, whereas C_parts_ckpexist reports
  // 101.
  EXPECT_EQ(C_parts_ckexist(ElemPtr{55, 0}), 0);
  EXPECT_EQ(C_parts_ckpexist(model, counts, &flag), 0);
  // The slots follow the kinds: two parts of kind 10, one of 11, one of 20 and three of 21. The
  // fifth stays 0.
  EXPECT_EQ((std::vector<int32_t>(counts, counts + 5)), (std::vector<int32_t>{2, 1, 1, 3, 0}));
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(C_parts_ckexstrp(), 0);
  make_part(PART_KIND_REFERENCE);
  // Seven parts of other kinds did not change this answer. It takes a reference part.
  EXPECT_EQ(C_parts_ckexstrp(), 1);
  EXPECT_EQ(C_parts_ckpexist(55, counts, &flag), 101);
}

TEST_F(PartQueriesTest, ZValuesAddUpToTheOuterPart) {
  Part a = make_part(PART_KIND_OWN);
  Part b = make_part_in(PART_KIND_OWN, a.header);
  Part c = make_part_in(PART_KIND_OWN, b.header);
  C_parts_stzvalue(&a.element, 1.0);
  C_parts_stzvalue(&b.element, 2.0);
  C_parts_stzvalue(&c.element, 4.0);
  double z = 0;
  // With no outer part given, the sum runs up to the top: 4 + 2 + 1 = 7.
  EXPECT_EQ(C_parts_gtzanaly(&c.element, nullptr, &z), 0);
  EXPECT_EQ(z, 7.0);
  // The outer part's own value is left out, so up to a the sum is 4 + 2 = 6, and up to b only 4.
  EXPECT_EQ(C_parts_gtzanaly(&c.element, &a.element, &z), 0);
  EXPECT_EQ(z, 6.0);
  EXPECT_EQ(C_parts_gtzanaly(&c.element, &b.element, &z), 0);
  EXPECT_EQ(z, 4.0);
  Part d = make_part_in(PART_KIND_OWN, c.header);  // no z value
  // Each part on the way up needs a z value, starting with the one asked about. A missing one
  // gives 32 and is not counted as 0.
  EXPECT_EQ(C_parts_gtzanaly(&d.element, nullptr, &z), 32);
  C_parts_stzvalue(&d.element, 0.5);
  // The value is set through the part element but lies on the header, so that is where it has to
  // be deleted.
  C_meers_deladta(&b.header, 1, PARTS_ATTR_Z);
  EXPECT_EQ(C_parts_gtzanaly(&d.element, nullptr, &z), 32);
  // The sum runs upwards, 0.5 for d plus 4 for c, and stops at b. Callers must check the return
  // code, because the output holds a partial sum after a failure.
  EXPECT_EQ(z, 4.5);  // what was summed before the part without one
}

}  // namespace
