// Hidden information on elements: the style record, the interval records
// and their merge, the line-style words, the record walk and the work bits.
#include <gtest/gtest.h>

#include <vector>

#include "common/parts_services.h"
#include "partsfn/tables/hidden_info.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

// Checks the routines that write, merge, read and remove the 5101 record in an element's
// application data, along with the model's style word and the work bits. The record starts with
// its interval count; each interval then takes three doubles on a line or arc and five on a curve.
// Most tests store an element, change its record through the C_parts routines and read it back.
// Where a record must be one those routines would refuse, the raw words are written directly.
// SetUp makes a fresh model for each test.
class HiddenInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    coreutil_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
    UNITS.distance_tol = 0.001;
  }
  void TearDown() override { coreutil_host::reset(); }

  static ElemPtr store(int32_t type, std::vector<double> d) {
    // The status starts at -1, so a call that never sets it fails the check below.
    int32_t tmpl[kElemAttrWords] = {type, 0, 1}, st = -1;
    ElemPtr e{};
    C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // Writes the record and sets the mark by hand, without C_parts_sethdinf, which also lets a type
  // take them that the C_parts routines refuse. The seven words are a count of 1 and one interval
  // of three doubles, 1 + 3 * 2.
  ElemPtr hidden(int32_t type, std::vector<double> d) {
    ElemPtr e = store(type, d);
    const int32_t info[7] = {1, 10000, 0, 0, 0, 0, 0};
    EXPECT_EQ(C_mgrpl_repadta(&e, 0, 5101, 7, info), 0);
    EXPECT_EQ(C_merpl_sthiden(1, &e), 0);
    return e;
  }
  static bool has_info(const ElemPtr& e) {
    int32_t n = 0, buf[8];
    return C_mgqry_retadta(&e, 8, 1, 5101, &n, buf) == 0;
  }
  // Intervals of a line or arc as (start, end) values.
  static std::vector<double> intervals(const ElemPtr& e) {
    int32_t n = C_parts_gethdnum(&e);
    // Five slots is the larger of the two layouts, so one buffer size serves both. The max keeps a
    // negative result code from turning into a huge size, and the extra slot keeps the buffer from
    // being empty.
    std::vector<double> slots(static_cast<size_t>(std::max(n, 0)) * 5 + 1);
    EXPECT_EQ(C_parts_gethdinf(&e, slots.data()), n);
    std::vector<double> out;
    // Lines and arcs hold start and end as single values; curves hold each as segment and
    // fraction. The first slot of an interval is no parameter and is left out of the result.
    const int rec = C_mgqry_getgt(&e) == 2 || C_mgqry_getgt(&e) == 3 ? 3 : 5;
    for (int k = 0; k < n; ++k) {
      if (rec == 3) {
        out.insert(out.end(), {slots[3 * k + 1], slots[3 * k + 2]});
      } else {
        out.insert(out.end(), {slots[5 * k + 1], slots[5 * k + 2], slots[5 * k + 3], slots[5 * k + 4]});
      }
    }
    return out;
  }
  static ElemPtr line() { return store(2, {0, 1, 0, 0, 10}); }
};

TEST_F(HiddenInfoTest, PointsLinesArcsAndCurvesLoseTheirHiddenLines) {
  const std::vector<std::pair<int32_t, std::vector<double>>> kinds = {
      {1, {0, 0}}, {2, {0, 1, 0, 0, 10}}, {3, {0, 0, 5, 0, 1}}, {15, {1, 0, 1, 1, 0, 0, 5, 5}}, {21, {2, 0, 0, 5, 5}}};
  for (const auto& [type, d] : kinds) {
    ElemPtr e = hidden(type, d);
    C_parts_rmvhdinf(&e);
    EXPECT_FALSE(has_info(e)) << type;
    EXPECT_EQ(C_mgqry_gthiden(&e), 0) << type;
  }
}

TEST_F(HiddenInfoTest, OtherElementsAndElementsWithoutInformationKeepTheirMark) {
  ElemPtr t = hidden(2000, {0, 0, 1, 0, 1});
  C_parts_rmvhdinf(&t);
  EXPECT_TRUE(has_info(t));
  EXPECT_EQ(C_mgqry_gthiden(&t), 1);
  // The mark goes only with the information: a line marked but without
  // any keeps it.
  ElemPtr l = line();
  ASSERT_EQ(C_merpl_sthiden(1, &l), 0);
  C_parts_rmvhdinf(&l);
  EXPECT_EQ(C_mgqry_gthiden(&l), 1);
}

TEST_F(HiddenInfoTest, StylesZeroToSixAndNineOnlyTheWholeWordKept) {
  const int32_t model = MD.current_model;
  EXPECT_EQ(C_parts_gethdsty(model), kHdNoStyle);
  // 0x20009 passes because its low part is 9; the higher bits are not judged but are stored and
  // come back with it.
  for (int32_t s : {0, 3, 6, 9, 0x20009}) {
    ASSERT_EQ(C_parts_sethdsty(s), 0) << s;
    EXPECT_EQ(C_parts_gethdsty(model), s);
  }
  for (int32_t s : {7, 8, -1, 10}) EXPECT_EQ(C_parts_sethdsty(s), kHdBadStyle) << s;
  EXPECT_EQ(C_parts_gethdsty(model), 0x20009);  // nothing written
  const ElemPtr header{model, 1};
  // Written straight to the model's header, past the check in C_parts_sethdsty, to show that
  // reading refuses these values as well.
  for (int32_t s : {7, 8}) {
    ASSERT_EQ(C_mgrpl_repadta(&header, 1, 5100, 1, &s), 0);
    EXPECT_EQ(C_parts_gethdsty(model), kHdBadStyle) << s;
  }
}

TEST_F(HiddenInfoTest, ResultCodesOfTheCountAndTheRecords) {
  const ElemPtr bad{MD.current_instance, 99999};
  const double none[6] = {};
  EXPECT_EQ(C_parts_gethdnum(&bad), kHdBadPointer);
  EXPECT_EQ(C_parts_sethdinf(&bad, 1, none), kHdBadPointer);
  ElemPtr text = store(2000, {0, 0, 1, 0, 1});
  EXPECT_EQ(C_parts_gethdnum(&text), kHdBadType);
  EXPECT_EQ(C_parts_addhdxpt(&text, none, 2, 0), kHdBadType);
  ElemPtr l = line();
  // No record at all is kHdNone, which differs from a stored count of 0, as the point below has.
  EXPECT_EQ(C_parts_gethdnum(&l), kHdNone);
  EXPECT_EQ(C_parts_gethdinf(&l, nullptr), kHdNone);
  // An interval count of 0 is refused on a line, and the refusal must not set the mark.
  EXPECT_EQ(C_parts_sethdinf(&l, 0, none), kHdBadCount);
  EXPECT_EQ(C_mgqry_gthiden(&l), 0);

  // A point takes the counts 0 and 1 only; writing either sets the mark.
  ElemPtr p = store(1, {1, 1});
  EXPECT_EQ(C_parts_sethdinf(&p, 2, nullptr), kHdBadCount);
  EXPECT_EQ(C_mgqry_gthiden(&p), 0);
  ASSERT_EQ(C_parts_sethdinf(&p, 0, nullptr), 0);
  EXPECT_EQ(C_parts_gethdnum(&p), 0);
  EXPECT_EQ(C_mgqry_gthiden(&p), 1);
  ASSERT_EQ(C_parts_sethdinf(&p, 1, nullptr), 0);
  EXPECT_EQ(C_parts_gethdinf(&p, nullptr), 1);
}

TEST_F(HiddenInfoTest, ARefusedWriteLeavesTheElementUnmarked) {
  ElemPtr l = line();
  // A record larger than the data area so far makes it grow; the model
  // refuses the growth with its code 100.
  std::vector<double> slots(3 * 400, 0.0);
  // Only one growth is refused, so the identical call further down goes through. The 400 intervals
  // need 1 + 400 * 6 = 2401 words.
  coreutil_host::refuse_growth(1);
  EXPECT_EQ(C_parts_sethdinf(&l, 400, slots.data()), kHdRefused);
  // The mark may be set only once the record is stored; otherwise the element would count as
  // hidden with nothing to say where.
  EXPECT_EQ(C_mgqry_gthiden(&l), 0);
  EXPECT_EQ(C_parts_gethdnum(&l), kHdNone);
  EXPECT_EQ(C_parts_sethdinf(&l, 400, slots.data()), 0);
  EXPECT_EQ(C_mgqry_gthiden(&l), 1);
}

TEST_F(HiddenInfoTest, IntervalsAreStoredInTheDrawingsWordLayout) {
  ElemPtr l = line();
  // Two intervals of three slots: one count word and six doubles of two words each make 13. Slot 0
  // takes words 1 and 2, so the 1.5 lands in words 3 and 4.
  const double slots[6] = {0, 1.5, 2.25, 0, 4, 8};
  ASSERT_EQ(C_parts_sethdinf(&l, 2, slots), 0);
  int32_t words[13] = {}, n = 0;
  ASSERT_EQ(C_mgqry_retadta(&l, 13, 1, 5101, &n, words), 0);
  ASSERT_EQ(n, 13);
  EXPECT_EQ(words[0], 2);
  // 1.5 is 0x3FF8000000000000: low word first.
  EXPECT_EQ(words[3], 0);
  EXPECT_EQ(static_cast<uint32_t>(words[4]), 0x3FF80000u);
  int32_t length = 0;
  ASSERT_EQ(C_parts_adsublen(&l, 1, 5101, &length), 0);
  EXPECT_EQ(length, 13);
}

TEST_F(HiddenInfoTest, ACountBeyondTheRecordIsNotRead) {
  ElemPtr l = line();
  // Seven words have room for one interval, while a count of 50 would need 301. The reader must
  // compare the count with the record's length before copying, as out below holds only three
  // doubles.
  const int32_t lying[7] = {50, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(C_mgrpl_repadta(&l, 1, 5101, 7, lying), 0);
  std::vector<double> out(3);
  EXPECT_EQ(C_parts_gethdinf(&l, out.data()), kHdNone);
  const double add[2] = {1, 2};
  EXPECT_EQ(C_parts_addhdxpt(&l, add, 2, 0), kHdNoMemory);
  // A count that no memory could hold is refused before anything is taken.
  const int32_t huge[7] = {0x7FFFFFF0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(C_mgrpl_repadta(&l, 1, 5101, 7, huge), 0);
  EXPECT_EQ(C_parts_gethdinf(&l, out.data()), kHdNone);
  EXPECT_EQ(C_parts_addhdxpt(&l, add, 2, 0), kHdNoMemory);
  EXPECT_EQ(C_parts_gethdnum(&l), 0x7FFFFFF0);  // left as it was
  // Interval 2 lies within the claimed count but beyond the seven words, so the line-style
  // routines too must go by the record's real length. For the larger number, six words an interval
  // would not fit in 32 bits.
  for (int32_t k : {2, 0x7FFFFFF0}) {
    EXPECT_EQ(C_parts_gethdls(&l, k), kHdNone) << k;
    EXPECT_EQ(C_parts_sethdls(&l, k, 10001), kHdNone) << k;
  }
}

TEST_F(HiddenInfoTest, MergesJoinOverlappingAndTouchingIntervals) {
  // Flat lists of start and end, two values an interval. In the first case 2 falls inside 1 to 3
  // and 5 inside 4 to 6, so the added stretch bridges both into 1 to 6.
  struct Case {
    std::vector<double> have, add, want;
  };
  const Case cases[] = {
      {{1, 3, 4, 6}, {2, 5}, {1, 6}},
      {{1, 3}, {3, 4}, {1, 4}},
      {{1, 3}, {5, 6}, {1, 3, 5, 6}},
      {{5, 6}, {1, 2, 7, 8}, {1, 2, 5, 6, 7, 8}},
      {{1, 9}, {2, 3}, {1, 9}},
      {{}, {4, 5, 1, 2}, {4, 5, 1, 2}},  // nothing stored yet: taken as given
  };
  for (const auto& c : cases) {
    ElemPtr l = line();
    if (!c.have.empty()) {
      ASSERT_EQ(C_parts_addhdxpt(&l, c.have.data(), static_cast<int32_t>(c.have.size()), 0), 0);
    }
    // The length passed counts values, not intervals. The style word 10003 goes to every interval
    // afterwards, including those stored with 0 before and not touched by the new stretch.
    ASSERT_EQ(C_parts_addhdxpt(&l, c.add.data(), static_cast<int32_t>(c.add.size()), 10003), 0);
    EXPECT_EQ(intervals(l), c.want);
    for (int32_t k = 1; k <= C_parts_gethdnum(&l); ++k) EXPECT_EQ(C_parts_gethdls(&l, k), 10003);
  }
}

TEST_F(HiddenInfoTest, CurveParametersAreStoredAsSegmentAndFraction) {
  // A point-list curve of four points: segments 1 to 3.
  ElemPtr c = store(21, {4, 0, 0, 1, 0, 2, 0, 3, 0});
  // The whole number 3.0 is stored as the end of segment 2, fraction 1.0, and not as the start of
  // segment 3. The 1.0 has no segment before it and stays segment 1, fraction 0.
  const double add[4] = {1.0, 1.25, 2.5, 3.0};
  ASSERT_EQ(C_parts_addhdxpt(&c, add, 4, 0), 0);
  EXPECT_EQ(intervals(c), (std::vector<double>{1, 0, 1, 0.25, 2, 0.5, 2, 1.0}));
  // A type-15 curve running through its seam (from 3.5 to 1.5): what lies
  // before the start counts four segments on, and is stored lowered again.
  ElemPtr w = store(15, {3, 0.5, 1, 0.5, 0, 0, 1, 1, 1, 0, 1, 0, 1, 1, 2, 2});
  const double first[2] = {4.0, 4.5};
  ASSERT_EQ(C_parts_addhdxpt(&w, first, 2, 0), 0);
  const double through[2] = {4.5, 5.25};  // from 4.5 through the seam to 1.25
  // The two stretches touch at 4.5 and join to 4.0 to 5.25. The start is kept as the end of
  // segment 3, and the end is lowered to 5.25 - 4 = 1.25, segment 1 at 0.25. A stored end can
  // therefore lie below its start.
  ASSERT_EQ(C_parts_addhdxpt(&w, through, 2, 0), 0);
  EXPECT_EQ(intervals(w), (std::vector<double>{3, 1.0, 1, 0.25}));
}

TEST_F(HiddenInfoTest, LineStyleWordsAndTheStyleToDrawWith) {
  ElemPtr l = line();
  const double add[4] = {1, 2, 3, 4};
  ASSERT_EQ(C_parts_addhdxpt(&l, add, 4, 0), 0);
  // Intervals are numbered from 1, so with two stored both 0 and 3 are out of range.
  EXPECT_EQ(C_parts_gethdls(&l, 0), kHdNone);
  EXPECT_EQ(C_parts_gethdls(&l, 3), kHdNone);
  EXPECT_EQ(C_parts_sethdls(&l, 3, 1), kHdNone);
  struct Case {
    int32_t word, want;
  };
  // A word of 10000 plus a valid style gives that style: 10006 gives 6. Words below 10000, and
  // 10007 because 7 is no style, give the fallback 4 passed in.
  for (const Case c : {Case{0, 4}, {10006, 6}, {10007, 4}, {10009, 9}, {10000, 0}, {9999, 4}}) {
    ASSERT_EQ(C_parts_sethdls(&l, 2, c.word), 0);
    EXPECT_EQ(C_parts_gethdls(&l, 2), c.word);
    int32_t out = -1;
    EXPECT_EQ(C_parts_chkhdls(&l, 2, 4, &out), c.want) << c.word;
    EXPECT_EQ(out, c.want);
  }
  // Interval 1 still has its 0, so the writes above reached interval 2 alone.
  EXPECT_EQ(C_parts_gethdls(&l, 1), 0);
}

TEST_F(HiddenInfoTest, RecordLengthsFoundByWalkingTheApplicationData) {
  ElemPtr l = line();
  // The number asked for counts records of the same subtype only: the second 4001 is the third
  // record on the line, behind the 5101 one.
  const int32_t a[3] = {7, 8, 9}, b[1] = {5};
  ASSERT_EQ(C_mgrpl_repadta(&l, 0, 4001, 3, a), 0);
  ASSERT_EQ(C_mgrpl_repadta(&l, 0, 5101, 1, b), 0);
  ASSERT_EQ(C_mgrpl_repadta(&l, 0, 4001, 1, b), 0);
  int32_t n = -1;
  EXPECT_EQ(C_parts_adsublen(&l, 1, 4001, &n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(C_parts_adsublen(&l, 2, 4001, &n), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(C_parts_adsublen(&l, 3, 4001, &n), 1);
  EXPECT_EQ(C_parts_adsublen(&l, 1, 5101, &n), 0);
  EXPECT_EQ(n, 1);
  ElemPtr bare = line();
  EXPECT_EQ(C_parts_adsublen(&bare, 1, 5101, &n), 1);
  const ElemPtr bad{MD.current_instance, 99999};
  EXPECT_EQ(C_parts_adsublen(&bad, 1, 5101, &n), 1);
}

TEST_F(HiddenInfoTest, WorkBitsAndClearingEveryBit) {
  ElemPtr a = line(), b = line();
  // A bit outside the two used here, to show that setting and resetting them leaves the others
  // alone: 0x40 with hiding 1 and hidden 2 makes 0x43.
  ASSERT_EQ(C_mgrpl_chgwork(&a, 0x40), 0);
  C_parts_SetHidingMember(&a);
  C_parts_SetHiddenMember(&a);
  C_parts_SetHiddenMember(&b);
  EXPECT_EQ(C_mgqry_getwork(&a), 0x43);
  EXPECT_TRUE(parts_is_hiding_member(&a));
  EXPECT_TRUE(parts_is_hidden_member(&a));
  EXPECT_FALSE(parts_is_hiding_member(&b));
  C_parts_ResetHidingMember(&a);
  EXPECT_EQ(C_mgqry_getwork(&a), 0x42);
  C_parts_ResetHiddenMember(&a);
  EXPECT_EQ(C_mgqry_getwork(&a), 0x40);
  // Unlike the resets, this clears the whole word, 0x40 included, and on every element: b still
  // carried its hidden bit.
  C_parts_ClearWorkAll();
  EXPECT_EQ(C_mgqry_getwork(&a), 0);
  EXPECT_EQ(C_mgqry_getwork(&b), 0);
}

}  // namespace
