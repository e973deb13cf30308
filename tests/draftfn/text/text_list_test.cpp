// The text list of the flowed-text and table commands: what a region
// collects and how, the list's limit, the selection by picks and replies,
// the rectangle input with its snap growth, and the polygon input's limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draftfn/text/flow_text.h"
#include "draftfn/text/text_list.h"
#include "draftfn/text/text_routines.h"
#include "draftfn/text/text_table.h"
#include "platform/coredata/drafting_blocks.h"
#include "tests/draftfn/frame/frame_fixture.h"

// The family's test program marks one element as used by parametric data
// (text_commands_test.cpp).
void text_test_parametric(const ElemPtr& e);

namespace {

class TextList : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    fktx_lsinit(kListTable);
  }
  static ElemPtr text(double x, double y, const std::string& chars, int32_t subtype = 0, int32_t angle = 0) {
    int32_t p[kTextParamWords] = {}, status = 0;
    C_cptxt_txtprm(1, p);
    p[fktx::kParamAngle] = angle;
    const double at[6] = {x, y, 0, 0, 0, 0};
    ElemPtr e{};
    C_cptxt_maktxt(0, subtype, at, p, static_cast<int32_t>(chars.size()), chars.data(), &e, &status);
    if (angle != 0) {
      const int32_t word = angle;  // the angle word of the text's data
      C_mgrpl_replce_l(&e, 1, 2, &word);
    }
    C_mgqry_update(1);
    return e;
  }
  static int32_t collect(int32_t kind, double size = 100) {
    const double region[10] = {0, 0, 0, size, size, size, size, 0, 0, 0};
    return fktx_lscollect(kind, 5, region);
  }
  static bool mark(const ElemPtr& e, int32_t bit) { return fktx_lsmark(2, bit, &e) == 1; }
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fktx_maintx(), 1);
  }
};

// Blank texts (two spaces, a single-byte space, the double-byte space of a
// double-byte text), oblique lines, lines of another sub-type and elements
// outside are not listed; a turned text is listed but not selected; a
// vertical line is marked so.
TEST_F(TextList, WhatARegionCollects) {
  const ElemPtr plain = text(10, 10, "AB"), turned = text(20, 10, "CD", 0, 900);
  text(30, 10, "  ");
  text(40, 10, " ");
  text(50, 10, "\x81\x40\x81\x40", 11);
  text(150, 10, "EF");
  const ElemPtr across = line(0, 50, 90, 50), up = line(50, 0, 50, 90);
  line(0, 0, 60, 60);
  const ElemPtr other = line(0, 70, 90, 70);
  C_mgrpl_chgsgt(&other, 1);
  EXPECT_EQ(collect(kListTable), 0);
  EXPECT_EQ(FKTXLS.listed, 4);
  EXPECT_EQ(FKTXLS.selected, 3);
  for (const ElemPtr& e : {plain, across, up}) {
    EXPECT_TRUE(mark(e, kMarkListed));
    EXPECT_TRUE(mark(e, kMarkSelected));
    EXPECT_TRUE(mark(e, kMarkInitial));
  }
  EXPECT_TRUE(mark(turned, kMarkListed));
  EXPECT_FALSE(mark(turned, kMarkSelected));
  EXPECT_TRUE(mark(up, kMarkVertical));
  EXPECT_FALSE(mark(across, kMarkVertical));
  // The flowed text lists texts only; a region of nothing selects nothing.
  fktx_lsmark(3, 0, nullptr);
  EXPECT_FALSE(mark(plain, kMarkListed));
  EXPECT_EQ(collect(kListFlow), 0);
  EXPECT_EQ(FKTXLS.listed, 2);
  EXPECT_EQ(collect(kListTable, 5), kListNone);
  EXPECT_EQ(collect(3), kListBadKind);
}

// The list holds 2000 elements: the next one ends the collection with 203
// and a toggle of an element not listed is refused with 203.
TEST_F(TextList, TheListHoldsTwoThousand) {
  for (int i = 0; i < 2001; ++i) text(1 + (i % 50) * 1.5, 1 + (i / 50) * 1.5, "A");
  const ElemPtr extra = text(95, 95, "B");
  EXPECT_EQ(collect(kListTable), kListFull);
  EXPECT_EQ(FKTXLS.listed, 2000);
  int32_t status = 0;
  fktx_lstoggle(kListTable, &extra, &status);
  EXPECT_EQ(status, kListFull);
}

// The table's selection: a text picked twice is selected and deselected
// again, a reply undoes the last pick, a horizontal line picked joins the
// list, an oblique one is refused.
TEST_F(TextList, PicksAndRepliesOfTheTableSelection) {
  const ElemPtr a = text(10, 10, "AB"), b = text(20, 10, "CD"), outside = text(150, 10, "EF");
  const ElemPtr slanted = line(120, 0, 140, 20), flat = line(120, 40, 140, 40);
  const ElemPtr bound = text(30, 10, "GH");
  text_test_parametric(bound);
  ASSERT_EQ(collect(kListTable), 0);
  text_test_parametric(ElemPtr{0, 0});
  EXPECT_FALSE(mark(bound, kMarkListed));
  text_test_parametric(bound);
  script("pick @" + std::to_string(bound.elem) + "\npick @" + std::to_string(a.elem) + "\npick @" + std::to_string(a.elem) + "\npick @" +
         std::to_string(b.elem) + "\nback\npick @" + std::to_string(outside.elem) + "\npick @" +
         std::to_string(slanted.elem) + "\npick @" + std::to_string(flat.elem) + "\nmenu 3 2\n");
  DLM_menu_setblock(17);
  DLM_msg_setblock(17);
  DLM_menu_setid(8);
  EXPECT_EQ(fktx_lsselect(kListTable), 0);
  text_test_parametric(ElemPtr{0, 0});
  EXPECT_TRUE(shown("17/135"));
  EXPECT_FALSE(mark(bound, kMarkListed));
  EXPECT_TRUE(mark(a, kMarkSelected));  // picked twice: off and on again
  EXPECT_TRUE(mark(b, kMarkSelected));  // its pick undone by the reply
  EXPECT_TRUE(mark(outside, kMarkSelected));
  EXPECT_FALSE(mark(slanted, kMarkListed));
  EXPECT_TRUE(mark(flat, kMarkListed));
  EXPECT_EQ(FKTXLS.listed, 4);
  EXPECT_EQ(FKTXLS.selected, 4);
}

// The flowed text's selection: a first reply drops the whole selection, a
// second one brings the collected selection back.
TEST_F(TextList, RepliesOfTheFlowedTextSelection) {
  const ElemPtr a = text(10, 10, "AB"), b = text(20, 10, "CD");
  ASSERT_EQ(collect(kListFlow), 0);
  script("back\nend\n");
  DLM_menu_setblock(17);
  fktx_lsselect(kListFlow);
  EXPECT_EQ(FKTXLS.selected, 0);
  EXPECT_FALSE(mark(a, kMarkSelected));
  script("back\nback\nmenu 1 2\n");
  EXPECT_EQ(fktx_lsselect(kListFlow), 0);
  EXPECT_EQ(FKTXLS.selected, 2);
  EXPECT_TRUE(mark(b, kMarkSelected));
}

// The rectangle: two point picks as corners grow it by the distance
// tolerance while the snap word is 1 (the points lie inside); indicated
// corners and an adjusted corner are taken as given; a pick in row 1 of
// the table's menu goes on, one while menu 7 shows leaves; the table's
// temporary rectangle is deleted.
TEST_F(TextList, RectangleInput) {
  const double tol = UNITS.distance_tol;
  struct Case {
    std::string script;
    int32_t snap, menu, result;
    double x0, y0, x1, y1;
  } cases[] = {
      {"pick @P\npick @Q\nback\n", 1, 8, 0, 10 - 0.6 * tol, 20 - 0.8 * tol, 40 + 0.6 * tol, 60 + 0.8 * tol},
      {"pick @P\npick @Q\nback\n", 0, 8, 0, 10, 20, 40, 60},
      {"point 10 20\npoint 40 60\nback\n", 1, 8, 0, 10, 20, 40, 60},
      {"point 10 20\npoint 40 60\npoint 38 61\npoint 45 70\nback\n", 0, 8, 0, 10, 20, 45, 70},
      {"point 10 20\nmenu 1 1\npoint 40 60\nback\n", 0, 8, 0, 10, 20, 40, 60},
      {"point 10 20\nmenu 1 1\npoint 40 60\nback\n", 0, 7, kListLeft, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr p = store(1, {10, 20}), q = store(1, {40, 60});
    std::string s = c.script;
    for (auto [name, e] : {std::pair{"@P", p}, std::pair{"@Q", q}})
      if (auto i = s.find(name); i != std::string::npos) s.replace(i, 2, "@" + std::to_string(e.elem));
    script(s);
    DLM_menu_setblock(17);
    DLM_menu_setid(c.menu);
    FKDISP.snap = c.snap;
    double v[10] = {};
    ElemPtr frame{};
    EXPECT_EQ(fktx_rectin(2, &frame, v), c.result);
    FKDISP.snap = 0;
    EXPECT_NEAR(v[0], c.x0, 1e-12);
    EXPECT_NEAR(v[1], c.y0, 1e-12);
    EXPECT_NEAR(v[4], c.x1, 1e-12);
    EXPECT_NEAR(v[5], c.y1, 1e-12);
    EXPECT_EQ(v[2], v[0]);
    EXPECT_EQ(v[3], v[5]);
    EXPECT_EQ(v[8], v[0]);
    EXPECT_TRUE(elements(ELEM_GEOM_2002, 6).empty());
  }
}

// A polygon of 21 points is refused with message 15 and nothing stored;
// one of a picked point and three positions, closed by the first point
// again, is stored with its closing vertex and its lines laid out.
TEST_F(TextList, PolygonInput) {
  std::string s;
  for (int i = 0; i < 21; ++i) s += "point " + std::to_string(i) + " " + std::to_string(i % 2) + "\n";
  s += "point 0 0\nend\n";
  script(s);
  DLM_menu_setblock(17);
  DLM_msg_setblock(17);
  FrameRec frame{};
  EXPECT_EQ(fktx_polyin(9, &frame), kListLeft);
  EXPECT_TRUE(shown("17/15"));
  EXPECT_TRUE(elements(ELEM_CURVE_21).empty());
  EXPECT_EQ(count("point mode 0"), 1);

  const ElemPtr corner = store(1, {0, 0});
  script("pick @" + std::to_string(corner.elem) + "\npoint 40 0\npoint 40 30\npoint 0 30\npoint 0 0\n");
  fktx_lninit();
  fktx_prmset(0, nullptr);
  EXPECT_EQ(fktx_polyin(9, &frame), 0) << dlgmgr_host::transcript_text();
  ASSERT_EQ(elements(ELEM_CURVE_21).size(), 1u);
  EXPECT_EQ(frame.element.elem, elements(ELEM_CURVE_21)[0].elem);
  EXPECT_EQ(data(frame.element), (std::vector<double>{5, 0, 0, 40, 0, 40, 30, 0, 30, 0, 0}));
  EXPECT_EQ(frame.count, 5);
  EXPECT_EQ(frame.xy[4][0], 0.0);
  EXPECT_GT(FKTXL1.lines, 2);
}

}  // namespace
