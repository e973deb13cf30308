#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/draftfn/editing/editing_fixture.h"

namespace {

using Seg = std::array<double, 4>;

class Division : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    ssrlib_host::set_mm_pixel(1.0);
  }
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fked_mained(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(dlgmgr_host::peek_action(), nullptr) << "script not used up";
  }
  static std::string dump() { return coreutil_host::dump(1); }
  ElemPtr line_of(int32_t sub, double x1, double y1, double x2, double y2) {
    const double p[2] = {x1, y1}, q[2] = {x2, y2};
    double r[5];
    int32_t st = 0;
    C_geom_ptlpt(p, q, r, &st);
    const int32_t tmpl[kElemAttrWords] = {ELEM_LINE, sub, 1};
    ElemPtr e{};
    C_mgcrt_stoelm(tmpl, 5, r, nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // The live lines, each as its two ends.
  static std::vector<Seg> lines() {
    std::vector<Seg> out;
    for (const ElemPtr& e : elements(ELEM_LINE)) {
      const std::vector<double> d = row(e);
      double p[2], q[2];
      fked::line_point(d.data(), d[3], p);
      fked::line_point(d.data(), d[4], q);
      out.push_back({p[0], p[1], q[0], q[1]});
    }
    return out;
  }
  static void expect_lines(const std::vector<Seg>& want) {
    const std::vector<Seg> got = lines();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-9) << "line " << i << " value " << k;
  }
};

// A line is divided at the pick with one pixel's model length on each side;
// the two pieces cover the line but for the gap.  Sub-kinds 1 to 6 keep the
// upper part in the element and give the lower one to the copy.
TEST_F(Division, LinePieces) {
  struct Case {
    int32_t sub;
    double pixel, pick;
    Seg kept, copy;
  } cases[] = {
      {0, 1.0, 40, {0, 0, 39, 0}, {41, 0, 100, 0}},
      {0, 0.5, 40, {0, 0, 39.5, 0}, {40.5, 0, 100, 0}},
      {4, 1.0, 40, {41, 0, 100, 0}, {0, 0, 39, 0}},
      {0, 1.0, 1, {0, 0, 0, 0}, {2, 0, 100, 0}},  // one pixel from the end still divides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub * 1000 + c.pick);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    ssrlib_host::set_mm_pixel(c.pixel);
    line_of(c.sub, 0, 0, 100, 0);
    run("menu 1 2\nmenu 1 1\npick " + std::to_string(c.pick) + " 0\nend\n");
    expect_lines({c.kept, c.copy});
    const std::vector<Seg> got = lines();
    const double covered = std::fabs(got[0][2] - got[0][0]) + std::fabs(got[1][2] - got[1][0]);
    EXPECT_NEAR(100 - covered, 2 * c.pixel, 1e-9);
  }
}

// Picks too near an end or off a line's extent are refused with 27 and
// change nothing.
TEST_F(Division, RefusedPicks) {
  for (double pick : {0.5, 99.5}) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    line(0, 0, 100, 0);
    const std::string before = dump();
    run("menu 1 2\nmenu 1 1\npick " + std::to_string(pick) + " 0\nend\n");
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(shown("8/27"));
  }
}

// An arc's gap starts at the picked angle and runs forward by the pixel
// length over the radius; a pick below the start angle is taken one turn
// higher.
TEST_F(Division, ArcPieces) {
  struct Case {
    double a1, a2, picked;
  } cases[] = {{0.0, 3.0, 1.0}, {4.0, 7.0, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a1);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr e = arc(0, 0, 10, c.a1, c.a2);
    run("menu 1 2\nmenu 1 1\npick " + std::to_string(10 * std::cos(c.picked)) + " " +
        std::to_string(10 * std::sin(c.picked)) + "\nend\n");
    const std::vector<ElemPtr> arcs = elements(ELEM_CIRCLE);
    ASSERT_EQ(arcs.size(), 2u);
    const ElemPtr copy = arcs[0].elem == e.elem ? arcs[1] : arcs[0];
    const std::vector<double> kept = row(e), rest = row(copy);
    // The kept piece runs from the arc's start to the pick, the copy from
    // one gap further to the arc's end; the angles compared as points.
    auto same = [](double a, double b) { EXPECT_NEAR(std::remainder(a - b, kTurn), 0.0, 1e-6); };
    same(kept[3], c.a1);
    same(kept[4], c.picked);
    same(rest[3], c.picked + 0.1);
    same(rest[4], c.a2);
    EXPECT_NEAR(rest[4] - rest[3] + kept[4] - kept[3], c.a2 - c.a1 - 0.1, 1e-6);
  }
}

// The division moved to an indicated position, refused when that comes to
// the line's end (the tests against the line before its division are
// strict); the step back gives the drawing as before, a second one the two
// pieces again.
TEST_F(Division, MoveAndStepBack) {
  struct Case {
    std::string after;
    std::vector<Seg> want;
  } cases[] = {
      {"point 60 0\n", {{0, 0, 59, 0}, {61, 0, 100, 0}}},
      {"point 1 0\n", {{0, 0, 39, 0}, {41, 0, 100, 0}}},
      {"point 60 0\nback\nback\n", {{0, 0, 59, 0}, {61, 0, 100, 0}}},
      {"back\npoint 70 0\n", {{0, 0, 69, 0}, {71, 0, 100, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    line(0, 0, 100, 0);
    run("menu 1 2\nmenu 1 1\npick 40 0\n" + c.after + "end\n");
    expect_lines(c.want);
  }
  for (const std::string back : {"back\n", "point 60 0\nback\n", "back\nback\nback\n"}) {
    SCOPED_TRACE(back);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    line(0, 0, 100, 0);
    const std::string before = dump();
    run("menu 1 2\nmenu 1 1\npick 40 0\n" + back + "end\n");
    EXPECT_EQ(dump(), before);
  }
}

// The step back at the first prompt divides every line of the temporary
// group at its middle, skipping lines shorter than two pixel lengths and
// other elements, and empties the group.
TEST_F(Division, GroupAtMiddles) {
  const ElemPtr members[] = {line(0, 0, 100, 0), line(0, 10, 1.5, 10), arc(0, 0, 50, 0, 1), line(0, 20, 0, 60)};
  for (const ElemPtr& e : members) coreutil_host::select(e);
  run("menu 1 2\nmenu 1 1\nback\nend\n");
  expect_lines({{0, 0, 49, 0}, {0, 10, 1.5, 10}, {0, 20, 0, 39}, {51, 0, 100, 0}, {0, 41, 0, 60}});
  EXPECT_EQ(elements(ELEM_CIRCLE).size(), 1u);
  EXPECT_EQ(C_group_chktmp(), 0);
  EXPECT_EQ(FKEDCM.group_used, 1);
}

// A copy or its completion refused in the middle of the group gives back
// the drawing as it was before the group division (message 30); refused
// for a single division, the line stays whole.  Each piece takes two
// stores: the copy and its application data.
TEST_F(Division, RefusedCopies) {
  for (int passing : {2, 3}) {
    SCOPED_TRACE(passing);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    for (const ElemPtr& e : {line(0, 0, 100, 0), line(0, 10, 100, 10), line(0, 20, 100, 20)})
      coreutil_host::select(e);
    const std::string before = dump();
    coreutil_host::fail_stores_after(passing, 1);
    run("menu 1 2\nmenu 1 1\nback\nend\n");
    EXPECT_TRUE(shown("8/30"));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(C_group_chktmp(), 0);
  }
  for (int passing : {0, 1}) {
    SCOPED_TRACE(passing);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    line(0, 0, 100, 0);
    const std::string before = dump();
    coreutil_host::fail_stores_after(passing, 1);
    run("menu 1 2\nmenu 1 1\npick 40 0\nend\n");
    EXPECT_TRUE(shown("8/30"));
    EXPECT_EQ(dump(), before);
  }
}

// Curves of straight segments 10 long along the x axis from x = 0, so that
// the position (s, f) lies at x = 10 (s - 1) + 10 f: a smooth curve (the
// position taken from the pick) and a chain (taken by projection).  The
// gap ends at the pick and runs one pixel's curve length back; a pick
// closer than that to the start is refused.  A move measures against the
// curve before its division, a step back gives the drawing as before, and
// a second one the two pieces again.
class CurveDivision : public Division {
 protected:
  ElemPtr curve(int32_t sub) {
    if (sub == 0) return straight_curve(10);
    std::vector<double> d{1, 0, 10, 1};
    for (int i = 0; i <= 10; ++i) d.insert(d.end(), {10.0 * i, 0.0});
    const int32_t tmpl[kElemAttrWords] = {ELEM_CURVE_15, sub, 1};
    ElemPtr e{};
    int32_t st = 1;
    C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // The shown curves, each as the x of its two ends, in drawing order.
  static std::vector<std::array<double, 2>> pieces() {
    std::vector<std::array<double, 2>> out;
    for (const ElemPtr& e : elements(ELEM_CURVE_15)) {
      const std::vector<double> d = row(e, 4);
      out.push_back({10 * (d[0] - 1) + 10 * d[1], 10 * (d[2] - 1) + 10 * d[3]});
    }
    return out;
  }
};

TEST_F(CurveDivision, PiecesMovesAndStepBacks) {
  struct Case {
    int32_t sub;
    std::string dialogue;
    std::vector<std::array<double, 2>> want;
  } cases[] = {
      {0, "pick 40 0\n", {{0, 39}, {40, 100}}},
      {3, "pick 40 0\n", {{0, 39}, {40, 100}}},
      {0, "pick 40 0\npoint 65 0\n", {{0, 64}, {65, 100}}},
      {0, "pick 40 0\nback\nback\n", {{0, 39}, {40, 100}}},
      {3, "pick 40 0\nback\npoint 70 0\n", {{0, 69}, {70, 100}}},
      {0, "pick 40 0\nback\npoint 70 0\n", {{0, 69}, {70, 100}}},
      {0, "pick 0.5 0\n", {{0, 100}}},
      {0, "pick 40 0\npoint 0.5 0\n", {{0, 39}, {40, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogue);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    curve(c.sub);
    run("menu 1 2\nmenu 1 1\n" + c.dialogue + "end\n");
    const auto got = pieces();
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i][0], c.want[i][0], 1e-6) << i;
      EXPECT_NEAR(got[i][1], c.want[i][1], 1e-6) << i;
    }
    if (got.size() == 2) {
      EXPECT_NEAR(got[1][0] - got[0][1], 1.0, 1e-6) << "the gap is one pixel";
    }
    EXPECT_EQ(shown("8/27"), c.want.size() == 1 || c.dialogue.find("0.5 0\n") != std::string::npos);
  }
  for (const std::string back : {"back\n", "point 60 0\nback\n"}) {
    SCOPED_TRACE(back);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    curve(0);
    const std::string before = dump();
    run("menu 1 2\nmenu 1 1\npick 40 0\n" + back + "end\n");
    EXPECT_EQ(dump(), before);
  }
}

// A piece of a curve (a linked curve lying on its base, shown from x = 10
// to 90) is divided on its base's positions, the copy registered with the
// base; a refused registration takes the copy back (message 30, the
// drawing as before).
TEST_F(CurveDivision, LinkedPiece) {
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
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
    const std::string before = dump();
    if (refused) coreutil_host::fail_stores_after(1, 1);
    dlgmgr_host::set_pick_names([&](const std::string& name, ElemPtr* e) { return name == "PIECE" && (*e = piece, true); });
    run("menu 1 2\nmenu 1 1\npick @PIECE 40 0\nend\n");
    dlgmgr_host::set_pick_names(nullptr);
    const std::vector<ElemPtr> pieces = elements(ELEM_CURVE_15, 2);
    if (refused) {
      EXPECT_TRUE(shown("8/30"));
      EXPECT_EQ(dump(), before);
      continue;
    }
    ASSERT_EQ(pieces.size(), 2u);
    const double want[2][4] = {{2, 0, 4, 0.9}, {5, 0, 9, 1}};
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(row(pieces[i], 4)[k], want[i][k], 1e-9) << i << " " << k;
    ElemPtr attached{};
    EXPECT_EQ(C_meqry_splchk(&base, 1, &attached), 0);
    EXPECT_EQ(attached.elem, pieces[1].elem);
  }
}

// A curve offset from its base (radius 20, offset 10 inwards: a circle of
// radius 10) is divided on its own lengths: the pieces cover it but for
// one pixel's length before the pick at 60 degrees, the first ending 0.1
// radians before it; the copy is registered with the base; a step back
// gives the drawing as before.
TEST_F(CurveDivision, OffsetCurveCoversButTheGap) {
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr base = circle_curve(20);
    const ElemPtr offset = linked_curve(base, {1, 0, 4, 1}, 10);
    double whole = 0;
    ASSERT_EQ(C_splin_crvlen(&offset, &whole), 0);
    EXPECT_NEAR(whole, 10 * kTurn, 1e-8);
    const std::string before = dump();
    dlgmgr_host::set_pick_names([&](const std::string& name, ElemPtr* e) { return name == "O" && (*e = offset, true); });
    run(std::string("menu 1 2\nmenu 1 1\npick @O 5 8.660254037844386\n") + (back ? "back\n" : "") + "end\n");
    dlgmgr_host::set_pick_names(nullptr);
    if (back) {
      EXPECT_EQ(dump(), before);
      continue;
    }
    const std::vector<ElemPtr> got = elements(ELEM_CURVE_15, 2);
    ASSERT_EQ(got.size(), 2u);
    double a = 0, b = 0;
    ASSERT_EQ(C_splin_crvlen(&got[0], &a), 0);
    ASSERT_EQ(C_splin_crvlen(&got[1], &b), 0);
    EXPECT_NEAR(whole - a - b, 1.0, 1e-6);
    const double cut = kTurn / 6 - 0.1;
    const std::array<double, 4> first = curve_ends(got[0]), second = curve_ends(got[1]);
    EXPECT_NEAR(first[2], 10 * std::cos(cut), 1e-6);
    EXPECT_NEAR(first[3], 10 * std::sin(cut), 1e-6);
    EXPECT_NEAR(second[0], 5, 1e-6);
    EXPECT_NEAR(second[1], 8.660254037844386, 1e-6);
    EXPECT_EQ(row(got[1], 5)[4], 10.0);
    ElemPtr attached{};
    EXPECT_EQ(C_meqry_splchk(&base, 1, &attached), 0);
    EXPECT_EQ(attached.elem, got[1].elem);
  }
}

// An ellipse is divided where it was picked: the two pieces cover its
// length but for one pixel's length before the pick.
TEST_F(CurveDivision, EllipseCoversButTheGap) {
  EllipseRecord r{{0, 0}, {20, 0}, {0, 10}, 0.0, kTurn};
  ElemPtr e{};
  int32_t status = 1;
  C_mgcrt_stoell(nullptr, &r, &e, &status);
  ASSERT_EQ(status, 0);
  double whole = 0;
  ASSERT_EQ(C_splin_crvlen(&e, &whole), 0);
  run("menu 1 2\nmenu 1 1\npick 0 10\nend\n");
  const std::vector<ElemPtr> got = elements(ELEM_CURVE_15);
  ASSERT_EQ(got.size(), 2u);
  double a = 0, b = 0, end[2], start[2];
  ASSERT_EQ(C_splin_crvlen(&got[0], &a), 0);
  ASSERT_EQ(C_splin_crvlen(&got[1], &b), 0);
  EXPECT_NEAR(whole - a - b, 1.0, 1e-6);
  double u0 = 0, u1 = 0;
  int32_t spans = 0;
  ASSERT_EQ(C_splin_range(&got[1], &spans, &u0, &u1), 0);
  ASSERT_EQ(C_splin_evlpar(&got[1], u0, start, nullptr, nullptr), 0);
  EXPECT_NEAR(start[0], 0.0, 1e-6);
  EXPECT_NEAR(start[1], 10.0, 1e-6);
  ASSERT_EQ(C_splin_range(&got[0], &spans, &u0, &u1), 0);
  ASSERT_EQ(C_splin_evlpar(&got[0], u1, end, nullptr, nullptr), 0);
  EXPECT_NEAR(std::hypot(end[0], end[1] - 10.0), 1.0, 1e-3);
}

// On an ellipse shown across its seam (from t = pi the long way round to
// t = pi / 2), a move to t = 7 pi / 4, before the seam and so at a higher
// segment than the range's end, divides there: the pieces cover the shown
// length but for the pixel's gap, the copy starting at the new position.
TEST_F(CurveDivision, MoveOnARangeAcrossTheSeam) {
  EllipseRecord r{{0, 0}, {20, 0}, {0, 10}, 0.0, kTurn};
  ElemPtr e{};
  int32_t status = 1;
  C_mgcrt_stoell(nullptr, &r, &e, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(C_splin_setrng(&e, 3, 0.0, 2, 0.0, nullptr), 0);
  double whole = 0;
  ASSERT_EQ(C_splin_crvlen(&e, &whole), 0);
  auto at = [](double turns) {
    const double t = turns * kTurn;
    return std::to_string(20 * std::cos(t)) + " " + std::to_string(10 * std::sin(t));
  };
  run("menu 1 2\nmenu 1 1\npick " + at(0.625) + "\npoint " + at(0.875) + "\nend\n");
  const std::vector<ElemPtr> got = elements(ELEM_CURVE_15);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(shown("8/27"));
  double a = 0, b = 0, u0 = 0, u1 = 0, start[2];
  int32_t spans = 0;
  ASSERT_EQ(C_splin_crvlen(&got[0], &a), 0);
  ASSERT_EQ(C_splin_crvlen(&got[1], &b), 0);
  EXPECT_NEAR(whole - a - b, 1.0, 1e-6);
  ASSERT_EQ(C_splin_range(&got[1], &spans, &u0, &u1), 0);
  ASSERT_EQ(C_splin_evlpar(&got[1], u0, start, nullptr, nullptr), 0);
  EXPECT_NEAR(start[0], 20 * std::cos(0.875 * kTurn), 1e-4);
  EXPECT_NEAR(start[1], 10 * std::sin(0.875 * kTurn), 1e-4);
}

}  // namespace
