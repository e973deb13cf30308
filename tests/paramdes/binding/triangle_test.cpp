// A drawing of a triangle solved through the binding: three points, three
// lines tied to them by vertex sets, one corner and its base line fixed,
// and the three sides as driving distances between the points.  Linked,
// evaluated, changed and evaluated again, with pictures of the view.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "paramdes/binding/element_updates.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/solver_systems.h"
#include "paramdes/solver/ksl.h"
#include "platform/ssrlib/ssrlib.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace binding_test {
namespace {

class TriangleTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    ssrlib_host::reset();
    ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
    // As drawn: C a little off the solution, B short of it.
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
      sets.push_back(make([&](ElemPtr* s) { return pdu_mkset_vertex(&p, &l, side, s); }));
    }
    sets.push_back(make([&](ElemPtr* s) { return pdu_mkset_fix(&a, s); }));
    sets.push_back(make([&](ElemPtr* s) { return pdu_mkset_fix(&ab, s); }));
    dim_ab = dimension(50, 24, -6);
    dim_ac = dimension(40, 10, 16);
    dim_bc = dimension(30, 44, 16);
    for (const auto& [dim_of, from, to] :
         {std::tuple{dim_ab, a, b}, std::tuple{dim_ac, a, c}, std::tuple{dim_bc, b, c}}) {
      ElemPtr d = dim_of, p = from, q = to;
      sides.push_back(make([&](ElemPtr* s) { return pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &d, &p, &q, s); }));
    }
    ASSERT_EQ(C_mgqry_update(1), 0);
    SSR_mlsr_ModelExpose(model, 1);
  }

  ElemPtr make(const std::function<int32_t(ElemPtr*)>& maker) {
    ElemPtr set{};
    EXPECT_EQ(maker(&set), 0);
    pdu_cset_setpdb(&set);
    return set;
  }

  // The solve of the view as a command runs it: evaluate, then rebuild
  // the lines through the points they are tied to.
  void solve() {
    ASSERT_EQ(pdu_sys_select_view(), 0);
    pdu_ds_evaluate(0, 0);
    for (ElemPtr l : {ab, bc, ca}) EXPECT_EQ(pdu_line_update(&l), 2);
  }

  void picture(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(TARVEX_BIN_DIR).parent_path() / "binding";
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(ssrlib_host::write_svg(view, (dir / name).string(), &error)) << error;
  }

  ElemPtr a{}, b{}, c{}, ab{}, bc{}, ca{}, dim_ab{}, dim_ac{}, dim_bc{};
  std::vector<ElemPtr> sets, sides;
};

TEST_F(TriangleTest, SolvedByItsSidesAndSolvedAgainAfterAChange) {
  picture("triangle_drawn.svg");
  ASSERT_EQ(C_pdu_mlink(), 0);
  for (ElemPtr e : {a, b, c, ab, bc, ca}) EXPECT_GT(pdu_tag_getnode(&e), 0);
  for (ElemPtr s : sides) EXPECT_GT(record_nodes(s)[0], 0);

  // Sides 50, 40 and 30: a right angle at C.  A stays at the origin, B
  // slides along the fixed base to 50, and C lies where the circles of
  // radius 40 about A and 30 about B meet above the base, (32, 24).
  solve();
  expect_point(doubles(a, 2).data(), 0, 0);
  expect_point(doubles(b, 2).data(), 50, 0);
  expect_point(doubles(c, 2).data(), 32, 24);
  expect_ends(ab, 0, 0, 50, 0);
  expect_ends(bc, 50, 0, 32, 24);
  expect_ends(ca, 32, 24, 0, 0);
  for (ElemPtr e : {a, ab}) EXPECT_EQ(tag_status(e), ksl::G_FIXED);
  for (ElemPtr e : {b, c, bc, ca}) EXPECT_EQ(tag_status(e), ksl::G_WELL_DEFINED);
  picture("triangle_solved.svg");

  // BC becomes 35: C = (x, y) with x = (50^2 + 40^2 - 35^2) / 100 = 28.75
  // and y = sqrt(40^2 - x^2), still above the base as drawn.
  set_dimension(dim_bc, 35);
  solve();
  const double cx = (50.0 * 50.0 + 40.0 * 40.0 - 35.0 * 35.0) / 100.0, cy = std::sqrt(1600.0 - cx * cx);
  EXPECT_NEAR(cx, 28.75, 1e-12);
  expect_point(doubles(a, 2).data(), 0, 0);
  expect_point(doubles(b, 2).data(), 50, 0);
  expect_point(doubles(c, 2).data(), cx, cy);
  expect_ends(bc, 50, 0, cx, cy);
  expect_ends(ca, cx, cy, 0, 0);
  for (ElemPtr e : {b, c, bc, ca}) EXPECT_EQ(tag_status(e), ksl::G_WELL_DEFINED);
  picture("triangle_changed.svg");

  ASSERT_EQ(C_pdu_mbreak(), 0);
  for (ElemPtr e : {a, b, c, ab, bc, ca}) EXPECT_EQ(pdu_tag_getnode(&e), 0);
  for (const std::vector<ElemPtr>* group : {&sets, &sides})
    for (ElemPtr s : *group)
      for (int32_t n : record_nodes(s)) EXPECT_EQ(n, 0);
  EXPECT_EQ(view_system(), 0);
}

}  // namespace
}  // namespace binding_test
