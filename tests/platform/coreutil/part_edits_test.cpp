// Part links, the set an element lies in, detail placement counts, user
// symbols as named sets, boundary erase preparation and the inheritance
// switches.
#include "platform/coreutil/part_edits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "model_fixture.h"

namespace {

// The tests build a small structure, change it through the C calls and read the links, counts or
// coordinates back through the query calls. Where a test needs a change taken back,
// C_mgqry_update(1) first closes the step that built the structure, and C_mgqry_update(0) then
// undoes what came after it and leaves the structure itself standing. Calls that refuse their
// input answer 1, so most tests check a refusal beside the successful case.
TEST_F(ModelTest, PartLinksAreRewrittenAndTakenBackWithTheStep) {
  ElemPtr header = store_words(3410, 10, std::vector<int32_t>(33, 0));
  ElemPtr other = store_words(3410, 10, std::vector<int32_t>(33, 0));
  std::vector<int32_t> words(12, 0);
  // The last of the twelve words is the header's element number; it is the link that
  // C_meqry_getpahdr follows.
  words[11] = header.elem;
  ElemPtr part = store_words(2003, 10, words);
  C_mgqry_update(1);
  ASSERT_EQ(C_merpl_chgpahdr(&part, &other), 0);
  // The link from header to part is separate from the one from part to header, so each needs its
  // own call to keep the pair consistent.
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
  // Starts as a nonzero pointer so that the 0/0 expected after the failed lookup shows that the
  // call clears its output.
  ElemPtr got{1, 1};
  EXPECT_EQ(C_mgqry_getstptr(&a, &got), 0);
  EXPECT_EQ(got, set);
  EXPECT_EQ(C_mgqry_getstptr(&b, &got), 1);
  EXPECT_EQ(got, (ElemPtr{0, 0}));
  // Taking the element out of the set ends the link without erasing the element.
  C_meers_delmem(&set, &a);
  EXPECT_EQ(C_mgqry_getstptr(&a, &got), 1);
}

TEST_F(ModelTest, DetailPlacementCounts) {
  ElemPtr detail = store_words(3007, 0, std::vector<int32_t>(30, 0));
  // Closes the step with the detail already stored; the later undo then takes back the count of 3
  // but not the detail.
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
  // The second set keeps the shared point in use, so erasing the first set may take only the point
  // held by it alone.
  ASSERT_EQ(C_mecrt_makset(3012, 0, 1, &shared, &other, &status), 0);
  C_merpl_putnam(&set, "QV_PARAMETER_TABLE", &status);
  C_mgqry_update(1);
  // The name is asked for with two trailing blanks although it was stored without them; they do
  // not count in the match.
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
  // The edge outlives the call and only its membership goes, as the lookup below shows. An element
  // that is no boundary is refused.
  EXPECT_EQ(C_meoper_dcptbl(&boundary), 0);
  ElemPtr got{};
  EXPECT_EQ(C_mgqry_getstptr(&edge, &got), 1);
  EXPECT_EQ(C_meoper_dcptbl(&edge), 1);
}

TEST_F(ModelTest, InheritanceSwitchesAreKept) {
  int32_t saved[kInheritSwitches], set[kInheritSwitches] = {1, 1, 1, 1, 0}, got[kInheritSwitches];
  // The switches found here go back at the end, so the test leaves them as they were.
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
  // The data starts two words after idx: the count 3 is at idx + 2 and the slots 11, 22 and 33 are
  // at idx + 3 to idx + 5. The block length, the count and the last slot must change together.
  MD4D[idx] -= 1;
  MD4D[idx + 2] = 2;
  MD4D[idx + 5] = 0;
  ASSERT_EQ(C_mgrpl_pack(), 0);
  int32_t w[3];
  // Reading the second element intact shows that the pack stepped over the cleared word and still
  // found the next block and its pointer.
  ASSERT_EQ(C_mgqry_retrve_l(&after, 3, 0, w), 0);
  EXPECT_EQ(std::vector<int32_t>(w, w + 3), (std::vector<int32_t>{7, 8, 9}));
  ASSERT_EQ(C_mgqry_retrve_l(&list, 3, 0, w), 0);
  EXPECT_EQ(std::vector<int32_t>(w, w + 3), (std::vector<int32_t>{2, 11, 22}));
}

}  // namespace

namespace {

class PartCopyTest : public ModelTest {
 protected:
  struct StoredPart {
    ElemPtr element, header;
  };
  // A part header with the chain words naming itself and its part element
  // under the parent (0/0 the current view).
  StoredPart stored_part(const ElemPtr& parent, double x) {
    StoredPart p;
    // The header is stored with no storing element set; only the part element goes under the
    // parent.
    C_mecrt_ststoelm(nullptr);
    p.header = store_words(3410, 10, std::vector<int32_t>(33, 0));
    // The first 24 words all name the header itself, which is how a chain without members reads
    // here.
    std::vector<int32_t> chains(24, p.header.elem);
    C_mgrpl_replce_l(&p.header, 24, 0, chains.data());
    std::vector<int32_t> words(12, 0);
    const double axis[5] = {x, 0.0, 1.0, 0.0, 1.0};
    // Five doubles fill 40 bytes, which is words 0 to 9 of the twelve, so the header number in
    // word 11 is not overwritten.
    std::memcpy(words.data(), axis, sizeof axis);
    words[11] = p.header.elem;
    C_mecrt_ststoelm(parent.elem ? &parent : nullptr);
    p.element = store_words(2003, 10, words);
    // Cleared again so that elements stored later do not land under this parent.
    C_mecrt_ststoelm(nullptr);
    // The link back can be written only now, because the part element gets its number when it is
    // stored.
    C_mgrpl_replce_l(&p.header, 1, 30, &p.element.elem);
    return p;
  }
};

TEST_F(PartCopyTest, APartIsCopiedWholeBetweenFrames) {
  StoredPart outer = stored_part(ElemPtr{0, 0}, 0.0);
  StoredPart inner = stored_part(outer.header, 1.0);
  C_mecrt_ststoelm(&inner.header);
  ElemPtr p = point(2, 3);
  C_mecrt_ststoelm(&outer.header);
  ElemPtr origin = store(2000, 0, {0, 0, 1, 0, 1});
  C_mecrt_ststoelm(nullptr);
  // Word 24 of the header names the origin element. The copy must name an origin of its own here,
  // otherwise both parts would share one.
  C_mgrpl_replce_l(&outer.header, 1, 24, &origin.elem);
  // Both headers are shared: each lies in a set of the uses of its part.
  ElemPtr uses{}, inner_uses{};
  int32_t made = 0;
  C_mecrt_makset(3011, 2, 1, &outer.header, &uses, &made);
  C_mecrt_makset(3011, 2, 1, &inner.header, &inner_uses, &made);
  // Everything built so far is closed in its own step, so the dump taken next is exactly what the
  // undo at the end must restore.
  C_mgqry_update(1);
  std::string before = coreutil_host::dump(model);

  const double f0[5] = {0, 0, 1, 0, 1}, f1[5] = {10, 0, 0, 1, 1};  // shifted and turned a quarter
  ElemPtr copy{}, up{};
  int32_t status = -1;
  ASSERT_EQ(C_mgrpl_trelem(31, f0, f1, &outer.element, &copy, &status), 0);
  EXPECT_EQ(status, 0);
  ElemPtr copy_header{}, nested{}, nested_header{};
  C_meqry_getpahdr(&copy, &copy_header);
  EXPECT_NE(copy_header, outer.header);
  ElemPtr back{};
  C_meqry_getpaptr(&copy_header, &back);
  EXPECT_EQ(back, copy);
  int32_t w = 0;
  C_mgqry_retrve_l(&copy_header, 1, 24, &w);
  EXPECT_NE(w, origin.elem);
  ElemPtr new_origin{model, w};
  EXPECT_EQ(C_mgqry_getgt(&new_origin), 2000);
  C_mgqry_getvwptr(&new_origin, &up);
  EXPECT_EQ(up, copy_header);
  double axis[5];
  C_mgqry_retrve(&copy, 5, 0, axis);
  // The part's axis at (0, 0) with direction (1, 0) lands at (10, 0) with direction (0, 1).
  EXPECT_DOUBLE_EQ(axis[0], 10.0);
  EXPECT_NEAR(axis[2], 0.0, 1e-12);
  EXPECT_NEAR(axis[3], 1.0, 1e-12);
  // The nested part has a header of its own, its point moved.
  ElemPtr at{0, 0}, next{};
  // Limits the walk to the elements under the copied header. The setting lasts until it is put
  // back to null, so it is cleared after each walk.
  C_meqry_stnexte(&copy_header);
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    if (C_mgqry_getgt(&next) == 2003) nested = next;
    at = next;
  }
  C_meqry_stnexte(nullptr);
  ASSERT_NE(nested.elem, 0);
  C_meqry_getpahdr(&nested, &nested_header);
  EXPECT_NE(nested_header, inner.header);
  // Each copied header is one more use in its original's set.
  for (const auto& [set, original, copied] :
       {std::tuple{uses, outer.header, copy_header}, std::tuple{inner_uses, inner.header, nested_header}}) {
    // There is room for three although two are expected, so a header entered twice would show in
    // the count.
    ElemPtr in_set[3]{};
    EXPECT_EQ(C_meqry_getmem(&set, 3, 0, in_set), 2);
    EXPECT_EQ(in_set[0], original);
    EXPECT_EQ(in_set[1], copied);
  }
  C_meqry_stnexte(&nested_header);
  at = ElemPtr{0, 0};
  ASSERT_EQ(C_mgqry_nexte(&at, &next), 0);
  C_meqry_stnexte(nullptr);
  double q[2];
  C_mgqry_retrve(&next, 2, 0, q);
  // The quarter turn takes (2, 3) to (-3, 2), and the shift by 10 in x gives (7, 2).
  EXPECT_NEAR(q[0], 7.0, 1e-12);
  EXPECT_NEAR(q[1], 2.0, 1e-12);
  C_mgqry_retrve(&p, 2, 0, q);
  EXPECT_EQ(q[0], 2.0) << "the original stays";
  // Taken back with the step, nothing of the copy is left.
  C_mgqry_update(0);
  EXPECT_EQ(coreutil_host::dump(model), before);
}

}  // namespace

namespace {

TEST_F(ModelTest, SymbolsAreInitialisedFromTheSymbolTable) {
  // The block is global, so it is cleared before the test and again at its end.
  SYDTA = SydtaBlock{};
  C_init1_intsym(1);
  EXPECT_EQ(SYDTA.table, (ElemPtr{0, 0}));
  ElemPtr table = store_words(3004, 0, std::vector<int32_t>(12, 0));
  C_init1_intsym(1);
  EXPECT_EQ(SYDTA.table, table);
  EXPECT_EQ(SYDTA.count, 3);
  // Three symbols are found but the limit is 2, so the count stops at 2.
  SYDTA.limit = 2;
  C_init1_intsym(1);
  EXPECT_EQ(SYDTA.count, 2);
  SYDTA = SydtaBlock{};
}

}  // namespace

namespace {

TEST_F(PartCopyTest, APartIsMovedInPlaceBetweenFramesAndFromPointToPoint) {
  StoredPart outer = stored_part(ElemPtr{0, 0}, 0.0);
  // The nested part's origin lies on the point: it stays there, scaled too.
  StoredPart inner = stored_part(outer.header, 1.0);
  C_mecrt_ststoelm(&inner.header);
  ElemPtr p = point(1, 0);
  C_mecrt_ststoelm(nullptr);
  C_mgqry_update(1);
  const double f0[5] = {0, 0, 1, 0, 1}, f1[5] = {5, 5, 0, 1, 2};
  ElemPtr out{}, up{};
  int32_t status = -1;
  ASSERT_EQ(C_mgrpl_trelem(1010, f0, f1, &outer.element, &out, &status), 0);
  // This mode moves the part itself: the output is the same element, not a copy.
  EXPECT_EQ(out, outer.element);
  double q[2], axis[5];
  C_mgqry_retrve(&p, 2, 0, q);
  // The point (1, 0) is doubled to (2, 0), turned to (0, 2) and shifted by (5, 5) to (5, 7). The
  // nested part's origin takes the same path, and its scale goes from 1 to 2.
  EXPECT_NEAR(q[0], 5.0, 1e-12);
  EXPECT_NEAR(q[1], 7.0, 1e-12);
  C_mgqry_retrve(&inner.element, 5, 0, axis);
  EXPECT_NEAR(axis[0], 5.0, 1e-12);
  EXPECT_NEAR(axis[1], 7.0, 1e-12);
  EXPECT_NEAR(axis[3], 1.0, 1e-12);
  EXPECT_NEAR(axis[4], 2.0, 1e-12);
  C_mgqry_getvwptr(&p, &up);
  EXPECT_EQ(up, inner.header) << "nothing changes its container";
  // Between points only the difference counts: (1, 0) is added, so (5, 7) becomes (6, 7).
  const double from[2] = {5, 5}, to[2] = {6, 5};
  ASSERT_EQ(C_mgrpl_trelem(2, from, to, &p, &out, &status), 0);
  C_mgqry_retrve(&p, 2, 0, q);
  EXPECT_NEAR(q[0], 6.0, 1e-12);
  EXPECT_NEAR(q[1], 7.0, 1e-12);
}

}  // namespace

namespace {

TEST(ModelChecks, TheSettingIsKeptAndTheOldOneGiven) {
  // Each call returns the setting it replaces. The first one therefore saves the starting value,
  // and the last one puts it back while giving the 1 set in between.
  int32_t start = C_mgqry_mdlchkgd(0);
  EXPECT_EQ(C_mgqry_mdlchkgd(1), 0);
  EXPECT_EQ(C_mgqry_mdlchkgd(start), 1);
}

}  // namespace

namespace {

TEST_F(ModelTest, AnElementLeavesItsContainersChain) {
  ElemPtr a = point(0, 0), b = point(1, 1), c = point(2, 2);
  C_mgqry_update(1);
  // Element a is the first of the three in the chain, so once it is taken out b must take over
  // this upward link.
  int32_t before_a = C_mgqry_getupptr(&a);
  ASSERT_EQ(C_mgrpl_unchain(&c), 0);
  EXPECT_EQ(C_mgqry_getdwptr(&b), view.elem) << "b ends the chain now";
  ASSERT_EQ(C_mgrpl_unchain(&a), 0);
  EXPECT_EQ(C_mgqry_getupptr(&b), before_a);
  ElemPtr none{model, 9999};
  EXPECT_EQ(C_mgrpl_unchain(&none), 1);
}

}  // namespace

namespace {

TEST_F(ModelTest, TheSubGroupIsUsableWhileItHoldsElements) {
  // Emptied first, so the answer 0 does not depend on what was in the sub group before.
  C_group_sbclrtmp();
  EXPECT_EQ(C_group_sbchktmp(), 0);
  ElemPtr p = point(0, 0);
  C_group_sbaddtmp(&p);
  EXPECT_EQ(C_group_sbchktmp(), 1);
  C_group_sbclrtmp();
}

}  // namespace
