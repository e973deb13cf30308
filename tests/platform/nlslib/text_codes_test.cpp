// The character-set layer over the model database's texts: a text made
// with the current parameters, read back with its type and conversion
// flag, rewritten, and a rewrite the model refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/nlslib/nlslib.h"

namespace {

class TextCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    coreutil_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    ASSERT_NE(coreutil_host::make_view("V1", axis).elem, 0);
  }
  void TearDown() override { coreutil_host::reset(); }
};

TEST_F(TextCodes, MakeReadAndRewrite) {
  int32_t current[kTextParamWords] = {};
  C_cptxt_txtprm(1, current);
  const float height = 2.5f;
  std::memcpy(&current[0], &height, sizeof height);
  current[5] = 900;
  current[9] = 2;
  C_cptxt_txtprm(0, current);

  const int32_t type[2] = {ELEM_TEXT, 0};
  const double at[6] = {3, 4, 0, 0, 0, 0};
  int32_t ignored[kTextParamWords] = {};  // mode 2 takes the current parameters, not this
  ElemPtr text{};
  int32_t status = -1;
  ASSERT_EQ(NLS_code_aspmaktx(2, type, at, ignored, 3, "ABC", 0, &text, &status), 0);
  ASSERT_NE(text.elem, 0);

  int32_t read_type[2] = {0, 0}, params[kTextParamWords] = {}, length = 0, flag = -1;
  double positions[6] = {};
  char chars[8] = {};
  ASSERT_EQ(NLS_code_aspbrktx(0, &text, read_type, positions, params, &length, chars, &status, &flag), 0);
  EXPECT_EQ(read_type[0], ELEM_TEXT);
  EXPECT_EQ(read_type[1], 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(std::string(chars, static_cast<size_t>(length)), "ABC");
  EXPECT_DOUBLE_EQ(positions[0], 3);
  EXPECT_DOUBLE_EQ(positions[1], 4);
  EXPECT_EQ(std::memcmp(params, current, sizeof params), 0);

  EXPECT_EQ(NLS_code_aspmodtx(3, &text, read_type, nullptr, nullptr, 2, "XY", 0), 0);
  ASSERT_EQ(NLS_code_aspbrktx(3, &text, read_type, nullptr, nullptr, &length, chars, &status, &flag), 0);
  EXPECT_EQ(std::string(chars, static_cast<size_t>(length)), "XY");

  // A text longer than the model takes is refused and the old one stays.
  const std::string huge(5000, 'Z');
  EXPECT_EQ(NLS_code_aspmodtx(3, &text, read_type, nullptr, nullptr, 5000, huge.data(), 0), 100);
  ASSERT_EQ(NLS_code_aspbrktx(3, &text, read_type, nullptr, nullptr, &length, chars, &status, &flag), 0);
  EXPECT_EQ(std::string(chars, static_cast<size_t>(length)), "XY");

  // Not a text: nothing is read.
  const ElemPtr none{text.model, text.elem + 1000};
  EXPECT_NE(NLS_code_aspbrktx(0, &none, read_type, positions, params, &length, chars, &status, &flag), 0);
}

}  // namespace
