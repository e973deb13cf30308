// Item 2 of the placement family under the scripted dialog manager: point
// copies along a path by a count, a keyed pitch or an end point, checked
// against hand values and, along arcs, by the test's own arc lengths; the
// count limits, the pitch tolerance and the refused paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "draftfn/placement/path_geometry.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace path_command_test {

using Points = std::vector<std::pair<double, double>>;

class PathCommand : public FrameTest {
 public:
  void begin() {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    DLM_menu_setblock(1);
    DLM_msg_setblock(1);
    int32_t view = 0;
    C_meqry_getax(&view, FKAPCM.axis);
    fkap::reset_template();
    UNITS.distance_tol = 0.01;
    UNITS.angle_tol = 1e-6;
  }
  std::string line(double x0, double y0, double x1, double y1) {
    const double p[2] = {x0, y0}, q[2] = {x1, y1};
    double l[5];
    int32_t st = 1;
    C_geom_ptlpt(p, q, l, &st);
    return pick_of(store(ELEM_LINE, {l, l + 5}));
  }
  std::string arc(double cx, double cy, double r, double a0, double a1) {
    return pick_of(store(ELEM_CIRCLE, {cx, cy, r, a0, a1}));
  }
  static std::string pick_of(const ElemPtr& e) {
    C_mgqry_update(1);
    return "pick @" + std::to_string(e.elem) + "\n";
  }
  static Points points() {
    Points out;
    for (const ElemPtr& e : elements(ELEM_POINT)) {
      const std::vector<double> d = data(e);
      out.emplace_back(d[0], d[1]);
    }
    return out;
  }
};

void expect_points(const Points& found, const Points& want) {
  ASSERT_EQ(found.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(found[i].first, want[i].first, 1e-9) << i;
    EXPECT_NEAR(found[i].second, want[i].second, 1e-9) << i;
  }
}

TEST_F(PathCommand, CopiesAlongPaths) {
  const double h = 10.0 * std::sqrt(0.5);
  struct Row {
    const char* name;
    std::function<std::string(PathCommand&)> script;  // draws and gives the script
    Points want;
    const char* message;
  };
  const std::vector<Row> rows = {
      {"a full circle by count 4 from one position to itself",
       [](PathCommand& t) { return t.arc(100, 0, 10, 0, 2 * M_PI) + "key 4\npoint 110 0\npoint 110 0\n"; },
       {{110, 0}, {100, 10}, {90, 0}, {100, -10}}, "1/40"},
      {"a line from base to end point by a pitch of about 10",
       [](PathCommand& t) { return t.line(0, 200, 40, 200) + "point 0 200\npoint 40 200\nkey 10\n"; },
       {{0, 200}, {10, 200}, {20, 200}, {30, 200}, {40, 200}}, "1/72"},
      {"an open arc of four pitches: its whole length by attention 4",
       [](PathCommand& t) { return t.arc(0, 0, 10, 0, M_PI / 2) + "key 4\nback\npoint 7 7\n"; },
       {{10, 0}, {10 * std::cos(M_PI / 8), 10 * std::sin(M_PI / 8)}, {h, h},
        {10 * std::cos(3 * M_PI / 8), 10 * std::sin(3 * M_PI / 8)}, {0, 10}},
       "1/47"},
      {"a circle the other way round from the direction point",
       [](PathCommand& t) { return t.arc(0, 0, 10, 0, 2 * M_PI) + "key 2\npoint 10 0\npoint 0 10\npoint 0 -10\n"; },
       {{10, 0}, {-h, -h}, {0, 10}}, "1/47"},
      {"a count and a keyed pitch towards a direction point",
       [](PathCommand& t) { return t.line(0, 200, 40, 200) + "key 3\npoint 0 200\nkey 10\npoint 40 200\n"; },
       {{0, 200}, {10, 200}, {20, 200}, {30, 200}}, "1/41"},
      {"two lines, the pitch carried over the corner",
       [](PathCommand& t) {
         return t.line(0, 300, 10, 300) + "point 0 300\n" + t.line(10, 300, 10, 310) + "key 5\n";
       },
       {{0, 300}, {5, 300}, {10, 300}, {10, 305}, {10, 310}}, "1/41"},
      {"the second line entered from its end",
       [](PathCommand& t) {
         return t.line(0, 300, 10, 300) + "point 0 300\n" + t.line(10, 310, 10, 300) + "key 5\n";
       },
       {{0, 300}, {5, 300}, {10, 300}, {10, 305}, {10, 310}}, "1/41"},
      {"a pitch of the distance tolerance, no copy past the end",
       [](PathCommand& t) { return t.line(0, 0, 1, 0) + "key 2\npoint 0 0\nkey 0.01\npoint 1 0\n"; },
       {{0, 0}, {0.01, 0}, {0.02, 0}}, "1/73"},
      {"a pitch below it", [](PathCommand& t) { return t.line(0, 0, 1, 0) + "key 2\npoint 0 0\nkey 0.009\npoint 1 0\n"; },
       {}, "1/55"},
      {"an end position with two elements",
       [](PathCommand& t) {
         return t.line(0, 300, 10, 300) + "point 0 300\n" + t.line(10, 300, 10, 310) + "point 10 310\n";
       },
       {}, "1/6"},
      {"a second element that does not join",
       [](PathCommand& t) {
         return t.line(0, 300, 10, 300) + "point 0 300\n" + t.line(20, 300, 20, 310);
       },
       {}, "1/6"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    begin();
    const std::string s = row.script(*this);
    const size_t before = points().size();
    script(s + "end\n");
    EXPECT_EQ(C_fkap_plcpath(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    C_mgqry_update(1);
    Points found = points();
    found.erase(found.begin(), found.begin() + static_cast<long>(before));
    expect_points(found, row.want);
    EXPECT_TRUE(shown(row.message)) << row.message;
  }
}

// On a circle the copies lie on it and one pitch apart as the test
// measures arcs: a count of 6 over the whole circle of radius 3.
TEST_F(PathCommand, CopiesOnePitchApartOnTheCircle) {
  begin();
  script(arc(5, 5, 3, 0, 2 * M_PI) + "key 6\npoint 8 5\npoint 8 5\nend\n");
  EXPECT_EQ(C_fkap_plcpath(), 1);
  const Points found = points();
  ASSERT_EQ(found.size(), 6u);
  const double pitch = 2 * M_PI * 3 / 6;
  for (size_t i = 0; i < found.size(); ++i) {
    const double dx = found[i].first - 5, dy = found[i].second - 5;
    EXPECT_NEAR(std::hypot(dx, dy), 3.0, 1e-9);
    if (i == 0) continue;
    const double a0 = std::atan2(found[i - 1].second - 5, found[i - 1].first - 5), a1 = std::atan2(dy, dx);
    const double turn = std::remainder(a1 - a0, 2 * M_PI);
    EXPECT_NEAR(turn * 3, pitch, 1e-9) << i;
  }
}

// Along a curve through a quarter circle, from its start to its end by a
// pitch of about 3: the copies lie on the curve, its ends included, and
// consecutive copies are equally far apart along it as the test measures
// the curve's length over a fine sampling of it.
TEST_F(PathCommand, CopiesEquallySpacedAlongACurve) {
  begin();
  std::vector<double> pts, tangents, chords;
  for (int i = 0; i <= 4; ++i) {
    const double a = M_PI / 8 * i;
    pts.insert(pts.end(), {10 * std::cos(a), 10 * std::sin(a)});
    tangents.insert(tangents.end(), {-std::sin(a), std::cos(a)});
    chords.push_back(20 * std::sin(M_PI / 16));
  }
  const int32_t header[kElemAttrWords] = {ELEM_CURVE_15, 0, 1};
  ElemPtr c{};
  int32_t st = 1;
  C_mgcrt_stocrv(header, 5, pts.data(), tangents.data(), chords.data(), &c, &st);
  ASSERT_EQ(st, 0);
  // The test's own arc lengths: a polyline through 4000 samples.
  int32_t spans = 0;
  double u0 = 0, u1 = 0;
  ASSERT_EQ(C_splin_range(&c, &spans, &u0, &u1), 0);
  std::vector<std::pair<double, double>> samples;
  std::vector<double> along;
  for (int i = 0; i <= 4000; ++i) {
    double q[2];
    ASSERT_EQ(C_splin_evlpar(&c, u0 + (u1 - u0) * i / 4000, q, nullptr, nullptr), 0);
    along.push_back(i == 0 ? 0.0 : along.back() + std::hypot(q[0] - samples.back().first, q[1] - samples.back().second));
    samples.emplace_back(q[0], q[1]);
  }
  script(pick_of(c) + "point 10 0\npoint 0 10\nkey 3\nend\n");
  EXPECT_EQ(C_fkap_plcpath(), 1);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  const Points found = points();
  const int n = static_cast<int>(along.back() / 3 + 0.5);
  ASSERT_EQ(found.size(), static_cast<size_t>(n + 1));
  for (size_t i = 0; i < found.size(); ++i) {
    size_t best = 0;
    for (size_t k = 1; k < samples.size(); ++k)
      if (std::hypot(samples[k].first - found[i].first, samples[k].second - found[i].second) <
          std::hypot(samples[best].first - found[i].first, samples[best].second - found[i].second))
        best = k;
    EXPECT_LT(std::hypot(samples[best].first - found[i].first, samples[best].second - found[i].second), 1e-2) << i;
    EXPECT_NEAR(along[best], along.back() * static_cast<double>(i) / n, 1e-2) << i;
  }
}

// The count is kept between calls: 0 is refused with message 84 and the
// count stays; 1000 gives message 5 and 999 is offered next time.
TEST_F(PathCommand, CountLimits) {
  begin();
  const std::string l = line(0, 0, 40, 0);
  script(l + "key 3\npoint 0 0\npoint 40 0\nend\n");
  EXPECT_EQ(C_fkap_plcpath(), 1);
  script(l + "key 0\nkey 1000\nend\n");
  EXPECT_EQ(C_fkap_plcpath(), 1);
  EXPECT_EQ(count("message 1 39 3"), 2) << "the count stays after 0";
  EXPECT_TRUE(shown("1/84"));
  EXPECT_TRUE(shown("1/5"));
  script(l + "end\n");
  EXPECT_EQ(C_fkap_plcpath(), 1);
  EXPECT_EQ(count("message 1 39 999"), 1);
  script(l + "key 1\npoint 0 0\npoint 40 0\nend\n");
  EXPECT_EQ(C_fkap_plcpath(), 1);
  EXPECT_TRUE(shown("1/40"));
}

// A menu pick outside groups 1 and 2 of menu 3 leaves with 0; attention 4
// after the copies takes them back.
TEST_F(PathCommand, MenuPickAndTakeBack) {
  begin();
  const std::string l = line(0, 0, 40, 0);
  script(l + "point 0 0\npoint 40 0\nkey 20\nback\nmenu 3 1\n");
  EXPECT_EQ(C_fkap_plcpath(), 0);
  C_mgqry_update(1);
  EXPECT_TRUE(points().empty());
}

}  // namespace path_command_test
