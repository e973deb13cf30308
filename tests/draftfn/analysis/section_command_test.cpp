// The section properties command through the family entry under a script,
// and its result texts: a hole as large as the region leaves nothing to
// add (message 73) and the totals accepted as they stand are finished; the
// values in a given width; the placeholder codes; the table in the
// double-byte label set with the character mode restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "draftfn/analysis/section_properties.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace section_command_test __attribute__((visibility("hidden"))) {

using namespace draftfn_analysis;

class SectionCommand : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    FKTXSZ.size[0] = 0.25;
    FKANCM = FkancmBlock{};
  }
  ElemPtr line(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    return store(2, {nx, ny, nx * x0 + ny * y0, x0 * ny - y0 * nx, x1 * ny - y1 * nx});
  }
  static std::string text_of(const ElemPtr& e) {
    char chars[4096];
    int32_t len = 0;
    C_cptxt_gettxt(&e, chars, &len, nullptr, nullptr);
    return std::string(chars, static_cast<size_t>(len));
  }
};

// The hole taken over the whole rectangle empties the totals: message 73,
// nothing is added, and accepting the totals finishes with the rectangle
// alone (finite values, its moduli).
TEST_F(SectionCommand, HoleThatLeavesNothingIsNotAdded) {
  line(0, 0, 4, 0);
  line(4, 0, 4, 2);
  line(4, 2, 0, 2);
  line(0, 2, 0, 0);
  script(
      "menu 1 2\n"
      "point 1 1\nmenu 3 1\nkey 1\nback\nback\n"
      "point 1 1\nmenu 3 2\nback\n"
      "menu 5 1\n"
      "back\n"
      "menu 4 1\n"
      "end\n");
  DLM_menu_setblock(16);
  DLM_menu_setid(1);
  EXPECT_EQ(C_fkan_mainan(), 1);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  for (const char* m : {"16/73", "16/70", "16/71", "16/68"}) EXPECT_TRUE(shown(m)) << m;
  const double want[14] = {8, 2, 1, 32.0 / 3, 0, 8.0 / 3, 0, 0, 0, 32.0 / 3, 8.0 / 3, 0, 0, 8};
  for (int k : {0, 1, 2, 3, 4, 5, 9, 10}) EXPECT_NEAR(FKANCM.exchange[k], want[k], 1e-9) << k;
  for (double v : FKANCM.exchange) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(FKANCM.moduli[0], (8.0 / 3) / 1, 1e-9);
  EXPECT_NEAR(FKANCM.moduli[2], (32.0 / 3) / 2, 1e-9);
  EXPECT_EQ(elements(2002, 3).size(), 1u);
  // The command switch is on from the fresh start and off on leaving; the
  // preparation comes before each boundary prompt.
  const std::vector<std::string> r = records();
  const auto on = std::find(r.begin(), r.end(), "switch 1");
  ASSERT_NE(on, r.end());
  EXPECT_LT(on - r.begin(), std::find(r.begin(), r.end(), "message 24 20") - r.begin());
  EXPECT_EQ(std::count(r.begin(), r.end(), "switch 1"), 1);
  EXPECT_EQ(std::count(r.begin(), r.end(), "switch 0"), 1);
  EXPECT_EQ(dlgmgr_host::command_switch(), 0);
  EXPECT_EQ(std::count(r.begin(), r.end(), "prep 63"), std::count(r.begin(), r.end(), "message 24 20"));
  EXPECT_EQ(std::count(r.begin(), r.end(), "prep 63"), 2);
  // The start calls come first; the first loop's picks are released when
  // the second pass begins, before its boundary prompt, and the second
  // loop's when the command leaves, which ends with the restart call.
  EXPECT_EQ(std::vector<std::string>(on - 2, on + 1),
            (std::vector<std::string>{"command restart", "command start", "switch 1"}));
  const auto release = std::find(r.begin(), r.end(), "highlight release 1 0");
  ASSERT_NE(release, r.end());
  EXPECT_LT(release, std::find(release, r.end(), "prep 63"));
  EXPECT_EQ(std::count(r.begin(), r.end(), "highlight release 1 0"), 2);
  const auto off = std::find(r.begin(), r.end(), "switch 0");
  ASSERT_LE(off + 2, r.end());
  EXPECT_EQ(std::vector<std::string>(off - 1, off + 2),
            (std::vector<std::string>{"highlight release 1 0", "switch 0", "command restart"}));
}

// Values written in exactly the width asked: fixed with the decimals that
// fill it, the exponent form where the digits would not show.
TEST_F(SectionCommand, ValuesInTheirWidth) {
  struct Row {
    double v;
    int32_t width;
    const char* text;
  } rows[] = {
      {168, 12, "168.00000000"}, {6496, 8, "6496.000"}, {-3.25, 9, "-3.250000"}, {0, 8, "0.000000"},
      {1.5e-7, 9, "1.500E-07"},  {123456789012.0, 9, "1.235E+11"}, {99999.99, 8, "99999.99"},
      {999999.996, 8, " 1000000"}, {-1e-30, 8, "-1.0E-30"},
  };
  for (const Row& r : rows) {
    char out[16];
    fkan_numtxt(r.v, r.width, out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(r.width)), r.text) << r.v;
  }
}

// Placeholders: two asterisks and the code, then as many of the four
// trailing asterisks as the text has room for (8 to 12 characters).
TEST_F(SectionCommand, PlaceholderCodes) {
  struct Row {
    const char* text;
    int32_t value;
  } rows[] = {
      {"**AREA__****", 1}, {"**AREA__", 1}, {"**area__**", 1}, {"**WV2___****", 22}, {"**AREA_", 0},
      {"**AREA__*****", 0}, {"**AREA__**X*", 0}, {"*AREA__****", 0}, {"**PERIM_**", 14},
  };
  for (const Row& r : rows)
    EXPECT_EQ(fkan_plcmatch(r.text, static_cast<int32_t>(std::strlen(r.text))), r.value) << r.text;
  EXPECT_STREQ(fkan_plccode(1), "AREA__");
}

// The table in either label set: the double-byte lines carry a zero byte
// before each character and are stored in character mode 10, which is
// restored after; the handles of the 22 lines are kept.
TEST_F(SectionCommand, TableInBothLabelSets) {
  FKANCM.exchange[0] = 168;
  FKANCM.moduli[7] = 324.8;
  for (int32_t set : {0, 1}) {
    SCOPED_TRACE(set);
    FKANCM.label_set = set;
    KANJI.next_text_set = 7;
    double p[2] = {30, 20};
    ASSERT_EQ(fkan_rsttbl(1, p), 0);
    EXPECT_EQ(KANJI.next_text_set, 7);
    const std::string first = text_of(FKANCM.table_texts[0]), last = text_of(FKANCM.table_tail[7]);
    EXPECT_EQ(C_mgqry_getsgt(&FKANCM.table_texts[0]), set ? 10 : 0);
    const std::string want_first = "AREA     = 168.00000", want_last = "WV2      = 324.80000";
    if (set == 0) {
      EXPECT_EQ(first, want_first);
      EXPECT_EQ(last, want_last);
    } else {
      std::string doubled;
      for (char c : want_first) doubled += std::string(1, '\0') + c;
      EXPECT_EQ(first, doubled);
    }
  }
}

}  // namespace section_command_test
