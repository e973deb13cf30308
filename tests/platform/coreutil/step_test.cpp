// Step marks: commit and roll-back through the journal of the running step.
#include "model_fixture.h"

namespace {

TEST_F(ModelTest, RollBackRestoresTheModelOfTheLastMark) {
  ElemPtr p = point(1, 2);
  ElemPtr l = line(0, 0, 3, 4);
  ElemPtr c = circle(0, 0, 1, 0, 1);
  int32_t tag[1] = {5};
  C_mgrpl_repadta(&p, 0, 4001, 1, tag);
  ElemPtr set{};
  int32_t st;
  C_mecrt_makset(3030, 6, 0, nullptr, &set, &st);
  ElemPtr members[2] = {p, l};
  C_merpl_addmem(&set, 2, members);
  // The mark comes before the dump so that the setup is committed and the journal empty; otherwise
  // the roll-back below would undo the setup too.
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(model);
  EXPECT_EQ(coreutil_host::journal_size(), 0);

  // A step that stores, replaces, erases and rewires.
  point(9, 9);
  double v[2] = {7, 7};
  C_mgrpl_replce(&p, 2, 0, v);
  int32_t more[3] = {1, 2, 3};
  C_mgrpl_repadta(&p, 1, 4001, 3, more);
  C_mgcrt_expdata(&c, 20);
  C_mgers_erasee(&l, &st);  // leaves the set too
  C_mgrpl_setpdb(1, &c);
  C_mgrpl_chgwork(&c, 3);
  C_meers_delmem(&set, &p);
  ElemPtr s2{};
  C_mecrt_makset(3012, 100, 0, nullptr, &s2, &st);
  // Guards the comparison after the roll-back, which would also hold if the step had changed
  // nothing.
  ASSERT_NE(coreutil_host::dump(model), before);
  EXPECT_EQ(C_mgqry_ptrchk(&l, &st), 1);

  C_mgqry_update(0);
  EXPECT_EQ(coreutil_host::dump(model), before);
  EXPECT_EQ(C_mgqry_ptrchk(&l, &st), 0);
  ElemPtr m[3];
  // Member 0 is the data member; p and l return to places 1 and 2, although l was taken out by its
  // erasure and p by delmem.
  EXPECT_EQ(C_meqry_getmem(&set, 3, 0, m), 3);
  EXPECT_EQ(m[1], p);
  EXPECT_EQ(m[2], l);
}

TEST_F(ModelTest, CommitReleasesErasedElementsForReuse) {
  ElemPtr a = point(1, 1);
  ElemPtr b = point(2, 2);
  C_mgqry_update(1);
  int32_t st;
  C_mgers_erasee(&a, &st);
  // Until the mark the slot is held (a roll-back could bring it back).
  ElemPtr c = point(3, 3);
  EXPECT_NE(c.elem, a.elem);
  // The commit ends the hold and puts the slot at the head of the free chain, where the next store
  // picks it up.
  C_mgqry_update(1);
  EXPECT_EQ(MODEL.free_head, a.elem);
  ElemPtr d = point(4, 4);
  EXPECT_EQ(d.elem, a.elem);
  double xy[2];
  ASSERT_EQ(C_mgqry_retrve(&d, 2, 0, xy), 0);
  EXPECT_EQ(xy[0], 4.0);
  EXPECT_EQ(C_mgqry_ptrchk(&b, &st), 0);
}

TEST_F(ModelTest, RollBackAfterReuseOfAFreedSlot) {
  ElemPtr a = point(1, 1);
  C_mgqry_update(1);
  int32_t st;
  C_mgers_erasee(&a, &st);
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(model);
  // The first mark kept a and the second freed its slot, so b takes that slot from the chain.
  // Rolling back has to return it there as well as drop b.
  ElemPtr b = point(5, 5);
  EXPECT_EQ(b.elem, a.elem);
  C_mgqry_update(0);
  EXPECT_EQ(coreutil_host::dump(model), before);
  EXPECT_EQ(MODEL.free_head, a.elem);
}

TEST_F(ModelTest, TemporaryElementsGoWithTheStep) {
  int32_t tmpl[kElemAttrWords] = {1, 0, 1};
  double xy[2] = {1, 1};
  ElemPtr t{};
  int32_t st;
  ASSERT_EQ(C_mgcrt_stoelt(tmpl, 2, xy, nullptr, &t, &st), 0);
  int32_t type, sub, third, len;
  C_mgqry_gethdr(&t, &type, &sub, &third, &len);
  // The template asks for 1 in the third header word, but the element stored by stoelt reads back
  // 0 there.
  EXPECT_EQ(third, 0);  // temporary
  C_mgqry_update(0);
  EXPECT_EQ(C_mgqry_ptrchk(&t, &st), 1);
}

TEST_F(ModelTest, RefusedStoresLeaveTheModelUnchanged) {
  point(1, 1);
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(model);
  coreutil_host::fail_stores(1);
  int32_t tmpl[kElemAttrWords] = {1, 0, 1};
  double xy[2] = {1, 1};
  ElemPtr e{};
  int32_t st = 0;
  EXPECT_EQ(C_mgcrt_stoelm(tmpl, 2, xy, nullptr, &e, &st), kCoreStoreRefused);
  EXPECT_EQ(st, kCoreStoreRefused);
  EXPECT_EQ(e.elem, 0);
  EXPECT_EQ(coreutil_host::dump(model), before);
  EXPECT_EQ(C_mgcrt_stoelm(tmpl, 2, xy, nullptr, &e, &st), 0);  // one refusal only

  // A refused growth: a store that needs more room answers 100.
  std::vector<double> big(100000, 1.0);
  coreutil_host::refuse_growth(1);
  EXPECT_EQ(C_mgcrt_stoelm(tmpl, static_cast<int32_t>(big.size()), big.data(), nullptr, &e, &st), 100);
  // Each call arms one refusal and the store above used it up, so it is armed again for mfulck.
  // The later request for 45 then passes.
  coreutil_host::refuse_growth(1);
  C_mgqry_mfulck(2, 1000000, &st);
  EXPECT_EQ(st, 100);
  C_mgqry_mfulck(2, 45, &st);
  EXPECT_EQ(st, 0);
}

TEST_F(ModelTest, ShowModesOnTheRunningStep) {
  ElemPtr a = point(1, 1);
  ElemPtr b = point(2, 2);
  EXPECT_EQ(C_mgrpl_elmsho(&a), 1);
  ElemPtr none{0, 0};
  C_mgrpl_sho(2, &none);  // take the step's new elements off the display
  EXPECT_EQ(C_mgrpl_elmsho(&a), 0);
  EXPECT_EQ(C_mgrpl_elmsho(&b), 0);
  C_mgrpl_sho(11, &none);
  EXPECT_EQ(C_mgrpl_elmsho(&b), 1);
  // Both are shown again, so this hides b alone. Mode 3 on the null element then deletes just the
  // hidden b and keeps a, though both belong to the running step.
  C_mgrpl_sho(2, &b);
  C_mgrpl_sho(3, &none);  // takes away for good what 2 took off
  int32_t st;
  EXPECT_EQ(C_mgqry_ptrchk(&b, &st), 1);
  EXPECT_EQ(C_mgqry_ptrchk(&a, &st), 0);
}

}  // namespace
