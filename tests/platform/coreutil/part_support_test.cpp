// Calls of the model database that the parts module leans on: details,
// the walks over every element, the nesting check, split pieces, marks and
// work buffers, attribute lists, data word deletion and polyline points.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model_fixture.h"

namespace {

// The tests store small structures of parts, details, curves and marked elements, then check what
// the walks and queries report about them. The fixture's helper returns the header rather than the
// part element, because a header is the container that further elements and nested parts are
// stored under. The storing element, the current view or detail and the work buffers are session
// state, so the tests set them before storing or walking and put back those that would mislead a
// later step.
class PartSupportTest : public ModelTest {
 protected:
  // A part header with its part element under the storing element given.
  ElemPtr part(const ElemPtr* under) {
    // Header and part element both go under the given element, since the storing element is
    // cleared only after the second store.
    C_mecrt_ststoelm(under);
    ElemPtr h = store_words(3410, 10, std::vector<int32_t>(33, 0));
    std::vector<int32_t> w(12, 0);
    w[11] = h.elem;
    ElemPtr e = store_words(2003, 10, w);
    C_mgrpl_replce_l(&h, 1, 30, &e.elem);
    C_mecrt_ststoelm(nullptr);
    return h;
  }
};

TEST_F(PartSupportTest, DetailsComeInARingAndOneCanBeMadeCurrent) {
  ElemPtr prev{0, 0}, next{};
  EXPECT_EQ(C_meqry_nextd(&prev, &next), 1);
  ElemPtr d1 = store_words(3007, 0, std::vector<int32_t>(30, 0));
  ElemPtr d2 = store_words(3007, 100, std::vector<int32_t>(30, 0));
  ASSERT_EQ(C_meqry_nextd(&prev, &next), 0);
  EXPECT_EQ(next, d1);
  C_meqry_nextd(&d1, &next);
  EXPECT_EQ(next, d2);
  C_meqry_nextd(&d2, &next);
  // After the last detail comes the first again with status 0, so a caller must stop when it meets
  // its starting detail, not wait for a failure.
  EXPECT_EQ(next, d1);

  EXPECT_EQ(C_mgoper_activd(2, &d2), 1);
  EXPECT_EQ(C_mgoper_activd(1, &view), 1);  // a view is activated as a view
  int32_t saved[4];
  // Saves the current view state before the detail is activated; restoring these four words later
  // brings the view back without another activation.
  C_meqry_getvdp(saved);
  ASSERT_EQ(C_mgoper_activd(1, &d2), 0);
  int32_t flag = 0;
  ElemPtr cur{};
  C_meqry_getvdt(&flag, &cur);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(cur, d2);
  ElemPtr p = point(1, 1), owner{};
  C_mgqry_getvwptr(&p, &owner);
  EXPECT_EQ(owner, d2);  // new elements go under the detail
  int32_t in_detail[4];
  C_meqry_getvdp(in_detail);
  C_meoper_setvdp(saved);
  C_meqry_getvdt(&flag, &cur);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(cur, view);
  // The saved words work in both directions: they make a detail current as well as a view.
  C_meoper_setvdp(in_detail);
  C_meqry_getvdt(&flag, &cur);
  EXPECT_EQ(cur, d2);
  C_mgoper_activv(&view);
  C_meqry_getvdt(&flag, &cur);
  EXPECT_EQ(cur, view);
}

TEST_F(PartSupportTest, WalksOverEveryElementTakeTheirClassesAndGiveTheOwningPart) {
  ElemPtr h = part(nullptr);
  C_mecrt_ststoelm(&h);
  ElemPtr member = point(1, 1);
  C_mecrt_ststoelm(nullptr);
  ElemPtr text = store(1000, 0, std::vector<double>(20, 0.0));
  ElemPtr part_element{};
  C_meqry_getpaptr(&h, &part_element);
  // The traversal's own classes do not matter.
  C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);
  auto walk = [](int32_t mode, bool owners) {
    std::vector<std::pair<ElemPtr, ElemPtr>> out;
    ElemPtr prev{0, 0}, next{}, owner{};
    // The walk ends at the first nonzero answer. Each element found is passed back as the start of
    // the next call.
    while ((owners ? C_mgqry_nextall3(mode, &prev, &next, &owner) : C_mgqry_nextall2(mode, &prev, &next)) == 0) {
      out.push_back({next, owners ? owner : ElemPtr{0, 0}});
      prev = next;
    }
    return out;
  };
  auto all = walk(4, true);
  std::vector<ElemPtr> elems;
  for (auto& [e, o] : all) {
    elems.push_back(e);
    // The owner of the point is given as the part element, although the point lies under the
    // part's header. Elements outside any part get 0/0.
    EXPECT_EQ(o, (e == member ? part_element : ElemPtr{0, 0}));
  }
  // Headers are in no class; the view's axis element (2000) is in class 6.
  ElemPtr ax{};
  ASSERT_EQ(C_meqry_getaxelm(1, &ax), 0);
  EXPECT_EQ(elems, (std::vector<ElemPtr>{ax, part_element, member, text}));
  std::vector<ElemPtr> five;
  for (auto& [e, o] : walk(5, false)) five.push_back(e);
  EXPECT_EQ(five, (std::vector<ElemPtr>{ax, part_element, member}));  // classes 1 to 4 and 6
  EXPECT_TRUE(walk(3, false).empty());
}

TEST_F(PartSupportTest, TheNestingCheckCountsNestedPartsAndTheirDepth) {
  ElemPtr outer = part(nullptr);
  ElemPtr mid = part(&outer);
  part(&mid);
  part(&outer);
  int32_t count = -1, depth = -1, area[5] = {};
  ASSERT_EQ(C_meqry_dtpchk(3, 1, &outer, &count, area, &depth), 0);
  // The nested parts are mid, the one inside mid and the second one in outer, which makes 3. The
  // depth is also 3 because outer itself is the first level.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(depth, 3);
  EXPECT_EQ(area[0], 3);
  EXPECT_EQ(area[1], 3);
  ASSERT_EQ(C_meqry_dtpchk(3, 0, &view, &count, nullptr, &depth), 0);
  // Seen from the view, outer is counted too, so the count rises to 4 while the deepest chain
  // stays at 3.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(depth, 3);
  // The second argument must fit the start: 1 goes with a part header and 0 with a view.
  EXPECT_EQ(C_meqry_dtpchk(3, 1, &view, &count, nullptr, &depth), 1);
  EXPECT_EQ(C_meqry_dtpchk(1, 1, &outer, &count, nullptr, &depth), 1);
  // The collection of a copy (mode 2) counts alike.
  ASSERT_EQ(C_meqry_dtpchk(2, 1, &outer, &count, nullptr, &depth), 0);
  EXPECT_EQ(depth, 3);
  // A part element whose header holds the part itself is a loop.
  C_mecrt_ststoelm(&mid);
  std::vector<int32_t> w(12, 0);
  // The new element lies in mid but names the header of outer, which closes the loop outer, mid,
  // outer.
  w[11] = outer.elem;
  store_words(2003, 10, w);
  C_mecrt_ststoelm(nullptr);
  // A loop has its own answer, 2, apart from the 1 for refused arguments.
  EXPECT_EQ(C_meqry_dtpchk(3, 1, &outer, &count, nullptr, &depth), 2);
}

TEST_F(PartSupportTest, SplitPiecesAreFoundFromTheRootOrAPieceAndGoOneByOne) {
  ElemPtr root = store(15, 0, std::vector<double>(16, 0.0));
  ElemPtr p1 = store(15, 2, std::vector<double>(8, 0.0));
  ElemPtr p2 = store(15, 2, std::vector<double>(8, 0.0));
  // Has the same type and subtype as the pieces but is never joined to a root, so the queries
  // below must not take it for one.
  ElemPtr plain = store(15, 2, std::vector<double>(8, 0.0));
  ASSERT_TRUE(coreutil_host::split_piece(p1, root));
  ASSERT_TRUE(coreutil_host::split_piece(p2, root));
  EXPECT_FALSE(coreutil_host::split_piece(root, p1));
  ElemPtr piece{};
  // Pieces are numbered from 1 in the order they were joined, whether the search starts at the
  // root or at a piece.
  for (const ElemPtr& from : {root, p2}) {
    ASSERT_EQ(C_meqry_splchk(&from, 1, &piece), 0);
    EXPECT_EQ(piece, p1);
    ASSERT_EQ(C_meqry_splchk(&from, 2, &piece), 0);
    EXPECT_EQ(piece, p2);
    EXPECT_EQ(C_meqry_splchk(&from, 3, &piece), 1);
    EXPECT_EQ(piece, (ElemPtr{0, 0}));
  }
  EXPECT_EQ(C_meqry_splchk(&plain, 1, &piece), 1);
  int32_t r = -1;
  EXPECT_EQ(C_meqry_splroot(&p2, &r), 0);
  EXPECT_EQ(r, root.elem);
  for (const ElemPtr& other : {root, plain}) {
    EXPECT_EQ(C_meqry_splroot(&other, &r), 1);
    EXPECT_EQ(r, 0);
  }
  // Only a piece can be erased this way; the root is refused.
  EXPECT_EQ(C_meers_delosp(&root), 1);
  ASSERT_EQ(C_meers_delosp(&p1), 0);
  int32_t st = 0;
  EXPECT_EQ(C_mgqry_ptrchk(&p1, &st), 1);
  ASSERT_EQ(C_meqry_splchk(&root, 1, &piece), 0);
  // The remaining pieces move up: p2 was number 2 and is now number 1, so a loop that erases
  // pieces must ask for number 1 again each time.
  EXPECT_EQ(piece, p2);
}

TEST_F(PartSupportTest, MarksWorkBuffersAndElementList2) {
  ElemPtr a = point(1, 1), b = point(2, 2), c = point(3, 3);
  struct Mark {
    int32_t (*set)(int32_t, const ElemPtr*);
    int32_t (*get)(const ElemPtr*);
  } marks[] = {{C_mgrpl_setnbxb, C_meqry_getnbxb}, {C_mgrpl_setpsho2, C_mgqry_getpsho2}};
  for (const Mark& m : marks) {
    EXPECT_EQ(m.get(&a), 0);
    m.set(1, &a);
    EXPECT_EQ(m.get(&a), 1);
    EXPECT_EQ(m.get(&b), 0);
    m.set(0, &a);
    EXPECT_EQ(m.get(&a), 0);
  }
  C_meers_setutl(&b, 7);
  EXPECT_EQ(C_meqry_getutl(&b), 7);
  C_merpl_sthiden(1, &c);
  C_mgers_delhide(&c);
  EXPECT_EQ(C_mgqry_gthiden(&c), 0);

  // Element c is entered before a, but the list below gives a first: it follows the order of the
  // elements in the model, not that of the marks.
  C_mgrpl_setworkb(2, 1, &c);
  C_mgrpl_setworkb(2, 1, &a);
  C_mgrpl_setworkb(5, 1, &b);
  // Buffer number 6 is refused.
  EXPECT_EQ(C_mgrpl_setworkb(6, 1, &b), 1);
  std::vector<ElemPtr> list;
  ElemPtr prev{0, 0}, next{};
  while (C_mgqry_lst2nx(&prev, &next) == 0) list.push_back(prev = next);
  EXPECT_EQ(list, (std::vector<ElemPtr>{a, c}));
  EXPECT_EQ(C_mgqry_getworkb(5, &b), 1);
  // Clearing one buffer leaves the marks of the others in place.
  C_mgrpl_clrworkb(5);
  EXPECT_EQ(C_mgqry_getworkb(5, &b), 0);
  EXPECT_EQ(C_mgqry_getworkb(2, &a), 1);
}

TEST_F(PartSupportTest, AttributeSlotsDataWordsAndPolylinePoints) {
  // Attribute list: 3 slots, state word 9, slots 11, 0, 13.
  ElemPtr set = store_words(3011, 1, {3, 9, 11, 0, 13});
  // Closes the step so that the undo below takes back both the erase and the deleted slot, but not
  // the set.
  C_mgqry_update(1);
  int32_t st = 0;
  ASSERT_EQ(C_mgers_erasxx(&set, &st), 0);
  EXPECT_EQ(C_mgers_delatt(&set, 3), 0);  // also once erased in the step
  EXPECT_EQ(C_mgers_delatt(&set, 2), 1);  // empty
  EXPECT_EQ(C_mgers_delatt(&set, 4), 1);  // no such slot
  C_mgqry_update(0);
  std::vector<int32_t> w(5);
  C_mgqry_retrve_l(&set, 5, 0, w.data());
  EXPECT_EQ(w, (std::vector<int32_t>{3, 9, 11, 0, 13}));

  ElemPtr data = store_words(3130, 0, {1, 2, 3, 4, 5, 6});
  // The count comes first, then the zero-based starting word. Two words from 5 would need words 5
  // and 6, but the block ends at 5. Two words from 1 are the values 2 and 3.
  EXPECT_EQ(C_mgers_deldat(&data, 2, 5), 1);
  ASSERT_EQ(C_mgers_deldat(&data, 2, 1), 0);
  EXPECT_EQ(C_mgqry_getdleng(&data), 4);
  int32_t len = 0;
  C_mgqry_retrve_l(&data, 1, -2, &len);
  // The length in use drops to 4, while the word two places ahead of the data still says 6.
  EXPECT_EQ(len, 6);
  std::vector<int32_t> left(4);
  C_mgqry_retrve_l(&data, 4, 0, left.data());
  EXPECT_EQ(left, (std::vector<int32_t>{1, 4, 5, 6}));

  ElemPtr curve = store(15, 3, {0, 0, 0, 0, 1, 2, 3, 4, 5, 6});
  double pts[6] = {};
  int32_t n = -1;
  // The curve has three points after its four leading values. Only two are asked for, so pts[3] is
  // the y of the second point, 4.
  ASSERT_EQ(C_bnd_cvtlnspl(&curve, 2, &n, pts), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(pts[3], 4.0);
  EXPECT_EQ(C_bnd_cvtlnspl(&data, 2, &n, pts), 1);
}

TEST_F(PartSupportTest, FileBlocksComeBackAsTheyWereAndAreCounted) {
  unsigned char block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int32_t length = 8, two = 2, three = 3;
  EXPECT_EQ(C_tool2_drmmgc(block, &length, &two), 0);
  const unsigned char same[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(std::memcmp(block, same, 8), 0);
  EXPECT_EQ(C_tool2_drmmgc(block, &length, &three), 1);
  EXPECT_EQ(C_tool2_drmmgc(nullptr, &length, &two), 1);
  // Of the three calls only the first was accepted, and refused calls are not counted.
  EXPECT_EQ(coreutil_host::drmmgc_calls(), 1);
}

}  // namespace
