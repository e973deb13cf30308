// Dimension sets converted between the old form (the expression only in
// the dimension's text) and the current form (a hidden copy and a display
// state).
#include <gtest/gtest.h>

#include <string>
#include <vector>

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


// A dimension set in a detail and one in a part: the conversion and the
// check reach both and leave the view and the current part as they were;
// the model's converted mark keeps the conversion from running again.
TEST_F(BindingTest, DetailsAndPartsConvertToo) {
  auto expression_set = [&](double y) {
    EXPECT_EQ(C_pdu_putcptb(1, 8), 0);
    EXPECT_EQ(C_pdu_prmadd("L", 5.0), 0);
    ElemPtr d = qvw::draft_dim_linear(DRAFT_DIM_POINTS, 0, y, 5, y, 0, "2*L");
    EXPECT_TRUE(pdu::set_dim_value(d, pdu::expression_form(10.0)));
    ElemPtr p1 = point(0, y), p2 = point(5, y), set{};
    EXPECT_EQ(pdu_add_dim1(ELEM_CONSTR_SET_3031, &d, &p1, &p2, &set), 0);
    return set;
  };
  ElemPtr detail = store_words(ELEM_DETAIL, 0, std::vector<int32_t>(30, 0));
  ElemPtr part = store_words(ELEM_PART_HEADER, 1, std::vector<int32_t>(33, 0));
  ASSERT_EQ(C_mgoper_activd(1, &detail), 0);
  C_mecrt_ststoelm(&detail);
  ElemPtr in_detail = expression_set(0);
  C_mgoper_setmcurp(&part, model);
  C_mecrt_ststoelm(&part);
  ElemPtr in_part = expression_set(20);
  C_mgoper_setmcurp(nullptr, model);
  C_mecrt_ststoelm(nullptr);
  ASSERT_EQ(C_mgoper_activv(&view), 0);
  C_mgqry_update(1);
  auto states = [&] { return std::vector<int32_t>{pdu_dimdisp_get(&in_detail), pdu_dimdisp_get(&in_part)}; };
  ASSERT_EQ(states(), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(C_pdu_chkver(), 1);

  EXPECT_EQ(C_pdu_filver(1), 0);
  EXPECT_EQ(states(), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(C_pdu_chkver(), 0);
  int32_t single = -1;
  ElemPtr current{};
  C_meqry_getvdt(&single, &current);
  EXPECT_EQ(current.elem, view.elem);
  EXPECT_EQ(C_mgqry_getmcurp(model), 0);
  ASSERT_EQ(pdu_filver_set(0, &in_part), 0);  // a current form in a part alone is found
  EXPECT_EQ(C_pdu_chkver(), 1);
  EXPECT_EQ(C_pdu_filver(1), 0);
  const std::string old_form = coreutil_host::dump(model);

  ASSERT_EQ(C_mltmi_miattr(model, kMiattrConverted, 1), 0);
  EXPECT_EQ(C_pdu_cvtpdset(), 0);
  EXPECT_EQ(coreutil_host::dump(model), old_form);
  ASSERT_EQ(C_mltmi_miattr(model, kMiattrConverted, 0), 0);
  EXPECT_EQ(C_pdu_cvtpdset(), 0);
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(MD.current_instance, model);
  const std::string once = coreutil_host::dump(model);
  EXPECT_EQ(C_pdu_cvtpdset(), 0);
  EXPECT_EQ(coreutil_host::dump(model), once);
}

}  // namespace
}  // namespace binding_test
