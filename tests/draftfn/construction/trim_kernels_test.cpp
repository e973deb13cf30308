#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draftfn/construction/construction_kernels.h"
#include "platform/coredata/construction_blocks.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

constexpr double kTrPi = M_PI;

class TrimKernelTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    FKCNCM = {};
    FKCNC2 = {};
  }
  ElemPtr polyline(std::vector<double> vertices) {
    std::vector<double> d{static_cast<double>(vertices.size() / 2)};
    d.insert(d.end(), vertices.begin(), vertices.end());
    return store(21, d);
  }
  // A curve of three straight segments along the x axis, 0 to 30.
  ElemPtr curve() {
    const double pts[8] = {0, 0, 10, 0, 20, 0, 30, 0}, tangents[8] = {1, 0, 1, 0, 1, 0, 1, 0};
    const double chords[4] = {10, 10, 10, 10};
    const int32_t header[kElemAttrWords] = {15, 0, 1};
    ElemPtr c{};
    int32_t status = 1;
    C_mgcrt_stocrv(header, 4, pts, tangents, chords, &c, &status);
    EXPECT_EQ(status, 0);
    return c;
  }
  static std::vector<double> ends(ElemPtr e) {
    double a[2], b[2], t1[2], t2[2];
    int32_t st = 1;
    C_mgqry_endpts(&e, a, b, t1, t2, &st);
    return {a[0], a[1], b[0], b[1]};
  }
  static int32_t trim(ElemPtr e, double x, double y, int32_t end_side, int32_t segment = 0) {
    const double cut[2] = {x, y}, none[2] = {0, 0};
    int32_t status = -1;
    fkcn_trimel(4, &e, 1, cut, none, none, segment, &end_side, none, &status);
    return status;
  }
  static int32_t keep(ElemPtr* e, double cx, double cy, double px, double py, int32_t* flag) {
    FKCNC2.p1[0] = px, FKCNC2.p1[1] = py;
    const double cut[2] = {cx, cy};
    int32_t status = -1, unused = -1;
    ElemPtr none{};
    fkcn_keepside(1, e, &none, cut, flag, &unused, &status);
    return status;
  }
};

void expect_near_all(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " [" << i << "]";
}

// A line is cut or extended to the point: the start part or the end part
// by the end-side flag, its end points moving with the extent.
TEST_F(TrimKernelTest, LineKeepsTheChosenPartAndExtends) {
  struct Case {
    double x, y;
    int32_t side;
    std::vector<double> ends;
  } cases[] = {
      {30, 0, 0, {0, 0, 30, 0}},
      {30, 0, 1, {30, 0, 100, 0}},
      {130, 5, 0, {0, 0, 130, 0}},   // beyond the end: extended, the foot taken
      {-20, 0, 1, {-20, 0, 100, 0}},
  };
  for (const Case& c : cases) {
    const ElemPtr l = line(0, 0, 100, 0);
    ASSERT_EQ(trim(l, c.x, c.y, c.side), 0);
    expect_near_all(ends(l), c.ends, "line");
    // The copy area holds the line as it was.
    EXPECT_NEAR(FKCNC2.copy[3], 0.0, 1e-9);
    EXPECT_NEAR(FKCNC2.copy[4], 100.0, 1e-9);
  }
}

// An arc about the origin of radius 10 from 0 to a quarter turn.
TEST_F(TrimKernelTest, ArcCutsItsAnglesAndRefusesWhatIsTooShort) {
  const double c45 = 10 * std::cos(kTrPi / 4);
  struct Case {
    double x, y;
    int32_t side, status;
    double start, end;
  } cases[] = {
      {c45, c45, 0, 0, 0.0, kTrPi / 4},
      {c45, c45, 1, 0, kTrPi / 4, kTrPi / 2},
      {10, 0, 0, 0, 0.0, 2 * kTrPi},          // at its start: a full circle, not nothing
      {0, 10, 1, 1, 0.0, kTrPi / 2},          // at its end: left shorter than tol, unchanged
      {0, -10, 1, 0, 3 * kTrPi / 2, 5 * kTrPi / 2},  // extended backwards past the start
  };
  for (const Case& c : cases) {
    const ElemPtr a = store(3, {0, 0, 10, 0, kTrPi / 2});
    ASSERT_EQ(trim(a, c.x, c.y, c.side), c.status) << c.x << " " << c.y;
    const std::vector<double> d = data(a);
    EXPECT_NEAR(d[3], c.start, 1e-9) << c.x << " " << c.y;
    EXPECT_NEAR(d[4], c.end, 1e-9) << c.x << " " << c.y;
  }
}

// The cut point is written as a polyline vertex: segment 1 of a longer
// polyline always moves vertex 1, a later segment its end vertex, and a
// single segment the vertex on the flag's side.
TEST_F(TrimKernelTest, PolylineMovesOneVertex) {
  struct Case {
    std::vector<double> vertices;
    int32_t segment, side;
    double x, y;
    std::vector<double> after;
  } cases[] = {
      {{0, 0, 10, 0, 10, 10}, 1, 0, 4, 0, {3, 4, 0, 10, 0, 10, 10}},
      {{0, 0, 10, 0, 10, 10}, 1, 1, 4, 0, {3, 4, 0, 10, 0, 10, 10}},
      {{0, 0, 10, 0, 10, 10}, 2, 0, 10, 6, {3, 0, 0, 10, 0, 10, 6}},
      {{0, 0, 10, 0}, 1, 0, 7, 0, {2, 0, 0, 7, 0}},
      {{0, 0, 10, 0}, 1, 1, 7, 0, {2, 7, 0, 10, 0}},
  };
  for (const Case& c : cases) {
    const ElemPtr p = polyline(c.vertices);
    ASSERT_EQ(trim(p, c.x, c.y, c.side, c.segment), 0);
    expect_near_all(data(p), c.after, "polyline");
  }
}

// A curve's shown range becomes the part on the flag's side of the cut;
// a point is no kind that is cut.
TEST_F(TrimKernelTest, CurveRangeAndOtherKinds) {
  const ElemPtr c = curve();
  ASSERT_EQ(trim(c, 15, 1, 0), 0);
  std::vector<double> range = data(c);
  range.resize(4);
  expect_near_all(range, {1, 0, 2, 0.5}, "start part");
  const ElemPtr d = curve();
  ASSERT_EQ(trim(d, 25, 0, 1), 0);
  range = data(d);
  range.resize(4);
  expect_near_all(range, {3, 0.5, 3, 1}, "end part");
  const ElemPtr point = store(1, {5, 5});
  EXPECT_EQ(trim(point, 1, 1, 0), 2);
  expect_near_all(data(point), {5, 5}, "point");
}

// An ellipse's shown range cut by quarter (segment) and fraction: the
// part on the flag's side of the cut, and a cut outside a part-ellipse's
// range taking it from the beginning (start part) or to the end (end part).
TEST_F(TrimKernelTest, EllipseRange) {
  struct Case {
    const char* name;
    double shown[4];
    int32_t quarter;
    double fraction;
    int32_t side;
    std::vector<double> after;
  } const cases[] = {
      {"whole, start part", {1, 0, 4, 1}, 2, 0.5, 0, {1, 0, 2, 0.5}},
      {"whole, end part", {1, 0, 4, 1}, 2, 0.5, 1, {2, 0.5, 4, 1}},
      {"before the range, start part", {2, 0, 3, 1}, 1, 0.5, 0, {1, 0, 1, 0.5}},
      {"after the range, end part", {2, 0, 3, 1}, 4, 0.5, 1, {4, 0.5, 4, 1}},
  };
  for (const Case& c : cases) {
    EllipseRecord rec{{0, 0}, {20, 0}, {0, 10}, 0.0, 2 * M_PI};
    ElemPtr e{};
    int32_t st = 1;
    C_mgcrt_stoell(nullptr, &rec, &e, &st);
    ASSERT_EQ(st, 0);
    C_mgrpl_replce(&e, 4, 0, c.shown);
    double piece[8], at[2], tangent[2];
    C_splin_ellqtr(&e, c.quarter, piece);
    C_splin_pceval(piece, c.fraction, at, tangent);
    ASSERT_EQ(trim(e, at[0], at[1], c.side), 0) << c.name;
    std::vector<double> range = data(e);
    range.resize(4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(range[i], c.after[i], 1e-6) << c.name << " word " << i;
  }
}

// The start-side flag against P1: on the element by the side of the cut,
// off it by the nearer end, and a cut within s of an end (or outside the
// line) keeping the part whose end is farther.
TEST_F(TrimKernelTest, KeepSideOfALine) {
  struct Case {
    double cx, cy, px, py;
    int32_t flag;
  } cases[] = {
      {50, 0, 20, 0, 1}, {50, 0, 80, 0, 0},    // P1 on the line
      {50, 0, 20, 30, 1}, {50, 0, 90, 30, 0},  // P1 off it: the nearer end
      {0.5, 0, 20, 0, 0}, {99.5, 0, 80, 0, 1}, // within s of an end
      {120, 0, 110, 0, 1}, {-10, 0, -5, 0, 0}, // outside the line
  };
  for (const Case& c : cases) {
    ElemPtr l = line(0, 0, 100, 0);
    int32_t flag = -1;
    ASSERT_EQ(keep(&l, c.cx, c.cy, c.px, c.py, &flag), 0);
    EXPECT_EQ(flag, c.flag) << c.cx << " " << c.px << " " << c.py;
  }
  EXPECT_TRUE(elements(1).empty()) << "the work point stays";
}

// An arc about the origin, radius 10, from 0 to a half turn, cut at its
// top: P1 before the cut keeps the start part.
TEST_F(TrimKernelTest, KeepSideOfAnArc) {
  const double c45 = 10 * std::cos(kTrPi / 4);
  struct Case {
    double px, py;
    int32_t flag;
  } cases[] = {{c45, c45, 1}, {-c45, c45, 0}};
  for (const Case& c : cases) {
    ElemPtr a = store(3, {0, 0, 10, 0, kTrPi});
    int32_t flag = -1;
    ASSERT_EQ(keep(&a, 0, 10, c.px, c.py, &flag), 0);
    EXPECT_EQ(flag, c.flag) << c.px;
  }
}

// A polyline is judged by its picked segment; the segment's line is gone
// and the caller's pointer back afterwards.
TEST_F(TrimKernelTest, KeepSideOfAPolylineSegment) {
  ElemPtr p = polyline({0, 0, 10, 0, 10, 10});
  const ElemPtr caller = p;
  FKCNCM.elements[0] = p;
  FKCNCM.pick1[0] = 10, FKCNCM.pick1[1] = 4;
  int32_t flag = -1;
  ASSERT_EQ(keep(&p, 10, 5, 10, 8, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(p.elem, caller.elem);
  EXPECT_TRUE(elements(2).empty());
}

// Both elements of a corner at their crossing: each keeps the part on the
// side of the picks, and the reference points are given back.
TEST_F(TrimKernelTest, KeepSideOfACorner) {
  struct Case {
    double sx, sy;
    int32_t first, second;
  } cases[] = {{20, 20, 0, 0}, {-20, -20, 1, 1}, {-20, 20, 1, 0}};
  for (const Case& c : cases) {
    ElemPtr h = line(-100, 0, 100, 0), v = line(0, -100, 0, 100);
    FKCNC2.p1[0] = c.sx, FKCNC2.p1[1] = 0;
    FKCNC2.p2[0] = c.sx, FKCNC2.p2[1] = c.sy;
    const double cut[2] = {0, 0};
    int32_t f1 = -1, f2 = -1, status = -1;
    fkcn_keepside(0, &h, &v, cut, &f1, &f2, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(f1, c.first) << c.sx << " " << c.sy;
    EXPECT_EQ(f2, c.second) << c.sx << " " << c.sy;
    EXPECT_EQ(FKCNC2.p1[0], c.sx);
    EXPECT_EQ(FKCNC2.p2[1], c.sy);
  }
  EXPECT_TRUE(elements(1).empty());
  EXPECT_EQ(elements(2).size(), 6u);
}

// The offset step makes its copy towards P2 and clears both out pointers.
TEST_F(TrimKernelTest, OffsetStepTowardsP2) {
  const ElemPtr l = line(0, 0, 100, 0);
  FKCNC2.p2[0] = 50, FKCNC2.p2[1] = 20;
  ElemPtr a{7, 7}, b{7, 7}, result{};
  double distance = 5;
  int32_t status = -1;
  fkcn_offstep(&a, &b, 0, &l, &distance, &result, nullptr, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(a.elem, 0);
  EXPECT_EQ(b.elem, 0);
  expect_near_all(ends(result), {0, 5, 100, 5}, "offset");
}

}  // namespace
