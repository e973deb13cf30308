/*
 * Checks that the axis element which query 1 of C_meqry_getaxelm gives for the active view is the
 * one named in the view's word 24, and that query 4 finds the same element by its record. The
 * queries take no view argument, so a test activates the view it means before asking.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

class ViewAxisElementTest : public ModelTest {};

TEST_F(ViewAxisElementTest, EveryViewHoldsItsAxisInAnElementNamedInWord24) {
  const double axis[5] = {10.0, 20.0, 0.0, 1.0, 2.0};
  ElemPtr v2 = coreutil_host::make_view("V2", axis);
  ASSERT_EQ(C_mgoper_activv(&v2), 0);
  ElemPtr by_word{}, by_record{};
  ASSERT_EQ(C_meqry_getaxelm(1, &by_word), 0);
  ASSERT_EQ(C_meqry_getaxelm(4, &by_record), 0);
  EXPECT_EQ(by_word, by_record);
  EXPECT_EQ(C_mgqry_getgt(&by_word), ELEM_GEOM_2000);
  int32_t word24 = 0;
  ASSERT_EQ(C_mgqry_retrve_l(&v2, 1, 24, &word24), 0);
  EXPECT_EQ(word24, by_word.elem);
  double rec[5];
  ASSERT_EQ(C_mgqry_retrve(&by_word, 5, 0, rec), 0);
  // The five doubles have to come back bit for bit, so there is no tolerance here.
  EXPECT_EQ(std::memcmp(rec, axis, sizeof rec), 0);
  // The first view's element is another one.
  ASSERT_EQ(C_mgoper_activv(&view), 0);
  ElemPtr first{};
  ASSERT_EQ(C_meqry_getaxelm(1, &first), 0);
  EXPECT_NE(first, by_word);
}

TEST_F(ViewAxisElementTest, QueryFourFindsNoElementOnceTheRecordDiffers) {
  ElemPtr ax{};
  ASSERT_EQ(C_meqry_getaxelm(1, &ax), 0);
  const double moved[5] = {1.0, 0.0, 1.0, 0.0, 1.0};
  // Rewriting the record separates the two lookups: query 1 still answers, while query 4 fails and
  // leaves the null element.
  ASSERT_EQ(C_mgrpl_replce(&ax, 5, 0, moved), 0);
  ElemPtr found{};
  EXPECT_EQ(C_meqry_getaxelm(4, &found), 1);
  EXPECT_TRUE(elem_is_null(found));
  EXPECT_EQ(C_meqry_getaxelm(1, &found), 0);
  EXPECT_EQ(C_meqry_getaxelm(2, &found), 1);
}

}  // namespace
