// The table command: texts moved into the cells of a 2 x 2 grid of lines
// against hand positions, undone and applied again, the options window,
// the cell that would hold too many texts, and both ways of finding the
// texts of a cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftfn/text/text_list.h"
#include "draftfn/text/text_routines.h"
#include "draftfn/text/text_table.h"
#include "platform/coredata/drafting_blocks.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

class TextTable : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    FKTXSZ = FktxszBlock{};
    FKTXSZ.size[2] = 1.0;  // the margin in a column
    FKTXSZ.size[3] = 2.0;  // the gap in a row
    fktx_lsinit(kListTable);
    FKTXLS.horizontal = 1, FKTXLS.vertical = 1, FKTXLS.width_fit = 2, FKTXLS.height_fit = 2;
  }
  void TearDown() override {
    fktx_tbldo(3);
    FrameTest::TearDown();
  }
  // A text of height 4, character width 3 and spacing 1.
  static ElemPtr text(double x, double y, const std::string& chars = "AB", int32_t angle = 0) {
    int32_t p[kTextParamWords] = {}, status = 0;
    C_cptxt_txtprm(1, p);
    fktx::set_param_float(p, fktx::kParamHeight, 4.0);
    fktx::set_param_float(p, fktx::kParamWidth, 3.0);
    fktx::set_param_float(p, fktx::kParamSpacing, 1.0);
    p[fktx::kParamAngle] = angle;
    const double at[6] = {x, y, 0, 0, 0, 0};
    ElemPtr e{};
    C_cptxt_maktxt(0, 0, at, p, static_cast<int32_t>(chars.size()), chars.data(), &e, &status);
    C_mgqry_update(1);
    return e;
  }
  // The grid: columns at x 0, 40, 80 and rows at y 0, 20, 40.
  void grid() {
    for (double x : {0.0, 40.0, 80.0}) line(x, 0, x, 40);
    for (double y : {0.0, 20.0, 40.0}) line(0, y, 80, y);
  }
  static void collect() {
    const double region[10] = {-5, -5, -5, 45, 95, 45, 95, -5, -5, -5};
    ASSERT_EQ(fktx_lscollect(kListTable, 5, region), 0);
  }
  static std::vector<double> at(const ElemPtr& e) {
    double p[6] = {};
    int32_t status = 0;
    C_cptxt_brktxt(1, &e, nullptr, p, nullptr, nullptr, nullptr, &status);
    return {p[0], p[1]};
  }
  static std::vector<int32_t> params(const ElemPtr& e) {
    std::vector<int32_t> p(kTextParamWords);
    int32_t status = 0;
    C_cptxt_brktxt(2, &e, nullptr, nullptr, p.data(), nullptr, nullptr, &status);
    return p;
  }
};

// Each text goes to the cell holding its origin (one exactly on the lower
// left lines belongs to the cell above and right of them), placed in its
// column and stacked in its row; texts outside every cell stay; undo puts
// every text back with its parameters.
TEST_F(TextTable, ArrangementsOnATwoByTwoGrid) {
  struct Case {
    int32_t horizontal, vertical;
    double x[2], one, low, high, upper, origin, across;  // hand values
  } cases[] = {
      // left, from the top: x1 + margin; one text 2 below the top line
      {1, 1, {1, 41}, 16, 10, 16, 36, 0, 0},
      // centre, from the bottom
      {2, 3, {20, 60}, 4, 4, 10, 24, 1, 2},
      // right, equal gaps: one text on the row's middle, two centred
      {3, 2, {39, 79}, 10, 7, 13, 30, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontal);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    grid();
    line(5, 5, 30, 15);  // oblique: no grid line, not moved
    const ElemPtr one = text(10, 5), low = text(50, 3), high = text(60, 12), corner = text(0, 20),
                  outside = text(90, 10);
    const auto before = params(one);
    collect();
    FKTXLS.horizontal = c.horizontal, FKTXLS.vertical = c.vertical;
    ASSERT_EQ(fktx_tbldo(0), 0);
    EXPECT_EQ(at(one), (std::vector<double>{c.x[0], c.one}));
    EXPECT_EQ(at(low), (std::vector<double>{c.x[1], c.low}));
    EXPECT_EQ(at(high), (std::vector<double>{c.x[1], c.high}));
    EXPECT_EQ(at(corner), (std::vector<double>{c.x[0], c.upper}));
    EXPECT_EQ(at(outside), (std::vector<double>{90, 10}));
    EXPECT_EQ(params(one)[fktx::kParamOrigin], c.origin);
    EXPECT_EQ(params(one)[fktx::kParamHorizontal], c.across);
    EXPECT_EQ(params(one)[fktx::kParamVertical], 2);
    ASSERT_EQ(fktx_tbldo(2), 0);
    EXPECT_EQ(at(one), (std::vector<double>{10, 5}));
    EXPECT_EQ(at(corner), (std::vector<double>{0, 20}));
    EXPECT_EQ(params(one), before);
  }
}

// Applied again after an undo with another option, the texts move from
// where they were, not from the first arrangement.
TEST_F(TextTable, AppliedAgainFromTheFormerPositions) {
  grid();
  const ElemPtr a = text(10, 5), b = text(50, 25);
  collect();
  ASSERT_EQ(fktx_tbldo(0), 0);
  ASSERT_EQ(fktx_tbldo(2), 0);
  FKTXLS.horizontal = 3, FKTXLS.vertical = 3;
  ASSERT_EQ(fktx_tbldo(1), 0);
  EXPECT_EQ(at(a), (std::vector<double>{39, 4}));
  EXPECT_EQ(at(b), (std::vector<double>{79, 24}));
}

// Spread: a text narrower than its column gets the pitches that fit (the
// column less half a standard character, 4 units a pitch: 9 for any
// standard width below 8); a wider one keeps its word; height fit scales
// three texts too tall for their row into it.
TEST_F(TextTable, SpreadAndHeightFit) {
  grid();
  const ElemPtr narrow = text(10, 5), wide = text(50, 5, "ABCDEFGHIJKL");
  const ElemPtr t1 = text(10, 21, "A", 0), t2 = text(10, 25), t3 = text(10, 30);
  for (const ElemPtr& e : {t1, t2, t3}) {
    auto p = params(e);
    fktx::set_param_float(p.data(), fktx::kParamHeight, 8.0);
    int32_t status = 0;
    C_cptxt_modtxt(2, &e, 0, nullptr, p.data(), 0, nullptr, &status);
  }
  const int32_t word = params(wide)[fktx::kParamStyle];
  collect();
  FKTXLS.horizontal = 4, FKTXLS.height_fit = 1;
  ASSERT_EQ(fktx_tbldo(0), 0);
  EXPECT_EQ(params(narrow)[fktx::kParamStyle], 9);
  EXPECT_EQ(params(wide)[fktx::kParamStyle], word);
  EXPECT_EQ(at(narrow)[0], 20);
  double sum = 0;
  for (const ElemPtr& e : {t1, t2, t3}) {
    const double h = fktx::param_float(params(e).data(), fktx::kParamHeight);
    EXPECT_LT(h, 8.0);
    EXPECT_GT(at(e)[1] - h / 2, 20.0);
    EXPECT_LT(at(e)[1] + h / 2, 40.0);
    sum += h;
  }
  EXPECT_LT(sum, 20.0);
  EXPECT_LT(at(t1)[1], at(t2)[1]);
  EXPECT_LT(at(t2)[1], at(t3)[1]);
}

// A text whose rewrite is refused stays where it was and is not marked
// placed: the undo after it leaves it alone, while the others move.
TEST_F(TextTable, ARefusedRewriteLeavesTheTextUnplaced) {
  grid();
  const ElemPtr a = text(10, 5), b = text(50, 5);
  collect();
  ASSERT_EQ(fktx_tbldo(0), 0);
  ASSERT_EQ(fktx_tbldo(2), 0);
  C_mgrpl_chggt(&a, ELEM_LINE);  // no text now: its rewrite is refused
  ASSERT_EQ(fktx_tbldo(1), 0);
  C_mgrpl_chggt(&a, ELEM_TEXT);
  EXPECT_EQ(at(a), (std::vector<double>{10, 5}));
  EXPECT_EQ(at(b), (std::vector<double>{41, 16}));
  const double moved[6] = {12, 6, 0, 0, 0, 0};
  int32_t status = 0;
  C_cptxt_modtxt(1, &a, 0, moved, nullptr, 0, nullptr, &status);
  ASSERT_EQ(fktx_tbldo(2), 0);
  EXPECT_EQ(at(a), (std::vector<double>{12, 6}));
  EXPECT_EQ(at(b), (std::vector<double>{50, 5}));
}

// Fewer than two lines either way, or no text: nothing to arrange.
TEST_F(TextTable, NoGrid) {
  line(0, 0, 80, 0);
  line(0, 20, 80, 20);
  line(0, 0, 0, 40);
  text(10, 5);
  collect();
  EXPECT_EQ(fktx_tbldo(0), 202);
}

// A cell that would hold more than 100 texts refuses the arrangement
// with message 124 before any text moves, and the command goes on.
TEST_F(TextTable, ACellOfMoreThanAHundredTextsIsRefused) {
  grid();
  std::vector<ElemPtr> texts;
  for (int i = 0; i < 101; ++i) texts.push_back(text(10 + 0.1 * i, 5));
  const ElemPtr other = text(50, 5);
  script("menu 14 8\npoint -5 -5\npoint 95 45\nback\nmenu 3 2\nback\nend\n");
  EXPECT_EQ(C_fktx_maintx(), 1);
  EXPECT_TRUE(shown("17/124"));
  EXPECT_FALSE(shown("17/126"));
  EXPECT_EQ(at(texts[100]), (std::vector<double>{20, 5}));
  EXPECT_EQ(at(other), (std::vector<double>{50, 5}));
}

// The command: the options window opened from the menu changes the
// arrangement, apply and undo by the reply key, and the options stay for
// the next command.
TEST_F(TextTable, CommandWithTheOptionsWindow) {
  grid();
  const ElemPtr a = text(10, 5);
  script(
      "menu 14 8\nmenu 2 1\nwindow 56 7 button\nwindow 56 11 button\npoint -5 -5\npoint 95 45\nback\n"
      "menu 3 2\nback\nend\n");
  EXPECT_EQ(C_fktx_maintx(), 1);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(at(a), (std::vector<double>{20, 4}));
  EXPECT_EQ(FKTXLS.horizontal, 2);
  EXPECT_EQ(FKTXLS.vertical, 3);
  EXPECT_EQ(count("window close 56"), 1) << dlgmgr_host::transcript_text();
  // Undone before the end: the text is back, the options kept.
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  grid();
  const ElemPtr b = text(10, 5);
  script("menu 14 8\npoint -5 -5\npoint 95 45\nback\nmenu 3 2\nback\nback\nend\n");
  EXPECT_EQ(C_fktx_maintx(), 1);
  EXPECT_EQ(at(b), (std::vector<double>{10, 5}));
  EXPECT_EQ(FKTXLS.horizontal, 2);
}

// Every text finding its cell once arranges as each cell scanning every
// record does, on a grid with lines twice at one place.
TEST_F(TextTable, BothWaysOfFindingTheCellsAgree) {
  for (double x : {0.0, 10.0, 10.0, 25.0, 40.0}) line(x, 0, x, 40);
  for (double y : {0.0, 8.0, 20.0, 20.0, 40.0}) line(0, y, 40, y);
  std::vector<ElemPtr> texts;
  for (int i = 0; i < 60; ++i) texts.push_back(text((i * 7) % 45 - 2, (i * 11) % 43 - 1));
  collect();
  std::vector<std::vector<double>> first;
  fktx::table_scan_every_cell(true);
  ASSERT_EQ(fktx_tbldo(0), 0);
  for (const ElemPtr& e : texts) first.push_back(at(e));
  ASSERT_EQ(fktx_tbldo(2), 0);
  fktx::table_scan_every_cell(false);
  ASSERT_EQ(fktx_tbldo(1), 0);
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(at(texts[i]), first[i]) << i;
}

}  // namespace
