#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/draftfn/editing/editing_fixture.h"

namespace {

using Seg = std::array<double, 4>;

class CutBetween : public EditingTest {
 protected:
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fked_mained(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(dlgmgr_host::peek_action(), nullptr) << "script not used up";
  }
  static std::string dump() { return coreutil_host::dump(1); }
  // The live lines on y = at, each as its two ends.
  static std::vector<Seg> lines_at(double at) {
    std::vector<Seg> out;
    for (const ElemPtr& e : elements(ELEM_LINE)) {
      const std::vector<double> d = row(e);
      double p[2], q[2];
      fked::line_point(d.data(), d[3], p);
      fked::line_point(d.data(), d[4], q);
      if (std::fabs(p[1] - at) < 1e-9 && std::fabs(q[1] - at) < 1e-9) out.push_back({p[0], p[1], q[0], q[1]});
    }
    return out;
  }
  static void expect_lines(double at, const std::vector<Seg>& want) {
    const std::vector<Seg> got = lines_at(at);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-9) << "line " << i << " value " << k;
  }
};

// A line cut at its crossings with two lines (x = 30 and x = 70): picked
// between them the middle stays, outside them the two outer parts; the
// step back gives the other choice, a key-in shows the line uncut and a
// second key-in cut again.  Indicated positions cut at their feet.
TEST_F(CutBetween, LineParts) {
  const std::vector<Seg> middle{{30, 0, 70, 0}}, outer{{0, 0, 30, 0}, {70, 0, 100, 0}}, whole{{0, 0, 100, 0}};
  struct Case {
    std::string dialogue;
    std::vector<Seg> want;
  } cases[] = {
      {"pick 50 0\npick 30 20\npick 70 20\nend\n", middle},
      {"pick 50 0\npick 30 20\npick 70 20\nback\nend\n", outer},
      {"pick 50 0\npick 30 20\npick 70 20\nback\nback\nend\n", middle},
      {"pick 90 0\npick 30 20\npick 70 20\nend\n", outer},
      {"pick 90 0\npick 30 20\npick 70 20\nback\nend\n", middle},
      {"pick 50 0\npick 70 20\npick 30 20\nkey 1\nend\n", whole},
      {"pick 90 0\npick 30 20\npick 70 20\nkey 1\nkey 1\nend\n", outer},
      {"pick 50 0\npoint 30 5\npoint 70 -5\nend\n", middle},
      {"pick 50 0\npick 30 20\npick 30 20\nend\n", whole},  // equal cuts: nothing happens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogue);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    line(0, 0, 100, 0);
    line(30, -10, 30, 50);
    line(70, -10, 70, 50);
    run("menu 1 4\nmenu 1 1\n" + c.dialogue);
    expect_lines(0, c.want);
    EXPECT_EQ(elements(ELEM_POINT).size(), 0u) << "indicated positions leave no point behind";
  }
}

// One cut beyond the line's end: message 47, the line runs between the two
// cut points.  The step back before acceptance and the key-in pair give
// the drawing as before when the line is shown uncut.
TEST_F(CutBetween, BeyondTheEndAndUncut) {
  line(0, 0, 100, 0);
  line(30, -10, 30, 50);
  line(120, -10, 120, 50);
  run("menu 1 4\nmenu 1 1\npick 50 0\npick 30 20\npick 120 20\nend\n");
  EXPECT_TRUE(shown("8/47"));
  expect_lines(0, {{30, 0, 120, 0}});

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  line(0, 0, 100, 0);
  line(30, -10, 30, 50);
  line(70, -10, 70, 50);
  const std::string before = dump();
  run("menu 1 4\nmenu 1 1\npick 90 0\npick 30 20\npick 70 20\nkey 1\nend\n");
  EXPECT_EQ(dump(), before);
}

// A full circle keeps the arc with the pick; the step back gives the other
// arc.  Both end at the crossings with the cut lines.
TEST_F(CutBetween, FullCircle) {
  struct Case {
    std::string dialogue;
    double a1, a2;
  } cases[] = {
      {"pick 10 0\npick 0 20\npick 0 -20\nend\n", -kTurn / 4, kTurn / 4},
      {"pick 10 0\npick 0 20\npick 0 -20\nback\nend\n", kTurn / 4, 3 * kTurn / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogue);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr e = arc(0, 0, 10, 0, kTurn);
    line(0, -30, 0, 30);
    run("menu 1 4\nmenu 1 1\n" + c.dialogue);
    const std::vector<double> d = row(e);
    EXPECT_NEAR(std::remainder(d[3] - c.a1, kTurn), 0.0, 1e-9);
    EXPECT_NEAR(std::remainder(d[4] - c.a2, kTurn), 0.0, 1e-9);
    EXPECT_NEAR(d[4] - d[3], kTurn / 2, 1e-9);
  }
}

// Sub-menu item 2 at the confirmation cuts the next line picked at the
// same two cut elements at once.  Item 3 cuts every group member both cut elements cross, without
// confirmation, and leaves the others.
TEST_F(CutBetween, SameCutsAndGroup) {
  line(0, 0, 100, 0);
  line(0, 10, 100, 10);
  line(30, -10, 30, 50);
  line(70, -10, 70, 50);
  run("menu 1 4\nmenu 1 1\npick 50 0\npick 30 20\npick 70 20\nmenu 1 2\npick 90 10\nend\n");
  expect_lines(0, {{30, 0, 70, 0}});
  expect_lines(10, {{0, 10, 30, 10}, {70, 10, 100, 10}});

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  const ElemPtr parallel = line(50, 20, 50, 45);  // no crossing with the cut lines
  const std::vector<double> parallel_row = row(parallel);
  for (const ElemPtr& e : {line(0, 0, 100, 0), line(0, 10, 100, 10), parallel}) coreutil_host::select(e);
  line(30, -10, 30, 50);
  line(70, -10, 70, 50);
  run("menu 1 4\nmenu 1 3\npick 30 20\npick 70 20\nend\n");
  expect_lines(0, {{30, 0, 70, 0}});
  expect_lines(10, {{30, 10, 70, 10}});
  EXPECT_EQ(row(parallel), parallel_row);
  EXPECT_EQ(FKEDCM.group_used, 1);
}

// The copy of a two-part cut refused: nothing is cut and the item asks
// for an element again.
TEST_F(CutBetween, RefusedCopy) {
  line(0, 0, 100, 0);
  line(30, -10, 30, 50);
  line(70, -10, 70, 50);
  const std::string before = dump();
  coreutil_host::fail_stores(1);
  run("menu 1 4\nmenu 1 1\npick 90 0\npick 30 20\npick 70 20\nend\n");
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(count("message 8 1"), 2);
}

}  // namespace
