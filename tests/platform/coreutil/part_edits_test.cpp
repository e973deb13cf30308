// Part links, the set an element lies in, detail placement counts, user
// symbols as named sets, boundary erase preparation and the inheritance
// switches.
#include "platform/coreutil/part_edits.h"

#include "model_fixture.h"

namespace {

TEST_F(ModelTest, PartLinksAreRewrittenAndTakenBackWithTheStep) {
  ElemPtr header = store_words(3410, 10, std::vector<int32_t>(33, 0));
  ElemPtr other = store_words(3410, 10, std::vector<int32_t>(33, 0));
  std::vector<int32_t> words(12, 0);
  words[11] = header.elem;
  ElemPtr part = store_words(2003, 10, words);
  C_mgqry_update(1);
  ASSERT_EQ(C_merpl_chgpahdr(&part, &other), 0);
  ASSERT_EQ(C_merpl_chgpaptr(&other, &part), 0);
  ElemPtr got{};
  C_meqry_getpahdr(&part, &got);
  EXPECT_EQ(got, other);
  C_meqry_getpaptr(&other, &got);
  EXPECT_EQ(got, part);
  C_mgqry_update(0);
  C_meqry_getpahdr(&part, &got);
  EXPECT_EQ(got, header);
  // The links are asked of the right types only.
  EXPECT_EQ(C_merpl_chgpahdr(&header, &other), 1);
  EXPECT_EQ(C_merpl_chgpaptr(&part, &other), 1);
}

TEST_F(ModelTest, TheSetAnElementLiesIn) {
  ElemPtr a = point(0, 0), b = point(1, 1), set{};
  int32_t status = 0;
  ASSERT_EQ(C_mecrt_makset(3011, 2, 1, &a, &set, &status), 0);
  ElemPtr got{1, 1};
  EXPECT_EQ(C_mgqry_getstptr(&a, &got), 0);
  EXPECT_EQ(got, set);
  EXPECT_EQ(C_mgqry_getstptr(&b, &got), 1);
  EXPECT_EQ(got, (ElemPtr{0, 0}));
  C_meers_delmem(&set, &a);
  EXPECT_EQ(C_mgqry_getstptr(&a, &got), 1);
}

TEST_F(ModelTest, DetailPlacementCounts) {
  ElemPtr detail = store_words(3007, 0, std::vector<int32_t>(30, 0));
  C_mgqry_update(1);
  EXPECT_EQ(C_meqry_getdtcnt(&detail), 0);
  ASSERT_EQ(C_merpl_chgdtcnt(&detail, 3), 0);
  EXPECT_EQ(C_meqry_getdtcnt(&detail), 3);
  C_mgqry_update(0);
  EXPECT_EQ(C_meqry_getdtcnt(&detail), 0);
  ElemPtr p = point(0, 0);
  EXPECT_EQ(C_merpl_chgdtcnt(&p, 1), 1);
}

TEST_F(ModelTest, AUserSymbolIsErasedByItsNameWithItsOwnMembers) {
  ElemPtr held = point(0, 0), shared = point(1, 1), set{}, other{};
  ElemPtr members[2] = {held, shared};
  int32_t status = 0;
  ASSERT_EQ(C_mecrt_makset(3012, 0, 2, members, &set, &status), 0);
  ASSERT_EQ(C_mecrt_makset(3012, 0, 1, &shared, &other, &status), 0);
  C_merpl_putnam(&set, "QV_PARAMETER_TABLE", &status);
  C_mgqry_update(1);
  EXPECT_EQ(C_meers_delusm("QV_PARAMETER_TABLE  "), 0);
  EXPECT_EQ(C_mgqry_getgt(&set), 0);
  EXPECT_EQ(C_mgqry_getgt(&held), 0);
  EXPECT_EQ(C_mgqry_getgt(&shared), 1) << "another set still holds it";
  EXPECT_EQ(C_meers_delusm("QV_PARAMETER_TABLE"), 1);
}

TEST_F(ModelTest, ABoundaryLetsGoOfItsMembersBeforeItsErase) {
  ElemPtr edge = line(0, 0, 1, 0), boundary{};
  int32_t status = 0;
  ASSERT_EQ(C_mecrt_makset(2110, 0, 1, &edge, &boundary, &status), 0);
  EXPECT_EQ(C_meoper_dcptbl(&boundary), 0);
  ElemPtr got{};
  EXPECT_EQ(C_mgqry_getstptr(&edge, &got), 1);
  EXPECT_EQ(C_meoper_dcptbl(&edge), 1);
}

TEST_F(ModelTest, InheritanceSwitchesAreKept) {
  int32_t saved[kInheritSwitches], set[kInheritSwitches] = {1, 1, 1, 1, 0}, got[kInheritSwitches];
  C_styl2_gtinhert(saved);
  C_styl2_stinhert(set);
  C_styl2_gtinhert(got);
  EXPECT_EQ(std::vector<int32_t>(got, got + 5), std::vector<int32_t>(set, set + 5));
  C_styl2_stinhert(saved);
}

}  // namespace

namespace {

TEST_F(ModelTest, TheWordAShortenedBlockLeavesIsPassedOverByThePack) {
  ElemPtr list = store_words(3400, 0, {3, 11, 22, 33});
  ElemPtr after = store_words(3131, 0, {7, 8, 9});
  C_mgqry_update(1);
  // The list loses its last slot by hand: its block is one word shorter and
  // the word after it is cleared.
  int32_t idx = C_mgqry_getdtptr(&list);
  MD4D[idx] -= 1;
  MD4D[idx + 2] = 2;
  MD4D[idx + 5] = 0;
  ASSERT_EQ(C_mgrpl_pack(), 0);
  int32_t w[3];
  ASSERT_EQ(C_mgqry_retrve_l(&after, 3, 0, w), 0);
  EXPECT_EQ(std::vector<int32_t>(w, w + 3), (std::vector<int32_t>{7, 8, 9}));
  ASSERT_EQ(C_mgqry_retrve_l(&list, 3, 0, w), 0);
  EXPECT_EQ(std::vector<int32_t>(w, w + 3), (std::vector<int32_t>{2, 11, 22}));
}

}  // namespace
