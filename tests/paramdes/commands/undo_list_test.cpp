// The modification undo list: slots reused lowest first, blocks of 128,
// payload limits, searches and clearing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/param_command_services.h"
#include "paramdes/commands/undo_list.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

// Checks the undo list through its calls alone: records are added, read, searched and deleted by
// slot index. The list is shared by the whole program, so each test starts and ends with it
// cleared, and the first record added then gets slot 0. A read tells three cases apart: the
// record's own type, 0 for a free slot and -1 for an index outside the blocks.
class UndoListTest : public ::testing::Test {
 protected:
  void SetUp() override { C_fkpd_udclear(); }
  void TearDown() override {
    C_fkpd_udclear();
    // Lifts the allocation limit even when a test stopped early, so that later tests can allocate
    // again.
    coreutil_host::limit_malloc(-1);
  }
  static int32_t add(int32_t key, int32_t elem = 7) {
    ElemPtr e{1, elem};
    // The two value words are the key and its negative, so a search that looked at the values by
    // mistake could be noticed.
    return C_fkpd_udadd(3, &e, key, key, -key, "    ", 4);
  }
};

TEST_F(UndoListTest, RecordsKeepWhatWasStored) {
  double old = -12.75;
  int32_t words[2];
  // The list stores two 32-bit words, so a double travels as its raw bytes and is put together
  // again the same way after the read.
  std::memcpy(words, &old, sizeof old);
  ElemPtr dim{2, 41};
  const char text[] = "(25)";
  ASSERT_EQ(C_fkpd_udadd(1, &dim, 0, words[0], words[1], text, 4), 0);
  ElemPtr e{};
  int32_t key = -1, value[2] = {}, length = 0;
  char payload[kFkpdUndoPayloadMax] = {};
  EXPECT_EQ(C_fkpd_udget(0, &e, &key, value, payload, &length), 1);
  EXPECT_EQ(e, dim);
  EXPECT_EQ(key, 0);
  double back = 0.0;
  std::memcpy(&back, value, sizeof back);
  EXPECT_EQ(back, old);
  EXPECT_EQ(length, 4);
  // The payload comes with a length and not as a terminated string, so the length is given here.
  EXPECT_EQ(std::string(payload, 4), "(25)");
  EXPECT_EQ(C_fkpd_uduse(), 1);
}

TEST_F(UndoListTest, BlocksOf128AndTheLowestFreeSlotFirst) {
  for (int32_t i = 0; i < 128; ++i) ASSERT_EQ(add(i), i);
  EXPECT_EQ(add(128), 128);  // slot 0 of a second block
  EXPECT_EQ(add(129), 129);
  C_fkpd_uddel(5);
  // 130 records were added and one was deleted.
  EXPECT_EQ(C_fkpd_uduse(), 129);
  EXPECT_EQ(add(500), 5);  // the first block's free slot, though the second has room
  EXPECT_EQ(C_fkpd_udix(500), 5);
  EXPECT_EQ(C_fkpd_udix(129), 129);
  // Record 3 holds -3 as its second value word, yet the search finds nothing: it compares keys
  // only.
  EXPECT_EQ(C_fkpd_udix(-3), -1);
  C_fkpd_uddel(5);
  C_fkpd_uddel(5);  // names no record now: nothing changes
  EXPECT_EQ(C_fkpd_uduse(), 129);
  C_fkpd_uddel(9999);
  EXPECT_EQ(C_fkpd_uduse(), 129);
}

TEST_F(UndoListTest, FreedSlotsAndIndexesBeyondTheBlocks) {
  ASSERT_EQ(add(1), 0);
  ASSERT_EQ(add(2), 1);
  C_fkpd_uddel(0);
  ElemPtr e{9, 9};
  // The nines show that a read of a free slot really writes zeros and does not just leave the
  // variables alone.
  int32_t key = 9, value[2] = {9, 9}, length = 9;
  char payload[kFkpdUndoPayloadMax];
  std::memset(payload, 'x', sizeof payload);
  EXPECT_EQ(C_fkpd_udget(0, &e, &key, value, payload, &length), 0);
  EXPECT_EQ(e, (ElemPtr{0, 0}));
  EXPECT_EQ(key, 0);
  EXPECT_EQ(value[0], 0);
  EXPECT_EQ(value[1], 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(payload[0], 'x');  // left as it was
  // Index 127 is the last slot of the only block: never filled, but still inside the list, so the
  // answer is 0 and not -1.
  EXPECT_EQ(C_fkpd_udget(127, &e, &key, value, payload, &length), 0);  // free slot of the block
  key = 42;
  EXPECT_EQ(C_fkpd_udget(128, &e, &key, value, payload, &length), -1);  // only one block
  EXPECT_EQ(C_fkpd_udget(-1, &e, &key, value, payload, &length), -1);
  EXPECT_EQ(key, 42);  // nothing written
}

TEST_F(UndoListTest, PayloadLimitAndMemory) {
  std::vector<char> big(kFkpdUndoPayloadMax + 1, 'p');
  ElemPtr e{1, 1};
  // The largest payload allowed is stored whole; one byte more is refused and uses up no slot.
  EXPECT_EQ(C_fkpd_udadd(2, &e, 0, 0, 0, big.data(), kFkpdUndoPayloadMax), 0);
  EXPECT_EQ(C_fkpd_udadd(2, &e, 0, 0, 0, big.data(), kFkpdUndoPayloadMax + 1), -1);
  EXPECT_EQ(C_fkpd_uduse(), 1);
  std::vector<char> back(kFkpdUndoPayloadMax);
  int32_t key = 0, value[2], length = 0;
  EXPECT_EQ(C_fkpd_udget(0, &e, &key, value, back.data(), &length), 2);
  EXPECT_EQ(length, kFkpdUndoPayloadMax);
  EXPECT_EQ(back.back(), 'p');
  // No block to be had: nothing stored.
  C_fkpd_udclear();
  // One byte less than a block needs. The list was cleared just before, so the add has to allocate
  // and cannot use a free slot of an existing block.
  coreutil_host::limit_malloc(static_cast<int64_t>(sizeof(UndoBlock)) - 1);
  EXPECT_EQ(add(1), -1);
  EXPECT_EQ(C_fkpd_uduse(), 0);
  coreutil_host::limit_malloc(-1);
  // The failed add left the list usable: once memory is there, the record goes into slot 0.
  EXPECT_EQ(add(1), 0);
}

TEST_F(UndoListTest, ElementSearchComparesTheElementWordOnly) {
  ASSERT_EQ(add(1, 30), 0);
  ASSERT_EQ(add(2, 31), 1);
  ASSERT_EQ(add(3, 31), 2);
  ElemPtr other_model{5, 31};
  // The stored records have 1 as their first word, not 5, and still match. Slots 1 and 2 both hold
  // element 31, and the lower one is returned.
  EXPECT_EQ(C_fkpd_udelm(&other_model), 1);
  ElemPtr none{1, 32};
  EXPECT_EQ(C_fkpd_udelm(&none), -1);
  C_fkpd_uddel(1);
  EXPECT_EQ(C_fkpd_udelm(&other_model), 2);
}

TEST_F(UndoListTest, ClearingGivesEverythingBack) {
  C_fkpd_udclear();  // an empty list
  EXPECT_EQ(C_fkpd_uduse(), 0);
  // 300 records need three blocks, 128 + 128 + 44, so the clearing has more than one to give back.
  for (int32_t i = 0; i < 300; ++i) add(i);
  C_fkpd_udclear();
  EXPECT_EQ(C_fkpd_uduse(), 0);
  ElemPtr e{};
  int32_t key, value[2], length;
  char payload[kFkpdUndoPayloadMax];
  // -1 and not 0: the blocks themselves are gone, not just their records.
  EXPECT_EQ(C_fkpd_udget(0, &e, &key, value, payload, &length), -1);
  EXPECT_EQ(add(1), 0);
}

}  // namespace
