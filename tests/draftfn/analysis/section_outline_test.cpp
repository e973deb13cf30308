// The outline of a composite section from its numbered loop copies: the
// extreme distances and moduli of a rectangle and a T shape, the pieces a
// hole shares with the outline, arcs and curves reaching furthest along
// the axes of a turned view (a curve shown over the wrap of its six spans),
// and near points kept once by the grid as by comparing every pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "draftfn/analysis/section_outline.h"
#include "draftfn/analysis/section_properties.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace section_outline_test __attribute__((visibility("hidden"))) {

using namespace draftfn_analysis;

class SectionOutline : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    FKANCM = FkancmBlock{};
    section_copies_clear();
  }
  ElemPtr line(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    return store(2, {nx, ny, nx * x0 + ny * y0, x0 * ny - y0 * nx, x1 * ny - y1 * nx});
  }
  // A numbered copy of an element, as the command makes them.
  static ElemPtr tag(const ElemPtr& e, int32_t number) {
    ElemPtr c{};
    int32_t st = 1;
    C_mgcrt_cpyelt(&e, &c, &st);
    EXPECT_EQ(st, 0);
    C_mgrpl_chghlw(&c, 1);
    C_mgrpl_chgwork(&c, number);
    section_copies_add(c);
    return c;
  }
  std::vector<ElemPtr> polygon(const std::vector<double>& xy, int32_t number) {
    std::vector<ElemPtr> out;
    const size_t n = xy.size() / 2;
    for (size_t k = 0; k < n; ++k) {
      const size_t j = (k + 1) % n;
      out.push_back(tag(line(xy[2 * k], xy[2 * k + 1], xy[2 * j], xy[2 * j + 1]), number));
    }
    return out;
  }
  struct Fibres {
    double max_xy[2], min_xy[2], max_uv[2], min_uv[2];
  };
  static Fibres fibres(const double* axis, double theta, const double* centroid) {
    std::vector<Point2> pts;
    EXPECT_EQ(fkan_outlin(axis, &pts), 0);
    Fibres f{};
    fkan_extdst(pts, f.max_xy, f.min_xy, f.max_uv, f.min_uv, theta, centroid);
    return f;
  }
  static constexpr double kIdentity[5] = {0, 0, 1, 0, 1};
};

// The moduli of a rectangle 10 x 20 and of a T shape (flange 10 x 2 on a
// web 2 x 8): each pair of distances as (larger, smaller), offset 608 the
// smaller modulus about x.
TEST_F(SectionOutline, ExtremeDistancesAndModuli) {
  polygon({0, 0, 10, 0, 10, 20, 0, 20}, 0);
  const double c[2] = {5, 10};
  Fibres f = fibres(kIdentity, 0.0, c);
  EXPECT_DOUBLE_EQ(f.max_xy[0], 5);
  EXPECT_DOUBLE_EQ(f.min_xy[0], 5);
  EXPECT_DOUBLE_EQ(f.max_xy[1], 10);
  EXPECT_DOUBLE_EQ(f.min_xy[1], 10);
  FKANCM.ix = FKANCM.iu = 20000.0 / 3;
  FKANCM.iy = FKANCM.iv = 5000.0 / 3;
  fkan_moduli(f.max_xy, f.min_xy, f.max_uv, f.min_uv);
  const double want[8] = {2000.0 / 3, 2000.0 / 3, 1000.0 / 3, 1000.0 / 3, 2000.0 / 3, 2000.0 / 3, 1000.0 / 3,
                          1000.0 / 3};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(FKANCM.moduli[k], want[k], 1e-9) << k;

  section_copies_clear();
  FKANCM = FkancmBlock{};
  polygon({4, 0, 6, 0, 6, 8, 10, 8, 10, 10, 0, 10, 0, 8, 4, 8}, 0);
  // Centroid of flange (20 at y 9) and web (16 at y 4): y = 6.777...
  const double ct[2] = {5, (20 * 9.0 + 16 * 4.0) / 36};
  f = fibres(kIdentity, 0.0, ct);
  EXPECT_NEAR(f.max_xy[1], ct[1], 1e-12);
  EXPECT_NEAR(f.min_xy[1], 10 - ct[1], 1e-12);
  FKANCM.ix = 300.0;
  fkan_moduli(f.max_xy, f.min_xy, f.max_uv, f.min_uv);
  EXPECT_NEAR(FKANCM.moduli[0], 300.0 / ct[1], 1e-12);
  EXPECT_LT(FKANCM.moduli[0], FKANCM.moduli[1]);
  // A zero distance keeps the modulus it had.
  const double zero[2] = {0, 0};
  FKANCM.ix = 1.0;
  fkan_moduli(zero, zero, zero, zero);
  EXPECT_NEAR(FKANCM.moduli[0], 300.0 / ct[1], 1e-12);
}

// A hole cut along the bottom edge: the copies on that carrier go on both
// sides (the outline's and the hole's), the others stay.  A hole of the
// first loop (number 0) shares nothing away, nor do two adding loops.
TEST_F(SectionOutline, SharedPiecesOfHolesGo) {
  const std::vector<ElemPtr> outer = polygon({0, 0, 10, 0, 10, 20, 0, 20}, 0);
  const std::vector<ElemPtr> hole = polygon({2, 0, 8, 0, 8, 3, 2, 3}, -1);
  const std::vector<ElemPtr> other = polygon({20, 0, 30, 0, 30, 5, 20, 5}, 2);
  fkan_shredg();
  auto alive = [](const ElemPtr& e) {
    int32_t st = 1;
    return C_mgqry_ptrchk(&e, &st) == 0 && st == 0 && C_mgqry_getgt(&e) == 2;
  };
  EXPECT_FALSE(alive(outer[0]));
  EXPECT_FALSE(alive(hole[0]));
  for (int k = 1; k < 4; ++k) EXPECT_TRUE(alive(outer[k]) && alive(hole[k])) << k;
  // Loop 2 comes after the hole (-1): it is no outline of it.
  EXPECT_TRUE(alive(other[0]));
  // More loops than the outline holds are refused.
  FKANCM.loop_number = kMaxLoops;
  std::vector<Point2> pts;
  EXPECT_EQ(fkan_outlin(kIdentity, &pts), 1);
}

// A circle and a curve in a turned view: the outline reaches as far along
// the view's axes as the shapes do (sampled densely here).  The closed
// curve's shown range wraps from span 4 over its last span 6 into span 2,
// and its furthest points lie on spans 5 and 6.
TEST_F(SectionOutline, ArcsAndCurvesReachTheirExtremes) {
  const double phi = 0.5, axis[5] = {3, -2, std::cos(phi), std::sin(phi), 1};
  auto to_view = [&](const double* p, double* q) { C_geom_t2dpt(2, axis, p, q); };
  const ElemPtr circle = store(3, {60, 0, 5, 1.0, 1.0 + 2 * M_PI});
  tag(circle, 0);
  const double pts[14] = {0, 0, 10, -2, 20, 0, 24, 10, 20, 22, 8, 26, 0, 0};
  double tangents[14] = {}, chords[7] = {};
  // A closed curve: its ends meet with one tangent.
  for (int k = 0; k < 7; ++k) {
    const int a = k == 0 ? 5 : k - 1, b = k == 6 ? 1 : k + 1;
    const double dx = pts[2 * b] - pts[2 * a], dy = pts[2 * b + 1] - pts[2 * a + 1], l = std::hypot(dx, dy);
    tangents[2 * k] = dx / l;
    tangents[2 * k + 1] = dy / l;
    if (k < 6) chords[k] = std::hypot(pts[2 * k + 2] - pts[2 * k], pts[2 * k + 3] - pts[2 * k + 1]);
  }
  const int32_t header[kElemAttrWords] = {15, 0, 1};
  ElemPtr curve{};
  int32_t st = 1;
  C_mgcrt_stocrv(header, 7, pts, tangents, chords, &curve, &st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(C_splin_setrng(&curve, 4, 0.5, 2, 0.5, nullptr), 0);
  tag(curve, 1);
  FKANCM.theta = 40.0;  // principal axes apart from the view's
  std::vector<Point2> got;
  ASSERT_EQ(fkan_outlin(axis, &got), 0);
  double hi[2] = {-1e20, -1e20}, lo[2] = {1e20, 1e20};
  for (const Point2& p : got)
    for (int i = 0; i < 2; ++i) hi[i] = std::max(hi[i], p.v[i]), lo[i] = std::min(lo[i], p.v[i]);
  double whi[2] = {-1e20, -1e20}, wlo[2] = {1e20, 1e20};
  auto take = [&](const double* model) {
    double q[2];
    to_view(model, q);
    for (int i = 0; i < 2; ++i) whi[i] = std::max(whi[i], q[i]), wlo[i] = std::min(wlo[i], q[i]);
  };
  for (int k = 0; k <= 20000; ++k) {
    const double a = 2 * M_PI * k / 20000, p[2] = {60 + 5 * std::cos(a), 5 * std::sin(a)};
    take(p);
  }
  for (int k = 0; k <= 20000; ++k) {
    // The shown range: 4.5 to 7, then 1 to 2.5.
    const double u = k <= 10000 ? 4.5 + 2.5 * k / 10000 : 1.0 + 1.5 * (k - 10000) / 10000;
    double p[2];
    ASSERT_EQ(C_splin_evlpar(&curve, u, p, nullptr, nullptr), 0);
    take(p);
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(hi[i], whi[i], 1e-4) << i;
    EXPECT_NEAR(lo[i], wlo[i], 1e-4) << i;
  }
}

// A plate with 60 holes, every third on the plate's bottom or left edge
// and some on one carrier: the lookup by carrier erases exactly the copies
// the walk of every pair erases.
TEST_F(SectionOutline, SharedPiecesByCarrierAsByPairs) {
  std::vector<std::vector<bool>> alive;
  for (void (*shred)() : {fkan_shredg_pairs, fkan_shredg}) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    section_copies_clear();
    polygon({0, 0, 200, 0, 200, 100, 0, 100}, 0);
    polygon({150, 50, 170, 50, 170, 70, 150, 70}, 1);  // a second adding loop
    for (int k = 0; k < 60; ++k) {
      const double x = 3 + 3 * (k % 60), y = k % 3 == 0 ? 0 : 10 + (k % 7);
      if (k % 3 == 1)
        polygon({0, y, 2, y, 2, y + 2, 0, y + 2}, -(k + 2));  // on the left edge
      else
        polygon({x, y, x + 2, y, x + 2, y + 2, x, y + 2}, -(k + 2));
    }
    shred();
    std::vector<bool> a;
    for (const ElemPtr& e : section_copies()) {
      int32_t st = 1;
      a.push_back(C_mgqry_ptrchk(&e, &st) == 0 && st == 0 && C_mgqry_getgt(&e) == 2);
    }
    alive.push_back(a);
  }
  EXPECT_EQ(alive[0], alive[1]);
  EXPECT_GT(std::count(alive[0].begin(), alive[0].end(), false), 2);
}

// Points closer than the tolerance are kept once: the grid keeps exactly
// the points that comparing each with every one kept before keeps.
TEST_F(SectionOutline, NearPointsKeptOnceAsByPairs) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> at(0.0, 2.0), jitter(-0.0015, 0.0015);
  std::vector<Point2> pts;
  for (int k = 0; k < 400; ++k) {
    const Point2 p{{at(gen), at(gen)}};
    pts.push_back(p);
    for (int j = 0; j < k % 3; ++j) pts.push_back(Point2{{p.v[0] + jitter(gen), p.v[1] + jitter(gen)}});
  }
  const double tol = 0.001;
  std::vector<Point2> pairs;
  for (const Point2& p : pts) {
    bool near = false;
    for (const Point2& q : pairs) near = near || std::hypot(p.v[0] - q.v[0], p.v[1] - q.v[1]) < tol;
    if (!near) pairs.push_back(p);
  }
  std::vector<Point2> grid = pts;
  outline_dedupe(&grid, tol);
  ASSERT_EQ(grid.size(), pairs.size());
  for (size_t k = 0; k < grid.size(); ++k) {
    EXPECT_EQ(grid[k].v[0], pairs[k].v[0]);
    EXPECT_EQ(grid[k].v[1], pairs[k].v[1]);
  }
  EXPECT_LT(pairs.size(), pts.size());
}

}  // namespace section_outline_test
