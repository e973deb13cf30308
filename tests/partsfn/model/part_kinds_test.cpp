// Kind changes: filed (library), made local, parametric by constraints.
#include "partsfn/model/part_kinds.h"

#include <gtest/gtest.h>

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_queries.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

using PartKindsTest = PartsTest;

// Filing is asked for through b alone. The loop shows that a and c, which share a set with b, are
// filed along with it.
TEST_F(PartKindsTest, APartUsedThreeTimesIsFiledAsThreeLibraryPartsWithoutASet) {
  Part a = make_part(PART_KIND_OWN), b = make_part(PART_KIND_PARAMETRIC), c = make_part(PART_KIND_OWN);
  ElemPtr headers[3] = {a.header, b.header, c.header}, set{};
  int32_t status = 0;
  // The set is what makes the three headers uses of one part. The count 3 must match the headers
  // passed.
  C_mecrt_makset(3011, 2, 3, headers, &set, &status);
  C_mgqry_update(1);
  ASSERT_EQ(parts_chgglobl_members(&b.element, "LIBA    "), 0);
  for (const Part& p : {a, b, c}) {
    EXPECT_EQ(C_parts_ckpaclas(&p.element), PART_CLASS_LIBRARY);
    // The kind is stored on both the header and the part element, so a change has to reach both or
    // the two disagree.
    EXPECT_EQ(C_mgqry_getsgt(&p.header), C_mgqry_getsgt(&p.element));
    EXPECT_EQ(C_parts_ckshared(&p.element), 0);
    ElemPtr parent{};
    // A count of 0 means that no parent set of any kind is left on the header, which is why the
    // part no longer counts as shared.
    EXPECT_EQ(C_mgqry_getpar(&p.header, 1, 0, &parent), 0);
    // Library names are eight characters padded with blanks. The ninth byte stays zero, and the
    // comparison below takes exactly eight.
    char name[9] = {};
    ASSERT_EQ(C_parts_gtlibnam(&p.element, name), 0);
    EXPECT_EQ(std::string(name, 8), "LIBA    ");
  }
  // Being parametric survives the filing: b started as parametric and becomes a parametric library
  // part, while an own part such as d becomes a plain library part.
  EXPECT_EQ(C_mgqry_getsgt(&b.element), PART_KIND_PARAM_LIBRARY);
  // A single part, and the refusals.
  Part d = make_part(PART_KIND_OWN);
  EXPECT_EQ(parts_chgglobl_members(&d.element, "LIBB    "), 0);
  EXPECT_EQ(C_mgqry_getsgt(&d.element), PART_KIND_LIBRARY);
  // d is a library part by now, so there is nothing left to file. For e, still an own part, the
  // first argument 1 is what gets refused.
  EXPECT_EQ(C_parts_chgglobl(2, &d.element, "LIBB    "), PARTS_BAD_POINTER);
  Part e = make_part(PART_KIND_OWN);
  EXPECT_EQ(C_parts_chgglobl(1, &e.element, "LIBB    "), PARTS_BAD_ARG);
  EXPECT_EQ(parts_chgglobl_members(&e.header, "LIBB    "), PARTS_NOT_PART_ELEMENT);
}

TEST_F(PartKindsTest, ANestedLibraryPartIsMadeLocalWithItsParent) {
  Part outer = make_part(PART_KIND_LIBRARY);
  Part inner = make_part_in(PART_KIND_PARAM_LIBRARY, outer.header);
  ASSERT_EQ(C_parts_stlibnam(&outer.element, "LIBA    "), 0);
  ASSERT_EQ(C_parts_stlibnam(&inner.element, "LIBA    "), 0);
  // Only the inner part is named, yet the outer one around it turns into an own part too, since a
  // local part cannot stay inside a library part. The inner part keeps its parametric side.
  ASSERT_EQ(C_parts_chglocal(&inner.element), 0);
  EXPECT_EQ(C_mgqry_getsgt(&inner.element), PART_KIND_PARAMETRIC);
  EXPECT_EQ(C_mgqry_getsgt(&inner.header), PART_KIND_PARAMETRIC);
  EXPECT_EQ(C_mgqry_getsgt(&outer.element), PART_KIND_OWN);
  // The buffer can stay unset because only the return codes are looked at.
  char name[9];
  EXPECT_EQ(C_parts_gtlibnam(&outer.element, name), PARTS_NO_LIBRARY_NAME);
  EXPECT_EQ(C_parts_gtlibnam(&inner.element, name), PARTS_NO_LIBRARY_NAME);
  // The outer part already became local with the inner one, so a second request is refused.
  EXPECT_EQ(C_parts_chglocal(&outer.element), PARTS_BAD_POINTER);
}

TEST_F(PartKindsTest, ConstraintSetsMakeAPartParametric) {
  Part p = make_part(PART_KIND_OWN);
  ElemPtr a = member_of(p.header), b = member_of(p.header), lone_a{}, lone_b{}, dim{};
  int32_t status = 0;
  C_mecrt_makset(3030, 1, 1, &a, &lone_a, &status);
  C_mecrt_makset(3030, 1, 1, &b, &lone_b, &status);
  C_mgqry_update(1);
  ASSERT_EQ(C_parts_chparmpa(&p.element), 0);
  EXPECT_EQ(C_mgqry_getsgt(&p.element), PART_KIND_OWN) << "one lone axis set each keeps it plain";
  // Member b now lies in a second constraint set besides its lone one, and that tips the part from
  // own to parametric.
  C_mecrt_makset(3031, 5, 1, &b, &dim, &status);
  C_mgqry_update(1);
  ASSERT_EQ(C_parts_chparmpa(&p.element), 0);
  EXPECT_EQ(C_mgqry_getsgt(&p.element), PART_KIND_PARAMETRIC);
  EXPECT_EQ(C_mgqry_getsgt(&p.header), PART_KIND_PARAMETRIC);
  // Each set loses its only member here. With no constraints left, the next check turns the part
  // back into an own one, so the change works in both directions.
  C_meers_delmem(&dim, &b);
  C_meers_delmem(&lone_a, &a);
  C_meers_delmem(&lone_b, &b);
  C_mgqry_update(1);
  ASSERT_EQ(C_parts_chparmpa(&p.element), 0);
  EXPECT_EQ(C_mgqry_getsgt(&p.element), PART_KIND_OWN);
  EXPECT_EQ(C_parts_chparmpa(&a), PARTS_NOT_PART_ELEMENT);
  Part ref = make_part(PART_KIND_REFERENCE);
  ElemPtr r = member_of(ref.header), rs{};
  // The same kind of set that made p parametric leaves a reference part as it is, and the call
  // still returns 0.
  C_mecrt_makset(3031, 5, 1, &r, &rs, &status);
  EXPECT_EQ(C_parts_chparmpa(&ref.element), 0);
  EXPECT_EQ(C_mgqry_getsgt(&ref.element), PART_KIND_REFERENCE);
}

}  // namespace
