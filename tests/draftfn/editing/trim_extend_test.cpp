#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/draftfn/editing/editing_fixture.h"

namespace {

using Pt = std::array<double, 2>;

// The crossing of the carriers of two segments, computed here.
Pt cross(Pt a, Pt b, Pt c, Pt d) {
  const double r[2] = {b[0] - a[0], b[1] - a[1]}, s[2] = {d[0] - c[0], d[1] - c[1]};
  const double t = ((c[0] - a[0]) * s[1] - (c[1] - a[1]) * s[0]) / (r[0] * s[1] - r[1] * s[0]);
  return {a[0] + t * r[0], a[1] + t * r[1]};
}

class TrimExtend : public EditingTest {
 protected:
  void run(const std::string& text) {
    script(text);
    EXPECT_EQ(C_fked_mained(), 1);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(dlgmgr_host::peek_action(), nullptr) << "script not used up";
  }
  static std::string dump() { return coreutil_host::dump(1); }
  static std::string at(Pt p) { return std::to_string(p[0]) + " " + std::to_string(p[1]); }
  static std::array<double, 4> ends(const ElemPtr& e) {
    const std::vector<double> d = row(e);
    double p[2], q[2];
    fked::line_point(d.data(), d[3], p);
    fked::line_point(d.data(), d[4], q);
    return {p[0], p[1], q[0], q[1]};
  }
  static void expect_segment(const ElemPtr& e, Pt s, Pt t) {
    const std::array<double, 4> got = ends(e);
    EXPECT_NEAR(got[0], s[0], 1e-9);
    EXPECT_NEAR(got[1], s[1], 1e-9);
    EXPECT_NEAR(got[2], t[0], 1e-9);
    EXPECT_NEAR(got[3], t[1], 1e-9);
  }
  // An arc's end points.
  static std::array<double, 4> arc_ends(const ElemPtr& e) {
    const std::vector<double> d = row(e);
    return {d[0] + d[2] * std::cos(d[3]), d[1] + d[2] * std::sin(d[3]), d[0] + d[2] * std::cos(d[4]),
            d[1] + d[2] * std::sin(d[4])};
  }
};

// The end nearest the pick goes to the boundary line, the picked part is
// cut away (or the element lengthened), the other end stays; the same with
// the boundary drawn either way.
TEST_F(TrimExtend, LineEndsToABoundary) {
  struct Case {
    Pt pick;
    double boundary_x;
    Pt other;          // the end that stays
    bool crossing_last;  // the crossing is the new end (else the new start)
  };
  const Case cases[] = {
      {{90, 0}, 60, {0, 0}, true},     // boundary inside, picked near the end: the end part goes
      {{10, 0}, 60, {100, 0}, false},  // picked near the start: the start part goes
      {{95, 0}, 120, {0, 0}, true},    // beyond the end, picked near it: lengthened
      {{5, 0}, 120, {100, 0}, true},   // beyond the end, picked near the start: from the end to it
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::to_string(c.pick[0]) + " " + std::to_string(c.boundary_x) + (reversed ? " reversed" : ""));
      start({0.0, 0.0, 1.0, 0.0, 1.0});
      const ElemPtr e = line(0, 0, 100, 0);
      const Pt b0{c.boundary_x, reversed ? 100.0 : -10.0}, b1{c.boundary_x, reversed ? -10.0 : 100.0};
      line(b0[0], b0[1], b1[0], b1[1]);
      const Pt x = cross({0, 0}, {100, 0}, b0, b1);
      run("menu 1 1\nmenu 1 1\npick " + at(c.pick) + "\npick " + at({c.boundary_x, 50}) + "\nend\n");
      if (c.crossing_last) expect_segment(e, c.other, x);
      else expect_segment(e, x, c.other);
      EXPECT_TRUE(shown("8/14"));
    }
  }
}

// Arcs: the picked end goes to the crossing with the boundary; a full
// circle cut for the first time keeps the arc from the cut angle.
TEST_F(TrimExtend, ArcEndsToABoundary) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr a = arc(200, 0, 10, 0, kTurn / 4);
    line(195, reversed ? 20 : -20, 195, reversed ? -20 : 20);
    run("menu 1 1\nmenu 1 1\npick 200.5 9.99\npick 195 10\nend\n");
    const Pt x{195, std::sqrt(100.0 - 25.0)};  // the crossing above the centre
    const std::array<double, 4> got = arc_ends(a);
    EXPECT_NEAR(got[0], 210, 1e-9);
    EXPECT_NEAR(got[1], 0, 1e-9);
    EXPECT_NEAR(got[2], x[0], 1e-9);
    EXPECT_NEAR(got[3], x[1], 1e-9);
    EXPECT_NEAR(row(a)[4], 2.0943951023931953, 1e-9);
  }
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  const ElemPtr c = arc(0, 0, 10, 0, kTurn);
  line(5, -20, 5, 20);
  run("menu 1 1\nmenu 1 1\npick " + at({10 * std::cos(1.0), 10 * std::sin(1.0)}) + "\npick 5 10\nend\n");
  EXPECT_NEAR(row(c)[3], kTurn / 6, 1e-9);
  EXPECT_NEAR(row(c)[4], kTurn, 1e-9);
}

// The step back in state 2 gives the element as it was; after a boundary
// edit it moves the other end to the cut instead, a second one moves it
// back.  No crossing: message 27 and the element as it was.
TEST_F(TrimExtend, StepBacksAndNoCrossing) {
  ElemPtr e = line(0, 0, 100, 0);
  line(60, -10, 60, 100);
  const std::string before = dump();
  run("menu 1 1\nmenu 1 1\npick 90 0\nback\nend\n");
  EXPECT_EQ(dump(), before);

  run("menu 1 1\nmenu 1 1\npick 90 0\npick 60 50\nback\nend\n");
  expect_segment(e, {60, 0}, {100, 0});
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  e = line(0, 0, 100, 0);
  line(60, -10, 60, 100);
  run("menu 1 1\nmenu 1 1\npick 90 0\npick 60 50\nback\nback\nend\n");
  expect_segment(e, {0, 0}, {60, 0});

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  e = line(0, 0, 100, 0);
  line(0, 10, 100, 10);
  const std::string parallel = dump();
  run("menu 1 1\nmenu 1 1\npick 100 0\npick 50 10\nend\n");
  EXPECT_TRUE(shown("8/27"));
  EXPECT_EQ(dump(), parallel);
  expect_segment(e, {0, 0}, {100, 0});
}

// The first change stays at the pick: picked at (90, 0) and ended, the
// line runs to the foot of the pick.  A boundary edit that leaves a line
// no longer than the distance tolerance puts it in its fix-up state: the
// next element picked gives it its saved extent back first, and the end
// keeps the changes and takes it away.
TEST_F(TrimExtend, DegenerateLineRestoredOrTakenAway) {
  ElemPtr e = line(0, 0, 100, 0);
  run("menu 1 1\nmenu 1 1\npick 90 0\nend\n");
  expect_segment(e, {0, 0}, {90, 0});

  struct Case {
    const char* name;
    std::string after;  // what follows the boundary edit
    bool gone;
  };
  const Case cases[] = {
      {"another element picked", "pick 50 40\nend\n", false},
      {"the end", "end\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    UNITS.distance_tol = 0.5;
    e = line(0, 0, 100, 0);
    line(99.5, -10, 99.5, 10);
    line(0, 40, 100, 40);
    run("menu 1 1\nmenu 1 1\npick 10 0\npick 99.5 5\n" + c.after);
    if (c.gone) {
      EXPECT_EQ(C_mgqry_getgt(&e), 0);
    } else {
      expect_segment(e, {0, 0}, {100, 0});
    }
  }
}

// The menu step of the item, one session per case: items 1, 2 and 3
// picked in states 1, 2 and 3, with and without an element, a boundary
// or a temporary group held.  The drawing: the boundary B at x = 60, the
// lines L2 and L3 across it, a slanted line S through it, a polyline P
// across it and two lines G1 and G2 that are the temporary group where a
// case asks for one.  Each case gives the lines as they end and the
// prompts that must show.
TEST_F(TrimExtend, MenuStepSessions) {
  using Ends = std::array<double, 4>;
  struct Case {
    const char* what;
    bool group;
    std::string script;  // after the family's item 1 is picked
    std::vector<std::pair<const char*, Ends>> lines;
    std::vector<std::string> prompts;
    int starts;                // times the item began (2: it was left and taken up again)
    int kept;                  // the keep word at the end
    std::array<int, 2> items;  // items 2 and 3 of the sub-menu at the end: 1 offered, 0 greyed, -1 untouched
  };
  const Case cases[] = {
      {"item 1 in state 1, nothing held: state 1 again", false, "menu 1 1\nmenu 1 1\npick 90 20\npick 60 50\nend\n",
       {{"L2", {0, 20, 60, 20}}}, {"8/14"}, 1, 0, {1, 0}},
      {"item 1 in state 1 after a boundary edit: the item is left and taken up afresh", false,
       "menu 1 1\npick 90 20\npick 60 50\nmenu 1 1\npick 80 40\nend\n",
       {{"L2", {0, 20, 60, 20}}, {"L3", {0, 40, 80, 40}}}, {"8/14"}, 2, 0, {0, 0}},
      {"item 1 in state 2 with an element: the item is left, the first change kept", false,
       "menu 1 1\npick 90 20\nmenu 1 1\npick 80 40\nend\n", {{"L2", {0, 20, 90, 20}}, {"L3", {0, 40, 80, 40}}},
       {"8/14"}, 2, 0, {0, 0}},
      {"item 1 in state 3 of a group: the item is left", true, "menu 1 3\nmenu 1 1\npick 80 40\nend\n",
       {{"L3", {0, 40, 80, 40}}, {"G1", {0, 70, 100, 70}}}, {"8/5"}, 2, 0, {0, 1}},
      {"item 2 chosen on entry, nothing held: refused with 3 and 16, a menu pick goes on", false,
       "menu 1 2\nmenu 1 1\npick 90 20\npick 60 50\nend\n", {{"L2", {0, 20, 60, 20}}}, {"8/3", "8/16"}, 1, 0,
       {1, -1}},
      {"item 2 in state 1 after a boundary edit: each element picked goes to the boundary at once, "
       "the side taken away before taken away again",
       false, "menu 1 1\npick 90 20\npick 60 50\nmenu 1 2\npick 20 40\npick 52 10\nend\n",
       {{"L2", {0, 20, 60, 20}}, {"L3", {0, 40, 60, 40}}, {"S", {50, 0, 60, 50}}}, {"8/4"}, 1, 1, {1, 0}},
      {"item 2 in state 1: the step back keeps the other side instead", false,
       "menu 1 1\npick 90 20\npick 60 50\nmenu 1 2\npick 20 40\nback\nend\n", {{"L3", {60, 40, 100, 40}}},
       {"8/4", "8/15"}, 1, 1, {1, 0}},
      {"item 2 in state 2 with an element and a boundary held: the element goes to the boundary at once", false,
       "menu 1 1\npick 90 20\npick 60 50\npick 90 40\nmenu 1 2\nend\n",
       {{"L2", {0, 20, 60, 20}}, {"L3", {0, 40, 60, 40}}}, {"8/14"}, 1, 1, {1, 0}},
      {"item 2 after a polyline edit: the polyline's boundary is held", false,
       "menu 1 1\npick 95 60\npick 60 50\nmenu 1 2\npick 20 40\nend\n", {{"L3", {0, 40, 60, 40}}}, {"8/4"}, 1,
       1, {1, 0}},
      {"item 3 chosen on entry without a group: refused with 29; item 1 picked then greys item 3", false,
       "menu 1 3\nmenu 1 1\npick 90 20\npick 60 50\nend\n", {{"L2", {0, 20, 60, 20}}}, {"8/29"}, 1, 0, {1, 0}},
      {"item 3 in state 1 with a group: its lines cut at one boundary on the side indicated", true,
       "menu 1 1\nmenu 1 3\npoint 90 75\npick 60 50\nend\n",
       {{"G1", {0, 70, 60, 70}}, {"G2", {0, 80, 60, 80}}, {"L2", {0, 20, 100, 20}}}, {"8/5"}, 1, 0, {0, 1}},
      {"item 3 in state 2 with an element: the group edit instead, the element's first change kept", true,
       "menu 1 1\npick 90 20\nmenu 1 3\npoint 90 75\npick 60 50\nend\n",
       {{"L2", {0, 20, 90, 20}}, {"G1", {0, 70, 60, 70}}, {"G2", {0, 80, 60, 80}}}, {"8/5"}, 1, 0, {0, 1}},
      {"item 3 with the boundary kept: the keep given up, the side indicated", true,
       "menu 1 1\npick 90 20\npick 60 50\nmenu 1 2\nmenu 1 3\npoint 10 75\npick 60 50\nend\n",
       {{"L2", {0, 20, 60, 20}}, {"G1", {60, 70, 100, 70}}, {"G2", {60, 80, 100, 80}}}, {"8/4", "8/5"}, 1, 0,
       {0, 1}},
      {"item 3 in state 3 of a group: the group again", true, "menu 1 3\nmenu 1 3\npoint 90 75\npick 60 50\nend\n",
       {{"G1", {0, 70, 60, 70}}, {"G2", {0, 80, 60, 80}}}, {"8/5"}, 1, 0, {0, -1}},
  };
  // The last setting of an item of the sub-menu (-1: none).
  auto offered = [](int item) {
    const std::string key = "menu enabled 8 2 1 " + std::to_string(item) + " ";
    int flag = -1;
    for (const std::string& r : records())
      if (r.starts_with(key)) flag = std::stoi(r.substr(key.size()));
    return flag;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    std::map<std::string, ElemPtr> named = {
        {"B", line(60, -10, 60, 100)},  {"L2", line(0, 20, 100, 20)}, {"L3", line(0, 40, 100, 40)},
        {"S", line(50, 0, 70, 100)},    {"G1", line(0, 70, 100, 70)}, {"G2", line(0, 80, 100, 80)}};
    polyline({0, 60, 100, 60});
    if (c.group) {
      for (const char* g : {"G1", "G2"}) C_group_addtmp(&named[g]);
      C_mgqry_update(1);
    }
    run("menu 1 1\n" + c.script);
    for (const auto& [name, want] : c.lines) {
      SCOPED_TRACE(name);
      expect_segment(named[name], {want[0], want[1]}, {want[2], want[3]});
    }
    for (const std::string& m : c.prompts) EXPECT_TRUE(shown(m)) << m;
    EXPECT_EQ(count("menu show 8 2"), c.starts);
    EXPECT_EQ(FKEDCM.keep_boundary, c.kept);
    EXPECT_EQ(offered(2), c.items[0]);
    EXPECT_EQ(offered(3), c.items[1]);
  }
}

// The group edit cuts every line and arc of the temporary group at one
// boundary on the side of the indicated position, passing over the ones
// the boundary never meets and over parametric ones; the group is then cleared.
// Without a group: message 29.
TEST_F(TrimExtend, GroupAgainstOneBoundary) {
  run("menu 1 1\nmenu 1 3\nend\n");
  EXPECT_TRUE(shown("8/29"));

  const ElemPtr a = line(0, 0, 100, 0), b = line(0, 20, 100, 20), missed = line(80, 0, 80, 50),
                fixed = line(0, 30, 100, 30);
  line(60, -10, 60, 100);
  editing_parametric().insert(fixed.elem);
  for (const ElemPtr& e : {a, b, missed, fixed}) C_group_addtmp(&e);
  C_mgqry_update(1);
  const std::vector<double> missed_row = row(missed), fixed_row = row(fixed);
  run("menu 1 3\nend\n");  // the group flag is taken at the entry's pass
  run("menu 1 1\nmenu 1 3\npoint 90 10\npick 60 50\nend\n");
  expect_segment(a, {0, 0}, {60, 0});
  expect_segment(b, {0, 20}, {60, 20});
  EXPECT_EQ(row(missed), missed_row);
  EXPECT_EQ(row(fixed), fixed_row);
  EXPECT_EQ(C_group_chktmp(), 0);
}

// Parametric elements and refused compound members: message 32.
TEST_F(TrimExtend, RefusedPicks) {
  const ElemPtr e = line(0, 0, 100, 0);
  editing_parametric().insert(e.elem);
  const std::string before = dump();
  run("menu 1 1\nmenu 1 1\npick 90 0\nend\n");
  EXPECT_TRUE(shown("8/32"));
  EXPECT_EQ(dump(), before);
}

// A polyline's end vertex nearest the pick goes to the boundary; a pick on
// a middle segment moves the segment's far vertex and the step back puts
// that vertex back; a vertex on top of the one that stays is refused (27).
TEST_F(TrimExtend, PolylineVertex) {
  const ElemPtr p = polyline({400, 0, 420, 0, 420, 20});
  line(410, -10, 410, 10);
  run("menu 1 1\nmenu 1 1\npick 402 0\npick 410 5\nend\n");
  EXPECT_EQ(row(p, 7), (std::vector<double>{3, 410, 0, 420, 0, 420, 20}));

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  const ElemPtr q = polyline({0, 0, 10, 0, 10, 10, 20, 10});
  const std::string before = dump();
  run("menu 1 1\nmenu 1 1\npick 10 5\npoint 10 4\nback\nend\n");
  EXPECT_EQ(row(q, 9), (std::vector<double>{4, 0, 0, 10, 0, 10, 10, 20, 10}));
  EXPECT_EQ(dump(), before);

  start({0.0, 0.0, 1.0, 0.0, 1.0});
  const ElemPtr one = polyline({0, 0, 10, 0});
  line(0, -10, 0, 10);
  line(5, -10, 5, 10);
  run("menu 1 1\nmenu 1 1\npick 9 0\npick 0 5\npick 5 5\nend\n");
  EXPECT_TRUE(shown("8/27"));
  EXPECT_EQ(row(one, 5), (std::vector<double>{2, 0, 0, 5, 0}));
}

// The side decision as a table: where the cut divides the element the end
// on the pick's side moves, else the end nearest the pick.
TEST_F(TrimExtend, SideDecision) {
  struct Case {
    Pt from, to, pick, cut;
    int side;
  };
  const Case cases[] = {
      {{0, 0}, {100, 0}, {90, 0}, {60, 0}, 2},   {{0, 0}, {100, 0}, {55, 0}, {60, 0}, 1},
      {{100, 0}, {0, 0}, {90, 0}, {60, 0}, 1},   {{0, 0}, {100, 0}, {5, 0}, {120, 0}, 1},
      {{0, 0}, {100, 0}, {95, 0}, {-20, 0}, 2},  {{0, 0}, {0, 100}, {0, 99}, {0, 50}, 2},
  };
  for (const Case& c : cases) {
    const ElemPtr e = line(c.from[0], c.from[1], c.to[0], c.to[1]);
    int32_t side = 0, status = 1;
    fked_sidlc(&e, c.pick.data(), c.cut.data(), &side, &status);
    EXPECT_EQ(status, 0);
    double s[2], t[2];
    fked_endpts(&e, s, t);
    const Pt moved = side == 1 ? Pt{s[0], s[1]} : Pt{t[0], t[1]};
    const Pt want = c.side == 1 ? c.from : c.to;
    EXPECT_EQ(moved, want) << c.pick[0] << " " << c.cut[0];
  }
  const ElemPtr a = arc(0, 0, 10, 0, kTurn / 2);  // upper half
  for (const auto& [pick, side] : std::vector<std::pair<Pt, int>>{{{9, 1}, 1}, {{-9, 1}, 2}}) {
    int32_t s = 0, status = 1;
    const double cut[2] = {0, 10};
    fked_sidlc(&a, pick.data(), cut, &s, &status);
    EXPECT_EQ(s, side);
  }
}

}  // namespace
