// Sets with members and parents.
#include "model_fixture.h"

namespace {

TEST_F(ModelTest, SetsMembersAndParents) {
  ElemPtr a = point(0, 0), b = point(1, 0), c = line(0, 0, 1, 0);
  ElemPtr s1{}, s2{};
  int32_t st;
  ASSERT_EQ(C_mecrt_makset(3012, 100, 3, nullptr, &s1, &st), 0);
  ElemPtr m0{};
  ASSERT_EQ(C_meqry_getmem(&s1, 1, 0, &m0), 1);
  EXPECT_EQ(C_mgqry_getgt(&m0), 3009);  // the data member comes first
  ElemPtr ab[2] = {a, b};
  ASSERT_EQ(C_merpl_addmem(&s1, 2, ab), 0);
  ElemPtr given[3] = {m0, b, c};
  // The list is taken as given, with no further data member added: erasing c later leaves 2
  // members, m0 and b. Those two are now held by s1 and s2 at once, which the deletions below
  // depend on.
  ASSERT_EQ(C_mecrt_makset(3030, 8, 3, given, &s2, &st), 0);
  EXPECT_EQ(C_mgqry_getsgt(&s2), 8);

  int32_t is_set, members, parents;
  C_meqry_qryset(&s1, &is_set, &members, &parents);
  EXPECT_EQ(is_set, 1);
  // The count of 3 passed with a null list added no members of its own: these are m0, a and b.
  EXPECT_EQ(members, 3);
  C_meqry_qryset(&b, &is_set, &members, &parents);
  EXPECT_EQ(is_set, 0);
  EXPECT_EQ(parents, 2);
  ElemPtr ps[3];
  EXPECT_EQ(C_mgqry_getpar(&b, 3, 0, ps), 2);
  EXPECT_EQ(ps[0], s1);
  EXPECT_EQ(ps[1], s2);
  EXPECT_EQ(ps[2].elem, 0);
  ElemPtr mm[2];
  EXPECT_EQ(C_meqry_getmem(&s1, 2, 1, mm), 2);
  EXPECT_EQ(mm[0], a);
  EXPECT_EQ(mm[1], b);
  // Members are numbered 0 to 2, so a start at 3 yields none and clears mm[0], which still held a.
  EXPECT_EQ(C_meqry_getmem(&s1, 1, 3, mm), 0);
  EXPECT_EQ(mm[0].elem, 0);

  // Set data: the doubles of member 0.
  double vals[2] = {-12.5, 30.0};
  ASSERT_EQ(C_mgcrt_expdata(&m0, 4), 0);
  ASSERT_EQ(C_mgrpl_replce(&m0, 2, 0, vals), 0);
  double back[2];
  ASSERT_EQ(C_meqry_getsdt(&s1, 2, 0, back), 0);
  EXPECT_EQ(back[1], 30.0);

  // Removing a member, erasing a member, releasing and deleting the set.
  ASSERT_EQ(C_meers_delmem(&s1, &a), 0);
  EXPECT_EQ(C_meers_delmem(&s1, &a), 1);
  C_mgers_erasee(&c, &st);
  C_meqry_qryset(&s2, &is_set, &members, &parents);
  EXPECT_EQ(members, 2);
  ASSERT_EQ(C_meers_setdel(&s1), 0);  // b stays: s2 still holds it; m0 too
  EXPECT_EQ(C_mgqry_ptrchk(&b, &st), 0);
  // s1 is still a valid argument after setdel; it is delset that takes away the set itself.
  ASSERT_EQ(C_meers_delset(&s1), 0);
  EXPECT_EQ(C_mgqry_ptrchk(&s1, &st), 1);
  C_mgqry_getpar(&b, 1, 0, ps);
  EXPECT_EQ(ps[0], s2);
  // With s1 gone, s2 is the last holder of b and m0, so the call that spared them on s1 now
  // deletes both.
  ASSERT_EQ(C_meers_setdel(&s2), 0);
  EXPECT_EQ(C_mgqry_ptrchk(&b, &st), 1);
  EXPECT_EQ(C_mgqry_ptrchk(&m0, &st), 1);

  ElemPtr s3{};
  C_mecrt_makset(3012, 101, 2, nullptr, &s3, &st);
  ASSERT_EQ(C_merpl_putnam(&s3, "                    ", &st), 0);
  EXPECT_NE(coreutil_host::dump(model).find("name '                    '"), std::string::npos);
}

TEST_F(ModelTest, CompoundMembership) {
  ElemPtr l = line(0, 0, 1, 0);
  ElemPtr dim{}, cset{};
  int32_t st;
  ElemPtr m[1] = {l};
  C_mecrt_makset(3015, 0, 1, m, &dim, &st);
  EXPECT_EQ(C_meqry_cmpchk(&l), 1);
  // l now has two parents, so an answer of 1 shows that cmpchk does not simply count them.
  C_mecrt_makset(3030, 2, 1, m, &cset, &st);
  EXPECT_EQ(C_meqry_cmpchk(&l), 1);  // constraint sets do not count
}

}  // namespace
