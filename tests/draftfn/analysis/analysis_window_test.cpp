// The analysis window of the element data listing: the text preview's
// scroll bar by text lines, a resize that refits the preview alone, and a
// window that cannot be made leaving the listing to run without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/draftfn/analysis/listing_fixture.h"

namespace analysis_window_test {

class AnalysisWindow : public ListingTest {
 protected:
  void TearDown() override {
    KANJI.double_byte_input = 0;
    KANJI.next_text_set = 0;
    ListingTest::TearDown();
  }
  // A text of `lines` lines in a character set at (0, 0).
  ElemPtr text(int lines, int32_t set) {
    std::string chars = "L1";
    for (int i = 2; i <= lines; ++i) chars += "\nL" + std::to_string(i);
    const double anchor[2] = {0, 0};
    int32_t params[kTextParamWords] = {}, st = 1;
    ElemPtr e{};
    KANJI.next_text_set = set;
    C_merpl_puttxt(1, anchor, params, static_cast<int32_t>(chars.size()), chars.c_str(), &e, &st);
    KANJI.next_text_set = 0;
    EXPECT_EQ(st, 0);
    return e;
  }
};

// The drawing area shows six lines: a text that fits leaves the scroll bar
// off, one line more gives it the range 1 to 2; a double-byte text counts
// half its lines (7 count as 3).
TEST_F(AnalysisWindow, PreviewScrollRange) {
  const struct {
    int lines;
    int32_t set;
    const char* enabled;
    const char* range;  // "" when none is set
  } cases[] = {
      {6, 0, "enabled 136 6 0", ""},
      {7, 0, "enabled 136 6 1", "scroll 136 6 range 1 2"},
      {14, 10, "enabled 136 6 1", "scroll 136 6 range 1 2"},
      {7, 10, "enabled 136 6 0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines in set " + std::to_string(c.set));
    begin({0, 0, 1, 0, 1});
    KANJI.double_byte_input = c.set >= 10 ? 1 : 0;
    ElemPtr t = text(c.lines, c.set);
    script("menu 1 1\npick " + at(t) + "\nwindow 136 10 button\nend\n");
    ASSERT_EQ(C_fkan_eldata(), DLM_ATTN_END);
    ASSERT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    // The preview's own settings come before the close takes the window.
    std::vector<std::string> r = records();
    size_t preview = 0;
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i].rfind("label 136 4 ", 0) == 0 && r[i].size() > 12) preview = i;
    ASSERT_NE(preview, 0u);
    std::string enabled, range;
    for (size_t i = preview; i < r.size(); ++i) {
      if (r[i].rfind("enabled 136 6", 0) == 0 && enabled.empty()) enabled = r[i];
      if (r[i].rfind("scroll 136 6 range", 0) == 0 && range.empty()) range = r[i];
    }
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(range, c.range);
  }
}

// A resize of the drawing area refits the preview and leaves the rows.
TEST_F(AnalysisWindow, ResizeRefitsThePreviewAlone) {
  ElemPtr t = text(2, 0);
  script("menu 1 1\npick " + at(t) + "\nwindow 136 5 resize\nwindow 136 10 button\nend\n");
  ASSERT_EQ(C_fkan_eldata(), DLM_ATTN_END);
  ASSERT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  std::vector<std::string> r = records();
  size_t resize = 0;
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i].find("window 136 5") != std::string::npos) resize = i;
  ASSERT_NE(resize, 0u);
  int rows = 0, scroll = 0;
  for (size_t i = resize; i < r.size(); ++i) {
    rows += r[i].rfind("list ", 0) == 0;
    scroll += r[i].rfind("enabled 136 6", 0) == 0;
  }
  EXPECT_EQ(rows, 0);
  EXPECT_GE(scroll, 1) << "the scroll bar is set up again";
}

// A window that cannot be made leaves nothing open: the pick is marked and
// not listed, and item 1 of the listing's menu stays available.
TEST_F(AnalysisWindow, WindowRefusedListsNothing) {
  store(1, {5, 5});
  dlgmgr_host::refuse_window(136);
  script("menu 1 1\npick 5 5\nend\n");
  ASSERT_EQ(C_fkan_eldata(), DLM_ATTN_END);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(count("list add 136 3 1 T12/5"), 0);
  EXPECT_EQ(count("window make 136"), 0);
  // The next run does not try the window again.
  script("pick 5 5\nend\n");
  ASSERT_EQ(C_fkan_eldata(), DLM_ATTN_END);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(count("list add 136 3 1 T12/5"), 0);
}

}  // namespace analysis_window_test
