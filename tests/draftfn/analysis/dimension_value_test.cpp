// The dimension value of the text preview: member 0's first double, taken
// absolute, for every dimension style and dimension type that has one.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/drafting_services.h"
#include "draftfn/draftfn.h"
#include "platform/coreutil/coreutil.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace dimension_value_test {

class DimensionValue : public FrameTest {
 protected:
  // A dimension of the drafting layout: the value element (3009, its
  // first double the value) as member 0, then a dimension line.
  static ElemPtr dimension(int32_t type, int32_t style, double value, int32_t value_type = 3009) {
    const double d[2] = {value, 0.0};
    int32_t words[4];
    std::memcpy(words, d, sizeof d);
    const int32_t tmpl[kElemAttrWords] = {value_type, DRAFT_ROLE_VALUE, 1};
    ElemPtr members[2] = {};
    int32_t st = 1;
    EXPECT_EQ(C_mgcrt_stodata(tmpl, 4, words, &members[0], &st), 0);
    const double row[5] = {0, 1, 0, 0, 10};
    const int32_t line[kElemAttrWords] = {2, DRAFT_ROLE_DIM_LINE, 1};
    EXPECT_EQ(C_mgcrt_stoelm(line, 5, row, nullptr, &members[1], &st), 0);
    ElemPtr set{};
    EXPECT_EQ(C_mecrt_makset(type, style, 2, members, &set, &st), 0);
    return set;
  }
};

TEST_F(DimensionValue, MemberZeroTakenAbsolute) {
  struct Case {
    int32_t type, style;
    double stored, want;
  } cases[] = {
      {3015, DRAFT_DIM_HORIZONTAL, 25.5, 25.5}, {3015, DRAFT_DIM_VERTICAL, -12.0, 12.0},
      {3015, DRAFT_DIM_ALIGNED, 7.25, 7.25},    {3015, DRAFT_DIM_POINTS, -0.001, 0.001},
      {3015, DRAFT_DIM_RADIUS, 10.0, 10.0},     {3015, DRAFT_DIM_DIAMETER, 20.0, 20.0},
      {3015, DRAFT_DIM_ANGLE, -1.5, 1.5},       {3016, 0, -40.0, 40.0},
      {3019, 0, 3.0, 3.0},                      {3020, 0, -4.0, 4.0},
      {3021, 25, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 100 + c.style);
    const ElemPtr d = dimension(c.type, c.style, c.stored);
    double v = -1.0;
    ASSERT_EQ(C_fkut_dimval(4, &d, &v), 0);
    EXPECT_EQ(v, c.want);
  }
}

// Another mode, a set of another type, a line, or a dimension whose member
// 0 is no value element answer non-zero and fill nothing.
TEST_F(DimensionValue, OtherModesAndElementsFillNothing) {
  const ElemPtr good = dimension(3015, DRAFT_DIM_HORIZONTAL, 5.0);
  const ElemPtr compound = dimension(3018, 5, 5.0);
  const ElemPtr other = dimension(3017, 0, 5.0);
  const ElemPtr no_value = dimension(3016, 0, 5.0, 3010);
  const double row[5] = {0, 1, 0, 0, 10};
  const int32_t tmpl[kElemAttrWords] = {2, 0, 1};
  ElemPtr line{};
  int32_t st = 1;
  ASSERT_EQ(C_mgcrt_stoelm(tmpl, 5, row, nullptr, &line, &st), 0);
  struct Case {
    int32_t mode;
    ElemPtr e;
  } cases[] = {{3, good}, {0, good}, {4, compound}, {4, other}, {4, no_value}, {4, line}, {4, ElemPtr{0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 100000 + c.e.elem);
    double v = -1.0;
    EXPECT_NE(C_fkut_dimval(c.mode, &c.e, &v), 0);
    EXPECT_EQ(v, -1.0);
  }
}

}  // namespace dimension_value_test
