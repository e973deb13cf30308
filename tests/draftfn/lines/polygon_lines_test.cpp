#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

constexpr double kPolTestTurn = 6.283185307179586;

class PolygonLines : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    UNITS.unit_length = 1.0;
    UNITS.angle_tol = 1e-9;
    FKLCMN = FklcmnBlock{};
    FKCICM = FkcicmBlock{};
    ssrlib_host::reset();
  }
  void TearDown() override {
    ssrlib_host::reset();
    FrameTest::TearDown();
  }
  int32_t run(int32_t by_circle, int32_t rounding, const std::string& text) {
    script(text);
    DLM_menu_setblock(2);
    DLM_msg_setblock(2);
    DLM_menu_setid(9);
    FKLCMN.item = 8;
    FKLCMN.circle_given = by_circle;
    FKLCMN.rounding = rounding;
    const int32_t result = C_fklc_polygon();
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return result;
  }
  std::vector<std::vector<double>> lines_but(const ElemPtr& keep) const {
    std::vector<std::vector<double>> out;
    for (const ElemPtr& e : elements(2))
      if (e != keep) out.push_back(data(e));
    return out;
  }
};

// The ends of a line record.
void pol_ends(const std::vector<double>& l, double* p, double* q) {
  p[0] = l[3] * l[1] + l[2] * l[0], p[1] = -l[3] * l[0] + l[2] * l[1];
  q[0] = l[4] * l[1] + l[2] * l[0], q[1] = -l[4] * l[0] + l[2] * l[1];
}

// Every side: both ends at R from G, all of one length, and together a
// closed ring (each end shared by two sides).
void expect_regular(const std::vector<std::vector<double>>& lines, const double* g, double r, size_t n) {
  ASSERT_EQ(lines.size(), n);
  const double side = 2.0 * r * std::sin(kPolTestTurn / 2.0 / static_cast<double>(n));
  std::vector<std::pair<double, double>> ends;
  for (const auto& l : lines) {
    double p[2], q[2];
    pol_ends(l, p, q);
    EXPECT_NEAR(std::hypot(p[0] - g[0], p[1] - g[1]), r, 1e-7);
    EXPECT_NEAR(std::hypot(q[0] - g[0], q[1] - g[1]), r, 1e-7);
    EXPECT_NEAR(l[4] - l[3], side, 1e-7);
    ends.push_back({p[0], p[1]});
    ends.push_back({q[0], q[1]});
  }
  for (const auto& e : ends) {
    const auto shared = std::count_if(ends.begin(), ends.end(), [&](const auto& o) {
      return std::hypot(o.first - e.first, o.second - e.second) < 1e-6;
    });
    EXPECT_EQ(shared, 2);
  }
}

TEST_F(PolygonLines, CountsOfSides) {
  struct Case {
    const char* n;
    int32_t sides;  // 0: refused (message 40), the polygon then has 3
    bool capped;    // message 70
  } cases[] = {{"3", 3, false}, {"6", 6, false}, {"1000", 1000, false}, {"1001", 1000, true}, {"2", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    SetUp();
    const ElemPtr circle = store(3, {0, 300, 10, 0, kPolTestTurn});
    C_mgqry_update(1);
    // The count; a refused or capped one is asked again and taken with
    // attention 4; the circle picked, inscribed, the first vertex at 0.
    const std::string again = c.sides == 0 || c.capped ? "back\n" : "";
    run(1, 0, std::string("key ") + c.n + "\n" + again + "pick 0 310\npoint 0 300\nkey 0\nend\n");
    EXPECT_EQ(shown("2/40"), c.sides == 0);
    EXPECT_EQ(shown("2/70"), c.capped);
    const double g[2] = {0, 300};
    expect_regular(lines_but(circle), g, 10.0, c.sides == 0 ? 3 : static_cast<size_t>(c.sides));
  }
}

TEST_F(PolygonLines, HexagonAgainstHandValues) {
  const ElemPtr circle = store(3, {0, 300, 10, 0, kPolTestTurn});
  C_mgqry_update(1);
  run(1, 0, "key 6\npick 0 310\npoint 0 300\nkey 0\nend\n");
  const auto lines = lines_but(circle);
  ASSERT_EQ(lines.size(), 6u);
  double p[2], q[2];
  pol_ends(lines[0], p, q);
  EXPECT_NEAR(p[0], 10, 1e-9);
  EXPECT_NEAR(p[1], 300, 1e-9);
  EXPECT_NEAR(q[0], 5, 1e-9);
  EXPECT_NEAR(q[1], 308.66025403784438, 1e-9);
  // Around the circle (a position outside it): the sides touch it.
  SetUp();
  const ElemPtr c2 = store(3, {0, 0, 10, 0, kPolTestTurn});
  C_mgqry_update(1);
  run(1, 0, "key 4\npick 0 10\npoint 30 30\nkey 0\nend\n");
  EXPECT_TRUE(shown("2/72"));
  for (const auto& l : lines_but(c2)) EXPECT_NEAR(std::fabs(l[2]), 10.0, 1e-9);
}

TEST_F(PolygonLines, ByOneSide) {
  // A picked line as the side: N - 1 new lines on the side of the position.
  const ElemPtr side = store(2, {0, 1, 0, 0, 10});
  C_mgqry_update(1);
  run(2, 0, "key 4\npick 5 0\npoint 5 5\nend\n");
  auto lines = lines_but(side);
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& l : lines) {
    double p[2], q[2];
    pol_ends(l, p, q);
    EXPECT_GE(std::min(p[1], q[1]), -1e-9);  // all above the picked side
    EXPECT_NEAR(l[4] - l[3], 10.0, 1e-9);
  }
  // Two positions, the polygon below them: a triangle with its third vertex
  // at (5, -8.66).
  SetUp();
  run(2, 0, "key 3\npoint 0 0\npoint 10 0\npoint 5 -1\nend\n");
  const double g[2] = {5, -2.886751345948129};
  expect_regular(lines_but(ElemPtr{0, 0}), g, 5.773502691896258, 3);
}

TEST_F(PolygonLines, RoundedCorners) {
  // A square of side 20 about (0, 0), corners of radius 2: four sides of
  // 16 and four arcs, each touching its two sides.
  const ElemPtr circle = store(3, {0, 0, 10 * std::sqrt(2.0), 0, kPolTestTurn});
  C_mgqry_update(1);
  run(1, 1, "key 4\npick 0 14.142\npoint 0 0\nkey 45\nkey 2\nend\n");
  const auto lines = lines_but(circle);
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& l : lines) EXPECT_NEAR(l[4] - l[3], 16.0, 1e-9);
  std::vector<std::vector<double>> arcs;
  for (const ElemPtr& e : elements(3))
    if (e != circle) arcs.push_back(data(e));
  ASSERT_EQ(arcs.size(), 4u);
  for (const auto& a : arcs) {
    EXPECT_NEAR(a[2], 2.0, 1e-12);
    EXPECT_NEAR(a[4] - a[3], kPolTestTurn / 4, 1e-9);
    // Tangent to exactly two sides: the centre lies 2 from them.
    int touching = 0;
    for (const auto& l : lines) touching += std::fabs(std::fabs(l[0] * a[0] + l[1] * a[1] - l[2]) - 2.0) < 1e-9;
    EXPECT_EQ(touching, 2);
  }
  // A radius equal to the apothem is refused.
  SetUp();
  const ElemPtr c2 = store(3, {0, 0, 10 * std::sqrt(2.0), 0, kPolTestTurn});
  C_mgqry_update(1);
  run(1, 1, "key 4\npick 0 14.142\npoint 0 0\nkey 45\nkey 10\nend\n");
  EXPECT_TRUE(shown("2/40"));
  EXPECT_TRUE(lines_but(c2).empty());
}

TEST_F(PolygonLines, ClosingPositionStartsTheNextPolygon) {
  // After a triangle by two points, a position at the closing prompt is the
  // next polygon's first point, N not asked again.
  run(2, 0, "key 3\npoint 0 0\npoint 10 0\npoint 5 1\npoint 20 0\npoint 30 0\npoint 25 1\nend\n");
  EXPECT_EQ(count("message 2 53 3"), 1);
  EXPECT_EQ(elements(2).size(), 6u);
}

}  // namespace
