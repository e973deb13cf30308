// The drawn length of a text as the display measures it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "svg_scan.h"

namespace {

// The length is n characters times the width plus n - 1 gaps, with trailing blanks left out: ABCD
// gives 4 * 5 + 3 * 2 = 26, and a text of blanks alone gives 0. The result comes back through the
// shared UTLTY record.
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
    // The parameter words are integers, so height, width and gap go in as the bit patterns of
    // floats; an assignment would convert the value instead.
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
  // A marker value shows that the refused call on a view leaves the earlier length alone.
  UTLTY.note_length = -1.0;
  EXPECT_EQ(SSR_ssr_GetNoteInfo(&view), 1);
  EXPECT_DOUBLE_EQ(UTLTY.note_length, -1.0);
  coreutil_host::reset();
}

// The picture draws a text as long as the display measures it, placed by
// its alignment word.
TEST(NoteInfoTest, PicturesDrawATextAsLongAsItIsMeasured) {
  coreutil_host::reset();
  ssrlib_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view = coreutil_host::make_view("V1", axis);
  // With a text 26 long and 7 high at (100, 50), word 1 puts the middle of the first character
  // there (x = 100 - 2.5), word 2 the middle of the text (100 - 13) and word 3 the middle of the
  // last character (100 - 26 + 2.5). These three also lower the base line by half the height, to
  // 46.5.
  struct Case {
    int32_t alignment;
    double x, y;  // where the characters start on their base line
  } cases[] = {{0, 100.0, 50.0}, {1, 97.5, 46.5}, {2, 87.0, 46.5}, {3, 76.5, 46.5}};
  for (const Case& c : cases) {
    int32_t params[kTextParamWords] = {};
    const float h = 7.0f, w = 5.0f, g = 2.0f;
    std::memcpy(&params[0], &h, sizeof h);
    std::memcpy(&params[1], &w, sizeof w);
    std::memcpy(&params[2], &g, sizeof g);
    params[10] = c.alignment;
    const double at[2] = {100.0, 50.0};
    ElemPtr t{};
    int32_t status = 0;
    ASSERT_EQ(C_merpl_puttxt(1, at, params, 4, "ABCD", &t, &status), 0);
    ASSERT_EQ(SSR_ssr_GetNoteInfo(&t), 0);
    // The display is emptied so that the picture holds this one text and groups[0] is it.
    ssrlib_host::reset();
    SSR_ssr_ssr(5, 0, &t, &status);
    svgscan::Picture p = svgscan::scan(ssrlib_host::svg_of(view));
    ASSERT_EQ(p.groups.size(), 1u);
    const svgscan::Tag& text = p.groups[0].shapes.at(0);
    EXPECT_DOUBLE_EQ(svgscan::num(text, "textLength"), UTLTY.note_length);
    EXPECT_DOUBLE_EQ(svgscan::num(text, "x"), c.x) << c.alignment;
    EXPECT_DOUBLE_EQ(svgscan::num(text, "y"), -c.y) << c.alignment;
    C_mgers_erasee(&t, &status);
  }
  ssrlib_host::reset();
  coreutil_host::reset();
}

}  // namespace
