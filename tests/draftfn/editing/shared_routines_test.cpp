#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/drafting_services.h"
#include "tests/draftfn/editing/editing_fixture.h"

// paramdes's parametric test, as the editing family asks it.
extern "C" int32_t C_pdu_pdelm(const ElemPtr* element, int32_t, int32_t, int32_t) {
  return element && editing_parametric().count(element->elem) ? 1 : 0;
}

namespace {

class SharedRoutines : public EditingTest {};

// The outermost crossings of a line with a polyline by the compared
// coordinate (y for a steep line, x for a flat one), the number found
// capped at 2; a polyline of 150 vertices read in blocks finds the
// crossing on either side of the block seam at vertex 101.
TEST_F(SharedRoutines, OutermostCrossingsOfALineWithAPolyline) {
  std::vector<double> long_run;
  for (int k = 1; k <= 150; ++k) long_run.insert(long_run.end(), {static_cast<double>(k), 0.0});
  struct Case {
    const char* name;
    std::vector<double> vertices;
    std::vector<double> line;  // nx, ny, c, t1, t2
    int32_t status, count;
    double first[2], second[2];
  };
  const Case cases[] = {
      {"zig-zag crossed four times", {0, 0, 10, 10, 20, 0, 30, 10, 40, 0}, {0, 1, 5, -100, 100}, 0, 2, {35, 5}, {5, 5}},
      {"zig-zag crossed once", {0, 0, 10, 10, 20, 0}, {1, 0, 12, -100, 100}, 0, 1, {12, 8}, {12, 8}},
      {"last segment of the first block", long_run, {1, 0, 100.5, -5, 5}, 0, 1, {100.5, 0}, {100.5, 0}},
      {"first segment of the second block", long_run, {1, 0, 101.5, -5, 5}, 0, 1, {101.5, 0}, {101.5, 0}},
      {"last segment", long_run, {1, 0, 149.25, -5, 5}, 0, 1, {149.25, 0}, {149.25, 0}},
      {"past the last vertex", long_run, {1, 0, 150.5, -5, 5}, 1, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ElemPtr pl = polyline(c.vertices);
    double first[2] = {-1, -1}, second[2] = {-1, -1};
    int32_t count = -1, status = -1;
    fked_lnx21(c.line.data(), &pl, first, second, &count, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != 0) continue;
    EXPECT_EQ(count, c.count);
    EXPECT_NEAR(first[0], c.first[0], 1e-9);
    EXPECT_NEAR(first[1], c.first[1], 1e-9);
    EXPECT_NEAR(second[0], c.second[0], 1e-9);
    EXPECT_NEAR(second[1], c.second[1], 1e-9);
  }
  const ElemPtr gone{1, 99999};
  double p[2], q[2];
  int32_t count = 0, status = 0;
  fked_lnx21(cases[0].line.data(), &gone, p, q, &count, &status);
  EXPECT_EQ(status, 1);
}

// The group's candidates are highlighted and set back by mode; parametric
// and hidden members, and members of other types, are never touched.
TEST_F(SharedRoutines, GroupHighlightsTouchOnlyCandidates) {
  const ElemPtr ln = line(0, 0, 10, 0), ar = arc(0, 0, 5, 0, 1), cv = straight_curve(2);
  const ElemPtr pl = polyline({0, 0, 1, 1}), param = line(0, 5, 10, 5), hidden = line(0, 9, 10, 9);
  editing_parametric().insert(param.elem);
  C_mgrpl_sho(2, &hidden);
  EXPECT_EQ(fked_grphil(1), 0) << "no group yet";
  for (const ElemPtr& e : {ln, ar, cv, pl, param, hidden}) C_group_addtmp(&e);
  struct Step {
    int32_t mode, answer;
    bool ln, ar, cv;
  };
  const Step steps[] = {
      {11, 1, true, false, false},  {10, 1, false, false, false}, {1, 1, true, true, true},
      {5, 1, true, true, true},     {0, 1, false, false, false},  {12, 1, false, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    EXPECT_EQ(fked_grphil(s.mode), s.answer);
    EXPECT_EQ(highlighted(ln), s.ln);
    EXPECT_EQ(highlighted(ar), s.ar);
    EXPECT_EQ(highlighted(cv), s.cv);
    EXPECT_FALSE(highlighted(pl));
    EXPECT_FALSE(highlighted(param));
    EXPECT_FALSE(highlighted(hidden));
  }
  C_group_inttmp();
  for (const ElemPtr& e : {ar, pl, param}) C_group_addtmp(&e);
  EXPECT_EQ(fked_grphil(11), 0) << "no line to touch";
  EXPECT_EQ(fked_grphil(1), 1);
}

// A derived element gets the original's attribute words and application
// data; a refused store answers non-zero.
TEST_F(SharedRoutines, DerivedElementTakesTheOriginalsAttributes) {
  int32_t tmpl[kElemAttrWords] = {2, 0, 1, 3, 5, 7};
  const double d[5] = {0, 1, 0, 0, 10};
  ElemPtr original{}, derived{};
  int32_t st = 1;
  C_mgcrt_stoelm(tmpl, 5, d, nullptr, &original, &st);
  const int32_t words[2] = {11, 12};
  ASSERT_EQ(C_mgrpl_repadta(&original, 0, 77, 2, words), 0);
  derived = line(0, 0, 5, 0);
  EXPECT_EQ(fked_derive(&original, &derived), 0);
  int32_t a[kElemAttrWords] = {}, b[kElemAttrWords] = {};
  C_mgqry_retrvh(&original, a);
  C_mgqry_retrvh(&derived, b);
  EXPECT_EQ(b[3], 3);
  EXPECT_EQ(b[4], 5);
  EXPECT_EQ(b[5], 7);
  int32_t got[2] = {}, n = 0;
  ASSERT_EQ(C_mgqry_retadta(&derived, 2, 1, 77, &n, got), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(got[1], 12);

  const ElemPtr other = line(0, 1, 5, 1);
  coreutil_host::fail_stores(1);
  EXPECT_NE(fked_derive(&original, &other), 0);
  EXPECT_NE(C_mgqry_retadta(&other, 2, 1, 77, &n, got), 0) << "nothing carried over";
}

// The attribute record is copied whole onto the target.
TEST_F(SharedRoutines, HeaderCopy) {
  int32_t tmpl[kElemAttrWords] = {2, 0, 1, 4, 6, 2};
  const double d[5] = {0, 1, 0, 0, 10};
  ElemPtr src{};
  int32_t st = 1;
  C_mgcrt_stoelm(tmpl, 5, d, nullptr, &src, &st);
  const ElemPtr dst = line(0, 3, 4, 3);
  fked_cpyhdr(&src, &dst);
  int32_t b[kElemAttrWords] = {};
  C_mgqry_retrvh(&dst, b);
  EXPECT_EQ(b[3], 4);
  EXPECT_EQ(b[4], 6);
  EXPECT_EQ(b[5], 2);
}

// The relimit services on a line from (0, 0) to (10, 0) (parameters 0 to
// 10), an arc of radius 5 about the origin from 90 to 180 degrees, and a
// straight curve of two segments from (0, 0) to (20, 0).
TEST_F(SharedRoutines, RelimitServicesTellWhereAPointLies) {
  const double ln[5] = {0, 1, 0, 0, 10}, back[5] = {0, -1, 0, 0, -10};
  struct LineCase {
    const double* row;
    double x, y;
    int32_t status;
    double t;
  };
  const LineCase lines[] = {
      {ln, 4, 0, 0, 4},       {ln, 0, 0, 0, 0},       {ln, 10.0005, 0, 0, 10.0005},
      {ln, -1, 0, 1, -1},     {ln, 12, 3, 2, 12},     {back, 4, 0, 0, -4},
      {back, 11, 0, 2, -11},  {back, -2, 0, 1, 2},
  };
  for (const LineCase& c : lines) {
    const double p[2] = {c.x, c.y};
    double t = 0;
    EXPECT_EQ(C_fkrl1_rlldta(c.row, p, &t), c.status) << c.x << " on row " << c.row[1];
    EXPECT_NEAR(t, c.t, 1e-12);
  }
  const double arc_row[5] = {0, 0, 5, kTurn / 4, kTurn / 2};
  struct ArcCase {
    double x, y;
    int32_t status;
    double angle;
  };
  const ArcCase arcs[] = {
      {-5, 0, 0, kTurn / 2}, {0, 5, 0, kTurn / 4}, {-3, 3, 0, 3 * kTurn / 8}, {3, -3, 1, 7 * kTurn / 8},
      {5, 0, 1, kTurn},
  };
  for (const ArcCase& c : arcs) {
    const double p[2] = {c.x, c.y};
    double a = 0;
    EXPECT_EQ(C_fkrl1_rlcdta(arc_row, p, &a), c.status) << c.x << " " << c.y;
    EXPECT_NEAR(a, c.angle, 1e-9);
  }
  const double centre[2] = {0, 0};
  double a = 0;
  EXPECT_EQ(C_fkrl1_rlcdta(arc_row, centre, &a), 2);

  // Both points on the line: the stretch between them in the line's order.
  double result[2] = {}, curve_result[4] = {};
  const double p1[2] = {7, 0}, p2[2] = {2, 0}, off[2] = {12, 0};
  EXPECT_EQ(C_fkrl1_rlbval(1, 2, nullptr, ln, p1, p1, p2, result, curve_result), 1);
  EXPECT_DOUBLE_EQ(result[0], 2);
  EXPECT_DOUBLE_EQ(result[1], 7);
  EXPECT_EQ(C_fkrl1_rlbval(1, 2, nullptr, back, p1, p1, p2, result, curve_result), 1);
  EXPECT_DOUBLE_EQ(result[0], -2);
  EXPECT_DOUBLE_EQ(result[1], -7);
  EXPECT_EQ(C_fkrl1_rlbval(1, 2, nullptr, ln, p1, p1, off, result, curve_result), 0);
  EXPECT_EQ(C_fkrl1_rlbval(1, 3, nullptr, arc_row, p1, p1, p2, result, curve_result), 0);

  const ElemPtr cv = straight_curve(2);
  struct CurveCase {
    double x, y;
    int32_t status;
    double segment, fraction;
  };
  const CurveCase curves[] = {
      {5, 0, 0, 1, 0.5}, {15, 0, 0, 2, 0.5}, {20, 0, 0, 2, 1.0}, {0, 0, 0, 1, 0.0}, {12.5, 3, 1, 2, 0.25},
  };
  for (const CurveCase& c : curves) {
    const double p[2] = {c.x, c.y};
    double segment = 0, fraction = 0;
    EXPECT_EQ(C_fkrl1_rlsdta(&cv, p, &segment, &fraction), c.status) << c.x << " " << c.y;
    EXPECT_EQ(segment, c.segment);
    EXPECT_NEAR(fraction, c.fraction, 1e-6);
  }
  const ElemPtr not_curve = line(0, 0, 1, 0);
  double segment = 0, fraction = 0;
  EXPECT_EQ(C_fkrl1_rlsdta(&not_curve, p1, &segment, &fraction), 2);
}

}  // namespace
