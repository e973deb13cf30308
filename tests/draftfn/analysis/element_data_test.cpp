// The element data listing: the rows of each element type in the analysis
// window against values worked out by hand, the values it leaves for the
// line and circle families, the relation of two picks against the test's
// own geometry, and the window's life across picks and runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/draftfn/analysis/listing_fixture.h"

namespace element_data_test {

using listing_fixture::listed_rows;
using listing_fixture::row;
using listing_fixture::Row;

class ElementData : public ListingTest {};

TEST_F(ElementData, LineRows) {
  line(0, 0, 30, 40);
  std::vector<Row> rows = list("15 20");
  const std::vector<Row> want = {
      row(15, "50.0000"),        row(16, "53.13"),     row(16, "-126.87"),
      row(16, "53°7'48\""),   row(16, "-126°52'12\""), {"--", "T12/22"},
      row(17, "0.00"),         row(17, "0°0'0\""),     row(1, "0.8000"),
      row(2, "-0.6000"),       row(3, "0.0000"),          row(6, "0.0000"),
      row(10, "0.0000"),         row(7, "30.0000"),         row(11, "40.0000"),
  };
  EXPECT_EQ(rows, want);
  EXPECT_DOUBLE_EQ(FKLCMN.length, 50.0);
  EXPECT_NEAR(FKLCMN.angle, std::atan2(40.0, 30.0), 1e-12);
}

// The line angle in the view, brought into -180 .. 180 and rounded to
// hundredths away from zero, and its opposite (180 for 0).
TEST_F(ElementData, LineAngleAndOpposite) {
  const double kRad = 3.14159265358979323846 / 180.0;
  const struct {
    const char* name;
    std::vector<double> axis;
    double degrees;  // the line's direction in the model
    std::string length, angle, opposite;
  } cases[] = {
      {"along the x axis", {0, 0, 1, 0, 1}, 0.0, "10.0000", "0.00", "180.00"},
      {"negative, rounded away from zero", {0, 0, 1, 0, 1}, -30.126, "10.0000", "-30.13", "149.87"},
      {"positive, rounded away from zero", {0, 0, 1, 0, 1}, 30.126, "10.0000", "30.13", "-149.87"},
      {"along a turned view's x axis, scale 2", {0, 0, 0, 1, 2}, 90.0, "5.0000", "0.00", "180.00"},
      {"past the half turn", {0, 0, 1, 0, 1}, 200.0, "10.0000", "-160.00", "20.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    begin(c.axis);
    ElemPtr e = line(0, 0, 10 * std::cos(c.degrees * kRad), 10 * std::sin(c.degrees * kRad));
    std::vector<Row> rows = list(at(e));
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], row(15, c.length));
    EXPECT_EQ(rows[1], row(16, c.angle));
    EXPECT_EQ(rows[2], row(16, c.opposite));
  }
}

// An arc in a view of scale 2: the radius and the arc length in view units.
TEST_F(ElementData, ArcRows) {
  begin({0, 0, 1, 0, 2});
  ElemPtr arc = store(3, {100, 0, 10, 0, 3.14159265358979323846 / 2});
  std::vector<Row> rows = list(at(arc));
  const std::vector<Row> want = {
      row(5, "50.0000"),      row(9, "0.0000"),          row(28, "5.0000"),
      row(19, "0°0'0\""),  row(20, "90°0'0\""),    row(15, "7.8540"),
      row(6, "55.0000"),      row(10, "0.0000"),         row(7, "50.0000"),
      row(11, "5.0000"),
  };
  EXPECT_EQ(rows, want);
  EXPECT_DOUBLE_EQ(FKCICM.radius, 5.0);
  // A full circle starts and ends at its start angle.
  const ElemPtr circle = store(3, {100, 0, 10, 0, 2 * 3.14159265358979323846});
  rows = list(at(circle));
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(std::vector<Row>(rows.begin() + 6, rows.end()),
            (std::vector<Row>{row(6, "55.0000"), row(10, "0.0000"), row(7, "55.0000"), row(11, "0.0000")}));
}

// An ellipse at 30 degrees: its semi-axes and axis angle; when the axis
// query fails the rows that need the axis are left out and the stored
// angle stays.
TEST_F(ElementData, EllipseRowsAndFailedAxes) {
  const double a = 30.0 * 3.14159265358979323846 / 180.0;
  EllipseRecord r{{0, 100}, {20 * std::cos(a), 20 * std::sin(a)}, {-10 * std::sin(a), 10 * std::cos(a)},
                  0.0, 2 * 3.14159265358979323846};
  int32_t tmpl[kElemAttrWords] = {15, 1, 1}, st = 1;
  ElemPtr e{};
  ASSERT_EQ(C_mgcrt_stoell(tmpl, &r, &e, &st), 0);
  std::vector<Row> rows = list(at(e));
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0], row(5, "0.0000"));
  EXPECT_EQ(rows[1], row(9, "100.0000"));
  EXPECT_EQ(rows[2], row(29, "20.0000"));
  EXPECT_EQ(rows[3], row(30, "10.0000"));
  EXPECT_EQ(rows[10], row(21, "30°0'0\""));
  EXPECT_DOUBLE_EQ(FKCICM.axis1, 20.0);
  EXPECT_DOUBLE_EQ(FKCICM.axis2, 10.0);
  EXPECT_NEAR(FKCICM.axis_angle, 30.0, 1e-9);

  FKCICM.axis1 = FKCICM.axis2 = FKCICM.axis_angle = -1.0;
  dlgmgr_host::clear_transcript();
  coreutil_host::refuse_ellipse_axes(1);
  rows = list(at(e));
  std::vector<std::string> labels;
  for (const Row& x : rows) labels.push_back(x.first);
  EXPECT_EQ(labels, (std::vector<std::string>{"T12/5", "T12/9", "T12/6", "T12/10", "T12/7", "T12/11"}));
  EXPECT_TRUE(shown("16/47"));
  EXPECT_EQ(FKCICM.axis1, -1.0);
  EXPECT_EQ(FKCICM.axis_angle, -1.0);
}

// A view element lists the axis and the space matrix of its view; the
// plane constant of each matrix row is taken against the translation.
TEST_F(ElementData, ViewAxisAndSpaceMatrix) {
  begin({5, 6, 1, 0, 2});
  int32_t flag = 0;
  ElemPtr view{}, axis{};
  ASSERT_EQ(C_meqry_getvdt(&flag, &view), 0);
  const double definition[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 10, 20, 30};
  ASSERT_EQ(C_meoper_vwdef(&view, definition), 0);
  ASSERT_EQ(C_meqry_getaxelm(1, &axis), 0);
  std::vector<Row> rows = list(at(axis));
  const std::vector<Row> want = {
      {"--", "T12/37"},      row(5, "5.0000"),    row(9, "6.0000"),     row(1, "1.0000"),
      row(2, "0.0000"),    row(38, "2.0000"),  {"--", "T12/14"},       row(5, "15.0000"),
      row(9, "20.0000"),   row(13, "24.0000"),  {"--", "T12/40"},       row(1, "1.0000"),
      row(2, "0.0000"),   row(3, "0.0000"),   row(4, "-10.0000"),  {"--", "T12/41"},
      row(1, "0.0000"),   row(2, "0.0000"),   row(3, "1.0000"),    row(4, "-30.0000"),
      {"--", "T12/42"},      row(1, "0.0000"),   row(2, "-1.0000"),   row(3, "0.0000"),
      row(4, "20.0000"),  {"--", "T12/43"},      row(5, "10.0000"),    row(9, "20.0000"),
      row(13, "30.0000"),
  };
  EXPECT_EQ(rows, want);
}

// A reference whose word 11 is not in the model's table of type 3003
// lists the table's count plus 1; one that is lists its place.
TEST_F(ElementData, ReferenceIndexInTable) {
  int32_t table_tmpl[kElemAttrWords] = {3003, 0, 1}, st = 1;
  const int32_t table[3] = {2, 41, 42};
  ElemPtr t{};
  ASSERT_EQ(C_mgcrt_stoelm_l(table_tmpl, 3, table, &t, &st), 0);
  for (const auto& [word11, index] : {std::pair{42, "2"}, std::pair{77, "3"}}) {
    SCOPED_TRACE(word11);
    int32_t words[12] = {};
    const double d[5] = {3, 4, 1, 0, 1};
    std::memcpy(words, d, sizeof d);
    words[11] = word11;
    int32_t tmpl[kElemAttrWords] = {2001, 0, 1};
    ElemPtr e{};
    ASSERT_EQ(C_mgcrt_stoelm_l(tmpl, 12, words, &e, &st), 0);
    std::vector<Row> rows = list(at(e));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], row(44, index));
  }
}

// A 2002 of sub-type 7 (its two ends its first two pairs) lists its start
// point, in the view and in space.
TEST_F(ElementData, MarkOfTwoEndsListsItsStart) {
  int32_t tmpl[kElemAttrWords] = {2002, 7, 1}, st = 1;
  const double d[4] = {3, 4, 9, 8};
  ElemPtr e{};
  ASSERT_EQ(C_mgcrt_stoelm(tmpl, 4, d, nullptr, &e, &st), 0);
  const std::vector<Row> rows = list(at(e));
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], row(5, "3.0000"));
  EXPECT_EQ(rows[1], row(9, "4.0000"));
  EXPECT_EQ(rows[3], row(5, "3.0000"));
  EXPECT_EQ(rows[4], row(9, "4.0000"));
  EXPECT_EQ(rows[5], row(13, "0.0000"));
}

// The test's own nearest distance of two pieces: points, segments and
// circles (a segment as its two ends, none crossing another here).
double point_segment(const double* p, const double* a, const double* b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  double t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy);
  t = std::fmin(1.0, std::fmax(0.0, t));
  return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

// The relation of two picks: the distance of elements apart, against the
// test's own closest points, and its differences in the view.
TEST_F(ElementData, RelationDistance) {
  const double a0[2] = {0, 300}, a1[2] = {100, 300}, b0[2] = {120, 310}, b1[2] = {200, 310};
  const double p[2] = {50, 40}, c[3] = {100, 0, 10};
  const struct {
    const char* name;
    std::vector<std::string> picks;  // second, first
    double distance;
  } cases[] = {
      {"parallel lines past each other", {"150 310", "50 300"},
       std::fmin(point_segment(a1, b0, b1), point_segment(b0, a0, a1))},
      {"a point and a line", {"50 40", "50 300"}, point_segment(p, a0, a1)},
      {"a point and a circle", {"50 40", "100 10"}, std::hypot(p[0] - c[0], p[1] - c[1]) - c[2]},
      {"a line and a circle", {"50 300", "100 10"},
       point_segment(c, a0, a1) - c[2]},
  };
  line(a0[0], a0[1], a1[0], a1[1]);
  line(b0[0], b0[1], b1[0], b1[1]);
  store(1, {p[0], p[1]});
  store(3, {c[0], c[1], c[2], 0, 2 * 3.14159265358979323846});
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<Row> rows = run("menu 1 1\npick " + k.picks[0] + "\npick " + k.picks[1] +
                                "\nwindow 136 8 button\nwindow 136 10 button\nend\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].first, "T12/76");
    EXPECT_NEAR(std::stod(rows[0].second), k.distance, 1e-4);
    EXPECT_NEAR(std::hypot(std::stod(rows[1].second), std::stod(rows[2].second)), k.distance, 1e-3);
  }
}

// Two lines that meet: where, the angle between them and its supplement
// (from their directions; never above a half turn), in degrees and in
// degrees, minutes and seconds; the markers go at the next wait.
TEST_F(ElementData, RelationAngle) {
  const double kRad = 3.14159265358979323846 / 180.0;
  for (const auto& [first, second] : {std::pair{30.0, 100.0}, std::pair{10.0, 170.5}}) {
    SCOPED_TRACE(second);
    begin({0, 0, 1, 0, 1});
    ElemPtr l1 = line(10 - 20 * std::cos(first * kRad), 10 - 20 * std::sin(first * kRad),
                      10 + 20 * std::cos(first * kRad), 10 + 20 * std::sin(first * kRad));
    ElemPtr l2 = line(10 - 20 * std::cos(second * kRad), 10 - 20 * std::sin(second * kRad),
                      10 + 20 * std::cos(second * kRad), 10 + 20 * std::sin(second * kRad));
    std::vector<Row> rows = run("menu 1 1\npick " + at(l1) + "\npick " + at(l2) +
                                "\nwindow 136 8 button\nwindow 136 10 button\nend\n");
    double between = std::fabs(second - first);
    if (between > 180) between = 360 - between;
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], row(5, "10.0000"));
    EXPECT_EQ(rows[1], row(9, "10.0000"));
    char want[32];
    std::snprintf(want, sizeof want, "%.2f", between);
    EXPECT_EQ(rows[2], row(113, want));
    std::snprintf(want, sizeof want, "%.2f", 180 - between);
    EXPECT_EQ(rows[4], row(114, want));
    EXPECT_EQ(rows[3].first, "T12/113");
  }
  EXPECT_EQ(elements(1).size(), 0u) << "the meeting point mark is taken away at the end";
}

// The relation button: not after the first pick, from the second on.
TEST_F(ElementData, RelationButtonFromTheSecondPick) {
  line(0, 0, 10, 0);
  line(0, 5, 10, 5);
  script("menu 1 1\npick 5 0\nwindow 136 8 button\nwindow 136 10 button\nend\n");
  C_fkan_eldata();
  EXPECT_TRUE(dlgmgr_host::failed());
  EXPECT_NE(dlgmgr_host::failure().find("disabled"), std::string::npos) << dlgmgr_host::failure();
  begin({0, 0, 1, 0, 1});
  line(0, 0, 10, 0);
  line(0, 5, 10, 5);
  std::vector<Row> rows = run("menu 1 1\npick 5 0\npick 5 5\nwindow 136 8 button\nwindow 136 10 button\nend\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], row(76, "5.0000"));
}

// A compound of type 3018 sub-type 5 takes part in the relation through
// its first member.
TEST_F(ElementData, CompoundTakesPartByItsFirstMember) {
  ElemPtr member = line(0, 0, 10, 0), other = line(5, -5, 5, 5), compound{};
  int32_t st = 1;
  ASSERT_EQ(C_mecrt_makset(3018, 5, 1, &member, &compound, &st), 0);
  std::vector<Row> rows = run("menu 1 1\npick " + at(compound) + "\npick " + at(other) +
                              "\nwindow 136 8 button\nwindow 136 10 button\nend\n");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[2], row(113, "90.00"));
}

// Without the window a pick is marked and not listed; opening the window
// lists it at once.  The wish for the window outlives the run, closing it
// ends the wish.
TEST_F(ElementData, WindowAcrossPicksAndRuns) {
  line(0, 0, 30, 40);
  script("pick 15 20\nend\n");
  ASSERT_EQ(C_fkan_eldata(), DLM_ATTN_END);
  EXPECT_EQ(count("list add 136 3 1 T12/15"), 0);
  script("pick 15 20\nmenu 1 1\nend\n");
  // (the window stays wanted)
  ASSERT_EQ(C_fkan_eldata(), DLM_ATTN_END);
  EXPECT_EQ(count("list add 136 3 1 T12/15"), 1);
  // Wanted still: the next run lists its first pick without the menu.
  dlgmgr_host::clear_transcript();
  script("pick 15 20\nwindow 136 10 button\npick 15 20\nend\n");
  ASSERT_EQ(C_fkan_eldata(), DLM_ATTN_END);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(count("list add 136 3 1 T12/15"), 1) << "the pick after the close is not listed";
}

}  // namespace element_data_test
