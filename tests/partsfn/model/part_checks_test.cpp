// The eight part checks: pointer first, then type, then sub-type.
#include "partsfn/model/part_checks.h"

#include "parts_fixture.h"

namespace {

class PartChecksTest : public PartsTest {};

TEST_F(PartChecksTest, ElementsAndHeadersAreCheckedPointerTypeSubtypeInThisOrder) {
  Part own = make_part(PART_KIND_OWN);
  Part erased = make_part(PART_KIND_LIBRARY);
  int32_t status = 0;
  // The slots are emptied while both pointers keep their numbers, so these cases reach the checks
  // with a pointer that is not 0/0 and must still get 1, the same answer as null.
  C_mgers_erasee(&erased.element, &status);
  C_mgers_erasee(&erased.header, &status);
  // The right type with sub-type 12 gets 21 from C_parts_ckpakind, the code a plain line also
  // gets, so a caller cannot tell a wrong type from a wrong sub-type.
  ElemPtr odd_element = store_words(PARTS_TYPE_ELEMENT, 12, std::vector<int32_t>(kPartElementWords, 0));
  ElemPtr odd_header = store_words(PARTS_TYPE_HEADER, 0, std::vector<int32_t>(kPartHeaderWords, 0));
  ElemPtr line = store_words(2, 0, std::vector<int32_t>(10, 0));

  struct Case {
    const char* what;
    ElemPtr ptr;
    int32_t element_rc, element_kind, header_rc, header_kind;
  } cases[] = {
      {"null", ElemPtr{0, 0}, 1, 77, 1, 0},
      {"erased element", erased.element, 1, 77, 1, 0},
      {"erased header", erased.header, 1, 77, 1, 0},
      {"part element", own.element, 0, PART_KIND_OWN, 22, 0},
      {"part header", own.header, 21, 77, 0, PART_KIND_OWN},
      {"element of sub-type 12", odd_element, 21, 77, 22, 0},
      {"header of sub-type 0", odd_header, 21, 77, 22, 0},
      {"line", line, 21, 77, 22, 0},
  };
  for (const Case& c : cases) {
    // 77 marks an output nobody has written. It shows that the two calls refuse differently:
    // C_parts_ckpakind leaves the word at 77, while C_parts_ckphkind sets it to 0.
    int32_t kind = 77;
    EXPECT_EQ(C_parts_ckpakind(&c.ptr, &kind), c.element_rc) << c.what;
    EXPECT_EQ(kind, c.element_kind) << c.what;
    kind = 77;
    EXPECT_EQ(C_parts_ckphkind(&c.ptr, &kind), c.header_rc) << c.what;
    EXPECT_EQ(kind, c.header_kind) << c.what;
  }
}

TEST_F(PartChecksTest, EachSideGivesTheOtherInTheCallersModel) {
  Part p = make_part(PART_KIND_PARAMETRIC);
  ElemPtr out{9, 9};
  ASSERT_EQ(C_parts_ckpaptr(&p.element, &out), 0);
  EXPECT_EQ(out, p.header);
  out = ElemPtr{9, 9};
  ASSERT_EQ(C_parts_ckphptr(&p.header, &out), 0);
  EXPECT_EQ(out, p.element);
  out = ElemPtr{9, 9};
  // A pointer to the wrong side is refused with the code of the function asked: 21 from the
  // element side, 22 from the header side.
  EXPECT_EQ(C_parts_ckpaptr(&p.header, &out), 21);
  EXPECT_EQ(C_parts_ckphptr(&p.element, &out), 22);
}

TEST_F(PartChecksTest, ClassesFollowTheKindsAndANonPartHasNone) {
  struct Case {
    int32_t kind, part_class;
  } cases[] = {{10, 1}, {20, 1}, {11, 2}, {21, 2}, {30, 3}};
  for (const Case& c : cases) {
    Part p = make_part(c.kind);
    EXPECT_EQ(C_parts_ckpaclas(&p.element), c.part_class) << c.kind;
    EXPECT_EQ(C_parts_ckphclas(&p.header), c.part_class) << c.kind;
    // The class is the return value itself, so a refusal can show only as 0; the five kinds give 1
    // to 3 and leave 0 free for it.
    EXPECT_EQ(C_parts_ckpaclas(&p.header), 0) << c.kind;
    EXPECT_EQ(C_parts_ckphclas(&p.element), 0) << c.kind;
  }
  ElemPtr none{0, 0};
  EXPECT_EQ(C_parts_ckpaclas(&none), 0);
}

TEST_F(PartChecksTest, Type2005StandsForAPartOnlyAtTestLevel0) {
  struct Case {
    // 0 means the type may stand for a part, 1 that it may not. Only 2005 changes in this table,
    // from 0 at level 0 to 1 at level 1.
    int32_t type, level0, level1;
  } cases[] = {{2000, 0, 0}, {2003, 0, 0}, {2005, 0, 1}, {3410, 1, 1}, {2, 1, 1}, {0, 1, 1}};
  for (const Case& c : cases) {
    PARTSCOM.test_level = 0;
    EXPECT_EQ(C_parts_ckelmtyp(c.type), c.level0) << c.type;
    PARTSCOM.test_level = 1;
    EXPECT_EQ(C_parts_ckelmtyp(c.type), c.level1) << c.type;
  }
  PARTSCOM.test_level = 1;
  ElemPtr marked = store_words(2005, 0, std::vector<int32_t>(2, 0));
  ElemPtr origin = store_words(PARTS_TYPE_ORIGIN, 0, std::vector<int32_t>(10, 0));
  ElemPtr none{0, 0};
  // The pointer form answers by the stored type, and 0/0 gets 1 just as type 0 does.
  EXPECT_EQ(C_parts_ckelmptr(&marked), 1);
  EXPECT_EQ(C_parts_ckelmptr(&origin), 0);
  EXPECT_EQ(C_parts_ckelmptr(&none), 1);
  PARTSCOM.test_level = 0;
  EXPECT_EQ(C_parts_ckelmptr(&marked), 0);
}

}  // namespace
