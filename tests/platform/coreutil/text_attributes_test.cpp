#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

using TextAttributes = ModelTest;

constexpr int32_t kRecordCode = 16;

std::vector<int32_t> words(const ElemPtr& e) {
  std::vector<int32_t> w(3, -1);
  EXPECT_EQ(C_cptxt_txtattr(1, &e, w.data()), 0);
  return w;
}

// Whether the text carries the record of words 2 and 3.
bool has_record(const ElemPtr& e) {
  int32_t n = 0;
  return C_mgqry_retadta(&e, 0, 1, kRecordCode, &n, nullptr) == 0;
}

// The first word is TextParams word 8 (the mode of the size decoder); the
// other two live in a record the text carries only while one of them is
// not zero; a step taken back and a copy behave as for the rest of the
// text; anything but a text, or another op, is refused.
TEST_F(TextAttributes, ThreeWordsOfAText) {
  int32_t params[kTextParamWords] = {}, status = 0;
  C_cptxt_txtprm(1, params);
  params[8] = 2;
  const double at[6] = {5, 6, 0, 0, 0, 0};
  ElemPtr text{};
  ASSERT_EQ(C_cptxt_maktxt(0, 0, at, params, 3, "ABC", &text, &status), 0);
  C_mgqry_update(1);
  EXPECT_EQ(words(text), (std::vector<int32_t>{2, 0, 0}));
  EXPECT_FALSE(has_record(text));

  int32_t given[3] = {5, 7, -8};
  ASSERT_EQ(C_cptxt_txtattr(2, &text, given), 0);
  EXPECT_EQ(words(text), (std::vector<int32_t>{5, 7, -8}));
  int32_t read[kTextParamWords] = {}, length = 0, mode = -1;
  char chars[4] = {};
  double positions[2] = {};
  C_cptxt_brktxt(0, &text, nullptr, positions, read, &length, chars, &status);
  EXPECT_EQ(read[8], 5);
  EXPECT_EQ(std::string(chars, static_cast<size_t>(length)), "ABC");
  EXPECT_DOUBLE_EQ(positions[1], 6.0);
  C_cptxt_txtsize(&text, nullptr, nullptr, nullptr, &mode);
  EXPECT_EQ(mode, 1);

  ElemPtr copy{};
  ASSERT_EQ(C_mgcrt_cpyelt(&text, &copy, &status), 0);
  EXPECT_EQ(words(copy), (std::vector<int32_t>{5, 7, -8}));
  C_mgqry_update(0);
  EXPECT_EQ(words(text), (std::vector<int32_t>{2, 0, 0})) << "the step taken back";
  EXPECT_FALSE(has_record(text));

  ASSERT_EQ(C_cptxt_txtattr(2, &text, given), 0);
  int32_t cleared[3] = {9, 0, 0};
  ASSERT_EQ(C_cptxt_txtattr(2, &text, cleared), 0);
  EXPECT_EQ(words(text), (std::vector<int32_t>{9, 0, 0}));
  EXPECT_FALSE(has_record(text));

  ElemPtr pt = point(1, 1);
  int32_t w[3] = {};
  EXPECT_EQ(C_cptxt_txtattr(1, &pt, w), 1);
  EXPECT_EQ(C_cptxt_txtattr(2, &pt, given), 1);
  EXPECT_EQ(C_cptxt_txtattr(3, &text, w), 1);
  EXPECT_EQ(C_cptxt_txtattr(1, &text, nullptr), 1);
  EXPECT_EQ(C_cptxt_txtattr(1, nullptr, w), 1);
}

// The words go into the drawing with the text and come back with it; a
// text without them loads without a record.
TEST_F(TextAttributes, WordsSurviveSaveAndLoad) {
  const double at[6] = {0, 0, 0, 0, 0, 0};
  ElemPtr given{}, plain{};
  int32_t status = 0;
  ASSERT_EQ(C_cptxt_maktxt(2, 0, at, nullptr, 1, "A", &given, &status), 0);
  ASSERT_EQ(C_cptxt_maktxt(2, 0, at, nullptr, 1, "B", &plain, &status), 0);
  int32_t w[3] = {1, 0x7FFFFFFF, -1};
  ASSERT_EQ(C_cptxt_txtattr(2, &given, w), 0);
  C_mgqry_update(1);

  testsupport::TempDir dir;
  const std::string path = dir.file("T.DWG");
  ASSERT_EQ(coreutil_host::save_drawing(model, path), coreutil_host::kDrawingOk);
  const std::string before = coreutil_host::dump(model);
  coreutil_host::reset();
  int32_t loaded = 0;
  ASSERT_EQ(coreutil_host::load_drawing(path, &loaded), coreutil_host::kDrawingOk);
  EXPECT_EQ(coreutil_host::dump(loaded), before);
  EXPECT_EQ(words(ElemPtr{loaded, given.elem}), (std::vector<int32_t>{1, 0x7FFFFFFF, -1}));
  EXPECT_EQ(words(ElemPtr{loaded, plain.elem}), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_FALSE(has_record(ElemPtr{loaded, plain.elem}));
}

}  // namespace
