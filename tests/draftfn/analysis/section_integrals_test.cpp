// The loop integrator of the section properties against closed forms and
// against decompositions computed here: rectangles with and without a hole,
// an L shape as two rectangles by the parallel-axis rule, a turned
// rectangle's principal axes, a full circle picked as one arc, loops of no
// area and holes that leave nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draftfn/analysis/section_properties.h"
#include "platform/coreutil/boundary_builder.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace section_integrals_test __attribute__((visibility("hidden"))) {

using namespace draftfn_analysis;

struct Loop {
  std::vector<double> xy;  // corners in order (either sense)
  bool hole;
};

// Area, centroid and centroidal moments of a composite computed here from
// rectangles (x0, y0, x1, y1, sign) by the parallel-axis rule.
struct Props {
  double a, x, y, ix, iy, ixy;
};
Props rectangles(const std::vector<std::vector<double>>& rs) {
  double a = 0, sx = 0, sy = 0;
  for (const auto& r : rs) {
    const double ar = r[4] * (r[2] - r[0]) * (r[3] - r[1]);
    a += ar;
    sx += ar * (r[0] + r[2]) / 2;
    sy += ar * (r[1] + r[3]) / 2;
  }
  Props p{a, sx / a, sy / a, 0, 0, 0};
  for (const auto& r : rs) {
    const double w = r[2] - r[0], h = r[3] - r[1], ar = r[4] * w * h;
    const double dx = (r[0] + r[2]) / 2 - p.x, dy = (r[1] + r[3]) / 2 - p.y;
    p.ix += r[4] * w * h * h * h / 12 + ar * dy * dy;
    p.iy += r[4] * h * w * w * w / 12 + ar * dx * dx;
    p.ixy += ar * dx * dy;
  }
  return p;
}

class SectionIntegrals : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    FKANCM = FkancmBlock{};
    FKANCM.weight = 1.0;
  }
  // Feeds one loop as the tracer does (its corners, then the close at the
  // first corner with the weight magnitude); the direction word after.
  static int32_t add(const Loop& l) {
    int32_t dir = l.hole ? kDirHole : kDirAdds;
    FKANCM.weight = l.hole ? -1.0 : 1.0;
    FKANCM.state = 0;
    for (double& v : FKANCM.exchange) v = 0.0;
    for (size_t k = 0; k + 1 < l.xy.size(); k += 2) {
      FKANCM.exchange[0] = l.xy[k];
      FKANCM.exchange[1] = l.xy[k + 1];
      FKANCM.state = kLoopPoint;
      fkan_lopadd(0.0, &dir);
    }
    FKANCM.exchange[0] = l.xy[0];
    FKANCM.exchange[1] = l.xy[1];
    FKANCM.exchange[2] = 1.0;
    FKANCM.state = kLoopClose;
    fkan_lopadd(0.0, &dir);
    return dir;
  }
  static std::vector<double> rect(double x0, double y0, double x1, double y1) {
    return {x0, y0, x1, y0, x1, y1, x0, y1};
  }
  static std::vector<double> reversed(std::vector<double> xy) {
    std::vector<double> out;
    for (size_t k = xy.size(); k >= 2; k -= 2) out.insert(out.end(), {xy[k - 2], xy[k - 1]});
    return out;
  }
};

// Composite regions against the rectangles they are made of: the totals
// and the fourteen published values in their order.
TEST_F(SectionIntegrals, CompositesMatchTheirRectangles) {
  struct Row {
    const char* name;
    std::vector<Loop> loops;
    std::vector<std::vector<double>> parts;
  };
  const std::vector<Row> rows = {
      {"rectangle 10 x 20", {{rect(0, 0, 10, 20), false}}, {{0, 0, 10, 20, 1}}},
      {"clockwise rectangle", {{reversed(rect(0, 0, 10, 20)), false}}, {{0, 0, 10, 20, 1}}},
      {"concentric hole", {{rect(0, 0, 10, 20), false}, {reversed(rect(3, 6, 7, 14)), true}},
       {{0, 0, 10, 20, 1}, {3, 6, 7, 14, -1}}},
      {"L shape whole", {{{0, 0, 6, 0, 6, 2, 2, 2, 2, 8, 0, 8}, false}}, {{0, 0, 6, 2, 1}, {0, 2, 2, 8, 1}}},
      {"L shape in two loops", {{rect(0, 0, 6, 2), false}, {rect(0, 2, 2, 8), false}},
       {{0, 0, 6, 2, 1}, {0, 2, 2, 8, 1}}},
      {"offset plate with off-centre hole", {{rect(5, -3, 17, 4), false}, {rect(6, -2, 9, 0), true}},
       {{5, -3, 17, 4, 1}, {6, -2, 9, 0, -1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FKANCM = FkancmBlock{};
    for (const Loop& l : row.loops) EXPECT_EQ(add(l), l.hole ? kDirHole : kDirAdds);
    const Props p = rectangles(row.parts);
    EXPECT_EQ(FKANCM.outcome, 5);
    const double* v = FKANCM.exchange;
    EXPECT_NEAR(v[0], p.a, 1e-9);
    EXPECT_NEAR(v[1], p.x, 1e-9);
    EXPECT_NEAR(v[2], p.y, 1e-9);
    EXPECT_NEAR(v[3], p.iy, 1e-7);
    EXPECT_NEAR(v[4], p.ixy, 1e-7);
    EXPECT_NEAR(v[5], p.ix, 1e-7);
    EXPECT_NEAR(v[6], std::sqrt(p.iy / p.a), 1e-9);
    EXPECT_NEAR(v[7], std::sqrt(p.ix / p.a), 1e-9);
    // The principal moments are the eigenvalues of the moment matrix.
    const double m = (p.ix + p.iy) / 2, r = std::hypot((p.ix - p.iy) / 2, p.ixy);
    EXPECT_NEAR(std::max(v[9], v[10]), m + r, 1e-7);
    EXPECT_NEAR(std::min(v[9], v[10]), m - r, 1e-7);
    EXPECT_NEAR(v[11], std::sqrt(v[9] / p.a), 1e-9);
    EXPECT_NEAR(v[12], std::sqrt(v[10] / p.a), 1e-9);
  }
  // The hand values of the plate with its hole.
  FKANCM = FkancmBlock{};
  add({rect(0, 0, 10, 20), false});
  add({rect(3, 6, 7, 14), true});
  EXPECT_NEAR(FKANCM.area, 168, 1e-9);
  EXPECT_NEAR(FKANCM.ix, 6496, 1e-7);
  EXPECT_NEAR(FKANCM.iy, 1624, 1e-7);
  EXPECT_NEAR(FKANCM.centroid[0], 5, 1e-12);
  EXPECT_NEAR(FKANCM.centroid[1], 10, 1e-12);
  // Both senses walked: the perimeter of each loop is a length.
  EXPECT_NEAR(FKANCM.perimeter, 60 + 24, 1e-9);
}

// A rectangle turned by 30 degrees: a single loop finds its principal
// angle and moments; the combiner finds the same axes.  A square has
// equal moments: 45 degrees in the combiner, 0 for the single loop.
TEST_F(SectionIntegrals, PrincipalAxes) {
  const double t = M_PI / 6, c = std::cos(t), s = std::sin(t);
  std::vector<double> xy;
  const double corners[4][2] = {{-5, -10}, {5, -10}, {5, 10}, {-5, 10}};
  for (const auto& p : corners) xy.insert(xy.end(), {c * p[0] - s * p[1] + 3, s * p[0] + c * p[1] + 1});
  add({xy, false});
  // About the turned x axis the moment is 10 * 20^3 / 12.
  const double theta = FKANCM.theta * M_PI / 180;
  EXPECT_NEAR(std::fmod(std::fabs(theta - t) + 1e-12, M_PI / 2), 0.0, 1e-9);
  const double iu = FKANCM.iu, iv = FKANCM.iv;
  EXPECT_NEAR(std::max(iu, iv), 20000.0 / 3, 1e-7);
  EXPECT_NEAR(std::min(iu, iv), 5000.0 / 3, 1e-7);
  EXPECT_NEAR(FKANCM.iuv, 0.0, 1e-7);
  // The single loop, closed by the integrator alone.
  FKANCM = FkancmBlock{};
  for (size_t k = 0; k < xy.size(); k += 2) {
    FKANCM.exchange[0] = xy[k];
    FKANCM.exchange[1] = xy[k + 1];
    FKANCM.state = kLoopPoint;
    fkan_lopint();
  }
  FKANCM.exchange[0] = xy[0];
  FKANCM.exchange[1] = xy[1];
  FKANCM.exchange[2] = 1.0;
  FKANCM.state = kLoopClose;
  fkan_lopint();
  EXPECT_NEAR(FKANCM.exchange[10] + FKANCM.exchange[9], 25000.0 / 3, 1e-7);
  EXPECT_NEAR(std::max(FKANCM.exchange[9], FKANCM.exchange[10]), 20000.0 / 3, 1e-7);

  FKANCM = FkancmBlock{};
  add({rect(0, 0, 4, 4), false});
  EXPECT_NEAR(FKANCM.theta, 45.0, 1e-12);
  EXPECT_NEAR(FKANCM.iu, 256.0 / 12, 1e-9);
  FKANCM = FkancmBlock{};
  const std::vector<double> sq = rect(0, 0, 4, 4);
  for (size_t k = 0; k < sq.size(); k += 2) {
    FKANCM.exchange[0] = sq[k];
    FKANCM.exchange[1] = sq[k + 1];
    FKANCM.state = kLoopPoint;
    fkan_lopint();
  }
  FKANCM.exchange[0] = 0;
  FKANCM.exchange[1] = 0;
  FKANCM.state = kLoopClose;
  fkan_lopint();
  EXPECT_EQ(FKANCM.exchange[8], 0.0);
}

// Nothing of no area is added: a line walked there and back is a loop of
// no area, a hole as large as the totals leaves the state -1 and the
// totals unchanged, without NaN anywhere.
TEST_F(SectionIntegrals, NoAreaAndEmptiedTotals) {
  int32_t dir = add({{0, 0, 5, 0}, false});
  EXPECT_EQ(FKANCM.state, kLoopNoArea);
  EXPECT_EQ(FKANCM.totals_started, 0);
  EXPECT_EQ(dir, kDirAdds);

  FKANCM = FkancmBlock{};
  add({rect(0, 0, 2, 2), false});
  dir = add({rect(0, 0, 2, 2), true});
  EXPECT_EQ(FKANCM.state, kLoopNoArea);
  EXPECT_EQ(FKANCM.outcome, 0);
  EXPECT_EQ(dir, 0);
  EXPECT_NEAR(FKANCM.area, 4.0, 1e-12);
  for (double v : FKANCM.exchange) EXPECT_TRUE(std::isfinite(v));
  // Accepting the totals as they stand publishes them.
  dir = kDirAccept;
  fkan_lopadd(7.5, &dir);
  EXPECT_EQ(FKANCM.outcome, 4);
  EXPECT_EQ(FKANCM.state, kLoopDone);
  EXPECT_NEAR(FKANCM.exchange[0], 4.0, 1e-12);
  EXPECT_NEAR(FKANCM.exchange[13], 7.5, 1e-12);
}

// A full circle of radius 10 picked as one arc and traced: the chords on
// the larger circle keep the area; the origin is the first point.
TEST_F(SectionIntegrals, TracedCircleAndRectangle) {
  coreutil_host::set_chord_tolerance(1e-4);
  const ElemPtr circle = store(3, {20, 30, 10, 0, 2 * M_PI});
  const double axis[5] = {0, 0, 1, 0, 1};
  int32_t sides[1] = {kSideForward}, dir = kDirAdds;
  FKANCM.exchange[2] = 0.0;
  ASSERT_EQ(fkan_trace(axis, 1, &circle, sides, 0.0, &dir), 0);
  EXPECT_NEAR(FKANCM.origin[0], 30, 1e-12);
  EXPECT_NEAR(FKANCM.origin[1], 30, 1e-12);
  FKANCM.exchange[2] = 1.0;
  FKANCM.state = kLoopClose;
  fkan_lopadd(0.0, &dir);
  EXPECT_NEAR(FKANCM.area, M_PI * 100, 1e-3);
  EXPECT_NEAR(FKANCM.centroid[0] + FKANCM.origin[0], 20, 1e-3);
  EXPECT_NEAR(FKANCM.centroid[1] + FKANCM.origin[1], 30, 1e-3);
  EXPECT_NEAR(FKANCM.ix, M_PI * 1e4 / 4, 0.05);
  EXPECT_NEAR(FKANCM.iy, M_PI * 1e4 / 4, 0.05);

  // A line of another type in the chain drops it.
  const ElemPtr point = store(1, {0, 0});
  EXPECT_EQ(fkan_trace(axis, 1, &point, sides, 0.0, &dir), -1);
}

}  // namespace section_integrals_test
