#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/coredata/drafting_blocks.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

std::vector<ElemPtr> set_members() {
  std::vector<ElemPtr> out;
  ElemPtr at{0, 0}, next{};
  while (C_mgcur_nextcs(&at, &next) == 0) out.push_back(at = next);
  return out;
}

int32_t set_state() {
  int32_t s = -1;
  C_mgcur_qrystt(&s);
  return s;
}

}  // namespace

// Members are walked in the order taken; an erased one leaves the set of
// itself, a given-back one stays listed with flag 0.
TEST_F(ModelTest, CurrentSetWalkAndState) {
  C_mgqry_update(1);
  ElemPtr a = point(0, 0), b = point(1, 0), c = line(0, 0, 1, 1);
  EXPECT_EQ(set_state(), 0);
  C_mgcur_take(0, &c, 2);
  C_mgcur_mrkin(&a);
  EXPECT_EQ(C_mgcur_toggle(&b), 0);
  EXPECT_EQ(set_members(), (std::vector<ElemPtr>{c, a, b}));
  EXPECT_EQ(set_state(), 1);
  EXPECT_EQ(C_mgcur_qrycur(), 0);  // not yet the model's current set
  C_mgcur_refrsh();
  EXPECT_EQ(C_mgcur_qrycur(), 1);

  int32_t st = 1;
  C_mgers_erasee(&a, &st);
  EXPECT_EQ(C_mgcur_toggle(&b), 1);  // out again
  EXPECT_EQ(set_members(), std::vector<ElemPtr>{c});
  C_mgcur_mrkout(&c);
  EXPECT_EQ(C_mgcur_memflg(&c), 0);
  EXPECT_EQ(set_state(), 2);
  C_mgcur_releas();
  EXPECT_TRUE(set_members().empty());
  EXPECT_EQ(C_mgcur_qrycur(), 0);
}

TEST_F(ModelTest, ElementStates) {
  ElemPtr free_one = point(0, 0), guarded = point(1, 0), member = line(0, 0, 1, 0), marked = point(2, 0);
  C_merpl_setersb(1, &guarded);
  ElemPtr dim{};
  int32_t st;
  C_mecrt_makset(3015, 0, 1, &member, &dim, &st);
  C_mgcur_mrkpnd(&marked);
  ElemPtr gone{model, 99999};
  EXPECT_EQ(C_mgcur_elmstt(&free_one), 0);
  EXPECT_EQ(C_mgcur_elmstt(&guarded), 1);
  EXPECT_EQ(C_mgcur_elmstt(&member), 2);
  EXPECT_EQ(C_mgcur_elmstt(&marked), 2);
  EXPECT_EQ(C_mgcur_elmstt(&gone), 3);
  C_mgcur_mrkin(&marked);  // taken again: free to go
  EXPECT_EQ(C_mgcur_elmstt(&marked), 0);

  std::vector<int32_t> words(2, -1);
  C_mgcur_cntmk(words.data());
  EXPECT_EQ(words, (std::vector<int32_t>{1, 1}));
}

// The removal call on a compound: 68 = 0 erases the members no other set
// holds, 68 = 1 the compound; a split piece without a root is refused.
TEST_F(ModelTest, RemovalCalls) {
  ElemPtr l1 = line(0, 0, 1, 0), l2 = line(0, 1, 1, 1), dim{}, other{};
  ElemPtr both[2] = {l1, l2};
  int32_t st;
  C_mecrt_makset(3015, 0, 2, both, &dim, &st);
  C_mecrt_makset(3012, 0, 1, &l2, &other, &st);
  FKCMC2.removal = 0;
  EXPECT_EQ(C_mgcur_remove(&dim), 0);
  EXPECT_EQ(C_mgqry_getgt(&l1), 0);
  EXPECT_EQ(C_mgqry_getgt(&l2), 2);
  EXPECT_EQ(C_mgqry_getgt(&dim), 3015);
  FKCMC2.removal = 1;
  EXPECT_EQ(C_mgcur_remove(&dim), 0);
  EXPECT_EQ(C_mgqry_getgt(&dim), 0);

  ElemPtr loose = store(15, 2, std::vector<double>(12, 0.0));
  st = 0;
  C_mgcur_remcrv(&loose, &st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(C_mgqry_getgt(&loose), 15);
}

// The restore brings the model back as the running step found it.
TEST_F(ModelTest, RestoreBringsBackTheErased) {
  point(0, 0);
  ElemPtr l = line(0, 0, 5, 0);
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(model);
  int32_t status = -1;
  C_mgrst_status(&status);
  EXPECT_EQ(status, 20);
  int32_t st;
  C_mgers_erasee(&l, &st);
  C_mgcur_take(0, &l, 2);
  C_mgrst_status(&status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(C_mgrst_begin(model), 0);
  EXPECT_EQ(C_mgrst_bring(5, model), 0);
  C_mgrst_end();
  EXPECT_EQ(coreutil_host::dump(model), before);
  EXPECT_EQ(set_state(), 0);
}

// While the erase family runs, the step mark ends a step without giving up
// its changes: a take back stops at the mark, the restore brings back the
// erases of every step.
TEST_F(ModelTest, StepMarksWhileTheEraseFamilyRunsKeepTheRestore) {
  ElemPtr a = line(0, 0, 5, 0), b = line(0, 1, 5, 1);
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(model);
  FKCMC2.active = 1;
  int32_t st = 0;
  C_mgers_erasee(&a, &st);
  C_mgqry_update(1);
  const std::string after_first = coreutil_host::dump(model);
  C_mgers_erasee(&b, &st);
  point(3, 3);
  C_mgqry_update(0);
  EXPECT_EQ(coreutil_host::dump(model), after_first);
  C_mgers_erasee(&b, &st);
  C_mgqry_update(1);
  int32_t status = -1;
  C_mgrst_status(&status);
  EXPECT_EQ(status, 0);
  C_mgrst_bring(5, model);
  EXPECT_EQ(coreutil_host::dump(model), before);
  // Outside the family the mark commits: nothing is left to restore.
  FKCMC2.active = 0;
  C_mgers_erasee(&a, &st);
  C_mgqry_update(1);
  C_mgrst_status(&status);
  EXPECT_EQ(status, 20);
}

TEST_F(ModelTest, ElementSetsAndPurge) {
  ElemPtr a = point(0, 0), b = point(1, 0);
  int32_t h1 = C_elset_create(), h2 = C_elset_create();
  EXPECT_NE(h1, h2);
  C_elset_insert(h1, 1, &a);
  EXPECT_EQ(C_elset_member(h1, &a), 1);
  EXPECT_EQ(C_elset_member(h1, &b), 0);
  EXPECT_EQ(C_elset_member(h2, &a), 0);
  EXPECT_EQ(C_elset_destroy(h1), 0);
  EXPECT_EQ(C_elset_member(h1, &a), 0);
  EXPECT_EQ(C_elset_destroy(h1), 1);

  ElemPtr g{}, kept{};
  int32_t st;
  EXPECT_EQ(C_mgcur_purgeq(), 0);
  C_mecrt_makset(3012, 0, 1, &a, &g, &st);
  C_mecrt_makset(3012, 0, 1, &b, &kept, &st);
  C_mgers_erasee(&a, &st);
  EXPECT_EQ(C_mgcur_purgeq(), 1);
  C_mgcur_purge();
  EXPECT_EQ(C_mgqry_getgt(&g), 0);
  EXPECT_EQ(C_mgqry_getgt(&kept), 3012);
  EXPECT_EQ(C_mgcur_purgeq(), 0);
}
