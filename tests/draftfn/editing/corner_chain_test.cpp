#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/draftfn/editing/editing_fixture.h"

namespace {

using Seg = std::array<double, 4>;

class CornerChain : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // "copyN": the chain's work copy N (the temporary lines, oldest first).
    dlgmgr_host::set_pick_names([](const std::string& name, ElemPtr* e) {
      if (name.rfind("copy", 0) != 0) return false;
      int n = std::stoi(name.substr(4));
      for (const ElemPtr& l : elements(ELEM_LINE)) {
        int32_t type = 0, sub = 0, ordinary = 1, length = 0;
        C_mgqry_gethdr(&l, &type, &sub, &ordinary, &length);
        if (ordinary == 0 && n-- == 0) {
          *e = l;
          return true;
        }
      }
      return false;
    });
  }
  void TearDown() override {
    dlgmgr_host::set_pick_names(nullptr);
    EditingTest::TearDown();
  }
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fked_mained(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(dlgmgr_host::peek_action(), nullptr) << "script not used up";
  }
  static std::string dump() { return coreutil_host::dump(1); }
  // Every live line as its two ends, sorted.
  static std::vector<Seg> lines() {
    std::vector<Seg> out;
    for (const ElemPtr& e : elements(ELEM_LINE)) {
      const std::vector<double> d = row(e);
      double p[2], q[2];
      fked::line_point(d.data(), d[3], p);
      fked::line_point(d.data(), d[4], q);
      out.push_back({p[0], p[1], q[0], q[1]});
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static void expect_lines(std::vector<Seg> want) {
    std::sort(want.begin(), want.end());
    const std::vector<Seg> got = lines();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-9) << "line " << i << " value " << k;
  }
  // Four lines overrunning the corners of the rectangle (0, 0)-(40, 30).
  void frame() {
    line(-5, 0, 45, 0);
    line(40, -5, 40, 35);
    line(45, 30, -5, 30);
    line(0, 35, 0, -5);
  }
  static constexpr const char* kFramePicks = "pick 20 0\npick 40 15\npick 20 30\npick 0 15\n";
  const std::vector<Seg> kRectangle{{0, 0, 40, 0}, {40, 0, 40, 30}, {40, 30, 0, 30}, {0, 30, 0, 0}};
};

// The corners are the crossings nearest the picks, each corner crossing
// computed here from the two source lines.  Two lines: the first runs from
// its pick point to the crossing, the second keeps the end beyond its
// pick.  A closed chain has no free end; a chain may start and end at
// picked points; picking the first element's line again closes on one
// line with the extra copy gone.
TEST_F(CornerChain, Corners) {
  struct Case {
    const char* what;
    std::string dialogue;
    std::vector<Seg> want;
  } cases[] = {
      {"two crossing lines, finished from the menu", "pick 20 0\npick 40 20\nmenu 2 1\n",
       {{20, 0, 40, 0}, {40, 0, 40, 35}}},
      {"closed by picking the first copy", std::string(kFramePicks) + "pick @copy0 20 0\n",
       {{0, 0, 40, 0}, {40, 0, 40, 30}, {40, 30, 0, 30}, {0, 30, 0, 0}}},
      {"started and ended at points", "pick 10 -3\npick 20 0\npick 40 20\npick 43 25\n",
       {{10, 0, 40, 0}, {40, 0, 40, 25}}},
      {"the first line picked again, then its copy",
       std::string(kFramePicks) + "pick 30 0\npick @copy0 20 0\n",
       {{0, 0, 40, 0}, {40, 0, 40, 30}, {40, 30, 0, 30}, {0, 30, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    frame();
    const double at[2][2] = {{10, -3}, {43, 25}};
    for (const auto& p : at) {
      const int32_t tmpl[kElemAttrWords] = {ELEM_POINT, 0, 1};
      ElemPtr e{};
      int32_t st = 1;
      C_mgcrt_stoelm(tmpl, 2, p, nullptr, &e, &st);
    }
    C_mgqry_update(1);
    run("menu 1 5\nmenu 1 1\n" + c.dialogue + "end\n");
    // The untouched frame lines stay as drawn.
    std::vector<Seg> want = c.want;
    if (c.want.size() == 2) want.insert(want.end(), {{45, 30, -5, 30}, {0, 35, 0, -5}});
    expect_lines(want);
    EXPECT_EQ(elements(ELEM_POINT).size(), 2u);
    for (const ElemPtr& e : elements(ELEM_LINE)) EXPECT_FALSE(highlighted(e));
  }
  // The corner crossings themselves, from the source lines.
  const double a[5] = {0, 1, 0, -5, 45}, b[5] = {-1, 0, -40, -5, 35};
  double x[2];
  int32_t error = 1;
  C_intsc_lnxln(a, b, x, &error);
  EXPECT_NEAR(x[0], 40.0, 1e-12);
  EXPECT_NEAR(x[1], 0.0, 1e-12);
}

// The prompts: a point first gives 43; a finished chain 42 and, after a
// step back, 46; the step back again gives 42.  Item 1 replaces the
// sources, item 2 only blanks them; an undone chain and an abandoned open
// chain leave the drawing as it was.
TEST_F(CornerChain, CommitStepBackAndAbandon) {
  struct Case {
    const char* what;
    std::string dialogue;
    size_t lines;  // live lines afterwards; 0: the drawing as before
    std::vector<std::string> shown;
  } cases[] = {
      {"item 1", std::string(kFramePicks) + "pick @copy0 20 0\n", 4, {"8/42"}},
      {"item 2", std::string("menu 1 2\n") + kFramePicks + "pick @copy0 20 0\n", 8, {"8/42"}},
      {"back and back again", std::string(kFramePicks) + "pick @copy0 20 0\nback\nback\n", 4, {"8/42", "8/46"}},
      {"undone", std::string(kFramePicks) + "pick @copy0 20 0\nback\n", 0, {"8/46"}},
      {"left open", kFramePicks, 0, {"8/41"}},
      {"undone, then a new pick", std::string(kFramePicks) + "pick @copy0 20 0\nback\npick 20 0\n", 0, {"8/46"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    frame();
    C_mgqry_update(1);
    const std::string before = dump();
    run("menu 1 5\nmenu 1 1\n" + c.dialogue + "end\n");
    for (const std::string& m : c.shown) EXPECT_TRUE(shown(m)) << m;
    if (c.lines == 0) {
      EXPECT_EQ(dump(), before);
      for (const ElemPtr& e : elements(ELEM_LINE)) EXPECT_EQ(C_mgrpl_elmsho(&e), 1);
      continue;
    }
    EXPECT_EQ(elements(ELEM_LINE).size(), c.lines);
    int32_t blanked = 0;
    for (const ElemPtr& e : elements(ELEM_LINE)) blanked += C_mgrpl_elmsho(&e) == 0;
    EXPECT_EQ(blanked, static_cast<int32_t>(c.lines) - 4) << "item 2 blanks the four sources";
  }
}

// A chain started at a point asks for the first element with 43; the step
// back there forgets the point.  Refusals: a polyline (32), a line that
// does not meet the previous one (27), the first copy before there are
// two (32), a copy other than the first (32).
// Elements taken off the open chain with the step back leave their
// sources as drawn.
TEST_F(CornerChain, PromptsAndRefusals) {
  line(-5, 0, 45, 0);
  line(40, -5, 40, 35);
  line(-5, 10, 45, 10);  // parallel to the first
  line(50, -5, 50, 35);  // parallel to the second
  polyline({100, 0, 120, 0});
  const int32_t tmpl[kElemAttrWords] = {ELEM_POINT, 0, 1};
  const double p[2] = {-3, -3};
  ElemPtr point{};
  int32_t st = 1;
  C_mgcrt_stoelm(tmpl, 2, p, nullptr, &point, &st);
  C_mgqry_update(1);
  const std::string before = dump();
  run("menu 1 5\nmenu 1 1\n"
      "pick -3 -3\nexpect message 8 44\nexpect message 8 43\nback\nexpect message 8 44\nexpect message 8 40\n"
      "pick 110 0\npick 20 0\npick 20 10\npick @copy0 10 0\n"
      "pick 40 20\npick @copy1 40 20\npick 50 20\nback\nback\nend\n");
  const std::vector<std::string> got = messages();
  std::vector<std::string> refusals;
  for (const std::string& m : got)
    if (m == "8/27" || m == "8/32") refusals.push_back(m);
  EXPECT_EQ(refusals, (std::vector<std::string>{"8/32", "8/27", "8/32", "8/32", "8/27"}));
  EXPECT_EQ(dump(), before);
}

// An indicated position while the chain is open rebuilds the last corner
// at the crossing nearest it: a line and a circle meet at (10, 0) near the
// circle's pick and at (-10, 0) near the position.
TEST_F(CornerChain, PositionRebuildsTheLastCorner) {
  struct Case {
    std::string dialogue;
    Seg want;
    double arc_from, arc_to;
  } cases[] = {
      {"pick -15 0\npick 8 6\nmenu 2 1\n", {-15, 0, 10, 0}, 0.0, kTurn / 2},
      {"pick -15 0\npick 8 6\npoint -8 6\nmenu 2 1\n", {-15, 0, -10, 0}, 0.0, kTurn / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogue);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    line(-20, 0, 20, 0);
    arc(0, 0, 10, 0, kTurn);
    C_mgqry_update(1);
    run("menu 1 5\nmenu 1 1\n" + c.dialogue + "end\n");
    expect_lines({c.want});
    const std::vector<ElemPtr> arcs = elements(ELEM_CIRCLE);
    ASSERT_EQ(arcs.size(), 1u);
    const std::pair<double, double> r = range(arcs[0]);
    EXPECT_NEAR(r.first, c.arc_from, 1e-9);
    EXPECT_NEAR(r.second, c.arc_to, 1e-9);
  }
}

// fked_endto on arcs: a side not yet decided takes half a turn from the
// target towards the reference; a given side moves the other end, across
// the angle zero when it must; a move leaving no length answers 1 with the
// point opposite the end that holds.
TEST_F(CornerChain, ArcEnds) {
  struct Case {
    double start, end;  // the arc's range
    double r[2], q[2];
    int32_t side, answer, side_after;
    double want_start, want_end;
  } cases[] = {
      {0, kTurn / 2, {0, 10}, {10, 0}, 0, 0, 1, 0, kTurn / 2},
      {0, kTurn / 2, {0, 10}, {-10, 0}, 0, 0, 2, 0, kTurn / 2},
      {1, 2, {0, 0}, {0, -10}, 1, 0, 1, 1, 3 * kTurn / 4},
      {1, 2, {0, 0}, {10, 0}, 2, 0, 2, 0, 2},
      {1, 2, {0, 0}, {0, -10}, 2, 0, 2, 3 * kTurn / 4 - kTurn, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr a = arc(0, 0, 10, c.start, c.end);
    double q[2] = {c.q[0], c.q[1]};
    int32_t side = c.side;
    EXPECT_EQ(fked_endto(&a, c.r, q, &side), c.answer);
    EXPECT_EQ(side, c.side_after);
    const std::pair<double, double> got = range(a);
    EXPECT_NEAR(got.first, c.want_start, 1e-9);
    EXPECT_NEAR(got.second, c.want_end, 1e-9);
  }
  // No length left: the start holds at angle 0 and the end would go there.
  const ElemPtr a = arc(0, 0, 10, 0, 2);
  double q[2] = {10, 0};
  int32_t side = 1;
  const double r[2] = {0, 0};
  EXPECT_EQ(fked_endto(&a, r, q, &side), 1);
  EXPECT_NEAR(q[0], -10, 1e-9);
  EXPECT_NEAR(q[1], 0, 1e-9);
}

// A chain of 500 elements asks only for a position or the step back
// (messages 45 and 48); left open, it leaves the drawing as it was.
TEST_F(CornerChain, FullChain) {
  line(-5, 0, 45, 0);
  line(40, -5, 40, 35);
  C_mgqry_update(1);
  const std::string before = dump();
  std::string picks;
  for (int i = 0; i < 500; ++i) picks += i % 2 == 0 ? "pick 20 0\n" : "pick 40 20\n";
  run("menu 1 5\nmenu 1 1\n" + picks + "expect message 8 44\nexpect message 8 45\nexpect message 8 48\nend\n");
  EXPECT_EQ(dump(), before);
}

// A copy that cannot be completed while the copies replace the sources:
// message 30, the copies dropped, the sources kept and shown (whichever
// copy fails, nothing is half replaced).
TEST_F(CornerChain, FailedCompletionKeepsTheSources) {
  for (int passing : {2, 3}) {
    SCOPED_TRACE(passing);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    line(-5, 0, 45, 0);
    line(40, -5, 40, 35);
    C_mgqry_update(1);
    const std::string before = dump();
    coreutil_host::fail_stores_after(passing, 1);
    run("menu 1 5\nmenu 1 1\npick 20 0\npick 40 20\nmenu 2 1\nend\n");
    EXPECT_TRUE(shown("8/30"));
    EXPECT_EQ(dump(), before);
    for (const ElemPtr& e : elements(ELEM_LINE)) EXPECT_EQ(C_mgrpl_elmsho(&e), 1);
  }
}

}  // namespace
