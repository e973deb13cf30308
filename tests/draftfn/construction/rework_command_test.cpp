#include "tests/draftfn/construction/construction_fixture.h"

namespace {

constexpr double kPi = M_PI;

// A corner of two lines at right angles joined by an arc of radius 10
// about (10, 10): the quarter (from the lower line to the upper) or the
// three-quarter arc round the far side.
struct Fillet {
  ElemPtr h, v, arc;
};

class ReworkTest : public ConstructionTest {
 protected:
  Fillet fillet(bool long_arc) {
    Fillet f;
    f.h = line(10, 0, 100, 0);
    f.v = line(0, 10, 0, 100);
    f.arc = long_arc ? store(3, {10, 10, 10, -0.5 * kPi, kPi}) : store(3, {10, 10, 10, kPi, 1.5 * kPi});
    return f;
  }
};

// The neighbours of a fillet arc and its mode: the quarter arc is mode 1
// with the centre as reference point; the arc beyond a half turn mode 2.
TEST_F(ReworkTest, NeighboursAndMode) {
  for (bool long_arc : {false, true}) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.001;
    const Fillet f = fillet(long_arc);
    ElemPtr n1{}, n2{};
    ASSERT_EQ(fkcn_nbrs(1, &f.arc, &n1, &n2), 0) << long_arc;
    // The first neighbour meets the arc's first end.
    EXPECT_EQ(n1.elem, long_arc ? f.h.elem : f.v.elem);
    EXPECT_EQ(n2.elem, long_arc ? f.v.elem : f.h.elem);
    double ref[2];
    EXPECT_EQ(fkcn_filmode(&f.arc, &n1, &n2, ref), long_arc ? 2 : 1);
    EXPECT_EQ(ref[0], 10);
    EXPECT_EQ(ref[1], 10);
  }
}

// Neighbour searches that fail: an end touched by two tangent elements
// (4 or 5), a chamfer line between parallel lines (6), an arc alone (3).
TEST_F(ReworkTest, NeighbourFailures) {
  const Fillet f = fillet(false);
  line(10, 0, -50, 0);  // a second line tangent at the arc's second end
  ElemPtr n1{}, n2{};
  EXPECT_EQ(fkcn_nbrs(1, &f.arc, &n1, &n2), 5);
  const ElemPtr ch = line(200, 0, 200, 10);
  line(200, 0, 300, 0), line(200, 10, 300, 10);
  EXPECT_EQ(fkcn_nbrs(2, &ch, &n1, &n2), 6);
  const ElemPtr alone = store(3, {500, 500, 10, 0, 1});
  EXPECT_EQ(fkcn_nbrs(1, &alone, &n1, &n2), 3);
}

// A new radius rebuilds the corner in place: the arc about (20, 20) of
// radius 20 touching both lines, the lines cut to the touching points, all
// under the same element pointers; the undo gives the three elements back
// word for word; a radius of 0 makes the corner sharp and the arc goes.
TEST_F(ReworkTest, FilletRebuiltInPlace) {
  Fillet f = fillet(false);
  const auto before = snapshot();
  const std::string pick = "menu 1 3\npick @" + std::to_string(f.arc.elem) + "\n";
  run(pick + "key 20\nend\n");
  EXPECT_TRUE(shown("9/62"));
  EXPECT_TRUE(shown("9/57"));
  const std::vector<double> a = data(f.arc);
  EXPECT_NEAR(a[0], 20, 1e-9);
  EXPECT_NEAR(a[1], 20, 1e-9);
  EXPECT_NEAR(a[2], 20, 1e-9);
  EXPECT_NEAR(a[4] - a[3], kPi / 2, 1e-9);
  expect_segment(f.h, {20, 0, 100, 0}, "lower line");
  expect_segment(f.v, {0, 20, 0, 100}, "upper line");
  EXPECT_EQ(elements(2).size(), 2u) << "a copy stays";

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  UNITS.distance_tol = 0.001;
  f = fillet(false);
  run(pick + "key 20\nback\nend\n");
  EXPECT_EQ(snapshot(), before);

  run(pick + "key 0\nend\n");
  EXPECT_TRUE(elements(3).empty());
  expect_segment(f.h, {0, 0, 100, 0}, "sharp lower line");
  expect_segment(f.v, {0, 0, 0, 100}, "sharp upper line");
}

// A chamfer line reworked to length 20 at 45 degrees: the new line 20 from
// the corner on both lines, the lines cut to it, the end marker gone.
TEST_F(ReworkTest, ChamferRebuiltInPlace) {
  const ElemPtr h = line(10, 0, 100, 0), v = line(0, 10, 0, 100), ch = line(10, 0, 0, 10);
  run("menu 1 3\npick @" + std::to_string(ch.elem) + "\nkey 20 45\nend\n");
  EXPECT_TRUE(shown("9/65"));
  expect_segment(ch, {20, 0, 0, 20}, "chamfer");
  expect_segment(h, {20, 0, 100, 0}, "lower line");
  expect_segment(v, {0, 20, 0, 100}, "upper line");
  EXPECT_TRUE(elements(2002).empty());
}

}  // namespace
