#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/coredata/drafting_blocks.h"
#include "tests/draftfn/editing/editing_fixture.h"

namespace {

class CompoundMembers : public EditingTest {
 protected:
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fked_mained(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(dlgmgr_host::peek_action(), nullptr) << "script not used up";
  }
  ElemPtr member_line(int32_t sub, double x1, double y1, double x2, double y2) {
    const double p[2] = {x1, y1}, q[2] = {x2, y2};
    double d[5];
    int32_t st = 0;
    C_geom_ptlpt(p, q, d, &st);
    const int32_t tmpl[kElemAttrWords] = {ELEM_LINE, sub, 1};
    ElemPtr e{};
    C_mgcrt_stoelm(tmpl, 5, d, nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // A text of character width 2 and spacing 0.5 at (x, 2).
  static ElemPtr text(double x, const char* chars) {
    int32_t params[kTextParamWords] = {};
    const float height = 2.5f, width = 2.0f, spacing = 0.5f;
    std::memcpy(&params[0], &height, sizeof height);
    std::memcpy(&params[1], &width, sizeof width);
    std::memcpy(&params[2], &spacing, sizeof spacing);
    const double anchor[2] = {x, 2.0};
    ElemPtr t{};
    int32_t st = 1;
    C_merpl_puttxt(1, anchor, params, static_cast<int32_t>(std::strlen(chars)), chars, &t, &st);
    EXPECT_EQ(st, 0);
    return t;
  }
  static ElemPtr compound(int32_t type, int32_t sub, std::vector<ElemPtr> members) {
    ElemPtr c{};
    int32_t st = 1;
    EXPECT_EQ(C_mecrt_makset(type, sub, static_cast<int32_t>(members.size()), members.data(), &c, &st), 0);
    return c;
  }
  static double text_x(const ElemPtr& t) {
    double anchor[2] = {};
    C_cptxt_gettxt(&t, nullptr, nullptr, anchor, nullptr);
    return anchor[0];
  }
  static double line_end_x(const ElemPtr& e) {
    double s[2], t[2];
    fked_endpts(&e, s, t);
    EXPECT_NEAR(s[0], 0.0, 1e-9);  // the start stays
    return t[0];
  }
};

// The line a compound's text sits on (0 to 40, the text "ABC" at 30, 7.5
// long) moved by its end to a boundary, the line first held at the pick
// (39, 0): the text follows by the same x shift, the cut is kept one text
// length clear of the text, and a line end taken past the start makes the
// text jump by its length plus spacing times pitch.
TEST_F(CompoundMembers, TextLineCarriesItsText) {
  struct Case {
    double boundary_x;
    double line_end;
    double text_at;
  };
  const Case cases[] = {
      {60, 60, 30 + 20},                       // lengthened: the text by the same 20
      {33, 29 + 7.5, 30 + (29 + 7.5 - 40)},    // cut kept 7.5 clear of the text (at 29 after the pick)
      {-20, -20, 30 - 60 + (0.5 * 2 + 7.5)},   // past the start: the text jumps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boundary_x);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    FKACTV.pitch = 2.0;
    const ElemPtr under = member_line(11, 0, 0, 40, 0), words = text(30, "ABC");
    compound(ELEM_COMPOUND_TEXT, 1, {under, words});
    line(c.boundary_x, -10, c.boundary_x, 50);
    run("menu 1 1\nmenu 1 1\npick 39 0\npick " + std::to_string(c.boundary_x) + " 30\nend\n");
    EXPECT_NEAR(line_end_x(under), c.line_end, 1e-9);
    EXPECT_NEAR(text_x(words), c.text_at, 1e-9);
  }
  // The step back after the pick gives the line and its text as they were.
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  const ElemPtr under = member_line(11, 0, 0, 40, 0), words = text(30, "ABC");
  compound(ELEM_COMPOUND_TEXT, 1, {under, words});
  const std::string before = coreutil_host::dump(1);
  run("menu 1 1\nmenu 1 1\npick 39 0\nback\nend\n");
  EXPECT_EQ(coreutil_host::dump(1), before);
}

// The line a compound points with moves its start to the boundary
// wherever it was picked; the text stays.
TEST_F(CompoundMembers, PointingLineMovesItsStart) {
  const ElemPtr leader = member_line(7, 0, 0, 40, 0), words = text(50, "ABC");
  compound(ELEM_COMPOUND_TEXT, 1, {leader, words});
  line(10, -10, 10, 50);
  run("menu 1 1\nmenu 1 1\npick 39 0\npick 10 30\nend\n");
  double s[2], e[2];
  fked_endpts(&leader, s, e);
  EXPECT_NEAR(s[0], 10.0, 1e-9);
  EXPECT_NEAR(e[0], 40.0, 1e-9);
  EXPECT_NEAR(text_x(words), 50.0, 1e-9);
}

// Members item 1 does not edit: message 32, the drawing unchanged.
TEST_F(CompoundMembers, RefusedMembers) {
  struct Case {
    int32_t type, sub, member_sub;
  };
  const Case cases[] = {
      {3016, 0, 4},                     // a dimension's member of sub-kind 4
      {3015, 12, 2},                    // a dimension of sub-kind 12
      {3016, 0, 1},                     // 3016 takes only member sub-kinds 2 and 3
      {ELEM_COMPOUND_TEXT, 2, 11},      // a compound text not of sub-kind 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.sub) + " " + std::to_string(c.member_sub));
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    compound(c.type, c.sub, {member_line(c.member_sub, 0, 0, 40, 0)});
    line(20, -10, 20, 10);
    const std::string before = coreutil_host::dump(1);
    run("menu 1 1\nmenu 1 1\npick 35 0\nend\n");
    EXPECT_TRUE(shown("8/32"));
    EXPECT_EQ(coreutil_host::dump(1), before);
  }
}

// The longest run between "$" separators; double-byte text counts half.
TEST_F(CompoundMembers, LongestRun) {
  EXPECT_EQ(fked_txtrun(9, "AB$CDEF$G"), 4);
  EXPECT_EQ(fked_txtrun(3, "ABC"), 3);
  const char wide[] = {static_cast<char>(0x82), static_cast<char>(0xA0), static_cast<char>(0x82),
                       static_cast<char>(0xA2)};
  EXPECT_EQ(fked_txtrun(4, wide), 2);
}

}  // namespace
