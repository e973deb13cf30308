/*
 * Draws dimensions through the qvw drafting calls and reads them back through the C_ routines,
 * comparing kind, style, value, text, arrow heads and line ends. C_fkdm2_dmprim takes a dimension
 * and leaves its parts in the shared DMSPC, so a test must call it again for each new dimension
 * before reading the slots. The fixture's helpers turn queries with output arguments into plain
 * values or checks. Further tests cover dimensions that cannot be built, displaced arrow heads,
 * and measuring and rewriting text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "hosts/qvw/drafting.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

class DimensionLayoutTest : public ModelTest {
 protected:
  // Asks for the member count first, then sizes the vector to take them. An empty set skips the
  // fetch and gives an empty vector, so check before using m[0].
  std::vector<ElemPtr> members(ElemPtr set) {
    int32_t is_set = 0, n = 0, parents = 0;
    C_meqry_qryset(&set, &is_set, &n, &parents);
    std::vector<ElemPtr> m(static_cast<size_t>(n));
    if (n) C_meqry_getmem(&set, n, 0, m.data());
    return m;
  }
  // The string is cut by the returned length n, not by a terminator. The text must fit the 64-byte
  // buffer.
  std::string text_of(ElemPtr t) {
    int32_t sub = 0, n = 0, st = 1;
    char buf[64] = {};
    C_cptxt_brktxt(3, &t, &sub, nullptr, nullptr, &n, buf, &st);
    return std::string(buf, static_cast<size_t>(n));
  }
  std::vector<double> doubles(ElemPtr e, int n) {
    // Zero-filled because a failed retrieve is reported without stopping: the caller still gets n
    // numbers to index.
    std::vector<double> d(static_cast<size_t>(n));
    EXPECT_EQ(C_mgqry_retrve(&e, n, 0, d.data()), 0);
    return d;
  }
  void expect_start(ElemPtr line, double x, double y) {
    double s[2], e[2];
    int32_t st = 1;
    // ASSERT leaves only this helper, so the calling test runs on after a failure here.
    ASSERT_EQ(C_mgqry_endpts(&line, s, e, nullptr, nullptr, &st), 0);
    EXPECT_NEAR(s[0], x, 1e-9);
    EXPECT_NEAR(s[1], y, 1e-9);
  }
};

// Every style drawn and read back: the value element, the slots of DMSPC
// by role, the text and its value, the arrow heads.
TEST_F(DimensionLayoutTest, EveryStyleReadsBackByRole) {
  ElemPtr circle = qvw::draft_circle(50, 50, 10);
  ElemPtr l1 = qvw::draft_line(0, 0, 40, 0);
  ElemPtr l2 = qvw::draft_line(0, 0, 0, 30);
  struct Case {
    const char* name;
    ElemPtr dim;
    int32_t style;
    // A length in model units, but degrees in the angle row.
    double value;
    const char* text;
    bool extensions;
    int arrows;
  };
  // Horizontal and vertical measure one axis: (0, 0) to (40, 10) gives 40. Aligned and points take
  // the true distance: (30, 40) gives 50. Empty text shows the measured value, while given text
  // such as "L*2" is kept beside the value 20.
  const Case cases[] = {
      {"horizontal", qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 40, 10, 20, ""), 1, 40, "40", true, 2},
      {"vertical", qvw::draft_dim_linear(DRAFT_DIM_VERTICAL, 0, 0, 10, 25, -10, ""), 2, 25, "25", true, 2},
      {"aligned", qvw::draft_dim_linear(DRAFT_DIM_ALIGNED, 0, 0, 30, 40, 5, ""), 3, 50, "50", true, 2},
      {"points", qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 3, 4, 0, "(5)"), 4, 5, "(5)", false, 2},
      {"radius", qvw::draft_dim_radial(DRAFT_DIM_RADIUS, circle, 45, ""), 5, 10, "10", false, 1},
      {"diameter", qvw::draft_dim_radial(DRAFT_DIM_DIAMETER, circle, 30, "L*2"), 6, 20, "L*2", false, 2},
      {"angle", qvw::draft_dim_angle(l1, l2, 15, ""), 7, 90, "90", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(C_mgqry_getgt(&c.dim), ELEM_DIM_3015);
    EXPECT_EQ(C_mgqry_getsgt(&c.dim), c.style);
    EXPECT_EQ(C_utdim_gt5dimgt(&c.dim), ELEM_DIM_3015);
    std::vector<ElemPtr> m = members(c.dim);
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(C_mgqry_getgt(&m[0]), ELEM_SET_DATA);
    EXPECT_EQ(C_mgqry_getsgt(&m[0]), DRAFT_ROLE_VALUE);
    EXPECT_NEAR(doubles(m[0], 2)[0], c.value, 1e-9);
    C_fkdm2_dmprim(&c.dim);
    ElemPtr dim_line = DMSPC.component[0];
    EXPECT_EQ(C_mgqry_getgt(&dim_line), c.style == DRAFT_DIM_ANGLE ? ELEM_CIRCLE : ELEM_LINE);
    EXPECT_EQ(C_mgqry_getsgt(&dim_line), DRAFT_ROLE_DIM_LINE);
    // Slot 0 holds the dimension line, 2 and 3 the extension lines, 4 the text; the others checked
    // here must be null.
    EXPECT_TRUE(elem_is_null(DMSPC.component[1]));
    EXPECT_EQ(!elem_is_null(DMSPC.component[2]), c.extensions);
    EXPECT_EQ(!elem_is_null(DMSPC.component[3]), c.extensions);
    for (int i = 5; i < 8; ++i) EXPECT_TRUE(elem_is_null(DMSPC.component[i]));
    EXPECT_EQ(DMSPC.text, DMSPC.component[4]);
    EXPECT_EQ(text_of(DMSPC.text), c.text);
    // Arrow heads are data sets like the value element, so they are counted by their role among
    // the members.
    int arrows = 0;
    for (const ElemPtr& e : m)
      if (C_mgqry_getgt(&e) == ELEM_SET_DATA && C_mgqry_getsgt(&e) == DRAFT_ROLE_ARROW) ++arrows;
    EXPECT_EQ(arrows, c.arrows);
  }
}

TEST_F(DimensionLayoutTest, ExtensionLinesStartAtTheMeasuredPoints) {
  ElemPtr h = qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 1, 2, 41, 12, 30, "");
  C_fkdm2_dmprim(&h);
  expect_start(DMSPC.component[2], 1, 2);
  expect_start(DMSPC.component[3], 41, 12);
  double s[2], e[2];
  int32_t st = 1;
  ASSERT_EQ(C_mgqry_endpts(&DMSPC.component[0], s, e, nullptr, nullptr, &st), 0);
  // Both ends sit at height 30 although the measured points lie at 2 and 12.
  EXPECT_NEAR(s[1], 30, 1e-9);
  EXPECT_NEAR(e[1], 30, 1e-9);
  // The aligned dimension line lies to the left of the direction.
  ElemPtr a = qvw::draft_dim_linear(DRAFT_DIM_ALIGNED, 0, 0, 10, 0, 4, "");
  C_fkdm2_dmprim(&a);
  ASSERT_EQ(C_mgqry_endpts(&DMSPC.component[0], s, e, nullptr, nullptr, &st), 0);
  // The direction is (1, 0) with its left at (0, 1), so offset 4 takes the start to (0, 4).
  EXPECT_NEAR(s[0], 0, 1e-9);
  EXPECT_NEAR(s[1], 4, 1e-9);
  // An angle's extension lines start at the far ends of its lines.
  ElemPtr l1 = qvw::draft_line(0, 0, 10, 0), l2 = qvw::draft_line(0, 0, 0, 10);
  ElemPtr ang = qvw::draft_dim_angle(l1, l2, 20, "");
  C_fkdm2_dmprim(&ang);
  expect_start(DMSPC.component[2], 10, 0);
  expect_start(DMSPC.component[3], 0, 10);
  std::vector<double> arc = doubles(DMSPC.component[0], 5);
  // Radius, then start and end angle in radians, unlike the value element's degrees.
  EXPECT_NEAR(arc[2], 20, 1e-9);
  EXPECT_NEAR(arc[3], 0, 1e-9);
  EXPECT_NEAR(arc[4], kPi / 2, 1e-9);
}

TEST_F(DimensionLayoutTest, ImpossibleDimensionsLeaveNothing) {
  ElemPtr l1 = qvw::draft_line(0, 0, 10, 0), l2 = qvw::draft_line(0, 5, 10, 5);
  // Taken after the two lines are drawn, so they belong to the expected state.
  std::string before = coreutil_host::dump(model);
  EXPECT_TRUE(elem_is_null(qvw::draft_dim_angle(l1, l2, 5, "")));  // parallel lines
  // Both points have x = 3, so the horizontal distance is 0 despite the 9 between their heights.
  EXPECT_TRUE(elem_is_null(qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 3, 0, 3, 9, 4, "")));
  EXPECT_TRUE(elem_is_null(qvw::draft_dim_radial(DRAFT_DIM_RADIUS, l1, 0, "")));
  EXPECT_EQ(coreutil_host::dump(model), before);
  coreutil_host::fail_stores(1);
  // These points are 5 apart on both axes, so the null result comes from the failing store, and
  // the model must still match the dump.
  EXPECT_TRUE(elem_is_null(qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 5, 5, 0, "")));
  EXPECT_EQ(coreutil_host::dump(model), before);
}

TEST_F(DimensionLayoutTest, ArrowHeadsGoBackToTheDimensionLineEnds) {
  ElemPtr d = qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 10, 0, 5, "");
  std::vector<ElemPtr> m = members(d);
  std::vector<ElemPtr> arrows;
  for (const ElemPtr& e : m)
    if (C_mgqry_getgt(&e) == ELEM_SET_DATA && C_mgqry_getsgt(&e) == DRAFT_ROLE_ARROW) arrows.push_back(e);
  ASSERT_EQ(arrows.size(), 2u);
  // Overwrites the first two numbers of each arrow head, its position, so the later checks pass
  // only if C_fkdm2_isoans rewrites the same elements.
  const double off[2] = {99, 99};
  C_mgrpl_replce(&arrows[0], 2, 0, off);
  C_mgrpl_replce(&arrows[1], 2, 0, off);
  int32_t status = -1;
  C_fkdm2_isoans(&d, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(doubles(arrows[0], 2)[0], 0, 1e-9);
  EXPECT_NEAR(doubles(arrows[1], 2)[0], 10, 1e-9);
  EXPECT_NEAR(doubles(arrows[1], 2)[1], 5, 1e-9);
  ElemPtr p = qvw::draft_point(1, 1);
  C_fkdm2_isoans(&p, &status);
  EXPECT_EQ(status, 1);
}

TEST_F(DimensionLayoutTest, TextLengthAndRewrite) {
  ElemPtr t = qvw::draft_text(0, 0, "12.5");
  double len = 0;
  C_fkdm2_dmtlen(&t, &len);
  // Four characters, the point included, each one pitch wide.
  EXPECT_NEAR(len, 4 * qvw::kDraftTextPitch, 1e-6);
  EXPECT_EQ(C_fkgp1_strdtx(&t, 7.25), 0);
  EXPECT_EQ(text_of(t), "7.25");
  EXPECT_NE(C_fkgp1_strdtx(&view, 1.0), 0);
}

}  // namespace
