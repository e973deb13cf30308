// The drawn length of a text as the display measures it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

TEST(NoteInfoTest, CharactersCountTheirWidthAndTheGapsBetweenThem) {
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view = coreutil_host::make_view("V1", axis);
  struct Case {
    const char* text;
    float width, gap;
    double length;
  } cases[] = {{"ABCD", 5.0f, 2.0f, 26.0}, {"A", 5.0f, 2.0f, 5.0}, {"AB  ", 6.0f, 0.0f, 12.0}, {"   ", 5.0f, 2.0f, 0.0}};
  for (const Case& c : cases) {
    int32_t params[kTextParamWords] = {};
    const float h = 7.0f;
    std::memcpy(&params[0], &h, sizeof h);
    std::memcpy(&params[1], &c.width, sizeof c.width);
    std::memcpy(&params[2], &c.gap, sizeof c.gap);
    const double at[2] = {0.0, 0.0};
    ElemPtr t{};
    int32_t status = 0;
    ASSERT_EQ(C_merpl_puttxt(1, at, params, static_cast<int32_t>(std::strlen(c.text)), c.text, &t, &status), 0);
    ASSERT_EQ(SSR_ssr_GetNoteInfo(&t), 0);
    EXPECT_DOUBLE_EQ(UTLTY.note_length, c.length) << c.text;
    EXPECT_DOUBLE_EQ(UTLTY.note_height, 7.0);
  }
  UTLTY.note_length = -1.0;
  EXPECT_EQ(SSR_ssr_GetNoteInfo(&view), 1);
  EXPECT_DOUBLE_EQ(UTLTY.note_length, -1.0);
  coreutil_host::reset();
}

}  // namespace
