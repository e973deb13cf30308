#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draftfn/polylines/polyline_chains.h"
#include "draftfn/polylines/polyline_routines.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/ssrlib/ssrlib_host.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

using Pts = std::vector<double>;  // x1, y1, x2, y2, ...

class PolylineTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    UNITS.distance_tol = 0.001;
    UNITS.unit_length = 1.0;
    FKLCCM = FklccmBlock{};
    FKDISP = FkdispBlock{};
    ssrlib_host::reset();
    C_meqry_getax(nullptr, FKLCCM.axis);
  }
  void TearDown() override {
    ssrlib_host::reset();
    FrameTest::TearDown();
  }
  ElemPtr polyline(const Pts& p) {
    std::vector<double> d{static_cast<double>(p.size() / 2)};
    d.insert(d.end(), p.begin(), p.end());
    return store(ELEM_CURVE_21, d);
  }
  static Pts points(const ElemPtr& e) {
    const int32_t n = fklc_pl::count(e);
    Pts out(2 * static_cast<size_t>(n));
    if (n > 0) C_mgqry_retrve(&e, 2 * n, 1, out.data());
    return out;
  }
  static Pts run(int32_t n, double x0, double y0, double dx) {
    Pts p;
    for (int32_t i = 0; i < n; ++i) p.push_back(x0 + dx * i), p.push_back(y0);
    return p;
  }
  static bool alive(const ElemPtr& e) {
    int32_t status = 1;
    C_mgqry_ptrchk(&e, &status);
    return status == 0;
  }
  // One method's routine under a script, with the menus and messages
  // blocked as the command leaves them; the routine's result.
  int32_t run_method(int32_t method, int32_t (*routine)(int32_t*), const std::string& text) {
    DLM_menu_setblock(2);
    DLM_msg_setblock(2);
    FKLCCM.method = method;
    script(text);
    int32_t attention = 0;
    const int32_t r = routine(&attention);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return r;
  }
};

// The pitch rules: one table over both coordinates of a point.
TEST_F(PolylineTest, SnapsToThePitch) {
  struct Row {
    double pitch, in, out;
  } rows[] = {
      {5, 0.0, 0.0},      // a coordinate equal to the kept value stays
      {5, 2.4, 0.0},     {5, 2.6, 5.0},    {5, 7.5, 10.0},  // half a pitch goes away from zero
      {5, -7.5, -10.0},  {5, -2.4, 0.0},   {5, -2.6, -5.0}, {0.5, 1.3, 1.5},
      {2, 3e9 + 0.9, 3e9},  // beyond the integer quotient: the floor of a half-pitch shift
  };
  FKLCCM.snap = fklc_pl::kSnapGrid;
  for (const Row& r : rows) {
    FKLCCM.pitch[0] = FKLCCM.pitch[1] = r.pitch;
    double p[2] = {r.in, -r.in};
    fklc_plsnap(2, p);
    EXPECT_DOUBLE_EQ(p[0], r.out) << r.in;
    EXPECT_DOUBLE_EQ(p[1], -r.out) << r.in;
  }
  // Free snapping, and a pitch never given, leave points alone.
  double p[2] = {2.6, 7.4};
  FKLCCM.pitch[0] = FKLCCM.pitch[1] = 0.0;
  fklc_plsnap(2, p);
  FKLCCM.snap = fklc_pl::kSnapFree;
  FKLCCM.pitch[0] = FKLCCM.pitch[1] = 5.0;
  fklc_plsnap(2, p);
  EXPECT_EQ(Pts(p, p + 2), (Pts{2.6, 7.4}));
}

// On a view whose origin is (100, 50) and scale 2, the pitch and the keyed
// displacements are view lengths.
TEST_F(PolylineTest, MovesByKeyedDisplacementsInViewTerms) {
  start({100.0, 50.0, 1.0, 0.0, 2.0});
  C_meqry_getax(nullptr, FKLCCM.axis);
  FKLCCM.pitch[0] = FKLCCM.pitch[1] = 5.0;
  struct Row {
    uint8_t snap;
    double d[2];
    Pts out;
  } rows[] = {
      {fklc_pl::kSnapFree, {3.0, -1.0}, {126.0, 68.0}},
      {fklc_pl::kSnapGrid, {1.4, -2.6}, {130.0, 40.0}},  // whole steps (1, -3) of 5
      {fklc_pl::kSnapGrid, {0.4, 0.0}, {120.0, 70.0}},
  };
  for (const Row& r : rows) {
    FKLCCM.snap = r.snap;
    double p[2] = {120.0, 70.0};
    fklc_plmove(2, p, r.d);
    EXPECT_EQ(Pts(p, p + 2), r.out) << int(r.snap) << " " << r.d[0];
  }
}

// A lattice element of the view: its nodes, or those of its subdivision
// for mode 1, and keyed moves in whole cells.
TEST_F(PolylineTest, SnapsToTheViewLattice) {
  LatticeRecord rec{};
  int32_t status = 1;
  ASSERT_EQ(C_mecrt_ltcdef(4.0, 4.0, &rec, &status), 0);
  rec.origin[0] = rec.origin[1] = 1.0;
  rec.subdivision = 2;
  ASSERT_EQ(C_meqry_ltcrec(4, &rec, &status), 0);
  int32_t result[5];
  ASSERT_EQ(C_meqry_grid(1, &FKLCCM.grid, result, FKLCCM.definition, FKLCCM.table[0], FKLCCM.table[1], &status), 0);
  FKLCCM.count[0] = result[3], FKLCCM.count[1] = result[4];
  FKLCCM.grid_source = 1;
  FKLCCM.snap = fklc_pl::kSnapGrid;
  double p[2] = {6.1, 2.8};
  fklc_plsnap(2, p);
  EXPECT_EQ(Pts(p, p + 2), (Pts{5.0, 1.0}));
  double q[2] = {6.1, 2.8};
  fklc_plsnap(1, q);
  EXPECT_EQ(Pts(q, q + 2), (Pts{7.0, 3.0}));
  const double d[2] = {2.0, -1.0};
  fklc_plmove(2, p, d);
  EXPECT_EQ(Pts(p, p + 2), (Pts{13.0, -3.0}));
}

TEST_F(PolylineTest, GrowsAndReplacesPointsUpToTheLimit) {
  const ElemPtr a = polyline(run(399, 0, 0, 1));
  const double two[4] = {500, 0, 501, 0};
  int32_t status = 0;
  fklc_ptsgrow(1, &a, two, 4, &status);  // 401 points: refused
  EXPECT_EQ(status, 1);
  EXPECT_EQ(points(a), run(399, 0, 0, 1));
  fklc_ptsgrow(1, &a, two, 2, &status);
  EXPECT_EQ(status, 0);
  Pts want = run(399, 0, 0, 1);
  want.insert(want.end(), {500, 0});
  EXPECT_EQ(points(a), want);
  const double tail[4] = {7, 7, 8, 8};
  fklc_ptsgrow(2, &a, tail, 4, &status);
  want.resize(want.size() - 4);
  want.insert(want.end(), {7, 7, 8, 8});
  EXPECT_EQ(points(a), want);
  EXPECT_EQ(fklc_pl::count(a), 400);
}

// Joins at each pair of touching ends; the common point stands twice.
TEST_F(PolylineTest, JoinsTouchingEndsInEveryOrientation) {
  struct Row {
    Pts a, b, joined;
  } rows[] = {
      {{0, 0, 1, 0}, {1, 0, 1, 1}, {0, 0, 1, 0, 1, 0, 1, 1}},  // A's last to B's first
      {{0, 0, 1, 0}, {1, 1, 1, 0}, {0, 0, 1, 0, 1, 0, 1, 1}},  // B reversed
      {{1, 0, 0, 0}, {1, 0, 1, 1}, {0, 0, 1, 0, 1, 0, 1, 1}},  // A reversed
      {{1, 0, 0, 0}, {1, 1, 1, 0}, {0, 0, 1, 0, 1, 0, 1, 1}},  // both reversed
  };
  for (const Row& r : rows) {
    ElemPtr a = polyline(r.a), b = polyline(r.b);
    const ElemPtr old_b = b;
    EXPECT_EQ(fklc_plmerge(1, &a, &b), 0);
    EXPECT_EQ(points(a), r.joined);
    EXPECT_FALSE(alive(old_b));
    EXPECT_EQ(b.elem, 0);
  }
}

TEST_F(PolylineTest, RefusesJoinsItCannotMake) {
  ElemPtr a = polyline({0, 0, 1, 0}), far = polyline({5, 0, 6, 0});
  EXPECT_EQ(fklc_plmerge(1, &a, &far), 2);
  EXPECT_EQ(points(a), (Pts{0, 0, 1, 0}));
  ElemPtr same = a;
  EXPECT_EQ(fklc_plmerge(1, &a, &same), 0);
  ElemPtr point = store(ELEM_POINT, {1, 0});
  EXPECT_EQ(fklc_plmerge(1, &a, &point), 3);
  // Mode 2 joins the nearest ends over the gap.
  EXPECT_EQ(fklc_plmerge(2, &a, &far), 0);
  EXPECT_EQ(points(a), (Pts{0, 0, 1, 0, 5, 0, 6, 0}));
}

// 200 + 201 points join when their ends touch (401 points) and not when
// they lie apart; a refused join changes nothing.
TEST_F(PolylineTest, SizeRuleOfAJoin) {
  ElemPtr a = polyline(run(200, 0, 0, 1)), b = polyline(run(201, 199, 0, 1));
  EXPECT_EQ(fklc_plmerge(10, &a, &b), 0);
  EXPECT_EQ(fklc_plmerge(1, &a, &b), 0);
  EXPECT_EQ(fklc_pl::count(a), 401);
  ElemPtr c = polyline(run(200, 0, 10, 1)), d = polyline(run(201, 300, 10, 1));
  EXPECT_EQ(fklc_plmerge(10, &c, &d), 10);
  EXPECT_EQ(fklc_plmerge(2, &c, &d), 10);
  int32_t status = 0;
  fklc_ptsjoin(&c, &d, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(points(c), run(200, 0, 10, 1));
  EXPECT_EQ(points(d), run(201, 300, 10, 1));
}

TEST_F(PolylineTest, AFullModelLeavesBothPolylines) {
  // The join needs more room than the data area has.
  ElemPtr a = polyline(run(200, 0, 0, 1)), b = polyline(run(200, 199, 0, 1));
  const ElemPtr old_b = b;
  coreutil_host::refuse_growth(1);
  EXPECT_EQ(fklc_plmerge(1, &a, &b), 1);
  EXPECT_TRUE(alive(old_b));
  EXPECT_EQ(points(a), run(200, 0, 0, 1));
  EXPECT_EQ(points(b), run(200, 199, 0, 1));
}

TEST_F(PolylineTest, EndMarksStandAtTheEndsAndFindTheirVertices) {
  const ElemPtr p = polyline({0, 0, 3, 0, 3, 4});
  ElemPtr m1{}, m2{};
  ASSERT_EQ(fklc_endmarks(&p, &m1, &m2), 0);
  int32_t index = 0;
  EXPECT_EQ(fklc_vtxfind(&m1, &p, &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(fklc_vtxfind(&m2, &p, &index), 0);
  EXPECT_EQ(index, 3);
  double data[5];
  C_mgqry_retrve(&m2, 5, 0, data);
  EXPECT_EQ(Pts(data, data + 5), (Pts{3, 4, 0, 0, 6.283185307179586}));
  EXPECT_EQ(C_mgqry_getsgt(&m1), fklc_pl::kMarkSubtype);
  const ElemPtr other = polyline({9, 9, 8, 8});
  EXPECT_EQ(fklc_vtxfind(&m1, &other, &index), 1);
  fklc_mkdel2(&m1, &m2);
  EXPECT_EQ(m1.elem, 0);
  EXPECT_EQ(m2.elem, 0);
  coreutil_host::fail_stores(1);
  EXPECT_EQ(fklc_endmarks(&p, &m1, &m2), 1);
}

// Attributes and parameter sets go over to a new element.
TEST_F(PolylineTest, CopiesAttributesAndParameterSets) {
  const ElemPtr from = polyline({0, 0, 1, 0}), to = polyline({2, 0, 3, 0});
  C_mgrpl_chghcolr(&from, 5);
  ElemPtr set{}, plain{};
  int32_t status = 1;
  ASSERT_EQ(C_mecrt_makset(ELEM_PARAM_SET, 0, 1, &from, &set, &status), 0);
  ASSERT_EQ(C_mecrt_makset(3011, 0, 1, &from, &plain, &status), 0);
  fklc_cpyattr(&from, &to);
  EXPECT_EQ(C_mgqry_gethcolr(&to), 5);
  ElemPtr parents[3] = {};
  ASSERT_EQ(C_mgqry_getpar(&to, 3, 0, parents), 1);
  EXPECT_EQ(parents[0].elem, set.elem);
  // Unlinked before an erase, it leaves the set.
  fklc_detach(&to);
  EXPECT_EQ(C_mgqry_getpar(&to, 3, 0, parents), 0);
}

// The command: the pitch from the placement defaults at the first run and
// after the unit length changed, kept otherwise; a pick outside menu 8
// resets every choice.
TEST_F(PolylineTest, CommandKeepsItsPitchAndLeavesOnAForeignPick) {
  FKAPCM.spacing[0] = 2.0, FKAPCM.spacing[1] = 3.0;
  DLM_menu_setblock(2);
  DLM_msg_setblock(2);
  DLM_menu_setid(fklc_pl::kMenu);
  DLM_menu_change(fklc_pl::kMenu, 1, 1);
  DLM_menu_change(fklc_pl::kMenu, 3, 1);
  script("menu -1 1\n");
  EXPECT_EQ(C_fklc_polylin(), 0);
  EXPECT_EQ(FKLCCM.pitch[0], 2.0);
  EXPECT_EQ(FKLCCM.pitch[1], 3.0);
  EXPECT_EQ(FKLCCM.method, 0);
  EXPECT_EQ(FKLCCM.snap, 0);
  EXPECT_EQ(FKLCCM.snap_choice, 0);
  EXPECT_EQ(FKCMDW.command, 0);
  const std::vector<std::string> m = messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), "2/125"), 1);
  // A keyed pitch is kept by the next run; a changed unit length gives the
  // defaults back.
  FKLCCM.pitch[0] = FKLCCM.pitch[1] = 7.0;
  for (double unit : {1.0, 2.0}) {
    UNITS.unit_length = unit;
    DLM_menu_setid(fklc_pl::kMenu);
    DLM_menu_change(fklc_pl::kMenu, 1, 1);
    DLM_menu_change(fklc_pl::kMenu, 3, 2);
    script("end\n");
    EXPECT_EQ(C_fklc_polylin(), 1);
    EXPECT_EQ(FKLCCM.pitch[0], unit == 1.0 ? 7.0 : 2.0);
  }
  EXPECT_EQ(FKLCCM.pitch[0], 2.0);
  EXPECT_EQ(FKLCCM.pitch[1], 3.0);
}

TEST_F(PolylineTest, GridPromptRefusesAPitchNotAboveTheMinimum) {
  DLM_menu_setblock(2);
  DLM_msg_setblock(2);
  FKLCCM.method = 1;
  FKLCCM.snap = fklc_pl::kSnapGrid;
  FKLCCM.grid_source = 2;
  script("key 0\nkey -2,4\nkey 4,6\n");
  EXPECT_EQ(fklc_plgrid(), 0);
  EXPECT_EQ(FKLCCM.pitch[0], 4.0);
  EXPECT_EQ(FKLCCM.pitch[1], 6.0);
  EXPECT_EQ(FKLCCM.grid_ready, 1);
  const std::vector<std::string> m = messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), "2/133"), 2);
  // With the grid ready, or free snapping, nothing is asked.
  EXPECT_EQ(fklc_plgrid(), 0);
}

}  // namespace

namespace {

// Method 3 under a script: free snapping, the polyline picked, then the
// moves; the segment's new vertices are the hand values of each row.
class PolylineShift : public PolylineTest {
 protected:
  int32_t shift(const std::string& text) {
    FKLCCM.snap = fklc_pl::kSnapFree;
    FKLCCM.grid_source = 2;
    return run_method(3, fklc_plshift, text);
  }
};

TEST_F(PolylineShift, MovesOneSegmentWithItsNeighboursFollowing) {
  const Pts zigzag{0, 50, 20, 50, 20, 70, 40, 70};
  struct Row {
    Pts before;
    std::string moves;
    Pts after;
  } rows[] = {
      // The middle segment by a keyed 5 toward the right, then once more.
      {zigzag, "pick 20 60\nkey 5\npoint 30 60\n", {0, 50, 25, 50, 25, 70, 40, 70}},
      {zigzag, "pick 20 60\nkey 5\npoint 30 60\nback\n", {0, 50, 30, 50, 30, 70, 40, 70}},
      // The first segment through a position takes its free end along.
      {zigzag, "pick 10 50\npoint 7 45\n", {0, 45, 20, 45, 20, 70, 40, 70}},
      // The last through a point element.
      {zigzag, "pick 30 70\npick 33 80\n", {0, 50, 20, 50, 20, 80, 40, 80}},
      // A single segment moves whole; a position on its line moves nothing.
      {{0, 0, 10, 0}, "pick 5 0\npoint 5 3\n", {0, 3, 10, 3}},
      {{0, 0, 10, 0}, "pick 5 0\npoint 8 0\nback\n", {0, 0, 10, 0}},
      // The reply before any move does nothing.
      {zigzag, "pick 20 60\nback\n", zigzag},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.moves);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    const ElemPtr p = polyline(r.before);
    if (r.moves.find("pick 33 80") != std::string::npos) store(ELEM_POINT, {33, 80});
    EXPECT_EQ(shift(r.moves + "end\n"), 1);
    const Pts got = points(p);
    EXPECT_EQ(got, r.after);
  }
}

// A neighbour parallel to the moved segment gives no vertex: the move is
// refused and the polyline stays as it was.
TEST_F(PolylineShift, RefusesAMoveAlongAParallelNeighbour) {
  const ElemPtr p = polyline({0, 0, 10, 0, 20, 0, 20, 10});
  EXPECT_EQ(shift("pick 5 0\npoint 5 4\nback\nend\n"), 1);
  EXPECT_EQ(points(p), (Pts{0, 0, 10, 0, 20, 0, 20, 10}));
  const std::vector<std::string> m = messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), "2/40"), 1);  // the reply has nothing to repeat
}

}  // namespace

namespace {

class PolylineChains : public PolylineTest {
 protected:
  struct Chain {
    std::vector<int32_t> table;
    int32_t c1 = 0, c2 = 0, flags[2] = {0, 0};
  };
  static Chain collect(bool lookup) {
    Chain c;
    c.table.assign(2 * fklc_pl::kChainMax, 0);
    const double e1[2] = {0, 0}, e2[2] = {1, 0};
    if (lookup) {
      const fklc_pl::ChainIndex index(fklc_pl::kChainLines);
      fklc_chain(fklc_pl::kChainLines, e1, e2, c.table.data(), &c.c1, &c.c2, c.flags, &index);
    } else {
      fklc_chain(fklc_pl::kChainLines, e1, e2, c.table.data(), &c.c1, &c.c2, c.flags, nullptr);
    }
    return c;
  }
};

// From the ends of the segment (0, 0)-(1, 0): chains that end free, at a
// branch and round a loop, the same by the scan and by the end-point
// lookup.
TEST_F(PolylineChains, ScanAndLookupCollectTheSameChains) {
  struct Row {
    std::vector<std::vector<double>> lines;
    std::vector<int32_t> order;  // indices into lines, sides below
    std::vector<int32_t> sides;
    int32_t c1, c2, flag1, flag2;
  } rows[] = {
      // A free end before (0, 0), a branch after (2, 1).
      {{{1, 0, 2, 0}, {2, 1, 2, 0}, {2, 1, 3, 1}, {2, 1, 2, 2}, {0, 0, -1, 0}, {-1, -1, -1, 0}, {5, 5, 6, 6}},
       {4, 5, 0, 1}, {-1, -1, 1, 1}, 2, 2, 0, 1},
      // Round a square back to (1, 0): one side only.
      {{{0, 1, 0, 0}, {0, 1, 1, 1}, {1, 1, 1, 0}}, {0, 1, 2}, {-1, -1, -1}, 3, 0, 0, 0},
      // A line lying on the start segment's ends is not a continuation.
      {{{1, 0, 0, 0}}, {}, {}, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    std::vector<ElemPtr> made;
    for (const auto& l : r.lines) made.push_back(line(l[0], l[1], l[2], l[3]));
    const Chain scan = collect(false), lookup = collect(true);
    EXPECT_EQ(scan.table, lookup.table);
    EXPECT_EQ(scan.c1, r.c1);
    EXPECT_EQ(scan.c2, r.c2);
    EXPECT_EQ(lookup.c1 + lookup.c2, r.c1 + r.c2);
    EXPECT_EQ(scan.flags[0], r.flag1);
    EXPECT_EQ(scan.flags[1], r.flag2);
    for (size_t k = 0; k < r.order.size(); ++k) {
      EXPECT_EQ(scan.table[2 * k], made[r.order[k]].elem) << k;
      EXPECT_EQ(scan.table[2 * k + 1], r.sides[k]) << k;
    }
  }
}

}  // namespace

namespace {

// Method 5 under a script: A picked at (a), then the partner dialogue.
class PolylineJoinTest : public PolylineTest {
 protected:
  int32_t join(const std::string& text) {
    return run_method(5, fklc_pljoin, text);
  }
  // The polylines left in the model, their points.
  std::vector<Pts> polylines() const {
    std::vector<Pts> out;
    for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
      const ElemPtr e{MD.current_instance, p};
      if (C_mgqry_getgt(&e) == ELEM_CURVE_21) out.push_back(points(e));
    }
    return out;
  }
  static int shown(const std::string& m) {
    const std::vector<std::string> all = messages();
    return static_cast<int>(std::count(all.begin(), all.end(), "2/" + m));
  }
};

TEST_F(PolylineJoinTest, JoinsAtTouchingOrChosenEnds) {
  struct Row {
    Pts a, b;
    std::string dialogue;
    Pts joined;
  } rows[] = {
      // Touching ends join at once; the common point stands twice.
      {{0, 100, 10, 100}, {10, 100, 10, 110}, "pick 5 100\npick 10 105\n", {0, 100, 10, 100, 10, 100, 10, 110}},
      // Apart: A's first end and B's last end chosen by their marks.
      {{0, 0, 10, 0}, {20, 5, 30, 5}, "pick 5 0\npick 25 5\npick 0 0\npick 30 5\n", {10, 0, 0, 0, 30, 5, 20, 5}},
      // A's last end and B's first.
      {{0, 0, 10, 0}, {20, 5, 30, 5}, "pick 5 0\npick 25 5\npick 10 0\npick 20 5\n", {0, 0, 10, 0, 20, 5, 30, 5}},
      // A position near the wanted ends.
      {{0, 0, 10, 0}, {20, 5, 30, 5}, "pick 5 0\npick 25 5\npoint 1 1\n", {10, 0, 0, 0, 20, 5, 30, 5}},
      // The reply joins the nearest ends whatever their distance.
      {{0, 0, 10, 0}, {40, 0, 30, 0}, "pick 5 0\npick 35 0\nback\n", {0, 0, 10, 0, 30, 0, 40, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dialogue);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    polyline(r.a);
    polyline(r.b);
    EXPECT_EQ(join(r.dialogue + "end\n"), 1);
    EXPECT_EQ(polylines(), std::vector<Pts>{r.joined});
    EXPECT_EQ(shown("143"), 1);
  }
}

TEST_F(PolylineJoinTest, RefusesWhatItCannotJoin) {
  const ElemPtr a = polyline(run(200, 0, 0, 1));
  const ElemPtr b = polyline(run(201, 300, 0, 1));  // apart: 401 points
  polyline({-5, -5, -6, -6});
  // A as its own partner, a partner too long, a pick that is no polyline.
  EXPECT_EQ(join("pick 50 0\npick 60 0\npick 310 0\nend\n"), 1);
  EXPECT_EQ(shown("142"), 1);
  EXPECT_EQ(shown("156"), 1);
  EXPECT_EQ(points(a), run(200, 0, 0, 1));
  EXPECT_EQ(points(b), run(201, 300, 0, 1));
}

// A mark that is no end of A is refused (144) and the marks go; a position
// then still finds A's and B's ends on the polylines themselves.
TEST_F(PolylineJoinTest, PositionAfterARefusedMarkTakesTheEndsFromThePolylines) {
  polyline({0, 0, 10, 0});
  polyline({20, 5, 30, 5});
  int32_t header[kElemAttrWords] = {fklc_pl::kMarkType, fklc_pl::kMarkSubtype, 1}, status = 0;
  const double stray[5] = {50, 50, 0, 0, 6.283185307179586};
  ElemPtr mark{};
  C_mgcrt_stoelm(header, 5, stray, nullptr, &mark, &status);
  EXPECT_EQ(join("pick 5 0\npick 25 5\npick 50 50\npoint 11 1\nend\n"), 1);
  EXPECT_EQ(shown("144"), 2);
  EXPECT_EQ(polylines(), (std::vector<Pts>{{0, 0, 10, 0, 20, 5, 30, 5}}));
}

// The reply at the partner prompt joins the chains at both ends of A.
TEST_F(PolylineJoinTest, ChainJoinAtBothEnds) {
  polyline({-10, 0, 0, 0});
  polyline({0, 0, 10, 0});  // A
  polyline({10, 0, 10, 10});
  polyline({10, 10, 20, 10});
  polyline({50, 50, 60, 60});
  EXPECT_EQ(join("pick 5 0\nback\nend\n"), 1);
  EXPECT_EQ(shown("146"), 1);
  const std::vector<Pts> left = polylines();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].size() + left[1].size(), 2u * (8 + 2));
  const Pts chain = left[0].size() > 4 ? left[0] : left[1];
  EXPECT_EQ(chain, (Pts{-10, 0, 0, 0, 0, 0, 10, 0, 10, 0, 10, 10, 10, 10, 20, 10}));
}

}  // namespace

namespace {

// Methods 1 and 2 under a script, each row a point sequence and the hand
// values of the polyline it leaves.
class PolylineDrawTest : public PolylineTest {
 protected:
  int32_t draw(int32_t method, uint8_t snap, const std::string& text) {
    FKLCCM.snap = snap;
    FKLCCM.grid_source = 2;
    FKLCCM.grid_ready = 0;
    return run_method(method, fklc_pldraw, text);
  }
  std::vector<Pts> polylines() const {
    std::vector<Pts> out;
    for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
      const ElemPtr e{MD.current_instance, p};
      int32_t t = 0, s = 0, third = 0, length = 0;
      if (C_mgqry_gethdr(&e, &t, &s, &third, &length) == 0 && t == ELEM_CURVE_21) out.push_back(points(e));
    }
    return out;
  }
  static int shown(const std::string& m) {
    const std::vector<std::string> all = messages();
    return static_cast<int>(std::count(all.begin(), all.end(), "2/" + m));
  }
};

TEST_F(PolylineDrawTest, DrawsPointByPoint) {
  struct Row {
    int32_t method;
    uint8_t snap;
    Pts before;     // a polyline drawn first (method 2)
    Pts point;      // a point element (x, y) placed first
    std::string script;
    Pts drawn;
  } rows[] = {
      // Free: no grid prompt, no angle steps.
      {1, fklc_pl::kSnapFree, {}, {}, "point 0 0\npoint 10 0\npoint 10 10\n", {0, 0, 10, 0, 10, 10}},
      // A keyed pitch of 5 for x and y, quarter-turn steps.
      {1, fklc_pl::kSnapGrid, {}, {}, "key 5\npoint 0.1 0.2\npoint 6.2 0.1\npoint 6.4 9.8\n", {0, 0, 5, 0, 5, 10}},
      {1, fklc_pl::kSnapGrid, {}, {}, "key 5\npoint -0.1 -0.2\npoint -6.2 -0.1\npoint -6.4 -9.8\n", {0, 0, -5, 0, -5, -10}},
      // A point element as second point: a crank of two bends in grid
      // mode, a straight segment in free mode.
      {1, fklc_pl::kSnapGrid, {}, {10, 10}, "key 5\npoint 0 0\npick 10 10\n", {0, 0, 5, 0, 5, 10, 10, 10}},
      {1, fklc_pl::kSnapFree, {}, {10, 10}, "point 0 0\npick 10 10\n", {0, 0, 10, 10}},
      // Points taken back down to the second-point step.
      {1, fklc_pl::kSnapFree, {}, {}, "point 0 0\npoint 10 0\npoint 20 0\nback\nback\npoint 0 5\npoint 7 7\n",
       {0, 0, 0, 5, 7, 7}},
      // Method 2: a position at the first-vertex prompt continues from the
      // nearer end, reversing the polyline when that is its start.
      {2, fklc_pl::kSnapFree, {0, 0, 10, 0}, {}, "pick 5 0\npoint 1 0\npoint -10 0\n", {10, 0, 0, 0, -10, 0}},
      // A section picked in reverse order: the polyline is reversed first,
      // the section drawn anew and closed by the finish.
      {2, fklc_pl::kSnapFree, {0, 0, 10, 0, 20, 0, 30, 0}, {}, "pick 15 0\npick 20 0\npick 10 0\npoint 15 5\n",
       {30, 0, 20, 0, 15, 5, 10, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.script);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    C_meqry_getax(nullptr, FKLCCM.axis);
    if (!r.before.empty()) polyline(r.before);
    if (!r.point.empty()) store(ELEM_POINT, r.point);
    EXPECT_EQ(draw(r.method, r.snap, r.script + "end\n"), 1);
    EXPECT_EQ(polylines(), std::vector<Pts>{r.drawn});
    EXPECT_EQ(shown("159"), r.snap == fklc_pl::kSnapGrid && r.method == 1 ? 1 : 0);
  }
}

TEST_F(PolylineDrawTest, RefusesARepeatedPointAndStopsAt400Points) {
  EXPECT_EQ(draw(1, fklc_pl::kSnapFree, "point 0 0\npoint 0 0\npoint 1 0\nend\n"), 1);
  EXPECT_EQ(shown("129"), 1);
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  std::string text;
  for (int k = 0; k < 400; ++k) text += "point " + std::to_string(k) + " 0\n";
  EXPECT_EQ(draw(1, fklc_pl::kSnapFree, text + "end\n"), 1);
  EXPECT_EQ(shown("155"), 1);
  EXPECT_EQ(shown("125"), 1);
  const std::vector<Pts> left = polylines();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], run(400, 0, 0, 1));
}

}  // namespace

namespace {

class PolylineSplitTest : public PolylineDrawTest {
 protected:
  int32_t split(const std::string& text) {
    return run_method(4, fklc_plsplit, text);
  }
  // The lines left, each as its two ends in the order of the smaller
  // first.
  std::vector<Pts> lines() const {
    std::vector<Pts> out;
    for (int32_t p = 1; p <= MODEL.header_end; p += 12) {
      const ElemPtr e{MD.current_instance, p};
      double a[2], b[2];
      if (C_mgqry_getgt(&e) != ELEM_LINE || !fklc_pl::chain_ends(e, a, b)) continue;
      Pts l{a[0], a[1], b[0], b[1]};
      if (std::make_pair(b[0], b[1]) < std::make_pair(a[0], a[1])) l = {b[0], b[1], a[0], a[1]};
      for (double& v : l) v = std::round(v * 1e9) / 1e9 + 0.0;
      out.push_back(l);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(PolylineSplitTest, SplitsAPolylineAroundThePickedSegment) {
  const Pts stair{100, 0, 110, 0, 110, 10, 120, 10};
  struct Row {
    Pts before;
    std::string script;
    std::vector<Pts> polylines, lines;
  } rows[] = {
      {stair, "pick 110 5\n", {{100, 0, 110, 0}, {110, 10, 120, 10}}, {{110, 0, 110, 10}}},
      {stair, "pick 105 0\n", {{110, 0, 110, 10, 120, 10}}, {{100, 0, 110, 0}}},
      {stair, "pick 115 10\n", {{100, 0, 110, 0, 110, 10}}, {{110, 10, 120, 10}}},
      {{0, 0, 10, 0}, "pick 5 0\n", {}, {{0, 0, 10, 0}}},
      // The reply turns the rest into lines.
      {stair, "pick 110 5\nback\n", {}, {{100, 0, 110, 0}, {110, 0, 110, 10}, {110, 10, 120, 10}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.script);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    polyline(r.before);
    EXPECT_EQ(split(r.script + "end\n"), 1);
    std::vector<Pts> got = polylines();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, r.polylines);
    EXPECT_EQ(lines(), r.lines);
  }
  EXPECT_EQ(shown("54"), 1);
}

// Split into lines and joined back: the same points.
TEST_F(PolylineSplitTest, LinesJoinBackIntoThePolyline) {
  polyline({0, 0, 10, 0, 10, 10, 20, 10});
  line(50, 50, 60, 60);
  EXPECT_EQ(split("pick 10 5\nback\npick 10 5\nback\nend\n"), 1);
  EXPECT_EQ(polylines(), (std::vector<Pts>{{0, 0, 10, 0, 10, 10, 20, 10}}));
  EXPECT_EQ(lines(), (std::vector<Pts>{{50, 50, 60, 60}}));
  EXPECT_EQ(shown("148"), 1);
}

TEST_F(PolylineSplitTest, ExtendsALineByItsChainsWithinTheLimits) {
  // A line of kind 8 is not taken.
  const ElemPtr refused = line(0, 0, 10, 0);
  int32_t attr[kElemAttrWords];
  C_mgqry_retrvh(&refused, attr);
  attr[3] = 8;
  C_mgrpl_replch(&refused, attr);
  EXPECT_EQ(split("pick 5 0\nend\n"), 1);
  EXPECT_TRUE(polylines().empty());
  // 400 lines in a row would need 803 doubles.
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  for (int k = 0; k < 400; ++k) line(k, 0, k + 1, 0);
  EXPECT_EQ(split("pick 0.5 0\nback\nend\n"), 1);
  EXPECT_EQ(shown("157"), 1);
  EXPECT_EQ(polylines(), (std::vector<Pts>{{0, 0, 1, 0}}));
  EXPECT_EQ(lines().size(), 399u);
  // A full model at the first store leaves the polyline whole.
  start({0.0, 0.0, 1.0, 0.0, 1.0});
  polyline({0, 0, 10, 0, 10, 10});
  coreutil_host::fail_stores(1);
  EXPECT_EQ(split("pick 5 0\nack\n"), 1);
  EXPECT_EQ(polylines(), (std::vector<Pts>{{0, 0, 10, 0, 10, 10}}));
  EXPECT_TRUE(lines().empty());
}

}  // namespace

namespace {

// A store refused on the way: the command ends after one acknowledgement
// and the drawing keeps what the step had before.
TEST_F(PolylineSplitTest, AStoreRefusedLeavesTheDrawingAsItWas) {
  struct Row {
    int32_t method;
    int passing;  // element stores that go through first
    std::string script;
    std::vector<Pts> polylines;
    size_t lines;
  } rows[] = {
      {1, 0, "point 0 0\nack\n", {}, 0},                                   // the first point
      {4, 1, "pick 15 0\nack\n", {{0, 0, 10, 0, 20, 0, 30, 0}}, 0},       // the first part of an inner split
      {4, 2, "pick 15 0\nack\n", {{0, 0, 10, 0, 20, 0, 30, 0}}, 0},       // its rest
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.script);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    if (r.method == 4) polyline({0, 0, 10, 0, 20, 0, 30, 0});
    C_mgqry_update(1);
    coreutil_host::fail_stores_after(r.passing, 1);
    const int32_t result = r.method == 4 ? split(r.script) : draw(1, fklc_pl::kSnapFree, r.script);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(polylines(), r.polylines);
    EXPECT_EQ(lines().size(), r.lines);
  }
}

}  // namespace

namespace {

// A new method resets the snap option to its first item; methods 4 and 5
// grey the snap group.
TEST_F(PolylineTest, ANewMethodResetsTheSnapOption) {
  DLM_menu_setblock(2);
  DLM_msg_setblock(2);
  DLM_menu_setid(fklc_pl::kMenu);
  script("menu 3 2\nmenu 1 1\nmenu 1 4\nmenu 3 2\n");
  EXPECT_EQ(C_fklc_polylin(), 1);
  EXPECT_EQ(FKLCCM.method, 4);
  EXPECT_EQ(FKLCCM.snap, fklc_pl::kSnapGrid);
  EXPECT_EQ(FKLCCM.snap_choice, 1);
  EXPECT_TRUE(dlgmgr_host::failed());
  EXPECT_NE(dlgmgr_host::failure().find("greyed"), std::string::npos) << dlgmgr_host::failure();
}

}  // namespace
