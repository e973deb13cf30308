// A model's index table, index numbers, and one element's data moved into
// another.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/coreutil/model_fixture.h"

namespace {

// Exercises the table that maps an index to an element word, the index number an element carries,
// and the transfer of one element's data into another. The growth test arms a refusal in the host
// first, then checks that the table is unchanged and that a retry succeeds. The fixture supplies
// the model and the stored elements.
class IndexTableTest : public ModelTest {};

TEST_F(IndexTableTest, EntriesGrowByStepsAndARefusedGrowthLeavesTheTable) {
  ElemPtr e = store(15, 0, {1, 0, 1, 1});
  int32_t word = -1, capacity = -1;
  EXPECT_EQ(C_mgqry_idxent(model, 1, &word, &capacity), 1);
  EXPECT_EQ(capacity, 0);
  coreutil_host::refuse_growth(1);
  EXPECT_EQ(C_mgrpl_idxent(model, 8, e.elem), 100);
  EXPECT_EQ(C_mgqry_idxent(model, 8, &word, &capacity), 1);
  EXPECT_EQ(capacity, 0);
  ASSERT_EQ(C_mgrpl_idxent(model, 8, e.elem), 0);
  ASSERT_EQ(C_mgqry_idxent(model, 8, &word, &capacity), 0);
  EXPECT_EQ(word, e.elem);
  // Growth adds 4096 entries beyond the index asked for, so 4104 is the last that fits.
  EXPECT_EQ(capacity, 8 + 4096);
  coreutil_host::refuse_growth(1);  // within the capacity nothing grows
  EXPECT_EQ(C_mgrpl_idxent(model, 4104, 7), 0);
  // The refusal armed above is still pending, and 4105 is the first index that has to grow.
  EXPECT_EQ(C_mgrpl_idxent(model, 4105, 7), 100);

  EXPECT_EQ(C_mgqry_idxnum(&e), 0);
  EXPECT_EQ(C_mgrpl_idxupd(&e), 1);
  ASSERT_EQ(C_mgrpl_idxnum(&e, 7), 0);
  EXPECT_EQ(C_mgqry_idxnum(&e), 7);
  EXPECT_EQ(C_mgrpl_idxupd(&e), 0);
}

TEST_F(IndexTableTest, TransferKeepsTheReceiverAndTakesTheData) {
  struct Row {
    std::vector<double> from, to;
  };
  // One receiver has to grow and the other to shrink.
  for (const Row& r : {Row{{1, 2, 3, 4, 5, 6}, {9, 9}}, Row{{1, 2}, {9, 9, 9, 9, 9}}}) {
    ElemPtr from = store(15, 0, r.from), to = store(15, 1, r.to);
    ASSERT_EQ(C_mgrpl_idxnum(&to, 3), 0);
    ASSERT_EQ(C_mgrpl_trnsfr(&from, &to, 1), 0);
    std::vector<double> got(r.from.size());
    // The length counts 32-bit words, two for each double.
    EXPECT_EQ(C_mgqry_getdleng(&to), static_cast<int32_t>(2 * r.from.size()));
    C_mgqry_retrve(&to, static_cast<int32_t>(got.size()), 0, got.data());
    EXPECT_EQ(got, r.from);
    int32_t type = 0, sub = -1, third = 0, length = 0;
    C_mgqry_gethdr(&to, &type, &sub, &third, &length);
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(C_mgqry_idxnum(&to), 3);
  }
  ElemPtr e = store(15, 0, {1});
  EXPECT_EQ(C_mgrpl_trnsfr(&e, &e, 0), 1);
}

}  // namespace
