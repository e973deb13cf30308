// Named sets: lookup by name, set numbers, the member flag, the removal
// from every set and the display of a set's members.
#include "model_fixture.h"

namespace {

TEST_F(ModelTest, SetsFoundByNameAndNumbered) {
  ElemPtr a{}, b{};
  int32_t st = 0;
  ASSERT_EQ(C_mecrt_makset(3012, 1, 1, nullptr, &a, &st), 0);
  ASSERT_EQ(C_mecrt_makset(3012, 1, 1, nullptr, &b, &st), 0);
  ASSERT_EQ(C_merpl_putnam(&a, "FRAMEONE", &st), 0);
  ElemPtr found{};
  EXPECT_EQ(C_meqry_fndset("FRAMEONE", &found), 0);
  EXPECT_EQ(found, a);
  EXPECT_EQ(C_meqry_fndset("FRAMEONE            ", &found), 0);  // blank-padded alike
  EXPECT_EQ(C_meqry_fndset("FRAMEON", &found), 1);
  EXPECT_EQ(found.elem, 0);
  EXPECT_EQ(C_meqry_fndset("", &found), 1);  // the unnamed set is never found

  int32_t highest = -1, maximum = 0;
  ASSERT_EQ(C_meqry_setnum(3, &highest, &maximum), 0);
  EXPECT_EQ(highest, 0);
  EXPECT_EQ(maximum, 32767);
  ASSERT_EQ(C_merpl_setnum(&a, 7), 0);
  ASSERT_EQ(C_merpl_setnum(&b, 3), 0);
  C_meqry_setnum(3, &highest, &maximum);
  EXPECT_EQ(highest, 7);
  ElemPtr p = point(0, 0);
  EXPECT_EQ(C_merpl_setnum(&p, 8), 1);  // not a set
  coreutil_host::set_set_number_max(7);
  EXPECT_EQ(C_merpl_setnum(&b, 8), 1);  // beyond the maximum
  C_meqry_setnum(3, &highest, &maximum);
  EXPECT_EQ(maximum, 7);
  C_mgers_erasee(&a, &st);  // an erased set's number is free again
  C_meqry_setnum(3, &highest, &maximum);
  EXPECT_EQ(highest, 3);
  EXPECT_EQ(C_meqry_fndset("FRAMEONE", &found), 1);
}

TEST_F(ModelTest, MembersFlaggedUnlinkedAndShown) {
  ElemPtr s1{}, s2{};
  int32_t st = 0;
  C_mecrt_makset(3012, 1, 1, nullptr, &s1, &st);
  C_mecrt_makset(3012, 1, 1, nullptr, &s2, &st);
  ElemPtr a = point(0, 0), b = point(1, 1);
  C_merpl_addmem(&s1, 1, &a);
  C_merpl_addmem(&s2, 1, &a);
  C_merpl_addmem(&s1, 1, &b);
  EXPECT_EQ(C_mgqry_getmbf(&a), 0);
  ASSERT_EQ(C_merpl_setmbf(1, &a), 0);
  EXPECT_EQ(C_mgqry_getmbf(&a), 1);
  C_merpl_setmbf(0, &a);
  EXPECT_EQ(C_mgqry_getmbf(&a), 0);

  ASSERT_EQ(C_meers_setlnk(&a), 0);
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&a, &is_set, &members, &parents);
  EXPECT_EQ(parents, 0);
  C_meqry_qryset(&s1, &is_set, &members, &parents);
  EXPECT_EQ(members, 2);                  // the data member and b
  EXPECT_EQ(C_mgqry_ptrchk(&a, &st), 0);  // the element stays

  ASSERT_EQ(C_mgrpl_setdsp(17, &s1), 0);
  EXPECT_EQ(C_mgqry_getshob(&b), 0);
  ASSERT_EQ(C_mgrpl_setdsp(16, &s1), 0);
  EXPECT_EQ(C_mgqry_getshob(&b), 1);
  EXPECT_EQ(C_mgrpl_setdsp(15, &s1), 1);
  EXPECT_EQ(C_mgrpl_setdsp(16, &a), 1);
}

}  // namespace
