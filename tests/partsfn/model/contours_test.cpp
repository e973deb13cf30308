// The contours of a part: adding, the limit of 50, a contour dropped when
// a piece cannot be stored, removal, and contours moved with their part.
#include "partsfn/model/contours.h"
#include "partsfn/model/part_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "parts_fixture.h"
#include "platform/coreutil/part_edits.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

class ContoursTest : public PartsTest {
 protected:
  ElemPtr contour(const Part& p) {
    int32_t w = 0;
    C_mgqry_retrve_l(&p.header, 1, kPartHeaderContour, &w);
    return ElemPtr{p.header.model, w};
  }
  std::vector<int32_t> words(const ElemPtr& c) {
    std::vector<int32_t> w(static_cast<size_t>(C_mgqry_getdleng(&c)));
    C_mgqry_retrve_l(&c, static_cast<int32_t>(w.size()), 0, w.data());
    return w;
  }
  int32_t add(const Part& p, std::vector<ElemPtr> pieces, std::vector<ElemPtr> picked = {}) {
    if (picked.empty()) picked = pieces;
    std::vector<int32_t> dirs(pieces.size(), 1);
    int32_t number = -1;
    int32_t rc = C_parts_ctcont(&p.header, static_cast<int32_t>(pieces.size()), picked.data(), pieces.data(),
                                dirs.data(), &number);
    return rc == 0 ? number : -rc;
  }
};

TEST_F(ContoursTest, ContoursFollowOneAnotherWithTheirHeaderWords) {
  Part p = make_part(PART_KIND_OWN);
  ElemPtr l1 = line(0, 0, 10, 0), l2 = line(10, 0, 10, 5), arc = circle(5, 5, 5, 0, kPi);
  ASSERT_EQ(add(p, {l1}), 1);
  ElemPtr c = contour(p);
  ASSERT_NE(c.elem, 0);
  EXPECT_EQ(C_mgqry_getgt(&c), 3130);
  ASSERT_EQ(add(p, {l1, l2, arc}), 2);
  std::vector<int32_t> w = words(c);
  ASSERT_EQ(w.size(), 1u + 13 + 37);
  EXPECT_EQ(w[0], 2);
  EXPECT_EQ(w[1], 1 << 16 | 13);
  EXPECT_EQ(w[14], 3 << 16 | 37);
  EXPECT_EQ(w[15] >> 16, 2);  // the first segment of contour 2 is a line
  EXPECT_EQ(w[15 + 24] >> 16, 3);  // its third an arc
  int32_t length = 0;
  C_mgqry_retrve_l(&c, 1, -2, &length);
  EXPECT_EQ(length, static_cast<int32_t>(w.size()) + 2);
}

TEST_F(ContoursTest, APolylineCurvePickedAsAPolylineGoesAsItsPoints) {
  Part p = make_part(PART_KIND_OWN);
  ElemPtr curve = store(15, 3, {0, 0, 0, 0, 0, 0, 5, 0, 5, 5});  // three points
  ElemPtr poly = store(21, 0, {3, 0, 0, 5, 0, 5, 5});
  C_mgqry_update(1);
  int32_t before = 0;
  for (ElemPtr prev{0, 0}, next{}; C_mgqry_nexte(&prev, &next) == 0 && next.elem; prev = next) ++before;
  ASSERT_EQ(add(p, {curve}, {poly}), 1);
  std::vector<int32_t> w = words(contour(p));
  EXPECT_EQ(w[1], 1 << 16 | 17);  // one piece: a polyline of three points
  EXPECT_EQ(w[2], 21 << 16);
  // The temporary polyline is gone again.
  int32_t after = 0;
  for (ElemPtr prev{0, 0}, next{}; C_mgqry_nexte(&prev, &next) == 0 && next.elem; prev = next) ++after;
  EXPECT_EQ(after, before);
}

TEST_F(ContoursTest, TheFiftyFirstContourIsRefused) {
  Part p = make_part(PART_KIND_OWN);
  ElemPtr l = line(0, 0, 1, 0);
  for (int i = 1; i <= 50; ++i) ASSERT_EQ(add(p, {l}), i);
  std::vector<int32_t> before = words(contour(p));
  EXPECT_EQ(add(p, {l}), -11);
  EXPECT_EQ(words(contour(p)), before);
}

TEST_F(ContoursTest, APieceThatCannotBeStoredDropsTheWholeContour) {
  Part p = make_part(PART_KIND_OWN);
  ElemPtr l = line(0, 0, 1, 0);
  ElemPtr text = store(1000, 0, std::vector<double>(20, 0.0));
  ASSERT_EQ(add(p, {l}), 1);
  ElemPtr c = contour(p);
  std::vector<int32_t> before = words(c);
  EXPECT_EQ(add(p, {l, l, text}), -100);
  EXPECT_EQ(words(c), before);
  // The words written are a released block: the model packs around them.
  C_mgqry_update(1);
  ASSERT_EQ(C_mgrpl_pack(), 0);
  EXPECT_EQ(words(c), before);
  ElemPtr h{};
  C_meqry_gtcntptr(&p.header, &h);
  EXPECT_EQ(h, c);
  EXPECT_EQ(add(p, {l}), 2);
}

TEST_F(ContoursTest, RemovingContours) {
  Part p = make_part(PART_KIND_OWN);
  EXPECT_EQ(parts_del_contour(&p.header, 1), 0);  // none: nothing to do
  ElemPtr l = line(0, 0, 1, 0), arc = circle(0, 0, 1, 0, kPi);
  add(p, {l});
  add(p, {arc, arc});
  add(p, {l, l, l});
  ElemPtr c = contour(p);
  EXPECT_EQ(parts_del_contour(&p.header, 4), 10);
  EXPECT_EQ(parts_del_contour(&p.header, 0), 10);
  ASSERT_EQ(parts_del_contour(&p.header, 2), 0);
  std::vector<int32_t> w = words(c);
  ASSERT_EQ(w.size(), 1u + 13 + 37);
  EXPECT_EQ(w[0], 2);
  EXPECT_EQ(w[14], 3 << 16 | 37);
  ASSERT_EQ(parts_del_contour(&p.header, 1), 0);
  ASSERT_EQ(parts_del_contour(&p.header, 1), 0);  // the only one: the element goes
  EXPECT_EQ(contour(p).elem, 0);
  int32_t status = 0;
  EXPECT_EQ(C_mgqry_ptrchk(&c, &status), 1);
  ASSERT_EQ(add(p, {l}), 1);
  EXPECT_NE(contour(p).elem, 0);
  EXPECT_EQ(parts_del_contour(&p.element, 1), 22);
}

}  // namespace

// A part moved from a point to another, or from one placement to another
// as a placement does, takes its contours along: every segment of them is
// where the moved line and arc lie.
TEST_F(ContoursTest, AMovedPartTakesItsContoursAlong) {
  const double from[5] = {0, 0, 1, 0, 1}, to[5] = {3, 4, 1, 0, 1};
  for (bool placement : {false, true}) {
    SCOPED_TRACE(placement ? "placement to placement" : "point to point");
    Part p = make_part(PART_KIND_OWN);
    ASSERT_EQ(add(p, {line(0, 0, 10, 0), circle(5, 5, 5, 0, kPi)}), 1);
    ElemPtr out{0, 0};
    if (placement) {
      int32_t status = 0;
      ASSERT_EQ(C_mgrpl_trelem(1010, from, to, &p.element, &out, &status), 0);
    } else {
      ASSERT_EQ(C_parts_translpa(&p.element, from, to, &out), 0);
    }
    std::vector<int32_t> w = words(contour(p));
    ASSERT_EQ(w.size(), 1u + 1 + 2 * 12);
    ElemPtr moved[2] = {line(3, 4, 13, 4), circle(8, 9, 5, 0, kPi)};
    for (int s = 0; s < 2; ++s) {
      double want[5], got[5];
      C_mgqry_retrve(&moved[s], 5, 0, want);
      std::memcpy(got, &w[2 + 12 * static_cast<size_t>(s) + 1], sizeof got);
      for (int k = 0; k < 5; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "segment " << s << " double " << k;
    }
  }
}

// Points of a polyline and of a polyline curve piece move with the part;
// the curve's range and the directions stay.
TEST_F(ContoursTest, AMovedPartTakesItsPointListPiecesAlong) {
  Part p = make_part(PART_KIND_OWN);
  ElemPtr poly = store(21, 0, {3, 0, 0, 4, 0, 4, 4});
  ElemPtr chain = store(15, 3, {1, 0.25, 2, 1, 4, 4, 0, 4, 0, 0});
  ASSERT_EQ(add(p, {poly, chain}), 1);
  std::vector<int32_t> before = words(contour(p));
  const double from[2] = {0, 0}, to[2] = {3, 4};
  ElemPtr out{0, 0};
  ASSERT_EQ(C_parts_translpa(&p.element, from, to, &out), 0);
  std::vector<int32_t> w = words(contour(p));
  ASSERT_EQ(w.size(), before.size());
  auto doubles = [&w](size_t at, size_t n) {
    std::vector<double> d(n);
    std::memcpy(d.data(), &w[at], sizeof(double) * n);
    return d;
  };
  const size_t chain_at = 2 + 16;
  EXPECT_EQ(doubles(3, 7), (std::vector<double>{3, 3, 4, 7, 4, 7, 8}));
  EXPECT_EQ(doubles(chain_at + 2, 10), (std::vector<double>{1, 0.25, 2, 1, 7, 8, 3, 8, 3, 4}));
  for (size_t k : {size_t{2}, chain_at - 1, chain_at, chain_at + 1, w.size() - 1}) EXPECT_EQ(w[k], before[k]) << k;
}

// Contour data that counts more contours than it holds is left as it is.
TEST_F(ContoursTest, ContourDataThatDoesNotHoldItsCountIsNotMoved) {
  Part p = make_part(PART_KIND_OWN);
  ASSERT_EQ(add(p, {line(0, 0, 10, 0)}), 1);
  ElemPtr c = contour(p);
  int32_t count = 2;
  ASSERT_EQ(C_mgrpl_replce_l(&c, 1, 0, &count), 0);
  std::vector<int32_t> before = words(c);
  const double from[2] = {0, 0}, to[2] = {3, 4};
  EXPECT_EQ(C_merpl_telemcnt(&p.header, from, to), 1);
  EXPECT_EQ(words(c), before);
  EXPECT_EQ(C_merpl_telemcnt(&p.element, from, to), 1);  // no part header
}
