#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draftfn/offset/offset_routines.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

struct Pt {
  double x, y;
};

// A chain offset on a fresh drawing, one side, the kernels outside the
// family (no style switches).
class ChainOffsetTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.01;
    FKOSCM = {};
    FKOSMN = {};
    FKOSMN.side_choice = 1;
  }
  using FrameTest::line;
  ElemPtr line(Pt a, Pt b) { return line(a.x, a.y, b.x, b.y); }
  ElemPtr arc(Pt c, double r, double a1, double a2) { return store(3, {c.x, c.y, r, a1, a2}); }
  // Offsets the chain in mode 0 toward ref; the status, the copies in out.
  int32_t offset(const std::vector<ElemPtr>& chain, Pt ref, double d, std::vector<ElemPtr>* out) {
    out->assign(chain.size(), ElemPtr{0, 0});
    const double reference[4] = {ref.x, ref.y, 0, 0};
    int32_t status = -1;
    fkos_chain_offset(0, chain.data(), reference, static_cast<int32_t>(chain.size()), &d, out->data(), &status);
    return status;
  }
  static void ends(const ElemPtr& e, Pt* a, Pt* b) {
    double p[2], q[2], t1[2], t2[2];
    int32_t st = 1;
    ASSERT_EQ(C_mgqry_endpts(&e, p, q, t1, t2, &st), 0);
    *a = {p[0], p[1]};
    *b = {q[0], q[1]};
  }
  // True when the line copy runs between a and b (either way).
  static bool runs(const ElemPtr& e, Pt a, Pt b) {
    Pt p{}, q{};
    ends(e, &p, &q);
    const auto same = [](Pt u, Pt v) { return std::fabs(u.x - v.x) < 1e-9 && std::fabs(u.y - v.y) < 1e-9; };
    return (same(p, a) && same(q, b)) || (same(p, b) && same(q, a));
  }
};

// The test's own corner: the crossing of two lines given by a point and a
// direction each.
Pt cross(Pt p, Pt u, Pt q, Pt v) {
  const double det = u.x * v.y - u.y * v.x;
  const double s = ((q.x - p.x) * v.y - (q.y - p.y) * v.x) / det;
  return {p.x + s * u.x, p.y + s * u.y};
}

// Each segment of a polygon moved by d to its left; the corners of the
// moved segments, the first at the start when the polygon is closed.
std::vector<Pt> moved_corners(const std::vector<Pt>& v, double d) {
  std::vector<Pt> p, u;
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    const double dx = v[i + 1].x - v[i].x, dy = v[i + 1].y - v[i].y, len = std::hypot(dx, dy);
    u.push_back({dx / len, dy / len});
    p.push_back({v[i].x - d * dy / len, v[i].y + d * dx / len});
  }
  std::vector<Pt> out;
  for (size_t i = 0; i + 1 < p.size(); ++i) out.push_back(cross(p[i], u[i], p[i + 1], u[i + 1]));
  return out;
}

TEST_F(ChainOffsetTest, LinesMeetAtTheirNewCorners) {
  struct Case {
    const char* name;
    std::vector<Pt> path;
    Pt ref;
    double d;  // to the left of the path
  } const cases[] = {
      {"closed rectangle outwards", {{0, 100}, {40, 100}, {40, 120}, {0, 120}, {0, 100}}, {-5, 95}, -1.0},
      {"L inwards", {{0, 0}, {30, 0}, {30, 20}}, {20, 5}, 3.0},
      {"three lines at slants", {{0, 0}, {10, 2}, {15, 12}, {5, 20}}, {10, 10}, 1.5},
  };
  for (const Case& c : cases) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.01;
    std::vector<ElemPtr> chain, out;
    for (size_t i = 0; i + 1 < c.path.size(); ++i) chain.push_back(line(c.path[i], c.path[i + 1]));
    ASSERT_EQ(offset(chain, c.ref, std::fabs(c.d), &out), 0) << c.name;
    std::vector<Pt> ext = c.path;
    const bool closed = c.path.front().x == c.path.back().x && c.path.front().y == c.path.back().y;
    if (closed) ext.push_back(c.path[1]);
    std::vector<Pt> corners = moved_corners(ext, c.d);
    if (!closed) {
      // Free ends: the old ends moved along the first and last normals.
      const Pt a = c.path[0], b = c.path[1], y = c.path[c.path.size() - 2], z = c.path.back();
      const double la = std::hypot(b.x - a.x, b.y - a.y), lz = std::hypot(z.x - y.x, z.y - y.y);
      corners.insert(corners.begin(), Pt{a.x - c.d * (b.y - a.y) / la, a.y + c.d * (b.x - a.x) / la});
      corners.push_back(Pt{z.x - c.d * (z.y - y.y) / lz, z.y + c.d * (z.x - y.x) / lz});
    } else {
      corners.insert(corners.begin(), corners.back());
    }
    for (size_t i = 0; i < chain.size(); ++i)
      EXPECT_TRUE(runs(out[i], corners[i], corners[i + 1])) << c.name << " element " << i;
  }
}

TEST_F(ChainOffsetTest, ArcReachedInReverseKeepsTheSide) {
  // The arc runs from (20, -10) to (10, 0): the chain reaches it at its
  // second end and turns right, so its copy on the left grows.
  const ElemPtr k = line({0, 0}, {10, 0});
  const ElemPtr a = arc({10, -10}, 10, 0, M_PI / 2);
  std::vector<ElemPtr> out;
  ASSERT_EQ(offset({k, a}, {5, 3}, 1.0, &out), 0);
  EXPECT_TRUE(runs(out[0], {0, 1}, {10, 1}));
  const std::vector<double> got = data(out[1]);
  EXPECT_NEAR(got[2], 11.0, 1e-12);
  EXPECT_NEAR(got[0], 10.0, 1e-12);
  // Its start moved to the corner with the line's copy.
  EXPECT_NEAR(got[0] + got[2] * std::cos(got[4]), 10.0, 1e-6);
  EXPECT_NEAR(got[1] + got[2] * std::sin(got[4]), 1.0, 1e-6);
}

TEST_F(ChainOffsetTest, RunsSplitWhereElementsCannotMeet) {
  struct Case {
    const char* name;
    Pt a0, a1, b0, b1;
  } const cases[] = {
      {"parallel lines apart", {0, 0}, {10, 0}, {20, 5}, {30, 5}},
      {"lines apart at an angle", {0, 0}, {10, 0}, {20, 5}, {25, 15}},
  };
  for (const Case& c : cases) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.01;
    const ElemPtr a = line(c.a0, c.a1), b = line(c.b0, c.b1);
    std::vector<ElemPtr> out;
    ASSERT_EQ(offset({a, b}, {5, 30}, 2.0, &out), 0) << c.name;
    // Both moved toward the reference point, neither cut.
    EXPECT_TRUE(runs(out[0], {c.a0.x, c.a0.y + 2}, {c.a1.x, c.a1.y + 2})) << c.name;
    const double dx = c.b1.x - c.b0.x, dy = c.b1.y - c.b0.y, l = std::hypot(dx, dy);
    const double s = (c.b0.x - 5) * dy - (c.b0.y - 30) * dx > 0 ? 1.0 : -1.0;  // toward (5, 30)
    const Pt n{-s * dy / l * 2, s * dx / l * 2};
    EXPECT_TRUE(runs(out[1], {c.b0.x + n.x, c.b0.y + n.y}, {c.b1.x + n.x, c.b1.y + n.y})) << c.name;
  }
}

// A chain that cannot be offset leaves nothing behind, whichever copy
// fails and wherever it stands in the chain.
TEST_F(ChainOffsetTest, AFailureTakesEveryCopyAway) {
  const double kCx = 10.0 + std::sqrt(0.25 - 0.495 * 0.495), kA1 = std::atan2(-0.495, 10.0 - kCx) + 2 * M_PI;
  struct Case {
    const char* name;
    std::vector<std::vector<double>> elements;  // 4 numbers a line, 5 an arc
    Pt ref;
    double d;
  } const cases[] = {
      {"arc below the minimum radius first", {{0, 0, 1, M_PI, 1.5 * M_PI}, {0, -1, 10, -1}}, {0, 0}, 2.0},
      {"middle line of no length", {{0, 0, 10, 0}, {10, 0, 10, 2}, {10, 2, 0, 2}}, {5, 1}, 1.0},
      {"last line of no length", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 9, 10}}, {5, 5}, 1.0},
      // Nearly tangent to the line, so that the copies still cross.
      {"last arc below the tolerance", {{0, 0, 10, 0}, {kCx, 0.495, 0.5, kA1, 2 * M_PI}}, {5, 0.3}, 0.4925},
  };
  for (const Case& c : cases) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.01;
    std::vector<ElemPtr> chain, out;
    for (const auto& e : c.elements)
      chain.push_back(e.size() == 4 ? line({e[0], e[1]}, {e[2], e[3]}) : arc({e[0], e[1]}, e[2], e[3], e[4]));
    const size_t lines = elements(2).size(), arcs = elements(3).size();
    EXPECT_EQ(offset(chain, c.ref, c.d, &out), fkos::kChainFailed) << c.name;
    EXPECT_EQ(elements(2).size(), lines) << c.name;
    EXPECT_EQ(elements(3).size(), arcs) << c.name;
  }
}

TEST_F(ChainOffsetTest, OneElementGoesThroughTheKernel) {
  const ElemPtr c = arc({0, 0}, 5, 0, M_PI);
  std::vector<ElemPtr> out;
  ASSERT_EQ(offset({c}, {0, 1}, 2.0, &out), 0);
  EXPECT_NEAR(data(out[0])[2], 3.0, 1e-12);
  ASSERT_EQ(offset({c}, {0, 1}, 6.0, &out), fkos::kChainFailed);
}

}  // namespace
