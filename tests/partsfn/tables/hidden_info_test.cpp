// Hidden information dropped from elements whose geometry changed.
#include <gtest/gtest.h>

#include <vector>

#include "common/parts_services.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

class HiddenInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    coreutil_host::reset();
    ASSERT_NE(coreutil_host::new_model(), 0);
  }
  void TearDown() override { coreutil_host::reset(); }

  ElemPtr hidden(int32_t type, std::vector<double> d) {
    int32_t tmpl[kElemAttrWords] = {type, 0, 1}, st = -1;
    ElemPtr e{};
    C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
    EXPECT_EQ(st, 0);
    const int32_t info[7] = {1, 10000, 0, 0, 0, 0, 0};
    EXPECT_EQ(C_mgrpl_repadta(&e, 0, 5101, 7, info), 0);
    EXPECT_EQ(C_merpl_sthiden(1, &e), 0);
    return e;
  }
  static bool has_info(const ElemPtr& e) {
    int32_t n = 0, buf[8];
    return C_mgqry_retadta(&e, 8, 1, 5101, &n, buf) == 0;
  }
};

TEST_F(HiddenInfoTest, PointsLinesArcsAndCurvesLoseTheirHiddenLines) {
  const std::vector<std::pair<int32_t, std::vector<double>>> kinds = {
      {1, {0, 0}}, {2, {0, 1, 0, 0, 10}}, {3, {0, 0, 5, 0, 1}}, {15, {1, 0, 1, 1, 0, 0, 5, 5}}, {21, {2, 0, 0, 5, 5}}};
  for (const auto& [type, d] : kinds) {
    ElemPtr e = hidden(type, d);
    C_parts_rmvhdinf(&e);
    EXPECT_FALSE(has_info(e)) << type;
    EXPECT_EQ(C_mgqry_gthiden(&e), 0) << type;
  }
}

TEST_F(HiddenInfoTest, OtherElementsAndElementsWithoutInformationKeepTheirMark) {
  ElemPtr t = hidden(2000, {0, 0, 1, 0, 1});
  C_parts_rmvhdinf(&t);
  EXPECT_TRUE(has_info(t));
  EXPECT_EQ(C_mgqry_gthiden(&t), 1);
  // The mark goes only with the information: a line marked but without
  // any keeps it.
  int32_t tmpl[kElemAttrWords] = {2, 0, 1}, st = -1;
  const double d[5] = {0, 1, 0, 0, 10};
  ElemPtr l{};
  C_mgcrt_stoelm(tmpl, 5, d, nullptr, &l, &st);
  ASSERT_EQ(C_merpl_sthiden(1, &l), 0);
  C_parts_rmvhdinf(&l);
  EXPECT_EQ(C_mgqry_gthiden(&l), 1);
}

}  // namespace
