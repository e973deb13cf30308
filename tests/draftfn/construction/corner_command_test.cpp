#include <cmath>
#include <cstring>

#include "tests/draftfn/construction/construction_fixture.h"

namespace {

constexpr double kTurn = 2.0 * M_PI;

double line_distance(const ElemPtr& l, const double* p) {
  double d[5];
  C_mgqry_retrve(&l, 5, 0, d);
  return std::fabs(d[0] * p[0] + d[1] * p[1] - d[2]);
}

// The entry: a keyed radius outlives the run even when the common is
// written in between; a menu answer the family has no item for waits for
// the operator instead of asking the menu again for ever.
TEST_F(ConstructionTest, EntryKeepsTheKeyedRadius) {
  line(5, 0, 100, 0), line(0, 5, 0, 100);
  run("menu 1 1\npick 50 0\npick 0 50\nkey 7\nend\n");
  EXPECT_EQ(FKCNCM.radius, 7.0);
  FKCNCM.radius = 99.0;
  run("end\n");
  EXPECT_EQ(FKCNCM.radius, 7.0);
  const int items_started = count("message 9 1");
  run("menu 1 4\nmenu 1 4\nend\n");
  EXPECT_EQ(count("message 9 1"), items_started);
}

// Corners of two lines that do not reach each other, by the operator's
// answers: the fillet, a sharp corner, the trim choices, and the undo after
// which the next construction is sharp unless the radius is confirmed.
TEST_F(ConstructionTest, CornerByTheAnswers) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<double> h, v;
    size_t arcs;
  } const cases[] = {
      {"fillet", "key 10\npoint 20 20\n", {10, 0, 100, 0}, {0, 10, 0, 100}, 1},
      {"sharp", "key 0\npoint 20 20\n", {0, 0, 100, 0}, {0, 0, 0, 100}, 0},
      {"no radius keyed", "point 20 20\n", {0, 0, 100, 0}, {0, 0, 0, 100}, 0},
      {"trim none", "menu 1 4\nkey 10\npoint 20 20\n", {5, 0, 100, 0}, {0, 5, 0, 100}, 1},
      {"trim first", "menu 1 2\nkey 10\npoint 20 20\n", {10, 0, 100, 0}, {0, 5, 0, 100}, 1},
      {"trim second", "menu 1 3\nkey 10\npoint 20 20\n", {5, 0, 100, 0}, {0, 10, 0, 100}, 1},
      {"undone, then sharp", "key 10\npoint 20 20\nback\npoint 20 20\n", {0, 0, 100, 0}, {0, 0, 0, 100}, 0},
      {"undone, then confirmed", "key 10\npoint 20 20\nback\nback\npoint 20 20\n", {10, 0, 100, 0}, {0, 10, 0, 100}, 1},
      {"the same element twice", "key 10\npoint 20 20\n", {10, 0, 100, 0}, {0, 10, 0, 100}, 1},
  };
  for (const Case& c : cases) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.001;
    FKCNCM = {};
    const ElemPtr h = line(5, 0, 100, 0), v = line(0, 5, 0, 100);
    const std::string twice = std::strcmp(c.name, "the same element twice") == 0 ? "pick 60 0\n" : "";
    run("menu 1 1\npick 50 0\n" + twice + "pick 0 50\n" + c.keys + "end\n");
    expect_segment(h, c.h, c.name);
    expect_segment(v, c.v, c.name);
    const std::vector<ElemPtr> arcs = elements(3), points = elements(1);
    ASSERT_EQ(arcs.size(), c.arcs) << c.name;
    ASSERT_EQ(points.size(), 1u) << c.name;
    EXPECT_EQ(data(points[0]), (std::vector<double>{0, 0})) << c.name;
    if (c.arcs == 0) continue;
    // The arc's centre at its radius from both lines, and its ends on them.
    const std::vector<double> a = data(arcs[0]);
    EXPECT_NEAR(a[2], 10, 1e-9) << c.name;
    EXPECT_NEAR(line_distance(h, a.data()), 10, 1e-9) << c.name;
    EXPECT_NEAR(line_distance(v, a.data()), 10, 1e-9) << c.name;
    const std::vector<double> e = ends(arcs[0]);
    EXPECT_NEAR(line_distance(h, &e[0]) * line_distance(v, &e[0]), 0, 1e-9) << c.name;
    EXPECT_NEAR(line_distance(h, &e[2]) * line_distance(v, &e[2]), 0, 1e-9) << c.name;
    EXPECT_NEAR(a[4] - a[3], M_PI / 2, 1e-9) << c.name;
  }
}

// Radius-first mode: the radius keyed before the picks, the second pick
// joined at once; the reply key then shows the old geometry and again the
// new one.
TEST_F(ConstructionTest, RadiusFirstMode) {
  for (const std::string& preview : {std::string(), std::string("back\nback\n")}) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.001;
    FKCNCM = {};
    const ElemPtr h = line(5, 0, 100, 0), v = line(0, 5, 0, 100);
    run("menu 1 1\nback\nkey 10\npick 50 0\npick 0 50\n" + preview + "end\n");
    EXPECT_TRUE(shown("9/45"));
    EXPECT_TRUE(shown("9/47"));
    expect_segment(h, {10, 0, 100, 0}, "radius first " + preview);
    expect_segment(v, {0, 10, 0, 100}, "radius first " + preview);
    ASSERT_EQ(elements(3).size(), 1u);
    const std::vector<double> a = data(elements(3)[0]);
    EXPECT_NEAR(a[0], 10, 1e-9);
    EXPECT_NEAR(a[1], 10, 1e-9);
  }
}

// In radius-first mode an accepted corner chains on: the second element
// becomes the first of the next corner.
TEST_F(ConstructionTest, RadiusFirstChain) {
  const ElemPtr h = line(5, 0, 95, 0), v = line(0, 5, 0, 95), t = line(5, 100, 95, 100);
  run("menu 1 1\nback\nkey 10\npick 50 0\npick 0 50\npick 50 100\nend\n");
  expect_segment(h, {10, 0, 95, 0}, "first");
  expect_segment(v, {0, 10, 0, 90}, "second");
  expect_segment(t, {10, 100, 95, 100}, "third");
  EXPECT_EQ(elements(3).size(), 2u);
}

// Every undo leaves the drawing word for word as it was: the fillet, the
// three-element arc.
TEST_F(ConstructionTest, UndoRestoresTheDrawing) {
  line(5, 0, 100, 0), line(0, 5, 0, 100);
  line(600, 0, 700, 0), line(600, 20, 700, 20), line(600, 0, 600, 20);
  const auto before = snapshot();
  run("menu 1 1\npick 50 0\npick 0 50\nkey 10\npoint 20 20\nback\nend\n");
  EXPECT_EQ(snapshot(), before);
  run("menu 1 1\npick 650 0\npick 650 20\npick 600 10\npoint 650 10\nback\nend\n");
  EXPECT_TRUE(shown("9/53"));
  EXPECT_TRUE(shown("9/13"));
  EXPECT_EQ(snapshot(), before);
}

// Refusals: concentric circles (16); a point not between two concentric
// circles (8); two parallel lines ask for a third element (53).
TEST_F(ConstructionTest, CornerRefusals) {
  store(3, {0, 0, 10, 0, kTurn});
  store(3, {0, 0, 30, 0, kTurn});
  store(1, {5, 0});
  const auto before = snapshot();
  run("menu 1 1\npick 10 0\npick 30 0\nkey 5\npoint 15 5\nend\n");
  EXPECT_TRUE(shown("9/16"));
  run("menu 1 1\npick 0 10\npick 0 30\npick 5 0\nend\n");
  EXPECT_TRUE(shown("9/8"));
  EXPECT_EQ(snapshot(), before);
}

// The arc touching three elements, checked by its distances: two lines and
// a third line or a point, two concentric circles and a point or a line.
TEST_F(ConstructionTest, ArcTouchingThreeElements) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> first, second;  // {type, data...}
    std::vector<double> third;
    int32_t third_type;
    double q[2];
    std::vector<double> centre;
    double radius;
  } const cases[] = {
      {"three lines", {{600, 0, 700, 0}}, {{600, 20, 700, 20}}, {600, 0, 600, 20}, 2, {650, 10}, {610, 10}, 10},
      {"two lines and a point, near", {{0, 0, 100, 0}}, {{0, 0, 0, 100}}, {5, 5}, 1, {3, 3},
       {10 - std::sqrt(50.0), 10 - std::sqrt(50.0)}, 10 - std::sqrt(50.0)},
      {"two lines and a point, far", {{0, 0, 100, 0}}, {{0, 0, 0, 100}}, {5, 5}, 1, {20, 20},
       {10 + std::sqrt(50.0), 10 + std::sqrt(50.0)}, 10 + std::sqrt(50.0)},
      {"a point on the first line", {{0, 0, 100, 0}}, {{0, 0, 0, 100}}, {50, 0}, 1, {50, 40}, {50, 50}, 50},
      {"circles and a point", {}, {}, {20, 0}, 1, {15, 10}, {}, 10},
      {"circles and a line", {}, {}, {25, -50, 25, 50}, 2, {15, 5}, {15, std::sqrt(175.0)}, 10},
  };
  for (const Case& c : cases) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.001;
    FKCNCM = {};
    FKCNCM.trim_choice = 4;
    ElemPtr e[2];
    const bool circles = c.first.empty();
    if (circles) {
      e[0] = store(3, {0, 0, 10, 0, kTurn});
      e[1] = store(3, {0, 0, 30, 0, kTurn});
    } else {
      e[0] = line(c.first[0][0], c.first[0][1], c.first[0][2], c.first[0][3]);
      e[1] = line(c.second[0][0], c.second[0][1], c.second[0][2], c.second[0][3]);
    }
    const ElemPtr third = c.third_type == 1 ? store(1, c.third) : line(c.third[0], c.third[1], c.third[2], c.third[3]);
    for (int i = 0; i < 2; ++i) FKCNCM.elements[i] = e[i], FKCNCM.types[i] = circles ? 3 : 2;
    FKCNCM.elements[2] = third, FKCNCM.types[2] = c.third_type;
    std::memcpy(FKCNCM.third, data(third).data(), sizeof(double) * (c.third_type == 1 ? 2 : 5));
    FKCNC2.p1[0] = FKCNC2.p2[0] = c.q[0];
    FKCNC2.p1[1] = FKCNC2.p2[1] = c.q[1];
    double n1[5], n2[5];
    int32_t status = -1;
    fkcn_arc3el(n1, n2, &status);
    ASSERT_EQ(status, 0) << c.name;
    const std::vector<double> a = data(FKCNCM.arc);
    EXPECT_NEAR(a[2], c.radius, 1e-9) << c.name;
    if (!c.centre.empty()) {
      EXPECT_NEAR(a[0], c.centre[0], 1e-9) << c.name;
      EXPECT_NEAR(a[1], c.centre[1], 1e-9) << c.name;
    }
    for (int i = 0; i < 2; ++i) {
      const double d = circles ? std::fabs(std::hypot(a[0], a[1]) - data(e[i])[2]) : line_distance(e[i], a.data());
      EXPECT_NEAR(d, a[2], 1e-9) << c.name << " element " << i;
    }
    const double d3 = c.third_type == 1 ? std::hypot(a[0] - c.third[0], a[1] - c.third[1]) : line_distance(third, a.data());
    EXPECT_NEAR(d3, a[2], 1e-9) << c.name << " third";
  }
}

// Circles that are not concentric give no arc (22).
TEST_F(ConstructionTest, ArcOfCirclesNotConcentric) {
  FKCNCM.elements[0] = store(3, {0, 0, 10, 0, kTurn});
  FKCNCM.elements[1] = store(3, {1, 0, 30, 0, kTurn});
  FKCNCM.elements[2] = store(1, {20, 0});
  FKCNCM.types[0] = FKCNCM.types[1] = 3, FKCNCM.types[2] = 1;
  FKCNCM.third[0] = 20;
  C_mgqry_update(1);
  DLM_msg_setblock(9);
  double n1[5], n2[5];
  int32_t status = -1;
  fkcn_arc3el(n1, n2, &status);
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(shown("9/22"));
  EXPECT_TRUE(elements(3).size() == 2u);
}

TEST_F(ConstructionTest, SideAndSwap) {
  struct Case {
    double a, b, c, x, y;
    int32_t side;
  } const cases[] = {{0, 1, 0, 5, 1, 1}, {0, 1, 0, 5, 0, 1}, {0, 1, 0, 5, -1, 0}, {0, 1, 0, NAN, 1, 0}, {NAN, 1, 0, 5, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(fkcn_onside(c.a, c.b, c.c, c.x, c.y), c.side) << c.x << " " << c.a;
  double p = 1.5, q = -2.0;
  fkcn_swap8(&p, &q);
  EXPECT_EQ(p, -2.0);
  EXPECT_EQ(q, 1.5);
}

}  // namespace
