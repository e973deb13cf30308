// Solving every view through C_pdu_newform and counting the results,
// undoing with C_pdu_oldform, taking values from expressions with
// C_pdu_newdim, and the display of the diagnosis.
#include "paramdes/binding/solve_views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "draftfn/draftfn.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/solver_systems.h"
#include "paramdes/solver/ksl.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace binding_test {
namespace {

using Flags = std::vector<int32_t>;

class SolveViewsTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    ssrlib_host::reset();
    ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
  }
  void TearDown() override {
    C_pdu_mbreak();
    BindingTest::TearDown();
  }

  ElemPtr make(const std::function<int32_t(ElemPtr*)>& maker) {
    ElemPtr set{};
    EXPECT_EQ(maker(&set), 0);
    pdu_cset_setpdb(&set);
    return set;
  }

  // A triangle A B C with A and the base AB fixed and the lines tied to
  // the points; driving distances AB 50 and AC 40, and BC 30 unless the
  // triangle is left loose.  Solved: C = (32, 24).
  void triangle(bool with_bc = true) {
    a = tagged(point(0, 0));
    b = tagged(point(48, 0));
    c = tagged(point(33, 25));
    ab = tagged(line(0, 0, 48, 0));
    bc = tagged(line(48, 0, 33, 25));
    ca = tagged(line(33, 25, 0, 0));
    for (const auto& [point_of, line_of, side_of] :
         {std::tuple{a, ab, 0}, std::tuple{b, ab, 1}, std::tuple{b, bc, 0}, std::tuple{c, bc, 1},
          std::tuple{c, ca, 0}, std::tuple{a, ca, 1}}) {
      ElemPtr p = point_of, l = line_of;
      const int side = side_of;
      make([&](ElemPtr* s) { return pdu_mkset_vertex(&p, &l, side, s); });
    }
    make([&](ElemPtr* s) { return pdu_mkset_fix(&a, s); });
    make([&](ElemPtr* s) { return pdu_mkset_fix(&ab, s); });
    if (elem_is_null(dim_ab)) dim_ab = dimension(50, 24, -6);
    dim_ac = dimension(40, 10, 16);
    side_ab = make([&](ElemPtr* s) { return pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &dim_ab, &a, &b, s); });
    make([&](ElemPtr* s) { return pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &dim_ac, &a, &c, s); });
    if (with_bc) {
      dim_bc = dimension(30, 44, 16);
      make([&](ElemPtr* s) { return pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &dim_bc, &b, &c, s); });
    }
    ASSERT_EQ(C_mgqry_update(1), 0);
  }

  Flags newform(int32_t mode, ElemPtr changed = ElemPtr{0, 0}, int32_t* result = nullptr) {
    int32_t counts[kPduSolveFlags] = {-1, -1, -1, -1, -1, -1};
    int32_t r = C_pdu_newform(mode, &changed, counts);
    Flags f(counts, counts + kPduSolveFlags);
    int32_t sum = 0;
    for (int32_t v : f) sum += v;
    EXPECT_EQ(r, sum);
    if (result) *result = r;
    return f;
  }

  bool highlighted(ElemPtr e) {
    int32_t attr[kElemAttrWords] = {};
    C_mgqry_retrvh(&e, attr);
    return (attr[9] & 0x800) != 0;
  }

  // Three free points p, q, r each held 3 from a fixed point, and 5 (q
  // and r, r and p) or pq (p and q) from one another: a group no
  // construction places.  With pq 5 the solution is p (2, 1), q (7, 1),
  // r (4.5, 5.33...).
  void linkage(double pq) {
    ElemPtr fixed[3] = {tagged(point(0.2, -1.4)), tagged(point(8.8, -1.4)), tagged(point(6.9, 7.130127018922193))};
    p = tagged(point(2.3, 1.4));
    q = tagged(point(6.6, 0.7));
    r = tagged(point(4.7, 5.0));
    for (ElemPtr f : fixed) make([&](ElemPtr* s) { return pdu_mkset_fix(&f, s); });
    for (const auto& [from, to, value] : {std::tuple{fixed[0], p, 3.0}, std::tuple{fixed[1], q, 3.0},
                                          std::tuple{fixed[2], r, 3.0}, std::tuple{p, q, pq},
                                          std::tuple{q, r, 5.0}, std::tuple{r, p, 5.0}}) {
      ElemPtr d = dimension(value), u = from, v = to;
      make([&](ElemPtr* s) { return pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &d, &u, &v, s); });
    }
    ASSERT_EQ(C_mgqry_update(1), 0);
    ASSERT_EQ(C_pdu_mlink(), 0);
  }

  ElemPtr a{}, b{}, c{}, ab{}, bc{}, ca{}, dim_ab{}, dim_ac{}, dim_bc{}, side_ab{};
  ElemPtr p{}, q{}, r{};
};

const Flags kClean(kPduSolveFlags, 0);

// A satisfied triangle gives 0 and six zero flags; a change of a side is
// solved with the lines rebuilt through their points, and the undo puts
// every point and line back exactly where the solve found them.
TEST_F(SolveViewsTest, SolvesChangesAndUndoesTheTriangle) {
  triangle();
  ASSERT_EQ(C_pdu_mlink(), 0);
  EXPECT_EQ(newform(1), kClean);
  expect_point(doubles(c, 2).data(), 32, 24);
  expect_ends(bc, 50, 0, 32, 24);
  EXPECT_EQ(newform(0), kClean) << "solved again, nothing moves";

  std::vector<std::vector<double>> before;
  for (ElemPtr e : {a, b, c}) before.push_back(doubles(e, 2));
  for (ElemPtr e : {ab, bc, ca}) before.push_back(doubles(e, 5));

  set_dimension(dim_bc, 35);
  EXPECT_EQ(newform(1, c), kClean);
  const double cx = 28.75, cy = std::sqrt(1600.0 - cx * cx);
  expect_point(doubles(c, 2).data(), cx, cy);
  expect_ends(bc, 50, 0, cx, cy);
  expect_ends(ca, cx, cy, 0, 0);

  EXPECT_EQ(C_pdu_oldform(), 0);
  size_t i = 0;
  for (ElemPtr e : {a, b, c}) EXPECT_EQ(doubles(e, 2), before[i++]);
  for (ElemPtr e : {ab, bc, ca}) EXPECT_EQ(doubles(e, 5), before[i++]);
}

// Three free points each held 3 from a fixed point and 5 from one
// another form a group no construction places.  Re-evaluation (mode 0)
// reports it non-algebraic; an evaluation is undone and run again with
// non-algebraic solving, which places the group.
TEST_F(SolveViewsTest, ANonAlgebraicGroupIsSolvedByTheSecondPass) {
  linkage(5.0);
  EXPECT_EQ(newform(0), (Flags{0, 1, 0, 0, 0, 0}));
  expect_point(doubles(p, 2).data(), 2.3, 1.4);
  EXPECT_EQ(newform(1), kClean);
  expect_point(doubles(p, 2).data(), 2, 1, 1e-7);
  expect_point(doubles(q, 2).data(), 7, 1, 1e-7);
  expect_point(doubles(r, 2).data(), 4.5, 5.330127018922193, 1e-7);
}

// p and q can be at most 16.2 apart: the second pass finds no solution,
// and its result is the one answered.
TEST_F(SolveViewsTest, TheSecondPassAnswersEvenWhenItFails) {
  linkage(20.0);
  int32_t result = 0;
  EXPECT_EQ(newform(1, ElemPtr{0, 0}, &result), (Flags{0, 0, 1, 0, 0, 0}));
  expect_point(doubles(p, 2).data(), 2.3, 1.4);
}

// Under-defined geometry counts only in mode 2, and never when hidden.
TEST_F(SolveViewsTest, UnderDefinedIsFlaggedInModeTwoForVisibleGeometryOnly) {
  triangle(false);
  ASSERT_EQ(C_pdu_mlink(), 0);
  struct Case {
    int32_t mode;
    bool hide;
    int32_t flag;
  };
  for (Case k : {Case{1, false, 0}, Case{2, false, 1}, Case{2, true, 0}}) {
    for (ElemPtr e : {c, bc, ca}) C_mgrpl_sethidb(k.hide ? 1 : 0, &e);
    Flags f = newform(k.mode);
    EXPECT_EQ(f[5], k.flag) << k.mode << " " << k.hide;
    EXPECT_EQ(Flags(f.begin(), f.begin() + 5), Flags(5, 0));
    EXPECT_EQ(tag_status(c), ksl::G_UNDER_DEFINED);
  }
}

// A second distance between the same points that disagrees: it is the
// conflict, given up alone and counted not consistent, and the rest is
// solved.  The diagnosis of category 4 (not consistent) highlights that
// dimension alone; B, which the first distance places, is no longer
// over-defined, so category 2 highlights nothing.
TEST_F(SolveViewsTest, AConflictingDimensionIsCountedAndShown) {
  triangle();
  ElemPtr extra = dimension(60, 24, -12);
  make([&](ElemPtr* s) { return pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &extra, &a, &b, s); });
  ASSERT_EQ(C_mgqry_update(1), 0);
  ASSERT_EQ(C_pdu_mlink(), 0);
  EXPECT_EQ(newform(1), (Flags{0, 0, 1, 0, 0, 0}));
  // The dimensions on the display, as the drafting commands leave them.
  for (ElemPtr e : {dim_ab, dim_ac, dim_bc, extra}) ASSERT_EQ(C_mgrpl_sho(1, &e), 0);
  C_pdu_showbad(4);
  for (ElemPtr e : {a, b, c, ab, bc, ca, dim_ab, dim_ac, dim_bc, extra}) EXPECT_EQ(highlighted(e), e == extra) << e.elem;
  C_pdu_showbad(2);
  for (ElemPtr e : {a, b, c, ab, bc, ca, dim_ab, dim_ac, dim_bc, extra}) EXPECT_FALSE(highlighted(e)) << e.elem;
  // A category that nothing has draws everything normally.
  C_pdu_showbad(5);
  for (ElemPtr e : {a, b, c, ab, bc, ca, dim_ab, dim_ac, dim_bc, extra}) EXPECT_FALSE(highlighted(e)) << e.elem;
}

// The same-side test of a symmetric distance (kind 7): both points on one
// side of the line, or one on it, is flag 2.
TEST_F(SolveViewsTest, SymmetricDistanceWithBothPointsOnOneSideIsInconsistent) {
  struct Case {
    double y1, y2;
    int32_t flag;
  };
  for (Case k : {Case{-5, 5, 0}, Case{5, 8, 1}, Case{-5, -1, 1}, Case{0, 4, 1}}) {
    ElemPtr l = line(0, 0, 40, 0), p = point(10, k.y1), q = point(10, k.y2), d = dimension(10);
    ElemPtr set = make([&](ElemPtr* s) { return pdu_mkset_dim7(&d, &l, &p, &q, s); });
    int32_t counts[kPduSolveFlags] = {};
    EXPECT_EQ(pdu_elm_dimstat(&d, counts), k.flag) << k.y1 << " " << k.y2;
    EXPECT_EQ(Flags(counts, counts + 6), (Flags{0, 0, k.flag, 0, 0, 0}));
    (void)set;
  }
}

// An element in no constraint set is left alone and counts nothing.
TEST_F(SolveViewsTest, AnElementInNoSetIsLeftAlone) {
  ElemPtr l = tagged(line(0, 0, 10, 0));
  int32_t flag = 1, status = ksl::G_OVER_DEFINED, third = 0;
  ASSERT_EQ(pdu_tag_state(1, &l, &flag, &status, &third), 0);
  int32_t counts[kPduSolveFlags] = {};
  EXPECT_EQ(pdu_elm_result(2, &l, counts), 0);
  EXPECT_EQ(Flags(counts, counts + 6), kClean);
  EXPECT_EQ(tag_flag(l), 1);
}

class NewDimTest : public SolveViewsTest {
 protected:
  // The triangle with AB given by the parameter W; the set shows the
  // value (display state 2).
  void SetUp() override {
    SolveViewsTest::SetUp();
    ASSERT_EQ(C_pdu_putcptb(1, 4), 0);
    ASSERT_EQ(C_pdu_prmadd("W", 50.0), 0);
    dim_ab = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 48, 0, 0, "W");
    ASSERT_TRUE(pdu::set_dim_value(dim_ab, pdu::expression_form(50.0)));
    triangle();
    ASSERT_EQ(pdu_dimdisp_get(&side_ab), 1);
    ASSERT_EQ(pdu_dimdisp_set(2, &side_ab), 0);
    ASSERT_EQ(C_mgqry_update(1), 0);
    ASSERT_EQ(C_pdu_mlink(), 0);
  }
  std::string shown_text() {
    ElemPtr first{}, t{};
    C_pdu_getdmem(&dim_ab, &first, &t);
    std::string s;
    pdu::text_read(t, &s, nullptr);
    return s;
  }
  double stored() {
    double v = 0;
    pdu::dim_value(dim_ab, &v);
    return v;
  }
};

TEST_F(NewDimTest, AParameterChangeReachesTheTextAndTheSolve) {
  EXPECT_EQ(shown_text(), "50");
  double v = 45.0;
  ASSERT_GE(C_pdu_prmval(2, "W", &v), 0);
  EXPECT_EQ(C_pdu_newdim(10), 0);
  EXPECT_EQ(stored(), -50.0) << "mode 10 changes no value";
  EXPECT_EQ(C_pdu_newdim(1), 1);
  EXPECT_EQ(stored(), -45.0);
  EXPECT_EQ(shown_text(), "45");
  EXPECT_EQ(newform(1), kClean);
  expect_point(doubles(b, 2).data(), 45, 0);
}

// Mode 11 only marks what changed; mode 12 writes the marked texts.
TEST_F(NewDimTest, MarkedTextsAreWrittenLater) {
  double v = 44.0;
  ASSERT_GE(C_pdu_prmval(2, "W", &v), 0);
  EXPECT_EQ(C_pdu_newdim(11), 1);
  EXPECT_EQ(shown_text(), "50");
  EXPECT_EQ(C_mgqry_getwork(&dim_ab), 1);
  EXPECT_EQ(C_pdu_newdim(12), 1);
  EXPECT_EQ(shown_text(), "44");
  EXPECT_EQ(C_pdu_newdim(10), 0);
  EXPECT_EQ(C_mgqry_getwork(&dim_ab), 0);
}

// A stored zero (-1e-10) that evaluates to 0 again is not rewritten; an
// impossible (negative) value answers 2 and is highlighted in mode 1.
TEST_F(NewDimTest, ZeroStaysAndANegativeValueIsRefused) {
  double v = 0.0;
  ASSERT_GE(C_pdu_prmval(2, "W", &v), 0);
  ASSERT_TRUE(pdu::set_dim_value(dim_ab, -1e-10));
  ElemPtr first{}, t{};
  C_pdu_getdmem(&dim_ab, &first, &t);
  int32_t st = 1;
  ASSERT_EQ(C_cptxt_modtxt(3, &t, 3, nullptr, nullptr, 4, "ZERO", &st), 0);
  C_pdu_newdim(1);
  EXPECT_EQ(shown_text(), "ZERO");
  EXPECT_EQ(stored(), -1e-10);

  v = -3.0;
  ASSERT_GE(C_pdu_prmval(2, "W", &v), 0);
  EXPECT_EQ(C_pdu_newdim(1), 2);
  EXPECT_TRUE(highlighted(dim_ab));
  EXPECT_EQ(shown_text(), "ZERO") << "nothing is written for a refused value";
}

}  // namespace
}  // namespace binding_test

namespace binding_test {
namespace {

// Before a solve the driving dimensions take their values from their
// expressions; the constrained elements are counted as they are shown.
TEST_F(NewDimTest, ValuesAreRefreshedAndConstrainedElementsShown) {
  double v = 47.0;
  ASSERT_GE(C_pdu_prmval(2, "W", &v), 0);
  pdu_dimval_refresh();
  EXPECT_EQ(stored(), -47.0);
  EXPECT_EQ(shown_text(), "50") << "the text is left to C_pdu_newdim";
  // Every constrained element is shown, a free point is left alone; the
  // walk without class 7 leaves out the sets' own data and the dimensions.
  ElemPtr free_point = point(90, 90);
  int32_t st = 0;
  for (ElemPtr e : {a, b, c, ab, bc, ca, free_point}) SSR_ssr_ssr(5, 0, &e, &st);
  const int32_t all = pdu_pdelm_show(2, 0);
  for (ElemPtr e : {a, b, c, ab, bc, ca}) EXPECT_TRUE(highlighted(e));
  EXPECT_FALSE(highlighted(free_point));
  const int32_t geometry = pdu_pdelm_show(1, 1);
  EXPECT_GE(geometry, 6);
  EXPECT_LT(geometry, all);
  for (ElemPtr e : {a, b, c, ab, bc, ca}) EXPECT_FALSE(highlighted(e));
  EXPECT_EQ(pdu_pdelm_show(0, 0), all);
  for (ElemPtr e : {a, b, c, ab, bc, ca}) EXPECT_FALSE(ssrlib_host::is_shown(e));
  EXPECT_TRUE(ssrlib_host::is_shown(free_point));
}

// A constrained curve is drawn, highlighted and taken off together with
// its split pieces; a piece of a free curve is left alone.
TEST_F(NewDimTest, AConstrainedCurveIsShownWithItsSplitPieces) {
  ElemPtr curve = store(15, 0, std::vector<double>(16, 0.0));
  ElemPtr free_curve = store(15, 0, std::vector<double>(16, 0.0));
  make([&](ElemPtr* s) { return pdu_mkset_fix(&curve, s); });
  std::vector<ElemPtr> pieces, free_pieces;
  for (int i = 0; i < 2; ++i) {
    pieces.push_back(store(15, 2, std::vector<double>(8, 0.0)));
    ASSERT_TRUE(coreutil_host::split_piece(pieces.back(), curve));
  }
  free_pieces.push_back(store(15, 2, std::vector<double>(8, 0.0)));
  ASSERT_TRUE(coreutil_host::split_piece(free_pieces.back(), free_curve));
  int32_t st = 0;
  for (ElemPtr e : {curve, free_curve, pieces[0], pieces[1], free_pieces[0]}) SSR_ssr_ssr(5, 0, &e, &st);

  EXPECT_EQ(C_pdu_dspctl(2, 1), 1);
  for (ElemPtr e : {curve, pieces[0], pieces[1], ab}) EXPECT_TRUE(highlighted(e));
  for (ElemPtr e : {free_curve, free_pieces[0]}) EXPECT_FALSE(highlighted(e));
  EXPECT_EQ(C_pdu_dspctl(1, 1), 1);
  for (ElemPtr e : {curve, pieces[0], pieces[1]}) EXPECT_FALSE(highlighted(e));
  EXPECT_EQ(C_pdu_dspctl(0, 0), 1);
  for (ElemPtr e : {curve, pieces[0], pieces[1], ab}) EXPECT_FALSE(ssrlib_host::is_shown(e));
  for (ElemPtr e : {free_curve, free_pieces[0]}) EXPECT_TRUE(ssrlib_host::is_shown(e));
}

}  // namespace
}  // namespace binding_test
