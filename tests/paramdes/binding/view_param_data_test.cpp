// The parametric data of a whole view: the command's snapshot taken back,
// erased with the view's table, freed with the temporary group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/constraint_queries.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/view_param_data.h"

namespace binding_test {
namespace {

// A view with its axis set, a line whose ends sit on two points and a
// parameter with its definition set.
class ViewParamDataTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    ASSERT_EQ(C_pdu_putcptb(1, 8), 0);
    ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
    ASSERT_EQ(C_pdu_mlink(), 0);
    ASSERT_EQ(pdu_axis_ensure_linked(&axis), 0);
    p0 = qvw::draft_point(0, 0);
    p1 = qvw::draft_point(40, 0);
    base = qvw::draft_line(0, 0, 40, 0);
    ASSERT_EQ(pdu_add_vtx(&p0, &base, 0, &vertex), 0);
    ASSERT_EQ(C_pdu_prmadd("L", 40), 0);
    name = qvw::draft_text(0, -20, "L");
    definition = param_set(100, {name, qvw::draft_text(10, -20, "40")});
    C_mgqry_update(1);
  }
  void TearDown() override {
    pdu_snapshot(2);
    C_pdu_mbreak();
    BindingTest::TearDown();
  }
  // The model without the solver's handles, which every link gives anew.
  std::string dump() {
    C_pdu_mbreak();
    std::string d = coreutil_host::dump(model);
    C_pdu_mlink();
    return d;
  }
  // The sets of the current view of a type.
  size_t sets_of(int32_t type) {
    size_t n = 0;
    C_mgoper_rsttrv(1);
    C_mgoper_sttrvs(7, 0, 0, 0, 0, 0, 0, 0, 0);
    ElemPtr cur{0, 0}, next{};
    while (C_mgqry_nexte3(&cur, &next) == 0 && next.elem != 0) n += C_mgqry_getgt(&(cur = next)) == type;
    C_mgoper_rsttrv(2);
    return n;
  }

  ElemPtr axis{}, p0{}, p1{}, base{}, vertex{}, name{}, definition{};
};

TEST_F(ViewParamDataTest, ASnapshotGivesBackTheModelAsOftenAsAsked) {
  // Without a snapshot a restore does nothing.
  ElemPtr s{};
  ASSERT_EQ(pdu_add_vtx(&p1, &base, 1, &s), 0);
  C_mgqry_update(1);
  std::string changed = dump();
  EXPECT_EQ(pdu_snapshot(1), 0);
  EXPECT_EQ(dump(), changed);

  ASSERT_EQ(pdu_snapshot(0), 0);
  EXPECT_EQ(pdu_snapshot_held(), 1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(C_pdu_prmadd("W", round), 0);
    qvw::draft_line(0, 10, 10, 10 + round);
    C_mgqry_update(1);
    ASSERT_NE(dump(), changed);
    EXPECT_EQ(pdu_snapshot(1), 0);
    EXPECT_EQ(dump(), changed);
    EXPECT_EQ(C_pdu_prmfind("W"), -1);
  }
  EXPECT_EQ(pdu_snapshot(2), 0);
  EXPECT_EQ(pdu_snapshot_held(), 0);
  ASSERT_EQ(C_pdu_prmadd("W", 1), 0);
  EXPECT_EQ(pdu_snapshot(1), 0);
  EXPECT_GE(C_pdu_prmfind("W"), 0);  // nothing held any more
}

TEST_F(ViewParamDataTest, ErasingTakesEveryParametricSetAndTheViewTable) {
  EXPECT_EQ(C_pdu_pders(&name), -1);  // a text
  ElemPtr elsewhere{model + 1, view.elem};
  EXPECT_EQ(C_pdu_pders(&elsewhere), -1);
  ASSERT_GT(sets_of(ELEM_CONSTR_SET_3030), 0u);
  ASSERT_EQ(sets_of(ELEM_PARAM_SET), 1u);
  EXPECT_EQ(C_pdu_pders(&view), 0);
  EXPECT_EQ(sets_of(ELEM_CONSTR_SET_3030), 0u);
  EXPECT_EQ(sets_of(ELEM_PARAM_SET), 0u);
  ElemPtr table{};
  int32_t used = 0;
  EXPECT_EQ(C_pdu_qrycptb(0, &table, &used), -1);
  EXPECT_GE(C_pdu_qrycptb(1, &table, &used), 0);  // the drawing keeps its parameters
}

TEST_F(ViewParamDataTest, FreeingTheGroupCleansAViewLeftWithoutConstraints) {
  EXPECT_EQ(C_pdu_pdfree(), -1);  // no group
  ElemPtr second = add_view("V2", {0, 0, 1, 0, 1});
  (void)second;
  ASSERT_EQ(C_mgoper_activv(&view), 0);
  for (ElemPtr e : {p0, base, name}) ASSERT_EQ(C_group_addtmp(&e), 0);
  EXPECT_EQ(C_pdu_pdfree(), 0);
  EXPECT_EQ(sets_of(ELEM_PARAM_SET), 0u);
  EXPECT_EQ(sets_of(ELEM_CONSTR_SET_3030), 0u);  // the axis set went with the rest
  ElemPtr table{};
  int32_t used = 0;
  EXPECT_EQ(C_pdu_qrycptb(0, &table, &used), -1);  // the view's table held nothing
  EXPECT_GE(C_pdu_qrycptb(1, &table, &used), 0);   // the drawing's holds L
}

}  // namespace
}  // namespace binding_test
