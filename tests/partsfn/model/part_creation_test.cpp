// Part headers made into the part-header list, part elements stored for
// them, reference-part views, erasure bottom up and the storage released
// by hand.
#include "partsfn/model/part_creation.h"

#include <gtest/gtest.h>

#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_erasure.h"
#include "platform/coreutil/part_edits.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

class PartCreationTest : public PartsTest {
 protected:
  // Five different-looking doubles let a test tell where each one landed: the first, 3.0, and the
  // last, 2.0, are read back from the origin element.
  static constexpr PlacementAxis kAt{3.0, 4.0, 0.0, 1.0, 2.0};

  // A part made the way the parts module makes one: header, origin and
  // part element under the parent (0/0 the current view).
  Part create(const ElemPtr& parent = ElemPtr{0, 0}) {
    Part p{};
    EXPECT_EQ(C_parts_createph(1, PART_KIND_OWN, &kAt, &p.header), 0);
    ElemPtr under = parent.elem ? parent : view;
    EXPECT_EQ(parts_store_part_element(PART_KIND_OWN, &p.header, &under, &kAt, &p.element), 0);
    C_mgqry_update(1);
    return p;
  }
  // Word 0 of the list is the number of slots in use and the header numbers follow, so three parts
  // give {3, a, b, c}. The length is asked for first, so the result also shows whether the list
  // grew.
  static std::vector<int32_t> list_words() {
    ElemPtr list{};
    EXPECT_EQ(C_meqry_getmdlh(PARTS_TYPE_HEADER_LIST, &list), 0);
    int32_t n = C_mgqry_getdleng(&list);
    std::vector<int32_t> w(static_cast<size_t>(n));
    C_mgqry_retrve_l(&list, n, 0, w.data());
    return w;
  }
  // Element numbers step by 12 from 1, so the division gives a dense index: 1 gives 0, 13 gives 1.
  // Models count from 1 and need the minus one.
  static int32_t recorded_slot(const ElemPtr& header) {
    return AVWDTL.slot_table[header.model - 1][header.elem / 12];
  }
  // The word starts at -1, so a read that delivers nothing is not taken for a stored 0, which
  // several tests expect.
  static int32_t word(const ElemPtr& e, int32_t i) {
    int32_t w = -1;
    C_mgqry_retrve_l(&e, 1, i, &w);
    return w;
  }
};

TEST_F(PartCreationTest, AHeaderWithItsOriginAndAPartElementForIt) {
  Part p = create();
  EXPECT_EQ(C_mgqry_getgt(&p.header), PARTS_TYPE_HEADER);
  for (int32_t i : {0, 23}) EXPECT_EQ(word(p.header, i), p.header.elem);
  // Header words hold the element number alone; the model has to be added before it can be used as
  // a pointer.
  ElemPtr origin{model, word(p.header, kPartHeaderOrigin)};
  EXPECT_EQ(word(p.header, kPartHeaderOrigin2), origin.elem);
  EXPECT_EQ(C_mgqry_getgt(&origin), PARTS_TYPE_ORIGIN);
  double axis[5];
  C_mgqry_retrve(&origin, 5, 0, axis);
  EXPECT_EQ(axis[0], 3.0);
  EXPECT_EQ(axis[4], 2.0);
  // The link also runs upward: the origin names the header as its owner, and the header names the
  // origin in two words.
  ElemPtr up{};
  C_mgqry_getvwptr(&origin, &up);
  EXPECT_EQ(up, p.header);
  EXPECT_EQ(word(p.header, kPartHeaderLastPart), p.element.elem);
  EXPECT_EQ(word(p.element, kPartElementHeaderWord), p.header.elem);
  EXPECT_EQ(C_meqry_getpacnt(&p.header), 1);
  EXPECT_EQ(list_words(), (std::vector<int32_t>{1, p.header.elem}));
  EXPECT_EQ(recorded_slot(p.header), 1);
}

TEST_F(PartCreationTest, TheListGrowsByOneSlotOnlyWhenEveryOneIsUsed) {
  Part a = create(), b = create();
  EXPECT_EQ(list_words(), (std::vector<int32_t>{2, a.header.elem, b.header.elem}));
  Part c = create();
  EXPECT_EQ(list_words(), (std::vector<int32_t>{3, a.header.elem, b.header.elem, c.header.elem}));
  // A free slot is taken first.
  ElemPtr list{};
  C_meqry_getmdlh(PARTS_TYPE_HEADER_LIST, &list);
  int32_t zero = 0;
  // Word 2 of the list is slot 2, the one b holds. Clearing it leaves the count in word 0 at 3, so
  // d must fit into the gap: {3, a, d, c}, with slot 2 recorded for it and no growth.
  C_mgrpl_replce_l(&list, 1, 2, &zero);
  Part d = create();
  EXPECT_EQ(list_words(), (std::vector<int32_t>{3, a.header.elem, d.header.elem, c.header.elem}));
  EXPECT_EQ(recorded_slot(d.header), 2);
}

TEST_F(PartCreationTest, PartElementsGoOnlyUnderPartsAndViewLevelElementsOfTheActiveModel) {
  Part a = create();
  // A line in the view is a valid element, yet not one that can own a part element, so it is
  // refused as a parent.
  ElemPtr loose = line(0, 0, 1, 0), out{};
  EXPECT_EQ(parts_store_part_element(PART_KIND_OWN, &a.header, &loose, &kAt, &out), PARTS_BAD_POINTER);
  // A second use under another part counts.
  Part b = create();
  // Both uses share one header: its count goes to 2, and its last-part word moves from a's first
  // element to the newest.
  ASSERT_EQ(parts_store_part_element(PART_KIND_OWN, &a.header, &b.header, &kAt, &out), 0);
  EXPECT_EQ(C_meqry_getpacnt(&a.header), 2);
  EXPECT_EQ(word(a.header, kPartHeaderLastPart), out.elem);
  ElemPtr rd{};
  ASSERT_EQ(C_parts_createrd(&rd), 0);
  EXPECT_EQ(C_mgqry_getgt(&rd), kRefViewType);
  EXPECT_EQ(C_mgqry_getsgt(&rd), kRefViewSubtype);
  EXPECT_EQ(C_mgqry_getdleng(&rd), kRefViewWords);
  EXPECT_EQ(word(rd, 23), rd.elem);
  // A fresh reference view is no part header, but it is accepted as a parent, which makes it a
  // view-level element.
  EXPECT_EQ(parts_store_part_element(PART_KIND_REFERENCE, &a.header, &rd, &kAt, &out), 0);
}

TEST_F(PartCreationTest, ThreeLevelsAreErasedDeepestFirstAndTheirSlotsFoundFree) {
  Part top = create();
  Part mid = create(top.header);
  Part low = create(mid.header);
  ElemPtr member = member_of(low.header);
  // Taken before the erase, because the lowest header must end up linked to whatever was free
  // until now.
  int32_t free_before = MODEL.free_head;
  ASSERT_EQ(C_parts_erasepa(1, &top.element), 0);
  // Released by hand in erase order: the chain runs top, mid, low.
  EXPECT_EQ(MODEL.free_head, top.header.elem);
  EXPECT_EQ(MD4H[top.header.elem], mid.header.elem);
  EXPECT_EQ(MD4H[mid.header.elem], low.header.elem);
  EXPECT_EQ(MD4H[low.header.elem], free_before);
  // The headers are gone at once since their storage is released directly; the member and the
  // inner part element are looked at after the update.
  for (const ElemPtr& h : {top.header, mid.header, low.header}) EXPECT_EQ(C_mgqry_getgt(&h), 0);
  C_mgqry_update(1);
  EXPECT_EQ(C_mgqry_getgt(&member), 0);
  EXPECT_EQ(C_mgqry_getgt(&mid.element), 0);
  // The list itself outlives its last header, cut down to a count of 0 with no slots.
  EXPECT_EQ(list_words(), (std::vector<int32_t>{0}));
  EXPECT_EQ(C_parts_gttoppar(), 1);
  // The model database stores into the released slots again.
  ElemPtr again = line(0, 0, 1, 1);
  EXPECT_NE(again.elem, 0);
}

// C_parts_erasepa leaves the top part element to its caller; the whole
// erase takes it along, so the next part made into the freed header slot
// has one use, not a second one from the element left behind.
TEST_F(PartCreationTest, TheWholeEraseTakesThePartElementAlong) {
  Part kept = create();
  ASSERT_EQ(C_parts_erasepa(1, &kept.element), 0);
  C_mgqry_update(1);
  EXPECT_EQ(C_mgqry_getgt(&kept.element), PARTS_TYPE_ELEMENT);
  // The element left by the first half is erased by hand, so it cannot be counted among the uses
  // further down.
  C_mgers_erasez(&kept.element, nullptr);

  Part top = create();
  Part inner = create(top.header);
  ASSERT_EQ(parts_erase_whole(&top.element), 0);
  C_mgqry_update(1);
  for (const ElemPtr& e : {top.element, top.header, inner.element, inner.header}) EXPECT_EQ(C_mgqry_getgt(&e), 0);
  Part next = create();
  EXPECT_EQ(C_meqry_getpacnt(&next.header), 1);
  int32_t uses = 0;
  // The count kept for the header is not enough here, so the slots are walked in steps of 12 and
  // the part elements naming the new header are counted. One left over from the erased part would
  // make it 2.
  for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
    ElemPtr e{model, p};
    if (C_mgqry_getgt(&e) == PARTS_TYPE_ELEMENT && header_of(e) == next.header) ++uses;
  }
  EXPECT_EQ(uses, 1);
}

TEST_F(PartCreationTest, ModeTwoKeepsThePartsHeaderWithItsOrigin) {
  Part top = create();
  Part inner = create(top.header);
  ElemPtr member = member_of(top.header);
  ASSERT_EQ(C_parts_erasepa(2, &top.element), 0);
  C_mgqry_update(1);
  EXPECT_EQ(C_mgqry_getgt(&top.header), PARTS_TYPE_HEADER);
  EXPECT_EQ(C_mgqry_getgt(&inner.header), 0);
  EXPECT_EQ(C_mgqry_getgt(&member), 0);
  // Mode 2 clears one of the two origin words and keeps the other, so the origin has to be reached
  // through kPartHeaderOrigin2.
  ElemPtr origin{model, word(top.header, kPartHeaderOrigin2)};
  EXPECT_EQ(C_mgqry_getgt(&origin), PARTS_TYPE_ORIGIN);
  EXPECT_EQ(word(top.header, kPartHeaderOrigin), 0);
  EXPECT_EQ(list_words(), (std::vector<int32_t>{1, top.header.elem}));
}

TEST_F(PartCreationTest, TheMiddleOfThreeHeadersLeavesTheList) {
  Part a = create(), b = create(), c = create();
  ASSERT_EQ(recorded_slot(c.header), 3);
  // Taking out slot 2 closes the gap: c moves from slot 3 to 2, and its entry in the slot table
  // must follow or later lookups would go to the wrong slot.
  ASSERT_EQ(C_parts_eraseph(1, &b.header), 0);
  std::vector<int32_t> w = list_words();
  EXPECT_EQ(w, (std::vector<int32_t>{2, a.header.elem, c.header.elem}));
  EXPECT_EQ(recorded_slot(c.header), 2);
  EXPECT_EQ(recorded_slot(a.header), 1);
  ElemPtr list{};
  C_meqry_getmdlh(PARTS_TYPE_HEADER_LIST, &list);
  // The list's words start two past its data pointer, with the count first, so slot 3 lies at plus
  // 3. It is read from the raw block because the list is now three words long and no longer
  // reaches it.
  EXPECT_EQ(MD4D[C_mgqry_getdtptr(&list) + 2 + 3], 0) << "slot 3 cleared";
  int32_t status = 0;
  EXPECT_EQ(C_mgqry_ptrchk(&b.header, &status), 1);
  C_mgqry_update(1);
  // Packing must leave the shortened list and the header numbers in it as they were; d then grows
  // it back to three slots.
  ASSERT_EQ(C_mgrpl_pack(), 0);
  EXPECT_EQ(list_words(), (std::vector<int32_t>{2, a.header.elem, c.header.elem}));
  Part d = create();
  EXPECT_EQ(list_words(), (std::vector<int32_t>{3, a.header.elem, c.header.elem, d.header.elem}));
}

TEST_F(PartCreationTest, DataElementsOfTheHeaderAreReleasedAndAFailedGrowthSkipsItsWrite) {
  Part p = create();
  ElemPtr contour = store_words(3130, 0, {0, 1, 2});
  // The contour is stored on its own and tied to the header just by this word, which is how the
  // erase finds it.
  C_mgrpl_replce_l(&p.header, 1, kPartHeaderContour, &contour.elem);
  C_mgqry_update(1);
  // Kept beforehand, since after the erase the contour no longer leads to its data block.
  int32_t block = C_mgqry_getdtptr(&contour);
  ASSERT_EQ(C_parts_eraseph(2, &p.header), 0);
  EXPECT_EQ(word(p.header, kPartHeaderContour), 0);
  EXPECT_EQ(MD4D[block + 1], 0) << "the contour's data block has no owner";
  EXPECT_EQ(MODEL.free_head, contour.elem);

  // The GPLIST pages cannot grow: flag 4, the free chain is not written.
  free(GPLIST.pages);
  GPLIST = GplistBlock{};
  GPCOM2.page_count = 0;
  coreutil_host::refuse_growth(1);
  ElemPtr dropped = point(9, 9);
  C_mgqry_update(1);
  int32_t head = MODEL.free_head;
  parts_release_storage(&dropped);
  EXPECT_NE(coreutil_host::message_flags() & (1 << 4), 0);
  // An unchanged head means the slot was not linked in; the failure is reported by flag 4 alone,
  // as the release call gives no result that is looked at.
  EXPECT_EQ(MODEL.free_head, head);
  EXPECT_EQ(MD4H[dropped.elem + 1], 0) << "the later words are cleared once the pages grow";
}

TEST_F(PartCreationTest, SwappedHeadersAndMarkedDimensions) {
  Part a = create(), b = create();
  ASSERT_EQ(parts_swap_headers(&a.element, &b.element), 0);
  // The swap works in both directions: the element gets the other header, and that header's
  // last-part word comes to name the element.
  EXPECT_EQ(word(a.element, kPartElementHeaderWord), b.header.elem);
  EXPECT_EQ(word(b.header, kPartHeaderLastPart), a.element.elem);
  // Elements stored from here on go under a's header, until the call with nullptr ends it. That
  // makes both dimensions members of the part.
  C_mecrt_ststoelm(&a.header);
  ElemPtr dim = store_words(3015, 0, {0});
  ElemPtr plain = store_words(3014, 0, {0});
  C_mecrt_ststoelm(nullptr);
  C_mgqry_update(1);
  ASSERT_EQ(parts_mark_compounds(&b.element), 0);  // b's element now names a's header
  // Of the two members, type 3015 is marked with 17 and type 3014 keeps 0, so the type decides.
  EXPECT_EQ(C_meqry_getutl(&dim), 17);
  EXPECT_EQ(C_meqry_getutl(&plain), 0);
}

// The drafter's own detail, though nothing places it, is no view of a
// reference part and stays.
TEST_F(PartCreationTest, ErasingAReferencePartTakesItsUnplacedViewAlong) {
  ElemPtr rd{}, kept{}, own{};
  ASSERT_EQ(C_parts_createrd(&rd), 0);
  ASSERT_EQ(C_parts_createrd(&kept), 0);
  ASSERT_EQ(C_parts_createrd(&own), 0);
  // Three views differ in one point each: rd is placed by the part erased below, kept has a
  // placement count of 1 from elsewhere, and own has sub-type 0 and so is no reference view.
  C_mgrpl_chgsgt(&own, 0);
  C_merpl_chgdtcnt(&kept, 1);
  Part ref{};
  ASSERT_EQ(C_parts_createph(1, PART_KIND_REFERENCE, &kAt, &ref.header), 0);
  ASSERT_EQ(parts_store_part_element(PART_KIND_REFERENCE, &ref.header, &rd, &kAt, &ref.element), 0);
  C_mecrt_ststoelm(&rd);
  ElemPtr drawn = line(0, 0, 1, 0);
  C_mecrt_ststoelm(nullptr);
  C_mgqry_update(1);
  ASSERT_EQ(C_parts_erasepa(1, &ref.element), 0);
  int32_t status = 0;
  // The view fails the pointer check right after the erase, while the line drawn in it is checked
  // after the update.
  EXPECT_EQ(C_mgqry_ptrchk(&rd, &status), 1);
  EXPECT_EQ(C_mgqry_getgt(&kept), 3007) << "a view still placed stays";
  EXPECT_EQ(C_mgqry_getgt(&own), 3007);
  C_mgqry_update(1);
  EXPECT_EQ(C_mgqry_getgt(&drawn), 0);
}

}  // namespace
