// Dimension sets converted between the old form (the expression only in
// the dimension's text) and the current form (a hidden copy and a display
// state).
#include <gtest/gtest.h>

#include <string>

#include "binding_fixture.h"
#include "common/drafting_services.h"
#include "hosts/qvw/drafting.h"
#include "paramdes/binding/constraint_creation.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/old_form.h"

namespace binding_test {
namespace {

TEST_F(BindingTest, DimensionSetsConvertBothWaysAndOnlyOnce) {
  ASSERT_EQ(C_pdu_putcptb(1, 8), 0);
  ASSERT_EQ(C_pdu_prmadd("L", 5.0), 0);
  ElemPtr d = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 0, 5, 0, 0, "2*L");
  ASSERT_TRUE(pdu::set_dim_value(d, pdu::expression_form(10.0)));
  ElemPtr plain = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, 10, 5, 10, 0, "");
  ElemPtr p1 = point(0, 0), p2 = point(5, 0), p3 = point(0, 10), p4 = point(5, 10);
  ElemPtr set{}, plain_set{};
  ASSERT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3031, &d, &p1, &p2, &set), 0);
  ASSERT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3031, &plain, &p3, &p4, &plain_set), 0);
  C_mgqry_update(1);
  const int32_t with_copy = member_count(set);
  ASSERT_EQ(pdu_dimdisp_get(&set), 1);
  EXPECT_EQ(C_pdu_chkver(), 1);

  EXPECT_EQ(C_pdu_filver(1), 0);  // to the old form
  EXPECT_EQ(pdu_dimdisp_get(&set), 0);
  EXPECT_EQ(member_count(set), with_copy - 1);
  EXPECT_EQ(C_pdu_chkver(), 0);
  const std::string old_form = coreutil_host::dump(model);

  EXPECT_EQ(C_pdu_filver(0), 0);  // and back
  EXPECT_EQ(pdu_dimdisp_get(&set), 1);
  EXPECT_EQ(pdu_dimdisp_get(&plain_set), 0);  // a plain value has no expression to copy
  ASSERT_EQ(member_count(set), with_copy);
  std::string copy;
  ASSERT_TRUE(pdu::text_read(member(set, with_copy - 1), &copy, nullptr));
  EXPECT_EQ(copy, "2*L");
  ElemPtr hidden = member(set, with_copy - 1);
  EXPECT_EQ(C_mgqry_gethidb(&hidden), 1);
  EXPECT_EQ(C_pdu_chkver(), 1);
  const std::string once = coreutil_host::dump(model);
  EXPECT_EQ(C_pdu_filver(0), 0);
  EXPECT_EQ(coreutil_host::dump(model), once);  // a second conversion changes nothing
  EXPECT_NE(once, old_form);
}

}  // namespace
}  // namespace binding_test
