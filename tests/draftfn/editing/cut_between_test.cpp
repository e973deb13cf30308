#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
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

// Curves are cut at their crossings as positions: a curve of straight
// segments 10 long along the x axis, so that the position (s, f) lies at
// x = 10 (s - 1) + 10 f.  The middle or the two outer parts as for lines;
// a cut off the shown range (the curve shown to x = 70, cut at x = 90 on
// its definition) runs the curve between the two cuts with message 47.
TEST_F(CutBetween, CurveParts) {
  using Span = std::array<double, 2>;
  const std::vector<Span> middle{{30, 70}}, outer{{0, 30}, {70, 100}}, whole{{0, 100}};
  struct Case {
    double shown_to, second_cut;
    std::string dialogue;
    std::vector<Span> want;
  } cases[] = {
      {100, 70, "pick 50 0\npick 30 20\npick 70 20\nend\n", middle},
      {100, 70, "pick 50 0\npick 30 20\npick 70 20\nback\nend\n", outer},
      {100, 70, "pick 90 0\npick 30 20\npick 70 20\nend\n", outer},
      {100, 70, "pick 90 0\npick 30 20\npick 70 20\nback\nend\n", middle},
      {100, 70, "pick 90 0\npick 70 20\npick 30 20\nkey 1\nend\n", whole},
      {100, 70, "pick 50 0\npoint 30 5\npoint 70 -5\nend\n", middle},
      {70, 90, "pick 50 0\npick 30 20\npick 90 20\nend\n", {{30, 90}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogue);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr curve = straight_curve(10);
    const double to = c.shown_to / 10.0;
    const double range[4] = {1, 0, to < 10 ? to + 1 : 10, to < 10 ? 0.0 : 1.0};
    ASSERT_EQ(C_mgrpl_replce(&curve, 4, 0, range), 0);
    line(30, -10, 30, 50);
    line(c.second_cut, -10, c.second_cut, 50);
    run("menu 1 4\nmenu 1 1\n" + c.dialogue);
    std::vector<Span> got;
    for (const ElemPtr& e : elements(ELEM_CURVE_15)) {
      const std::vector<double> d = row(e, 4);
      got.push_back({10 * (d[0] - 1) + 10 * d[1], 10 * (d[2] - 1) + 10 * d[3]});
    }
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i][0], c.want[i][0], 1e-6) << i;
      EXPECT_NEAR(got[i][1], c.want[i][1], 1e-6) << i;
    }
    EXPECT_EQ(shown("8/47"), c.shown_to < 100);
  }
}

// The group way cuts a curve of the temporary group between its crossings
// with the two cut lines, as it does the lines, without confirmation.
TEST_F(CutBetween, CurveInTheGroup) {
  const ElemPtr curve = straight_curve(10);
  coreutil_host::select(curve);
  coreutil_host::select(line(0, 10, 100, 10));
  line(30, -10, 30, 50);
  line(70, -10, 70, 50);
  run("menu 1 4\nmenu 1 3\npick 30 20\npick 70 20\nend\n");
  EXPECT_EQ(row(curve, 4), (std::vector<double>{4, 0, 8, 0}));
  expect_lines(10, {{30, 10, 70, 10}});
  EXPECT_EQ(elements(ELEM_CURVE_15).size(), 1u);
}

// A piece of a curve (a linked curve lying on its base, shown from x = 10
// to 90) is cut on its base's positions; picked outside the cuts it keeps
// the first outer part and the copy, finished as a piece of the same base,
// the second.
TEST_F(CutBetween, LinkedPiece) {
  const ElemPtr base = straight_curve(10);
  const double d[5] = {2, 0, 9, 1, 0};
  std::vector<int32_t> words(11, 0);
  std::memcpy(words.data(), d, sizeof d);
  words[10] = base.elem;
  const int32_t tmpl[kElemAttrWords] = {ELEM_CURVE_15, 2, 1};
  ElemPtr piece{};
  int32_t status = 1;
  C_mgcrt_stoelm_l(tmpl, 11, words.data(), &piece, &status);
  ASSERT_EQ(status, 0);
  line(30, -10, 30, 50);
  line(70, -10, 70, 50);
  dlgmgr_host::set_pick_names([&](const std::string& name, ElemPtr* e) { return name == "PIECE" && (*e = piece, true); });
  run("menu 1 4\nmenu 1 1\npick @PIECE 80 0\npick 30 20\npick 70 20\nend\n");
  dlgmgr_host::set_pick_names(nullptr);
  const std::vector<ElemPtr> pieces = elements(ELEM_CURVE_15, 2);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(row(pieces[0], 4), (std::vector<double>{2, 0, 4, 0}));
  EXPECT_EQ(row(pieces[1], 4), (std::vector<double>{8, 0, 9, 1}));
  ElemPtr attached{};
  EXPECT_EQ(C_meqry_splchk(&base, 1, &attached), 0);
  EXPECT_EQ(attached.elem, pieces[1].elem);
}

// A curve offset from its base (the first quarter of a circle of radius
// 20, offset 10 inwards) is cut where the lines x = 5 and y = 5 cross it,
// at 60 and 30 degrees on the radius 10: picked between them the middle
// stays, and a step back gives the two outer parts, the second a copy
// finished as a piece of the same base.
TEST_F(CutBetween, OffsetCurve) {
  const double r3 = 5 * std::sqrt(3.0);
  struct Case {
    std::string last;
    std::vector<std::array<double, 4>> want;
  } cases[] = {
      {"", {{r3, 5, 5, r3}}},
      {"back\n", {{10, 0, r3, 5}, {5, r3, 0, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr base = circle_curve(20);
    const ElemPtr offset = linked_curve(base, {1, 0, 1, 1}, 10);
    line(5, -30, 5, 30);
    line(-30, 5, 30, 5);
    dlgmgr_host::set_pick_names([&](const std::string& name, ElemPtr* e) { return name == "O" && (*e = offset, true); });
    run("menu 1 4\nmenu 1 1\npick @O 7.0710678 7.0710678\npick 5 20\npick 20 5\n" + c.last + "end\n");
    dlgmgr_host::set_pick_names(nullptr);
    const std::vector<ElemPtr> got = elements(ELEM_CURVE_15, 2);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      const std::array<double, 4> ends = curve_ends(got[i]);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(ends[k], c.want[i][k], 1e-6) << i << " " << k;
    }
    ElemPtr attached{};
    EXPECT_EQ(C_meqry_splchk(&base, 1, &attached), got.size() == 2 ? 0 : 1);
  }
}

// A whole ellipse is closed: the half with the pick stays, from one cut to
// the other across the seam; the step back gives the other half.
TEST_F(CutBetween, WholeEllipse) {
  struct Case {
    std::string dialogue;
    double from[2], to[2], through[2];
  } cases[] = {
      {"pick 20 0\npick 0 20\npick 0 -20\nend\n", {0, -10}, {0, 10}, {20, 0}},
      {"pick 20 0\npick 0 20\npick 0 -20\nback\nend\n", {0, 10}, {0, -10}, {-20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogue);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    EllipseRecord r{{0, 0}, {20, 0}, {0, 10}, 0.0, kTurn};
    ElemPtr e{};
    int32_t status = 1;
    C_mgcrt_stoell(nullptr, &r, &e, &status);
    ASSERT_EQ(status, 0);
    double full = 0, half = 0;
    ASSERT_EQ(C_splin_crvlen(&e, &full), 0);
    line(0, -30, 0, 30);
    run("menu 1 4\nmenu 1 1\n" + c.dialogue);
    ASSERT_EQ(elements(ELEM_CURVE_15).size(), 1u);
    int32_t spans = 0;
    double u0 = 0, u1 = 0, p[2], q[2], near[2], u = 0;
    ASSERT_EQ(C_splin_range(&e, &spans, &u0, &u1), 0);
    ASSERT_EQ(C_splin_evlpar(&e, u0, p, nullptr, nullptr), 0);
    ASSERT_EQ(C_splin_evlpar(&e, u1, q, nullptr, nullptr), 0);
    EXPECT_NEAR(p[0], c.from[0], 1e-6);
    EXPECT_NEAR(p[1], c.from[1], 1e-6);
    EXPECT_NEAR(q[0], c.to[0], 1e-6);
    EXPECT_NEAR(q[1], c.to[1], 1e-6);
    ASSERT_EQ(C_splin_crvlen(&e, &half), 0);
    EXPECT_NEAR(half, full / 2, 1e-6);
    ASSERT_EQ(C_splin_nearpt(&e, c.through, &u, near), 0);
    EXPECT_NEAR(std::hypot(near[0] - c.through[0], near[1] - c.through[1]), 0.0, 1e-6);
  }
}

}  // namespace
