// The elliptic arc record against points and directions computed here from
// the ellipse's own parametric form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "draftfn/draftfn.h"
#include "platform/coreutil/coreutil.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace elliptic_arc_test {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-9;

// The direction of a vector in [0, 2 pi).
double direction(double dx, double dy) {
  const double a = std::atan2(dy, dx);
  return a < 0 ? a + 2 * kPi : a;
}

class EllipticArc : public FrameTest {
 protected:
  static ElemPtr ellipse(const EllipseRecord& r) {
    ElemPtr e{};
    int32_t st = 1;
    EXPECT_EQ(C_mgcrt_stoell(nullptr, &r, &e, &st), 0);
    EXPECT_EQ(st, 0);
    return e;
  }
  static void point_at(const EllipseRecord& r, double t, double* p) {
    p[0] = r.centre[0] + r.major[0] * std::cos(t) + r.minor[0] * std::sin(t);
    p[1] = r.centre[1] + r.major[1] * std::cos(t) + r.minor[1] * std::sin(t);
  }
};

TEST_F(EllipticArc, RecordMatchesTheEllipse) {
  const struct {
    const char* name;
    EllipseRecord r;
  } rows[] = {
      // The start point's direction (26.57 degrees) is not its eccentric
      // angle (45 degrees): the record holds the direction.
      {"an arc from 45 to 180 degrees", {{10, 5}, {20, 0}, {0, 10}, kPi / 4, kPi}},
      {"an arc ending past a whole turn", {{-3, 2}, {0, 12}, {-4, 0}, 1.5 * kPi, 2.25 * kPi}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ElemPtr e = ellipse(row.r);
    double s[2], t[2];
    point_at(row.r, row.r.start, s);
    point_at(row.r, row.r.end, t);
    EllArcData d{};
    int32_t status = -1;
    C_fkan1_ellarc(&e, &d, &status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(d.centre[0], row.r.centre[0], kTol);
    EXPECT_NEAR(d.centre[1], row.r.centre[1], kTol);
    EXPECT_NEAR(d.start[0], s[0], 1e-7);
    EXPECT_NEAR(d.start[1], s[1], 1e-7);
    EXPECT_NEAR(d.end[0], t[0], 1e-7);
    EXPECT_NEAR(d.end[1], t[1], 1e-7);
    const double sa = direction(s[0] - row.r.centre[0], s[1] - row.r.centre[1]);
    const double ea = direction(t[0] - row.r.centre[0], t[1] - row.r.centre[1]);
    EXPECT_NEAR(d.start_angle, sa, 1e-7);
    EXPECT_NEAR(d.end_angle, ea, 1e-7);
    // Span 1 starts where the curve is first drawn.
    EXPECT_NEAR(d.axis_angle, sa, 1e-7);
  }
}

TEST_F(EllipticArc, WholeEllipseHasEqualEndsOnItsFirstAxis) {
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  const ElemPtr e = ellipse({{0, 100}, {20 * c30, 20 * s30}, {-10 * s30, 10 * c30}, 0.0, 2 * kPi});
  EllArcData d{};
  int32_t status = -1;
  C_fkan1_ellarc(&e, &d, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(d.start[0], 20 * c30, 1e-7);
  EXPECT_NEAR(d.start[1], 100 + 20 * s30, 1e-7);
  EXPECT_NEAR(d.end[0], d.start[0], 1e-9);
  EXPECT_NEAR(d.end[1], d.start[1], 1e-9);
  EXPECT_NEAR(d.axis_angle, kPi / 6, 1e-9);
  EXPECT_NEAR(d.start_angle, kPi / 6, 1e-9);
  EXPECT_NEAR(d.end_angle, kPi / 6, 1e-9);
}

// A line, a circle and no element at all are refused by the centre query:
// its status comes back and the record keeps what it held.
TEST_F(EllipticArc, RefusedElementLeavesTheRecord) {
  const ElemPtr line = store(2, {0, 0, 1, 0, 0});
  const ElemPtr circle = store(3, {0, 0, 5, 0, 6.283185307179586});
  const ElemPtr none{0, 0};
  for (const ElemPtr& e : {line, circle, none}) {
    EllArcData d;
    std::memset(&d, 0x5a, sizeof d);
    EllArcData before;
    std::memcpy(&before, &d, sizeof d);
    EllipseRecord unused;
    int32_t want = 0;
    C_mgqry_rdell(&e, &unused, &want);
    int32_t status = 0;
    C_fkan1_ellarc(&e, &d, &status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(status, want);
    EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0);
  }
}

}  // namespace elliptic_arc_test
