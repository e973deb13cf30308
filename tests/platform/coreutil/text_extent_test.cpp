#include <cstring>

#include "tests/platform/coreutil/model_fixture.h"

namespace {

using TextExtent = ModelTest;

// The extent of a text: characters times width and spacing, and its
// height; the current parameters go back to the standard ones on reset.
TEST_F(TextExtent, ExtentAndReset) {
  int32_t params[kTextParamWords] = {};
  C_cptxt_txtprm(1, params);
  const float sizes[3] = {3.0f, 2.0f, 0.5f};
  std::memcpy(params, sizes, sizeof sizes);
  const double at[6] = {0, 0, 0, 0, 0, 0};
  ElemPtr text{};
  int32_t status = -1;
  ASSERT_EQ(C_cptxt_maktxt(0, 0, at, params, 4, "ABCD", &text, &status), 0);
  double extent[2] = {};
  ASSERT_EQ(C_cptxt_txtext(&text, extent), 0);
  EXPECT_DOUBLE_EQ(extent[0], 10.0);
  EXPECT_DOUBLE_EQ(extent[1], 3.0);
  EXPECT_EQ(C_cptxt_txtext(&view, extent), 1);

  C_cptxt_txtprm(0, params);
  coreutil_host::reset();
  int32_t standard[kTextParamWords] = {}, current[kTextParamWords] = {};
  C_cptxt_txtprm(1, standard);
  C_cptxt_txtprm(2, current);
  EXPECT_EQ(std::memcmp(standard, current, sizeof current), 0);
}

}  // namespace
