#include <initializer_list>

#include "tests/draftfn/construction/construction_fixture.h"

namespace {

// Two lines at right angles, length 10 and 45 degrees: the chamfer 10
// from the corner on both lines on the side of the position, both lines
// cut to it as the trim choice says, a point at the corner.
TEST_F(ConstructionTest, ChamferOfTwoLines) {
  struct Case {
    const char* name;
    std::string trim;
    std::vector<double> first, second;
  } const cases[] = {
      {"both cut", "", {10, 0, 100, 0}, {0, 10, 0, 100}},
      {"none cut", "menu 1 4\n", {0, 0, 100, 0}, {0, 0, 0, 100}},
      {"first cut", "menu 1 2\n", {10, 0, 100, 0}, {0, 0, 0, 100}},
  };
  for (const Case& c : cases) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.001;
    FKCNCM = {};
    const ElemPtr a = line(0, 0, 100, 0), b = line(0, 0, 0, 100);
    run("menu 1 2\n" + c.trim + "pick 50 0\npick 0 50\nkey 10\nkey 45\npoint 20 20\nend\n");
    expect_segment(a, c.first, c.name);
    expect_segment(b, c.second, c.name);
    const std::vector<ElemPtr> made = other_lines({a, b});
    ASSERT_EQ(made.size(), 1u) << c.name;
    expect_segment(made[0], {10, 0, 0, 10}, c.name);
    ASSERT_EQ(elements(1).size(), 1u) << c.name;
    EXPECT_EQ(data(elements(1)[0]), (std::vector<double>{0, 0})) << c.name;
    EXPECT_TRUE(elements(3).empty()) << c.name << ": a work circle stays";
  }
}

// Keyed values: a negative length taken positive, a length above the
// limit cut to it; the angles 0, 180 and 540 degrees refused, -90 taken
// as 270 (a refused angle taken as a value would have become the length).
TEST_F(ConstructionTest, ChamferValues) {
  line(0, 0, 100, 0), line(0, 0, 0, 100);
  run("menu 1 2\npick 50 0\npick 0 50\nkey -5\nkey 0\nkey 180\nkey 540\nkey -90\nend\n");
  EXPECT_EQ(FKCNCM.chamfer_length, 5.0);
  EXPECT_NEAR(FKCNCM.chamfer_angle, 1.5 * M_PI, 1e-12);
  run("menu 1 2\npick 50 0\npick 0 50\nkey 2000000\nend\n");
  EXPECT_EQ(FKCNCM.chamfer_length, 1.0e6);
}

// A parallel second line or the first line again is refused (7) and the
// item waits for another second line; the undo gives the drawing back.
TEST_F(ConstructionTest, ChamferRefusalsAndUndo) {
  line(0, 0, 100, 0), line(0, 0, 0, 100), line(0, 20, 100, 20);
  const auto before = snapshot();
  run("menu 1 2\npick 50 0\npick 50 20\npick 60 0\npick 0 50\nkey 10\nkey 45\npoint 20 20\nback\nend\n");
  EXPECT_EQ(count("message 9 7"), 2);
  EXPECT_TRUE(shown("9/43"));
  EXPECT_EQ(snapshot(), before);
}

// Chain mode: three lines picked in turn get the corners L1-L2 and L2-L3;
// an undo and a redo leave the drawing as after the chamfers.
TEST_F(ConstructionTest, ChamferChain) {
  const std::string picks = "menu 1 2\nback\npick 50 0\nback\npick 100 50\npick 50 100\n";
  std::vector<std::vector<int32_t>> after;
  for (const std::string& tail : {std::string("end\n"), std::string("back\nback\nend\n")}) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.001;
    FKCNCM = {};
    FKCNCM.chamfer_length = 10;
    FKCNCM.chamfer_angle = M_PI / 4;
    const ElemPtr l1 = line(0, 0, 100, 0), l2 = line(100, 0, 100, 100), l3 = line(100, 100, 0, 100);
    run(picks + tail);
    expect_segment(l1, {0, 0, 90, 0}, tail);
    expect_segment(l2, {100, 10, 100, 90}, tail);
    expect_segment(l3, {90, 100, 0, 100}, tail);
    const std::vector<ElemPtr> made = other_lines({l1, l2, l3});
    ASSERT_EQ(made.size(), 2u) << tail;
    expect_segment(made[0], {90, 0, 100, 10}, tail);
    expect_segment(made[1], {100, 90, 90, 100}, tail);
    if (after.empty()) after = snapshot();
    else EXPECT_EQ(snapshot(), after);
  }
}

// The builder gives both lines their extents back when it fails.
TEST_F(ConstructionTest, ChamferBuildFailureKeepsTheLines) {
  ElemPtr a = line(0, 0, 100, 0), b = line(0, 20, 100, 20);
  C_mgqry_update(1);
  const auto before = snapshot();
  FKCNCM.chamfer_length = 10;
  FKCNCM.chamfer_angle = M_PI / 4;
  FKCNCM.trim_choice = 1;
  const double side[2] = {50, 10};
  ElemPtr ch{}, pt{};
  EXPECT_EQ(fkcn_chmbld(side, &a, &b, &ch, &pt), 1);
  EXPECT_EQ(snapshot(), before);
}

// The chamfer marks both lines changed and an undo clears the marks; the
// item leaves the traversal as it found it (a circle is walked again).
TEST_F(ConstructionTest, ChamferChangeMarksAndTraversal) {
  for (const std::string& tail : {std::string("end\n"), std::string("back\nend\n")}) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.001;
    FKCNCM = {};
    const ElemPtr a = line(0, 0, 100, 0), b = line(0, 0, 0, 100);
    const ElemPtr c = store(3, {200, 200, 5, 0, 2 * M_PI});
    C_mgqry_update(1);
    script("pick 50 0\npick 0 50\nkey 10\nkey 45\npoint 20 20\n" + tail);
    int32_t result = 0;
    fkcn_chamfer(&result);
    const int32_t marked = tail == "end\n" ? 1 : 0;
    EXPECT_EQ(C_mgqry_chgmrk(&a), marked) << tail;
    EXPECT_EQ(C_mgqry_chgmrk(&b), marked) << tail;
    for (const ElemPtr& e : other_lines({a, b})) EXPECT_EQ(C_mgqry_chgmrk(&e), 0) << tail;
    bool circle = false;
    ElemPtr prev{0, 0}, next{};
    while (C_mgqry_nexte(&prev, &next) == 0 && next.elem != 0) circle = circle || next.elem == c.elem, prev = next;
    EXPECT_TRUE(circle) << tail;
  }
}

}  // namespace
