// Scratch models: deep copies saved, found, restored and closed.
#include "model_fixture.h"

namespace {

TEST_F(ModelTest, SaveRestoreIsACompleteDeepCopy) {
  ElemPtr a = point(1, 1);
  ElemPtr s{};
  int32_t st;
  C_mecrt_makset(3030, 2, 0, nullptr, &s, &st);
  C_merpl_addmem(&s, 1, &a);
  int32_t w[1] = {3};
  C_mgrpl_repadta(&a, 0, 4001, 1, w);
  C_mgqry_update(1);
  const std::string before = coreutil_host::dump(model);

  ASSERT_EQ(C_mdlut_mdlsave(model, 5060), 0);
  int32_t scratch = C_mltmi_mifind(5060);
  ASSERT_NE(scratch, 0);
  EXPECT_NE(scratch, model);
  EXPECT_EQ(C_mltmi_mifind(7001), 0);
  // The copy is independent: its own elements, sets within itself.
  ElemPtr copy_a{scratch, a.elem};
  ElemPtr got{};
  C_mgqry_getpar(&copy_a, 1, 0, &got);
  EXPECT_EQ(got.model, scratch);

  double v[2] = {9, 9};
  C_mgrpl_replce(&a, 2, 0, v);
  C_mgers_erasee(&s, &st);
  point(4, 4);
  C_mgqry_update(1);
  ASSERT_NE(coreutil_host::dump(model), before);
  double back[2];
  C_mgqry_retrve(&copy_a, 2, 0, back);
  EXPECT_EQ(back[0], 1.0);

  ASSERT_EQ(C_mdlut_mdlrstr(model, 5060), 0);
  EXPECT_EQ(coreutil_host::dump(model), before);
  C_mgqry_getpar(&a, 1, 0, &got);
  EXPECT_EQ(got, s);
  EXPECT_EQ(C_mltmi_miclos(scratch), 0);
  EXPECT_EQ(C_mltmi_mifind(5060), 0);
  EXPECT_EQ(C_mdlut_mdlrstr(model, 5060), 1);
  EXPECT_EQ(C_mltmi_miclos(model), 1);  // a drawing is not a scratch model
}

}  // namespace
