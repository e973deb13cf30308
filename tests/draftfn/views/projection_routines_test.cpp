#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "draftfn/views/view_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

// The base view (the model's x-y plane), a side view standing on the x axis
// placed at (300, 0), and the axonometric view of preset (1, 1, 1) at the
// scale sqrt(1.5) to seven digits (with the preset's rounded vectors the
// hand values hold to six).
constexpr double kFront[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
constexpr double kSide[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0};
constexpr double kMirror[12] = {1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0};

class Projections : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = UNITS;
    UNITS.unit_length = 1.0;
    UNITS.distance_tol = 1e-6;
    UNITS.angle_tol = 1e-6;
  }
  void TearDown() override { UNITS = saved_; }
  // From a source view (with the plane z = depth) into a target view.
  static fkce::Projection between(const double* source, const double* source_axis, double depth, const double* target,
                                  const double* axis) {
    fkce::Projection p;
    std::memcpy(p.source_space, source, sizeof p.source_space);
    std::memcpy(p.source_axis, source_axis, sizeof p.source_axis);
    std::memcpy(p.space, target, sizeof p.space);
    std::memcpy(p.axis, axis, sizeof p.axis);
    p.source_plane[3] = depth;
    return p;
  }
  decltype(UNITS) saved_{};
};

constexpr double kPlain[5] = {0, 0, 1, 0, 1};
constexpr double kSideAxis[5] = {300, 0, 1, 0, 1};

// A point carried into a view at right angles and back lands where it was.
TEST_F(Projections, PointThereAndBack) {
  const double at[2] = {10, 20};
  double side[2], back[2];
  ASSERT_EQ(fkce::transfer(between(kFront, kPlain, 0, kSide, kSideAxis), at, side), 0);
  EXPECT_NEAR(side[0], 310, 1e-12);
  EXPECT_NEAR(side[1], 0, 1e-12);
  // In the side view the point lies at depth -20 (its z axis is -y).
  ASSERT_EQ(fkce::transfer(between(kSide, kSideAxis, -20, kFront, kPlain), side, back), 0);
  EXPECT_NEAR(back[0], 10, 1e-12);
  EXPECT_NEAR(back[1], 20, 1e-12);
  // A source plane seen edge-on gives no depth.
  fkce::Projection edge = between(kFront, kPlain, 0, kSide, kSideAxis);
  edge.source_plane[2] = 0.0;
  EXPECT_EQ(fkce::transfer(edge, at, side), 1);
}

// The line of every depth of a point: from the base view into the side
// view a vertical line through the point's image, from the side view back a
// vertical line through its x; between views of one direction of view none.
TEST_F(Projections, ProjectionLines) {
  const double at[2] = {10, 20}, back_at[2] = {310, 7}, pick[2] = {0, 0};
  double line[5];
  ASSERT_EQ(fkce::project(0, kSideAxis, kSide, kFront, kPlain, at, pick, line), 0);
  for (double t : {line[3], line[4], 0.5 * (line[3] + line[4])}) {
    const double x = line[2] * line[0] + t * line[1], y = line[2] * line[1] - t * line[0];
    EXPECT_NEAR(x, 310, 1e-9);
    EXPECT_NEAR(line[0] * x + line[1] * y, line[2], 1e-9);
  }
  EXPECT_NEAR(line[4] - line[3], 2000, 1e-9);
  ASSERT_EQ(fkce::project(0, kPlain, kFront, kSide, kSideAxis, back_at, pick, line), 0);
  EXPECT_NEAR(std::fabs(line[0]), 1, 1e-12);
  EXPECT_NEAR(line[2] * line[0], 10, 1e-9);
  const double twice[5] = {5, 5, 1, 0, 2};
  EXPECT_EQ(fkce::project(0, twice, kFront, kFront, kPlain, at, pick, line), 1);
}

// The central projection scales by e / (e - z); a point on the eye plane is
// refused and the result left as it was.
TEST_F(Projections, Perspective) {
  fkce::Projection p = between(kFront, kPlain, 0, kFront, kPlain);
  p.perspective = true;
  p.record[12] = p.record[13] = p.record[14] = 1.0;
  p.record[15] = 100.0;
  p.source_plane[3] = 50.0;  // every point at depth 50: twice its size
  const double at[2] = {3, 4};
  double out[2] = {-1, -1};
  ASSERT_EQ(fkce::transfer(p, at, out), 0);
  EXPECT_NEAR(out[0], 6, 1e-12);
  EXPECT_NEAR(out[1], 8, 1e-12);
  p.source_plane[3] = 100.0;
  out[0] = out[1] = -7;
  EXPECT_EQ(fkce::perspt(p.record, p, at, out), 1);
  EXPECT_EQ(out[0], -7);
  EXPECT_EQ(out[1], -7);
  // The record's scale words apply in model space before the view.
  p.source_plane[3] = 0.0;
  p.record[12] = 2.0;
  ASSERT_EQ(fkce::perspt(p.record, p, at, out), 0);
  EXPECT_NEAR(out[0], 6, 1e-12);
  EXPECT_NEAR(out[1], 4, 1e-12);
}

// Circles of the base view: an ellipse in the axonometric view, a circle
// again where both axes stay equal, a mirrored image turning the other
// way, and one seen edge-on degenerated to a thin ellipse.
TEST_F(Projections, CircleImages) {
  const double o[3] = {0, 0, 0};
  double iso[12];
  fkce::preset_definition(1, 1, 1, o, iso);
  const double iso_axis[5] = {0, 0, 1, 0, 1.224745};
  const double centre[2] = {0, 0};
  fkce::CircleImage e;
  ASSERT_EQ(fkce::circle_image(between(kFront, kPlain, 0, iso, iso_axis), centre, 10, &e), 0);
  EXPECT_NEAR(std::hypot(e.record[2], e.record[3]), 12.24744871, 5e-6);
  EXPECT_NEAR(std::hypot(e.record[4], e.record[5]), 7.07106781, 5e-6);
  EXPECT_NEAR(e.record[2] * e.record[4] + e.record[3] * e.record[5], 0, 1e-9);
  EXPECT_FALSE(e.circle);

  const double twice[5] = {5, 5, 1, 0, 2};
  const double at[2] = {1, 2};
  ASSERT_EQ(fkce::circle_image(between(kFront, kPlain, 0, kFront, twice), at, 10, &e), 0);
  EXPECT_TRUE(e.circle);
  EXPECT_NEAR(e.radius, 20, 1e-9);
  EXPECT_NEAR(e.centre[0], 7, 1e-12);
  EXPECT_NEAR(e.centre[1], 9, 1e-12);
  EXPECT_EQ(e.turn, 1);

  ASSERT_EQ(fkce::circle_image(between(kFront, kPlain, 0, kMirror, kPlain), at, 10, &e), 0);
  EXPECT_EQ(e.turn, -1);

  ASSERT_EQ(fkce::circle_image(between(kFront, kPlain, 0, kSide, kSideAxis), at, 10, &e), 0);
  EXPECT_FALSE(e.circle);
  const double g = std::hypot(e.record[2], e.record[3]), h = std::hypot(e.record[4], e.record[5]);
  EXPECT_NEAR(g, 10, 1e-9);
  EXPECT_NEAR(h, 1e-05 * g, 1e-12);
  EXPECT_NEAR(e.record[2] * e.record[4] + e.record[3] * e.record[5], 0, 1e-15);
}

// The repair rebuilds only an axis below the floor while the other is above.
TEST_F(Projections, EllipseRepair) {
  struct Case {
    double g[2], h[2], want_g[2], want_h[2];
  } cases[] = {
      {{0, 1e-16}, {0, 4}, {-4e-05, 0}, {0, 4}},
      {{3, 0}, {0, 0}, {3, 0}, {0, 3e-05}},
      {{3, 0}, {0, 1e-14}, {3, 0}, {0, 1e-14}},
      {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    double r[8] = {1, 2, c.g[0], c.g[1], c.h[0], c.h[1], 0, 1};
    fkce::repair_ellipse(r);
    EXPECT_DOUBLE_EQ(r[2], c.want_g[0]);
    EXPECT_DOUBLE_EQ(r[3], c.want_g[1]);
    EXPECT_DOUBLE_EQ(r[4], c.want_h[0]);
    EXPECT_DOUBLE_EQ(r[5], c.want_h[1]);
  }
}

// A text carried with its angle: turned a quarter and doubled, its
// baseline turns with the view and its lengths along it double; mirrored,
// it stays upright; seen edge-on it is refused with every field unchanged.
TEST_F(Projections, Texts) {
  struct Text {
    double across = 3, across2 = 4, along = 5, along2 = 6, origin[2] = {10, 20};
    int32_t baseline = 300 | (7 << 16), slant = 0;
    fkce::TextFields fields() { return {&across, &across2, &along, &along2, origin, &baseline, &slant}; }
  };
  const double turned[5] = {0, 0, 0, 1, 2};
  Text t;
  fkce::TextFields f = t.fields();
  ASSERT_EQ(fkce::prjtext(between(kFront, kPlain, 0, kFront, turned), &f), 0);
  EXPECT_EQ(t.baseline & 0xFFFF, 1200);
  EXPECT_EQ(t.baseline >> 16, 7);
  EXPECT_EQ(static_cast<int16_t>(t.slant & 0xFFFF), 0);
  EXPECT_NEAR(t.origin[0], -40, 1e-9);
  EXPECT_NEAR(t.origin[1], 20, 1e-9);
  EXPECT_NEAR(t.along, 10, 1e-9);
  EXPECT_NEAR(t.along2, 12, 1e-9);
  EXPECT_NEAR(t.across, 3, 1e-9);

  Text m;
  f = m.fields();
  ASSERT_EQ(fkce::prjtext(between(kFront, kPlain, 0, kMirror, kPlain), &f), 0);
  EXPECT_EQ(static_cast<int16_t>(m.slant & 0xFFFF), 0);
  EXPECT_EQ(m.baseline & 0xFFFF, 3300);

  Text edge;
  edge.baseline = 900;  // along y: seen edge-on from the side view
  f = edge.fields();
  EXPECT_EQ(fkce::prjtext(between(kFront, kPlain, 0, kSide, kSideAxis), &f), 1);
  EXPECT_EQ(edge.baseline, 900);
  EXPECT_EQ(edge.origin[0], 10);
  EXPECT_EQ(edge.across, 3);
  EXPECT_EQ(edge.along, 5);
}

}  // namespace

#include "tests/draftfn/frame/frame_fixture.h"

namespace {

// Curves of the base view carried into the base view itself (the identity
// projection) or into the side view.
class CurveProjections : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 1e-6;
    UNITS.angle_tol = 1e-6;
    C_meqry_actvw(&state_, &view_);
  }
  // A curve through points with tangents along the chords' mean.
  static ElemPtr curve(const std::vector<double>& xy) {
    const int32_t n = static_cast<int32_t>(xy.size() / 2);
    std::vector<double> t(xy.size()), chords(static_cast<size_t>(n), 0.0);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t a = k > 0 ? k - 1 : k, b = k + 1 < n ? k + 1 : k;
      const double dx = xy[2 * b] - xy[2 * a], dy = xy[2 * b + 1] - xy[2 * a + 1], l = std::hypot(dx, dy);
      t[2 * k] = dx / l, t[2 * k + 1] = dy / l;
      if (k + 1 < n) chords[k] = std::hypot(xy[2 * k + 2] - xy[2 * k], xy[2 * k + 3] - xy[2 * k + 1]);
    }
    const int32_t header[10] = {15, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    ElemPtr e{};
    int32_t status = 1;
    EXPECT_EQ(C_mgcrt_stocrv(header, n, xy.data(), t.data(), chords.data(), &e, &status), 0);
    return e;
  }
  static std::vector<double> at(const ElemPtr& e, double u) {
    std::vector<double> p(2);
    EXPECT_EQ(C_splin_evlpar(&e, u, p.data(), nullptr, nullptr), 0);
    return p;
  }
  static void expect_at(const std::vector<double>& p, const std::vector<double>& q) {
    EXPECT_NEAR(p[0], q[0], 1e-9);
    EXPECT_NEAR(p[1], q[1], 1e-9);
  }
  static int32_t spans(const ElemPtr& e) {
    int32_t n = 0;
    double u0 = 0, u1 = 0;
    C_splin_range(&e, &n, &u0, &u1);
    return n;
  }
  int32_t state_ = 0;
  ElemPtr view_{};
};

// A curve of 60 segments is sampled once a segment and its last segment to
// its end: 61 samples on a gently bent curve, ends where the source's are.
// With the erase flag the source goes.
TEST_F(CurveProjections, LongCurveOnceASegment) {
  std::vector<double> xy;
  for (int k = 0; k <= 60; ++k) xy.insert(xy.end(), {double(k), 0.001 * k * k});
  const ElemPtr q = curve(xy);
  ElemPtr made{};
  ASSERT_EQ(fkce::prjcurve(fkce::Projection{}, true, q, view_, &made), 0);
  EXPECT_EQ(spans(made), 60);
  expect_at(at(made, 1.0), {0, 0});
  expect_at(at(made, 61.0), {60, 3.6});
  expect_at(at(made, 31.0), {30, 0.9});
  EXPECT_EQ(C_mgqry_getgt(&q), 0) << "the source is erased";
}

// A range whose end segment lies before its start segment runs to the last
// segment and on from the first; a bent short curve gets more samples than
// segments.
TEST_F(CurveProjections, WrappingRange) {
  std::vector<double> xy;
  for (int k = 0; k <= 4; ++k) xy.insert(xy.end(), {10 * std::cos(k * M_PI / 2.5), 10 * std::sin(k * M_PI / 2.5)});
  const ElemPtr q = curve(xy);
  ASSERT_EQ(C_splin_setrng(&q, 3, 0.5, 2, 0.5, nullptr), 0);
  ElemPtr made{};
  ASSERT_EQ(fkce::prjcurve(fkce::Projection{}, false, q, view_, &made), 0);
  const int32_t n = spans(made);
  EXPECT_GT(n, 5);
  expect_at(at(made, 1.0), at(q, 3.5));
  expect_at(at(made, n + 1.0), at(q, 2.5));
  // The samples pass the source's start and each segment's beginning.
  double u = 0, foot[2];
  const std::vector<double> first = at(q, 1.0);
  C_splin_nearpt(&made, first.data(), &u, foot);
  EXPECT_NEAR(std::hypot(foot[0] - first[0], foot[1] - first[1]), 0, 1e-6);
}

// More than 200 samples: message 16 and a curve of the first 200.  A curve
// seen edge-on collapses: nothing stored.
TEST_F(CurveProjections, SampleLimitAndCollapse) {
  std::vector<double> xy;
  for (int k = 0; k <= 40; ++k) xy.insert(xy.end(), {(10 + k) * std::cos(k * M_PI / 2), (10 + k) * std::sin(k * M_PI / 2)});
  ElemPtr made{};
  ASSERT_EQ(fkce::prjcurve(fkce::Projection{}, false, curve(xy), view_, &made), 0);
  EXPECT_EQ(spans(made), 199);
  bool limit = false;
  for (const std::string& m : messages()) limit |= m.size() > 3 && m.substr(m.size() - 3) == "/16";
  EXPECT_TRUE(limit);

  fkce::Projection side;
  const double definition[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0};
  std::memcpy(side.space, definition, sizeof definition);
  const size_t before = elements(15).size();
  made = ElemPtr{};
  EXPECT_EQ(fkce::prjcurve(side, false, curve({0, 0, 0, 10, 0, 20}), view_, &made), 1);
  EXPECT_EQ(elements(15).size(), before + 1);
  EXPECT_EQ(made.elem, 0);
}

// An ellipse's data rebuilt from its record: an open one keeps its ends, a
// closed one its full range.
TEST_F(CurveProjections, EllipseNormalised) {
  const int32_t header[10] = {15, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  for (double end : {M_PI / 2, 2 * M_PI}) {
    const EllipseRecord r{{5, 5}, {20, 0}, {0, 10}, 0.0, end};
    ElemPtr e{};
    int32_t status = 1;
    ASSERT_EQ(C_mgcrt_stoell(header, &r, &e, &status), 0);
    int32_t n = 0;
    double u0 = 0, u1 = 0;
    C_splin_range(&e, &n, &u0, &u1);
    const std::vector<double> a = at(e, u0), b = at(e, u1);
    fkce::ellnorm(e);
    C_splin_range(&e, &n, &u0, &u1);
    expect_at(at(e, u0), a);
    expect_at(at(e, u1), b);
    if (end > 6) {
      double range[4];
      C_mgqry_retrve(&e, 4, 0, range);
      EXPECT_EQ(range[0], 1.0);
      EXPECT_EQ(range[1], 0.0);
      EXPECT_EQ(range[2], 4.0);
      EXPECT_EQ(range[3], 1.0);
    }
  }
}

}  // namespace

namespace {

// The line y = 0 (its range runs along +x) cut between boundary lines through
// x = 0 and x = 20 (or slanted ones); a line outside, one parallel and
// outside, and a middle point on a boundary leave it whole and refused.
TEST(ProjectionClip, Table) {
  struct Case {
    double line[5], w[2], c1[3], c2[3];
    int32_t rc;
    double t1, t2;
  } cases[] = {
      {{0, 1, 0, -10, 30}, {10, 0}, {1, 0, 0}, {1, 0, 20}, 0, 0, 20},
      {{0, 1, 0, 30, -10}, {10, 0}, {1, 0, 0}, {-1, 0, -20}, 0, 20, 0},
      {{0, 1, 0, 5, 15}, {10, 0}, {1, 0, 0}, {1, 0, 20}, 0, 5, 15},
      {{0, 1, 0, -10, 30}, {10, 0}, {M_SQRT1_2, M_SQRT1_2, 0}, {1, 0, 20}, 0, 0, 20},
      {{0, 1, 0, 25, 30}, {10, 0}, {1, 0, 0}, {1, 0, 20}, 1, 25, 30},
      {{1, 0, 40, 0, 5}, {10, 0}, {1, 0, 0}, {1, 0, 20}, 1, 0, 5},
      {{1, 0, 10, 0, 5}, {10, 0}, {1, 0, 0}, {1, 0, 20}, 0, 0, 5},
      {{0, 1, 0, -10, 30}, {0, 0}, {1, 0, 0}, {1, 0, 20}, 1, -10, 30},
  };
  for (Case& c : cases) {
    EXPECT_EQ(fkce::clip(c.w, c.c1, c.c2, c.line), c.rc);
    EXPECT_NEAR(c.line[3], c.t1, 1e-12);
    EXPECT_NEAR(c.line[4], c.t2, 1e-12);
  }
}

}  // namespace
