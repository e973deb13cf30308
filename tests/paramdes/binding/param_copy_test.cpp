// Copying a constrained view's parametric data into a second view: the
// copied sets name the copies and the second view's axis lines, and solve
// there; refusals leave the model as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <utility>

#include "binding_fixture.h"
#include "common/drafting_services.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/binding/view_param_data.h"

namespace binding_test {
namespace {

// V1: a base line tied to two points, one of them fixed, and a driving
// horizontal distance between the points (a kind-3 set on V1's first axis
// line).  V2 is empty.
class ParamCopyTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    second = add_view("V2", {200, 0, 1, 0, 1});
    ASSERT_EQ(C_mgoper_activv(&view), 0);
    ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
    ASSERT_EQ(C_pdu_mlink(), 0);
    ASSERT_EQ(pdu_axis_ensure_linked(&axis), 0);
    p0 = qvw::draft_point(0, 0);
    p1 = qvw::draft_point(40, 0);
    base = qvw::draft_line(0, 0, 40, 0);
    dim = qvw::draft_dim_linear(DRAFT_DIM_HORIZONTAL, 0, 0, 40, 0, -10, "");
    ElemPtr s{};
    ASSERT_EQ(pdu_add_vtx(&p0, &base, 0, &s), 0);
    ASSERT_EQ(pdu_add_vtx(&p1, &base, 1, &s), 0);
    ASSERT_EQ(pdu_add_fix(&p0, &s), 0);
    ASSERT_EQ(pdu_add_align(&base, &axis_line(axis, 2), 0, &s), 0);
    ASSERT_EQ(pdu_add_dimk(ELEM_CONSTR_SET_3031, 3, &dim, &axis_line(axis, 2), &p0, &p1, nullptr, nullptr, &distance),
              0);
    C_mgqry_update(1);
    C_pdu_mbreak();
    for (ElemPtr e : {p0, p1, base, dim}) ASSERT_EQ(C_group_addtmp(&e), 0);
  }
  void TearDown() override {
    pdu_snapshot(2);
    C_pdu_mbreak();
    BindingTest::TearDown();
  }
  ElemPtr& axis_line(ElemPtr set, int i) {
    held_ = member(set, i);
    return held_;
  }
  // The sets of a view of a type.
  std::vector<ElemPtr> sets_in(ElemPtr v, int32_t type) {
    std::vector<ElemPtr> out;
    C_mgoper_activv(&v);
    C_mgoper_rsttrv(1);
    C_mgoper_sttrvs(7, 0, 0, 0, 0, 0, 0, 0, 0);
    ElemPtr cur{0, 0}, next{};
    while (C_mgqry_nexte3(&cur, &next) == 0 && next.elem != 0)
      if (C_mgqry_getgt(&(cur = next)) == type) out.push_back(cur);
    C_mgoper_rsttrv(2);
    C_mgoper_activv(&view);
    return out;
  }

  ElemPtr second{}, axis{}, p0{}, p1{}, base{}, dim{}, distance{}, held_{};
};

TEST_F(ParamCopyTest, TheCopiedSetsSolveInTheSecondView) {
  ASSERT_EQ(C_pdu_pdcopy(&second), 0);
  std::vector<ElemPtr> dims = sets_in(second, ELEM_CONSTR_SET_3031);
  ASSERT_EQ(dims.size(), 1u);
  ElemPtr copy = dims[0];
  EXPECT_EQ(C_mgqry_getsgt(&copy), 3);
  ElemPtr second_axis{};
  // The direction line is the second view's first axis line.
  ASSERT_EQ(C_mgoper_activv(&second), 0);
  ASSERT_EQ(pdu_axis_ensure(0, &second_axis), 1);
  ASSERT_EQ(C_mgoper_activv(&view), 0);
  EXPECT_EQ(member(copy, 2).elem, member(second_axis, 2).elem);
  EXPECT_NE(member(copy, 2).elem, member(axis, 2).elem);
  // The other members are copies, not the originals.
  for (int i : {1, 3, 4}) {
    EXPECT_NE(member(copy, i).elem, member(distance, i).elem);
    ElemPtr made = member(copy, i), source = member(distance, i);
    EXPECT_EQ(C_mgqry_getgt(&made), C_mgqry_getgt(&source));
  }
  EXPECT_EQ(sets_in(second, ELEM_CONSTR_SET_3030).size(), sets_in(view, ELEM_CONSTR_SET_3030).size());

  ASSERT_EQ(C_pdu_mlink(), 0);
  int32_t counts[kPduSolveFlags] = {-1, -1, -1, -1, -1, -1};
  ElemPtr none{0, 0};
  EXPECT_EQ(C_pdu_newform(1, &none, counts), 0);
  EXPECT_EQ(std::vector<int32_t>(counts, counts + kPduSolveFlags), std::vector<int32_t>(kPduSolveFlags, 0));
}

TEST_F(ParamCopyTest, RefusedCopiesLeaveTheModelAsItWas) {
  ElemPtr text = qvw::draft_text(0, 30, "NOTE");
  C_mgqry_update(1);
  std::string before = coreutil_host::dump(model);
  EXPECT_EQ(C_pdu_pdcopy(&text), -4);
  ElemPtr elsewhere{model + 1, second.elem};
  EXPECT_EQ(C_pdu_pdcopy(&elsewhere), -4);
  EXPECT_EQ(coreutil_host::dump(model), before);

  // A snapshot held by the command keeps the scratch model.
  ASSERT_EQ(pdu_snapshot(0), 0);
  EXPECT_EQ(C_pdu_pdcopy(&second), -1);
  ASSERT_EQ(pdu_snapshot(2), 0);
  C_pdu_mbreak();
  before = coreutil_host::dump(model);

  // A drawing that already has parameters takes no copy.
  ASSERT_EQ(C_pdu_prmadd("L", 40), 0);
  C_mgqry_update(1);
  before = coreutil_host::dump(model);
  EXPECT_EQ(C_pdu_pdcopy(&second), -3);
  EXPECT_EQ(coreutil_host::dump(model), before);
}


// A part as the source: its own table holds the parameters.  The target
// view's drawing table takes the ones a copied set names (K by its
// definition text, L by the dimension's expression) and not M.
TEST_F(BindingTest, APartsUnnamedParametersStayBehind) {
  ElemPtr second = add_view("V2", {200, 0, 1, 0, 1});
  ASSERT_EQ(C_mgoper_activv(&view), 0);
  ElemPtr header = store_words(ELEM_PART_HEADER, 1, std::vector<int32_t>(33, 0));
  C_mgoper_setmcurp(&header, model);
  C_mecrt_ststoelm(&header);
  ASSERT_EQ(C_pdu_putcptb(1, 8), 0);
  for (auto [name, value] : {std::pair{"K", 3.0}, {"L", 20.0}, {"M", 7.0}}) ASSERT_EQ(C_pdu_prmadd(name, value), 0);
  ElemPtr p0 = point(0, 0), p1 = point(40, 0), definition = text(0, 20, "K = 3");
  ElemPtr dim = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 40, 0, -10, "2*L");
  ASSERT_TRUE(pdu::set_dim_value(dim, pdu::expression_form(40.0)));
  ElemPtr distance{};
  ASSERT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3031, &dim, &p0, &p1, &distance), 0);
  param_set(100, {definition});
  C_mgqry_update(1);
  for (ElemPtr e : {p0, p1, dim, definition}) ASSERT_EQ(C_group_addtmp(&e), 0);
  C_mecrt_ststoelm(nullptr);
  C_mgoper_setmcurp(nullptr, model);

  ASSERT_EQ(C_pdu_pdcopy(&second), 0);
  auto names = [](std::vector<int32_t>* defining, std::vector<int32_t>* references) {
    std::string out;
    ElemPtr table{};
    int32_t used = 0;
    if (C_pdu_qrycptb(1, &table, &used) < 0) return out;
    for (int32_t i = 0; i < used; ++i) {
      char n[kPduParamNameChars], t[kPduParamTextChars];
      double v = 0;
      int32_t f[4] = {};
      EXPECT_EQ(C_pdu_rtcprm(&table, i, n, t, &v, f), 0);
      out += n[0];
      if (defining) defining->push_back(f[0]);
      if (references) references->push_back(f[1]);
    }
    return out;
  };
  ASSERT_EQ(C_mgoper_activv(&second), 0);
  std::vector<int32_t> defining, references;
  EXPECT_EQ(names(&defining, &references), "KL");
  EXPECT_EQ(defining, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(references[1], 1);
  // The part keeps its own table whole.
  C_mgoper_setmcurp(&header, model);
  EXPECT_EQ(names(nullptr, nullptr), "KLM");
  C_mgoper_setmcurp(nullptr, model);
}

}  // namespace
}  // namespace binding_test
