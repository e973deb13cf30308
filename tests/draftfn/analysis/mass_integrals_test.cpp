// The boundary integrals and the bodies they make, against closed forms:
// rectangles integrated term by term, moved and turned polygons, boxes,
// rings about an axis (Pappus) and the totals of solids and holes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draftfn/analysis/mass_properties.h"
#include "platform/coredata/coredata.h"

namespace mass_integrals_test {

using namespace draftfn_analysis;
using Pt = std::pair<double, double>;

RegionMoments polygon(const std::vector<Pt>& p) {
  RegionMoments sum{}, seg;
  for (size_t k = 0; k < p.size(); ++k) {
    const Pt& a = p[k];
    const Pt& b = p[(k + 1) % p.size()];
    fkan_trimom(a.first, a.second, b.first, b.second, &seg);
    for (int i = 0; i < kMomentCount; ++i) sum.v[i] += seg.v[i];
  }
  return sum;
}

// The ten area integrals of x^p y^q over [x0, x1] x [y0, y1], in the
// order of RegionMoments.
RegionMoments box(double x0, double y0, double x1, double y1) {
  auto i = [](double a, double b, int p) { return (std::pow(b, p + 1) - std::pow(a, p + 1)) / (p + 1); };
  const int px[10] = {0, 1, 0, 0, 2, 1, 0, 3, 1, 2}, py[10] = {0, 0, 1, 2, 0, 1, 3, 0, 2, 1};
  RegionMoments r{};
  for (int k = 0; k < 10; ++k) r.v[k] = i(x0, x1, px[k]) * i(y0, y1, py[k]);
  r.v[10] = 2.0 * ((x1 - x0) + (y1 - y0));
  return r;
}

void expect_near(const RegionMoments& got, const RegionMoments& want, double tol, int count = kMomentCount) {
  for (int k = 0; k < count; ++k) EXPECT_NEAR(got.v[k], want.v[k], tol * (1.0 + std::fabs(want.v[k]))) << "moment " << k;
}

// Feeds a closed polygon through the integrator as the boundary walk does:
// every corner a point, then the close at the first corner again.
void walk(const std::vector<Pt>& p) {
  for (const Pt& q : p) {
    FKANCM.exchange[0] = q.first;
    FKANCM.exchange[1] = q.second;
    FKANCM.state = 0;
    fkan_bndacc();
  }
  FKANCM.exchange[0] = p[0].first;
  FKANCM.exchange[1] = p[0].second;
  FKANCM.state = 3;
  fkan_bndacc();
}

class MassIntegrals : public ::testing::Test {
 protected:
  void SetUp() override {
    mp_session() = MpSession{};
    mp_session().density = 1.0;
    FKANCM = FkancmBlock{};
    FKANCM.weight = 1.0;
    fkan_mpinit();
  }
  // A body set of one region; the published values.
  std::vector<double> publish() {
    std::vector<double> out(kMpSlots, -7.0);
    EXPECT_EQ(fkan_mpcentr(out.data()), 0);
    return out;
  }
  void revolve(double a, double b, double c, double sweep, double centre) {
    MpSession& ms = mp_session();
    ms.mode = kModeRevolved;
    ms.axis_line[0] = a;
    ms.axis_line[1] = b;
    ms.axis_line[2] = c;
    ms.sweep = sweep;
    ms.centre = centre;
  }
};

// Every triangle formula at once: rectangles, one straddling the axes,
// summed from their corners, against the integrals done term by term; an
// L-shaped region against the sum of its two rectangles.
TEST_F(MassIntegrals, PolygonMomentsAgainstClosedForms) {
  const struct {
    double x0, y0, x1, y1;
  } boxes[] = {{0, 0, 1, 1}, {1, 2, 3, 3}, {-1.5, -0.5, 2, 4}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.x0);
    expect_near(polygon({{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}}), box(b.x0, b.y0, b.x1, b.y1), 1e-12);
  }
  const RegionMoments l = polygon({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}});
  const RegionMoments lower = box(0, 0, 3, 1), upper = box(0, 1, 1, 2);
  RegionMoments both{};
  for (int k = 0; k < 10; ++k) both.v[k] = lower.v[k] + upper.v[k];
  expect_near(l, both, 1e-12, 10);
  EXPECT_DOUBLE_EQ(l.v[10], 10.0);  // the outline, not the inner edge
}

// A square of side 2 walked either way is the same region; the boundary
// length stays the length of the loop, so a region of loops walked in both
// senses does not get their difference.
TEST_F(MassIntegrals, ClockwiseLoopIsTheSameRegion) {
  mp_session().direction[0] = 1;
  mp_session().intercepts[1] = 1;
  const std::vector<Pt> ccw = {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, cw = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
  walk(ccw);
  const RegionMoments first = saved_moments();
  walk(cw);
  const RegionMoments second = saved_moments();
  for (const RegionMoments& s : {first, second}) {
    EXPECT_DOUBLE_EQ(s.v[0], 4.0);
    EXPECT_DOUBLE_EQ(s.v[1], 8.0);
    EXPECT_DOUBLE_EQ(s.v[2], 8.0);
    EXPECT_DOUBLE_EQ(s.v[10], 8.0);
  }
  expect_near(first, second, 1e-15);
  EXPECT_DOUBLE_EQ(mp_session().totals.v[13], 16.0);
}

// A wall: the area is the boundary length times the thickness whatever the
// loop encloses, and the strip's moments are the segment's mean values.
TEST_F(MassIntegrals, WallThicknessIntegratesTheBoundary) {
  mp_session().wall = 0.1;
  mp_session().intercepts[1] = 1;
  walk({{0, 0}, {4, 0}, {4, 1}, {0, 1}});
  EXPECT_NEAR(saved_moments().v[0], 1.0, 1e-14);
  EXPECT_NEAR(saved_moments().v[1], 0.1 * (4 * 2 + 1 * 4 + 0 + 4 * 2), 1e-13);
  RegionMoments s;
  fkan_stripmom(0, 2, 3, 2, 0.5, &s);  // along y = 2 from x = 0 to 3
  EXPECT_DOUBLE_EQ(s.v[0], 1.5);
  EXPECT_DOUBLE_EQ(s.v[4], 1.5 * 3.0);       // mean of x^2 is 3
  EXPECT_DOUBLE_EQ(s.v[7], 1.5 * 27.0 / 4);  // mean of x^3
  EXPECT_DOUBLE_EQ(s.v[8], 1.5 * 1.5 * 4);   // mean of x y^2
}

// Moving and turning the moments give the moments of the moved and turned
// polygon; the boundary length does not change.
TEST_F(MassIntegrals, ShiftAndTurnMatchTheMovedPolygon) {
  const std::vector<Pt> p = {{0.3, -0.2}, {2.5, 0.1}, {1.7, 1.9}, {0.8, 1.1}, {-0.4, 1.4}};
  const RegionMoments s = polygon(p);
  const struct {
    double dx, dy, theta;
  } rows[] = {{1.5, -2.0, 0.0}, {0.0, 0.0, 0.7}, {-0.3, 0.4, -2.2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.theta);
    const double c = std::cos(r.theta), n = std::sin(r.theta);
    std::vector<Pt> moved;
    for (const Pt& q : p) {
      const double x = q.first - r.dx, y = q.second - r.dy;
      moved.push_back({c * x + n * y, -n * x + c * y});
    }
    RegionMoments got;
    fkan_momshift(s, &got, r.dx, r.dy);
    fkan_momrot(got, &got, r.theta);
    expect_near(got, polygon(moved), 1e-12);
    RegionMoments back;
    fkan_momrot(got, &back, -r.theta);
    fkan_momshift(back, &back, -r.dx, -r.dy);
    expect_near(back, s, 1e-12);
  }
}

// A 2 x 1 rectangle extruded from z = 0 to z = 3 with density 1, whatever
// the turn of the side view's normal: the box's volume, centroid and
// moments about it.
TEST_F(MassIntegrals, ExtrudedRectangleIsTheBox) {
  for (double turn : {0.0, 0.6, M_PI / 2, 2.5}) {
    SCOPED_TRACE(turn);
    SetUp();
    MpSession& ms = mp_session();
    ms.direction[0] = std::cos(turn);
    ms.direction[1] = std::sin(turn);
    ms.intercepts[0] = 0.0;
    ms.intercepts[1] = 3.0;
    walk({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    const std::vector<double> r = publish();
    const double want[kMpSlots] = {1, 6, 1, 0.5, 1.5, 5, 6.5, 2.5, 0, 0, 0, 1, 6, 6};
    for (int k = 0; k < kMpSlots; ++k) EXPECT_NEAR(r[k], want[k], 1e-12) << "slot " << k;
  }
}

// Sloped faces: z from 0 up to the plane z = y + 2 over the unit square,
// against the integrals of the wedge done by hand.
TEST_F(MassIntegrals, SlopedFaceGivesTheWedge) {
  MpSession& ms = mp_session();
  ms.slopes[1] = 1.0;
  ms.intercepts[1] = 2.0;
  walk({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  MpResult b = body_result();
  const double origin[3] = {0, 0, 0};
  fkan_moveto(&b, origin);  // the body keeps its moments about its centroid
  EXPECT_NEAR(b.v[12], 2.5, 1e-14);             // int (y + 2)
  EXPECT_NEAR(b.v[3], 1.0 / 3 + 1.0, 1e-14);     // int y (y + 2)
  EXPECT_NEAR(b.v[4], (1.0 / 3 + 2 + 4) / 2, 1e-14);  // int (y + 2)^2 / 2
}

// A rectangle revolved about an axis: the volume by Pappus, the centroid
// on the axis, no product terms for a full turn; the same region on the
// other side of the axis and an axis written the other way round give the
// same body.
TEST_F(MassIntegrals, RevolvedRectangleAgainstPappus) {
  const struct {
    const char* name;
    double a, b, c;                   // the axis a x + b y = c
    std::vector<Pt> region;
    double volume, cx, cy, cz;
  } rows[] = {
      {"about x = 0, region on x > 0", 1, 0, 0, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 3 * M_PI, 0, 0.5, 0},
      {"about x = 0, region on x < 0", 1, 0, 0, {{-2, 0}, {-1, 0}, {-1, 1}, {-2, 1}}, 3 * M_PI, 0, 0.5, 0},
      {"axis written negated", -1, 0, 0, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 3 * M_PI, 0, 0.5, 0},
      {"about y = 1", 0, 1, 1, {{0, 2}, {3, 2}, {3, 4}, {0, 4}}, 6 * 2 * M_PI * 2, 1.5, 1, 0},
      {"about a slanted axis", M_SQRT1_2, -M_SQRT1_2, 0, {{2, 0}, {3, 0}, {3, 1}, {2, 1}}, 2 * M_PI * M_SQRT2, 1.5,
       1.5, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    revolve(r.a, r.b, r.c, 2 * M_PI, 0);
    walk(r.region);
    const std::vector<double> out = publish();
    EXPECT_NEAR(out[12], r.volume, 1e-12);
    EXPECT_NEAR(out[1], r.volume, 1e-12);
    EXPECT_NEAR(out[2], r.cx, 1e-12);
    EXPECT_NEAR(out[3], r.cy, 1e-12);
    EXPECT_NEAR(out[4], r.cz, 1e-12);
  }
  // About x = 0, a full turn: the ring's moments about its centroid, the
  // ones about axes through it across the axis equal, no products.
  SetUp();
  revolve(1, 0, 0, 2 * M_PI, 0);
  walk({{1, 0}, {2, 0}, {2, 1}, {1, 1}});
  const std::vector<double> out = publish();
  const double m = 3 * M_PI, axial = m * (1 + 4) / 2;  // a ring from r 1 to 2
  EXPECT_NEAR(out[6], axial, 1e-12);
  EXPECT_NEAR(out[5], axial / 2 + m / 12, 1e-12);
  EXPECT_NEAR(out[7], out[5], 1e-12);
  for (int k : {8, 9, 10}) EXPECT_NEAR(out[k], 0.0, 1e-12) << k;
}

// Moments about the centroid do not depend on where the body lies: the
// thin ring (x 0..1, y 0.1..0.2 above its axis, a full turn) about y = 0,
// and the same ring moved far along and across its axis, moved in x, and
// in a view placed far from the model origin.  By hand: m = 0.03 pi,
// IXX = 0.025 m, IYY = IZZ = m (1/12 + 0.0125).
TEST_F(MassIntegrals, FarRingKeepsItsCentroidMoments) {
  const struct {
    const char* name;
    double dx, dy, view_x;
  } rows[] = {{"axis y = 0", 0, 0, 0},        {"axis y = 1000", 0, 1000, 0},   {"moved 2 in x", 2, 1000, 0},
              {"axis y = 1e6", 0, 1e6, 0},    {"view at x = 1e5", 0, 0, 1e5}, {"axis y = -1000", 3, -1000, 0}};
  const double m = 0.03 * M_PI;
  const double want[3] = {0.025 * m, m * (1.0 / 12 + 0.0125), m * (1.0 / 12 + 0.0125)};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    revolve(0, 1, r.dy, 2 * M_PI, 0);
    mp_session().placement[9] = r.view_x;
    walk({{r.dx, r.dy + 0.1}, {r.dx + 1, r.dy + 0.1}, {r.dx + 1, r.dy + 0.2}, {r.dx, r.dy + 0.2}});
    const std::vector<double> out = publish();
    EXPECT_NEAR(out[1], m, 1e-6 * m);  // the corners 1e6 out are themselves rounded
    EXPECT_NEAR(out[2], r.view_x + r.dx + 0.5, 1e-9 * (1 + std::fabs(r.view_x + r.dx)));
    EXPECT_NEAR(out[3], r.dy, 1e-9 * (1 + std::fabs(r.dy)));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[5 + k], want[k], 1e-6 * want[k]) << "slot " << 5 + k;
    for (int k : {8, 9, 10}) EXPECT_NEAR(out[k], 0.0, 1e-6 * want[0]) << "slot " << k;
  }
}

// A half turn puts the centroid on the side of the centre angle.
TEST_F(MassIntegrals, HalfTurnCentroidFollowsTheCentreAngle) {
  const struct {
    double centre, cy, cz;
  } rows[] = {{0, 1, 0}, {M_PI / 2, 0, 1}, {M_PI, -1, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.centre);
    SetUp();
    revolve(0, -1, 0, M_PI, r.centre);  // about y = 0, running along +x
    walk({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const std::vector<double> out = publish();
    // The half cylinder of radius 1: centroid 4 r / (3 pi) from the axis.
    const double d = 4.0 / (3 * M_PI);
    EXPECT_NEAR(out[12], M_PI / 2, 1e-12);
    EXPECT_NEAR(out[3], d * r.cy, 1e-12);
    EXPECT_NEAR(out[4], d * r.cz, 1e-12);
  }
}

// Solids and holes: a hole takes its share, a hole that leaves nothing
// sets the state -1, and totals without mass publish nothing.
TEST_F(MassIntegrals, HolesAndEmptyTotals) {
  mp_session().intercepts[1] = 1;
  walk({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  FKANCM.weight = -1.0;
  walk({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(FKANCM.state, 3);
  EXPECT_DOUBLE_EQ(mp_session().totals.v[12], 3.0);
  EXPECT_DOUBLE_EQ(mp_session().totals.v[0], 0.0);
  walk({{0, 0}, {3, 0}, {3, 1}, {0, 1}});
  EXPECT_EQ(FKANCM.state, -1);

  SetUp();
  double out[kMpSlots];
  for (double& v : out) v = -7.0;
  FKANCM.state = 3;
  fkan_bndacc();  // the close of an empty boundary adds nothing
  EXPECT_EQ(fkan_mpcentr(out), 1);
  for (double v : out) EXPECT_EQ(v, -7.0);
  // The next region still starts its own loop.
  mp_session().intercepts[1] = 1;
  walk({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_DOUBLE_EQ(mp_session().totals.v[12], 1.0);
}

// The region view's placement takes the body into model axes: a box in a
// view whose plane is the model's x-z plane (view y along model z).
TEST_F(MassIntegrals, PlacementTakesTheBodyIntoModelAxes) {
  MpSession& ms = mp_session();
  // Columns: view x -> model x, view y -> model z, view z -> model -y; origin (5, 0, 1).
  const double placement[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 5, 0, 1};
  for (int k = 0; k < 12; ++k) ms.placement[k] = placement[k];
  ms.intercepts[1] = 3;
  walk({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  const std::vector<double> r = publish();
  EXPECT_NEAR(r[2], 6, 1e-12);
  EXPECT_NEAR(r[3], -1.5, 1e-12);
  EXPECT_NEAR(r[4], 1.5, 1e-12);
  // The box's own moments, its axes exchanged: 2 along x, 3 along y, 1 along z.
  EXPECT_NEAR(r[5], 6 * (9 + 1) / 12.0, 1e-12);
  EXPECT_NEAR(r[6], 6 * (4 + 1) / 12.0, 1e-12);
  EXPECT_NEAR(r[7], 6 * (4 + 9) / 12.0, 1e-12);
  for (int k : {8, 9, 10}) EXPECT_NEAR(r[k], 0.0, 1e-12) << k;
}

// The reach of the bodies in the totals, the largest |coordinate| of
// their box in model axes, the scale of the zero text: every corner
// carried into model axes, swept along its arc or taken at both faces.
TEST_F(MassIntegrals, ReachIsTheLargestCoordinateOfTheBox) {
  const struct {
    const char* name;
    bool revolved;
    double sweep, centre, origin_y;
    std::vector<Pt> region;
    double reach;
  } rows[] = {
      // x and z from -2 to 2.
      {"full turn about x = 0", true, 2 * M_PI, 0, 0, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 2},
      // About y = 0 moved to y = 10: a quarter from 90 to 180 degrees
      // keeps y from 6 to 10, one from 0 to 90 reaches 14.
      {"quarter towards the origin", true, M_PI / 2, 3 * M_PI / 4, 10, {{0, 0}, {1, 0}, {1, 4}, {0, 4}}, 10},
      {"quarter away from it", true, M_PI / 2, M_PI / 4, 10, {{0, 0}, {1, 0}, {1, 4}, {0, 4}}, 14},
      // The 2 x 1 x 3 box placed at (5, 0, 1) with its z along model -y:
      // x from 5 to 7.
      {"extruded and placed", false, 0, 0, 0, {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 7},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    MpSession& ms = mp_session();
    if (r.revolved) {
      ms.axis_line[0] = r.origin_y == 0 ? 1 : 0;
      ms.axis_line[1] = r.origin_y == 0 ? 0 : -1;
      revolve(ms.axis_line[0], ms.axis_line[1], 0, r.sweep, r.centre);
      ms.placement[10] = r.origin_y;
    } else {
      const double placement[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 5, 0, 1};
      for (int k = 0; k < 12; ++k) ms.placement[k] = placement[k];
      ms.intercepts[1] = 3;
    }
    walk(r.region);
    EXPECT_NEAR(ms.reach, r.reach, 1e-12);
  }
}

}  // namespace mass_integrals_test
