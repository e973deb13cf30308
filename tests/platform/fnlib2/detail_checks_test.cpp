// The detail of a detail placement with its number in the model's detail
// table, and the scripted answer of the symbol check.
#include <gtest/gtest.h>

#include <vector>

#include "platform/fnlib2/fnlib2.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

TEST_F(ModelTest, APlacementNamesItsDetailAndItsNumber) {
  const ElemPtr other = store_words(3007, 0, std::vector<int32_t>(30, 0));
  const ElemPtr detail = store_words(3007, 0, std::vector<int32_t>(30, 0));
  // The table's word 1 names the first detail and word 2 the second, which is why the placement's
  // detail must come back with number 2.
  store_words(3003, 0, {0, other.elem, detail.elem, 0, 0, 0});
  std::vector<int32_t> words(12, 0);
  // A placement holds its detail's element number in word 11.
  words[11] = detail.elem;
  const ElemPtr placement = store_words(2001, 0, words);
  ElemPtr found{0, 0};
  int32_t number = 0;
  ASSERT_EQ(C_fkdt1_getdtl(&placement, &found, &number), 0);
  EXPECT_EQ(found, detail);
  EXPECT_EQ(number, 2);
  const ElemPtr plain = line(0, 0, 1, 1);
  // The earlier call left a detail in found, so the 0 checked next shows that a refused element
  // clears the result.
  EXPECT_EQ(C_fkdt1_getdtl(&plain, &found, &number), 1);
  EXPECT_EQ(found.elem, 0);
}

TEST_F(ModelTest, TheSymbolCheckAnswersWhatTheTestSets) {
  const ElemPtr symbol = store(2002, 0, {0, 0, 1, 0, 1});
  EXPECT_EQ(C_fksy1_synoint(&symbol), 0);
  fnlib2_synoint_refuse(1);
  EXPECT_NE(C_fksy1_synoint(&symbol), 0);
  // The refusal stays set until it is changed, so it is also lifted here for later tests.
  fnlib2_synoint_refuse(0);
  EXPECT_EQ(C_fksy1_synoint(&symbol), 0);
}

TEST_F(ModelTest, TheDeleteMarkIsKeptPerElement) {
  const ElemPtr a = line(0, 0, 1, 1), b = line(1, 1, 2, 2);
  EXPECT_EQ(C_mgqry_getdelb(&a), 0);
  C_merpl_setdelb(1, &a);
  EXPECT_EQ(C_mgqry_getdelb(&a), 1);
  EXPECT_EQ(C_mgqry_getdelb(&b), 0);
  C_merpl_setdelb(0, &a);
  EXPECT_EQ(C_mgqry_getdelb(&a), 0);
}

}  // namespace
