// The hidden-line command driven as an operator drives it: the style a
// model without one gets, execute with all parts (refused while no contour
// switch is on), and recovery of everything.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "partsfn/tables/hidden_command.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/tables/hidden_info.h"
#include "partsfn/tables/hidden_run.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tools/hidden/hidden_drawing.h"

namespace {

struct EditCase {
  const char* drawing;
  const char* expected;
};

class HiddenCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgmgr_host::reset();
    DLM_menu_setblock(7);
  }
  void TearDown() override { dlgmgr_host::reset(); }
  void build(const std::string& drawing) {
    std::vector<parts_hidden::Item> items;
    std::string error;
    ASSERT_TRUE(parts_hidden::read_drawing(drawing, &items, &error)) << error;
    ASSERT_TRUE(parts_hidden::build_drawing(items, &built_, &error)) << error;
  }
  int32_t run(const std::string& script) {
    std::string error;
    EXPECT_TRUE(dlgmgr_host::load_script_text(script, "t", &error)) << error;
    dlgmgr_host::clear_transcript();
    int32_t pending = 0;
    const int32_t rc = C_parts_mnhidden(&pending);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return rc;
  }
  static bool shown(int32_t number) {
    for (const auto& r : dlgmgr_host::transcript())
      if (r.message && r.block == 7 && r.number == number) return true;
    return false;
  }
  std::vector<std::string> report() const { return parts_hidden::report_drawing(built_); }

  parts_hidden::Built built_;
};

// Menu 18 row 1 item 1 opens the execute menu; its row 2 item 1 executes
// with all parts; row 1 item 3 the recover menu, whose row 2 item 1
// recovers everything.
TEST_F(HiddenCommandTest, ExecuteWithAllPartsAndRecoverAll) {
  build("part FRONT 10\nloop 0 0 10 0 10 10 0 10\npart BACK 5\nline 1 1 9 1\nfree\nline -1 5 11 5\n");
  ASSERT_LT(C_parts_gethdsty(MD.current_model), 0);
  EXPECT_EQ(run("menu 1 1\nmenu 2 1\nexpect message 7 202\nback\nend\n"
                "menu 1 3\nmenu 2 1\nexpect message 7 211\nback\nend\nend\n"),
            6);
  EXPECT_EQ(C_parts_gethdsty(MD.current_model), 9);  // given on entry
  EXPECT_EQ(report(), (std::vector<std::string>{"1 line none", "2 line none"}));
  EXPECT_TRUE(shown(201));

  EXPECT_EQ(run("menu 1 1\nmenu 2 1\nback\nend\nend\n"), 6);
  EXPECT_EQ(report(), (std::vector<std::string>{"1 line (1.000,1.000)-(9.000,1.000)",
                                                "2 line (0.000,5.000)-(10.000,5.000)"}));
}

// An offset curve behind a part is hidden like any curve, the run whole:
// the straight curve from (-5, 5) to (15, 5) offset by 1 runs along y = 6
// and the part hides it from x 0 to 10, a quarter to three quarters of it.
TEST_F(HiddenCommandTest, AnOffsetCurveBehindAPartIsHidden) {
  build("part FRONT 10\nloop 0 0 10 0 10 10 0 10\nfree\nline -1 5 11 5\n");
  const double base_data[16] = {1, 0, 1, 1, -5, 5, 20, 0, 1, 0, 1, 0, 20, 0, 15, 5};
  const int32_t curve[kElemAttrWords] = {15, 0, 1};
  ElemPtr base{}, offset{};
  int32_t status = 1;
  C_mgcrt_stoelm(curve, 16, base_data, nullptr, &base, &status);
  ASSERT_EQ(status, 0);
  const double d[5] = {1, 0, 1, 1, 1.0};
  std::vector<int32_t> words(11, 0);
  std::memcpy(words.data(), d, sizeof d);
  words[10] = base.elem;
  const int32_t linked[kElemAttrWords] = {15, 2, 1};
  C_mgcrt_stoelm_l(linked, 11, words.data(), &offset, &status);
  ASSERT_EQ(status, 0);
  C_mgqry_update(1);
  EXPECT_EQ(run("menu 1 1\nmenu 2 1\nback\nend\nend\n"), 6);
  EXPECT_FALSE(shown(220));
  ASSERT_EQ(C_parts_gethdnum(&offset), 1);
  double slots[6] = {};
  C_parts_gethdinf(&offset, slots);
  EXPECT_EQ(slots[1], 1.0);
  EXPECT_NEAR(slots[2], 0.25, 1e-6);
  EXPECT_EQ(slots[3], 1.0);
  EXPECT_NEAR(slots[4], 0.75, 1e-6);
}

// Execute with marked parts: the part picked hides, and of the elements
// behind it only the one picked is hidden; the marks are gone after.
TEST_F(HiddenCommandTest, ExecuteWithMarkedPartsHidesOnlyWhatWasPicked) {
  build("part FRONT 10\nloop 0 0 10 0 10 10 0 10\npart BACK 5\nline 1 1 9 1\nfree\nline -1 5 11 5\n"
        "line -1 6 11 6\n");
  ElemPtr front{};
  ElemPtr prev{0, 0}, next{};
  while (C_mgqry_nexte(&prev, &next) == 0 && next.elem != 0) {
    prev = next;
    if (C_mgqry_getgt(&next) == 2003 && front.elem == 0) front = next;
  }
  ASSERT_NE(front.elem, 0);
  const std::string line1 = std::to_string(built_.elements[1].second.elem);
  EXPECT_EQ(run("menu 1 1\nmenu 2 2\nexpect message 7 203\npick @" + std::to_string(front.elem) +
                "\nexpect message 7 204\npick @" + line1 + "\nback\nexpect message 7 215\nend\nend\n"),
            6);
  EXPECT_EQ(report(), (std::vector<std::string>{"1 line none", "2 line (0.000,5.000)-(10.000,5.000)", "3 line none"}));
  EXPECT_FALSE(parts_is_hidden_member(&front));
  EXPECT_FALSE(parts_is_hiding_member(&front));
}

// Repeated editing keeps the element: the stretch between x 3 and 7, then
// between 7 and 9; picking the element as a boundary is refused; the undo
// after the second edit takes back that edit only.  So does the undo of a
// single edit.
TEST_F(HiddenCommandTest, EditingHidesBetweenBoundariesAndTakesTheLastEditBack) {
  build("line 0 0 10 0\nline 3 -2 3 2\nline 7 -2 7 2\nline 9 -2 9 2\n");
  const auto at = [&](size_t k) { return "pick @" + std::to_string(built_.elements[k].second.elem) + "\n"; };
  EXPECT_EQ(run("menu 1 2\nmenu 2 2\nexpect message 7 205\n" + at(0) + "expect message 7 207\n" + at(0) +
                "expect message 7 210\n" + at(1) + "expect message 7 209\n" + at(2) + "expect message 7 208\n" +
                at(2) + at(3) + "back\nexpect message 7 207\nend\nend\n"),
            6);
  EXPECT_EQ(report()[0], "1 line (3.000,0.000)-(7.000,0.000)");
  // Single mode starts afresh after an edit; its undo still reaches the
  // element edited.
  EXPECT_EQ(run("menu 1 2\nmenu 2 1\n" + at(0) + at(2) + at(3) + "expect message 7 206\nback\nexpect message 7 205\n" +
                "end\nend\n"),
            6);
  EXPECT_EQ(report()[0], "1 line (3.000,0.000)-(7.000,0.000)");
}

// A point list takes part in editing as the element or as a boundary: it
// is worked on as a curve through its points, and the stretch is kept in
// its segments and fractions, whichever boundary comes first along it.  On the point list a second edit and its
// undo leave the first edit.
TEST_F(HiddenCommandTest, PointListsAreEditedAsCurvesThroughTheirPoints) {
  const EditCase cases[] = {
      {"polyline 0 0 10 0 10 10\nline 5 -2 5 2\nline 8 8 12 8\nline 8 9 12 9\n",
       "1 polyline (5.000,0.000)-(10.000,8.000)"},
      {"line 0 0 10 0\npolyline 2 -2 2 2 4 2\nline 7 -2 7 2\n", "1 line (2.000,0.000)-(7.000,0.000)"},
      {"polyline 0 0 10 0 10 10\nline 8 8 12 8\nline 5 -2 5 2\n", "1 polyline (5.000,0.000)-(10.000,8.000)"},
  };
  for (const EditCase& c : cases) {
    build(c.drawing);
    const auto at = [&](size_t k) { return "pick @" + std::to_string(built_.elements[k].second.elem) + "\n"; };
    std::string edits = at(0) + at(1) + at(2) + "expect message 7 208\n";
    if (built_.elements.size() == 4) edits += at(2) + at(3) + "expect message 7 208\nback\nexpect message 7 207\n";
    EXPECT_EQ(run("menu 1 2\nmenu 2 2\n" + edits + "end\nend\n"), 6) << c.drawing;
    EXPECT_FALSE(shown(210)) << c.drawing;
    EXPECT_EQ(report()[0], c.expected) << c.drawing;
  }
}

// Contours and z values: a part picked gets its z value keyed, and taking
// the value switches its contour on.
TEST_F(HiddenCommandTest, AZValueKeyedForAPickedPartSwitchesItsContourOn) {
  build("part FRONT 10\nloop 0 0 10 0 10 10 0 10\nfree\nline -1 5 11 5\n");
  ElemPtr front{};
  ElemPtr prev{0, 0}, next{};
  while (C_mgqry_nexte(&prev, &next) == 0 && next.elem != 0) {
    prev = next;
    if (C_mgqry_getgt(&next) == 2003) front = next;
  }
  ASSERT_NE(front.elem, 0);
  C_parts_stcontsw(&front, 0);
  EXPECT_EQ(run("menu 1 4\nexpect message 7 6\npick @" + std::to_string(front.elem) +
                "\nkey 7\nback\nexpect message 7 338\nend\n"),
            6);
  int32_t sw = -1;
  double z = 0;
  C_parts_gtcontsw(&front, &sw);
  C_parts_gtzvalue(&front, &z);
  EXPECT_EQ(sw, 1);
  EXPECT_EQ(z, 7.0);
}

TEST_F(HiddenCommandTest, ExecuteWithNoContourSwitchOnIsRefused) {
  build("part FRONT 10\nloop 0 0 10 0 10 10 0 10\nfree\nline -1 5 11 5\n");
  ElemPtr part{};
  // The switch of the only part off.
  ElemPtr prev{0, 0}, next{};
  while (C_mgqry_nexte(&prev, &next) == 0 && next.elem != 0) {
    prev = next;
    if (C_mgqry_getgt(&next) == 2003) part = next;
  }
  ASSERT_NE(part.elem, 0);
  C_parts_stcontsw(&part, 0);
  EXPECT_EQ(run("menu 1 1\nmenu 2 1\nback\nexpect message 7 219\nend\nend\n"), 6);
  EXPECT_TRUE(shown(219));
  EXPECT_EQ(report(), (std::vector<std::string>{"1 line none"}));
}

}  // namespace
