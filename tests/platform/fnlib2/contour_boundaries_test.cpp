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

TEST_F(ContourBoundaryTest, PiecesBecomeSegmentRecordsAfterTheContoursHeaderWord) {
  ElemPtr l = line(0, 0, 10, 0);
  ElemPtr arc = circle(5, 0, 5, 0, kPi);
  ElemPtr poly = store(21, 0, {3, 0, 0, 0, 5, 5, 5});  // three points: two segments
  int32_t position = 1;
  ASSERT_EQ(C_arf_bndsto(&contour, &position, &l, 1, 1, &part), 0);
  EXPECT_EQ(position, 2 + kArfSegmentWords);  // the header word at 1 stays free
  ASSERT_EQ(C_arf_bndsto(&contour, &position, &arc, 2, -1, &part), 0);
  ASSERT_EQ(C_arf_bndsto(&contour, &position, &poly, 3, 1, &part), 0);
  EXPECT_EQ(position, 2 + 4 * kArfSegmentWords);
  std::vector<int32_t> w = words();
  ASSERT_EQ(static_cast<int32_t>(w.size()), position);  // grown to just hold them
  EXPECT_EQ(w[2], 2 << 16 | kArfSegmentWords);
  EXPECT_EQ(w[2 + 11], 1);
  EXPECT_EQ(w[2 + kArfSegmentWords], 3 << 16 | kArfSegmentWords);
  EXPECT_EQ(w[2 + kArfSegmentWords + 11], -1);
  double arc_record[5];
  std::memcpy(arc_record, &w[2 + kArfSegmentWords + 1], sizeof arc_record);
  EXPECT_EQ(arc_record[2], 5.0);
  EXPECT_EQ(w[2 + 3 * kArfSegmentWords] >> 16, 2);  // the polyline's second segment
  // The element's length word is the next free word + 2.
  int32_t length = 0;
  C_mgqry_retrve_l(&contour, 1, -2, &length);
  EXPECT_EQ(length, position + 2);
}

TEST_F(ContourBoundaryTest, ElementsOfTheWrongKindAreRefusedAndNothingIsWritten) {
  ElemPtr l = line(0, 0, 10, 0);
  ElemPtr text = store(1000, 0, std::vector<double>(20, 0.0));
  int32_t position = 1;
  EXPECT_EQ(C_arf_bndsto(&l, &position, &l, 1, 1, &part), 1);          // no contour element
  EXPECT_EQ(C_arf_bndsto(&contour, &position, &text, 1, 1, &part), 1);  // no boundary piece
  EXPECT_EQ(C_arf_bndsto(&contour, &position, &l, 1, 1, &l), 1);        // no part element
  EXPECT_EQ(position, 1);
  EXPECT_EQ(C_mgqry_getdleng(&contour), 1);
}

}  // namespace
