// Boundary pieces written into a contour data element.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/fnlib2/fnlib2.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

class ContourBoundaryTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    int32_t tmpl[kElemAttrWords] = {3130, 0, 1}, st = 0, count = 0;
    C_mgcrt_stodata(tmpl, 1, &count, &contour, &st);
    part = store_words(2003, 10, std::vector<int32_t>(12, 0));
  }
  std::vector<int32_t> words() {
    std::vector<int32_t> w(static_cast<size_t>(C_mgqry_getdleng(&contour)));
    C_mgqry_retrve_l(&contour, static_cast<int32_t>(w.size()), 0, w.data());
    return w;
  }
  ElemPtr contour{}, part{};
};

// Each piece is one record, as the contour's piece count says: a polyline
// or a polyline curve keeps its points together, and the direction word
// turns it round as a whole.
TEST_F(ContourBoundaryTest, EachPieceBecomesOneRecordAfterTheContoursHeaderWord) {
  ElemPtr l = line(0, 0, 10, 0);
  ElemPtr arc = circle(5, 0, 5, 0, kPi);
  ElemPtr poly = store(21, 0, {3, 0, 0, 0, 5, 5, 5});  // three points
  ElemPtr chain = store(15, 3, {1, 0.5, 2, 1, 5, 5, 9, 5, 9, 0});  // from halfway along its first segment
  int32_t position = 1;
  ASSERT_EQ(C_arf_bndsto(&contour, &position, &l, 1, 0, &part), 0);
  EXPECT_EQ(position, 2 + kArfSegmentWords);  // the header word at 1 stays free
  ASSERT_EQ(C_arf_bndsto(&contour, &position, &arc, 2, 1, &part), 0);
  ASSERT_EQ(C_arf_bndsto(&contour, &position, &poly, 3, 1, &part), 0);
  const int32_t at_poly = 2 + 2 * kArfSegmentWords, at_chain = at_poly + 4 * 3 + 4;
  EXPECT_EQ(position, at_chain);
  ASSERT_EQ(C_arf_bndsto(&contour, &position, &chain, 4, 0, &part), 0);
  EXPECT_EQ(position, at_chain + 2 + 20 + 1);
  std::vector<int32_t> w = words();
  ASSERT_EQ(static_cast<int32_t>(w.size()), position);  // grown to just hold them
  EXPECT_EQ(w[2], 2 << 16 | kArfSegmentWords);
  EXPECT_EQ(w[2 + 11], 0);
  EXPECT_EQ(w[2 + kArfSegmentWords], 3 << 16 | kArfSegmentWords);
  EXPECT_EQ(w[2 + kArfSegmentWords + 11], 1);
  double arc_record[5];
  std::memcpy(arc_record, &w[2 + kArfSegmentWords + 1], sizeof arc_record);
  EXPECT_EQ(arc_record[2], 5.0);
  EXPECT_EQ(w[at_poly], 21 << 16);
  double poly_body[7];
  std::memcpy(poly_body, &w[at_poly + 1], sizeof poly_body);
  EXPECT_EQ(std::vector<double>(poly_body, poly_body + 7), (std::vector<double>{3, 0, 0, 0, 5, 5, 5}));
  EXPECT_EQ(w[at_chain - 1], 1);  // the polyline's direction
  EXPECT_EQ(w[at_chain], 15 << 16 | 3);
  EXPECT_EQ(w[at_chain + 1], 21);  // its length word: ten doubles and the direction
  double range[4];
  std::memcpy(range, &w[at_chain + 2], sizeof range);
  EXPECT_EQ(range[1], 0.5);
  EXPECT_EQ(w[position - 1], 0);
  // The element's length word is the next free word + 2.
  int32_t length = 0;
  C_mgqry_retrve_l(&contour, 1, -2, &length);
  EXPECT_EQ(length, position + 2);
}

TEST_F(ContourBoundaryTest, ElementsOfTheWrongKindAreRefusedAndNothingIsWritten) {
  ElemPtr l = line(0, 0, 10, 0);
  ElemPtr text = store(1000, 0, std::vector<double>(20, 0.0));
  ElemPtr lone = store(21, 0, {1, 0, 0});            // a polyline of one point
  ElemPtr overcounted = store(21, 0, {4, 0, 0, 5, 5});  // counts more points than it holds
  int32_t position = 1;
  for (const ElemPtr& e : {lone, overcounted}) EXPECT_EQ(C_arf_bndsto(&contour, &position, &e, 1, 0, &part), 1);
  EXPECT_EQ(C_arf_bndsto(&l, &position, &l, 1, 1, &part), 1);          // no contour element
  EXPECT_EQ(C_arf_bndsto(&contour, &position, &text, 1, 1, &part), 1);  // no boundary piece
  EXPECT_EQ(C_arf_bndsto(&contour, &position, &l, 1, 1, &l), 1);        // no part element
  EXPECT_EQ(position, 1);
  EXPECT_EQ(C_mgqry_getdleng(&contour), 1);
}

}  // namespace
