/*
 * Exercises a buffer of fixed-size records and the cursor that reads, writes, inserts and removes
 * in it. A buffer is initialised with a record type and then allocated before a cursor can be
 * opened on it, and its used count may not pass its allocated count. Refused calls return 0 or a
 * null pointer, and the tests then read the reason from the shared last error: 160 for a bad
 * argument, 164 for too many records, 140 for a size that does not fit, 103 for reading at the
 * end.
 */
#include "idmsys/idm/mem_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/idm_error.h"

namespace {

IdmModelS named(const char* name) {
  IdmModelS rec{};
  std::strcpy(rec.name, name);
  return rec;
}

class MemArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(IDM_idm_idmmem_init(&buf_, IDM_REC_S), 1); }
  // The mask goes off first so that the clean-up prints no trace. The cursor is closed before the
  // buffer it works on is freed, and only if the test opened one.
  void TearDown() override {
    idm_set_debug_mask(0);
    if (cursor_) IDM_idm_memarray_close(cursor_);
    IDM_idm_idmmem_free(&buf_);
    idm_clear_error();
  }

  // A buffer of the named records with room for `room` records, cursor at 0.
  void fill(std::vector<const char*> names, uint32_t room) {
    // A buffer that already has storage refuses a second allocation, so a test can call fill only
    // once.
    ASSERT_EQ(IDM_idm_idmmem_allocate(&buf_, room), 1);
    cursor_ = IDM_idm_memarray_open(&buf_);
    ASSERT_NE(cursor_, nullptr);
    for (const char* n : names) {
      IdmModelS rec = named(n);
      ASSERT_EQ(IDM_idm_memarray_writes(cursor_, &rec, 1), 1);
    }
    // The writes left the cursor behind the last record.
    ASSERT_EQ(IDM_idm_memarray_seek(cursor_, 0, 1), 1);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // The storage is read directly, so the result does not depend on the cursor and does not move
    // it.
    const IdmModelS* recs = static_cast<const IdmModelS*>(buf_.storage);
    for (uint32_t i = 0; i < buf_.used; ++i) out.push_back(recs[i].name);
    return out;
  }

  static int last_error() { return IDM_idm_idmerr_get_error(nullptr); }

  IdmMem buf_{};
  IdmMemArray* cursor_ = nullptr;
};

TEST_F(MemArrayTest, RecordSizes) {
  // The index is the record type. 0 and 7 lie outside the valid types and have size 0.
  const size_t sizes[] = {0, 64, 232, 1076, 1244, 4, 8, 0};
  for (int type = 0; type <= 7; ++type) EXPECT_EQ(idm_mem_record_size(type), sizes[type]) << type;
}

TEST_F(MemArrayTest, AllocationRefusals) {
  // The refused type does not spoil the buffer, as the allocation of 2 records below still
  // succeeds.
  EXPECT_EQ(IDM_idm_idmmem_init(&buf_, 7), 0);
  EXPECT_EQ(last_error(), 160);
  EXPECT_EQ(IDM_idm_idmmem_allocate(&buf_, 0), 0);
  EXPECT_EQ(last_error(), 160);
  ASSERT_EQ(IDM_idm_idmmem_allocate(&buf_, 2), 1);
  EXPECT_EQ(last_error(), 0);
  EXPECT_EQ(IDM_idm_idmmem_allocate(&buf_, 2), 0);  // already has storage
  EXPECT_EQ(last_error(), 160);

  // A count whose size does not fit is refused before anything changes.
  IdmMem big{};
  IDM_idm_idmmem_init(&big, IDM_REC_XC);
  // 0x80000000 times an even record size is 0 in 32 bits, so a wrapped product would pass for a
  // tiny request. At 1244 bytes, the largest size in the table above, 2000000 records would take
  // 2488000000 bytes, more than a signed 32-bit number holds.
  for (uint32_t n : {UINT32_MAX, 0x80000000u, 2000000u}) {
    EXPECT_EQ(IDM_idm_idmmem_allocate(&big, n), 0) << n;
    EXPECT_EQ(last_error(), 140);
    EXPECT_EQ(big.storage, nullptr);
    EXPECT_EQ(big.allocated, 0u);
  }
  void* storage = buf_.storage;
  // A failed reallocation must keep the old block and its count, since the buffer still owns them.
  EXPECT_EQ(IDM_idm_idmmem_reallocate(&buf_, UINT32_MAX), 0);
  EXPECT_EQ(last_error(), 140);
  EXPECT_EQ(buf_.storage, storage);
  EXPECT_EQ(buf_.allocated, 2u);
}

TEST_F(MemArrayTest, Reallocation) {
  fill({"A", "B", "C"}, 3);
  // Room for 2 would lose the third record, so the call is refused and the buffer stays as it was.
  EXPECT_EQ(IDM_idm_idmmem_reallocate(&buf_, 2), 0);  // below used
  EXPECT_EQ(last_error(), 160);
  EXPECT_EQ(buf_.allocated, 3u);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));

  ASSERT_EQ(IDM_idm_idmmem_reallocate(&buf_, 5), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  // The address is taken after the reallocation because that may have moved the storage.
  const IdmModelS* recs = static_cast<const IdmModelS*>(buf_.storage);
  EXPECT_EQ(recs[4].name[0], '\0');

  // A buffer without storage gets zeroed storage.
  IdmMem fresh{};
  IDM_idm_idmmem_init(&fresh, IDM_REC_X);
  ASSERT_EQ(IDM_idm_idmmem_reallocate(&fresh, 26), 1);
  ASSERT_NE(fresh.storage, nullptr);
  EXPECT_EQ(fresh.allocated, 26u);
  std::vector<unsigned char> zeros(26 * sizeof(IdmModelX), 0);
  EXPECT_EQ(std::memcmp(fresh.storage, zeros.data(), zeros.size()), 0);
  // Freeing keeps the record type, so the buffer can be allocated again without a new init.
  IDM_idm_idmmem_free(&fresh);
  EXPECT_EQ(fresh.storage, nullptr);
  EXPECT_EQ(fresh.type, static_cast<uint32_t>(IDM_REC_X));

  // Formatting clears the records in place and keeps the storage, which is why recs can still be
  // read afterwards.
  ASSERT_EQ(IDM_idm_idmmem_format(&buf_), 1);
  EXPECT_EQ(buf_.used, 0u);
  EXPECT_EQ(recs[0].name[0], '\0');
}

TEST_F(MemArrayTest, InsertAndRemoveMoveTheRest) {
  fill({"A", "B", "C"}, 5);
  IdmModelS xy[] = {named("X"), named("Y")};
  ASSERT_EQ(IDM_idm_memarray_seek(cursor_, 1, 1), 1);
  // B and C move from places 1 and 2 to 3 and 4, which fills the buffer with 3 + 2 = 5 records.
  // The cursor stays at 1, on the first inserted record.
  EXPECT_EQ(IDM_idm_memarray_inserts(cursor_, xy, 2), 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "X", "Y", "B", "C"}));
  EXPECT_EQ(IDM_idm_memarray_tell(cursor_), 1);
  EXPECT_STREQ(idm_memarray_peeks(cursor_)->name, "X");

  EXPECT_EQ(IDM_idm_memarray_inserts(cursor_, xy, 1), 0);  // full
  EXPECT_EQ(last_error(), 164);
  EXPECT_EQ(buf_.used, 5u);

  ASSERT_EQ(IDM_idm_memarray_seek(cursor_, 0, 1), 1);
  // Removing more records than are left, 6 of 5, is refused as a whole; removing 4 then moves C to
  // the front.
  EXPECT_EQ(IDM_idm_memarray_remove(cursor_, 6), 0);
  EXPECT_EQ(last_error(), 164);
  EXPECT_EQ(IDM_idm_memarray_remove(cursor_, 4), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"C"}));
  EXPECT_EQ(IDM_idm_memarray_tell(cursor_), 0);
  EXPECT_STREQ(IDM_idm_memarray_readsp(cursor_)->name, "C");
}

TEST_F(MemArrayTest, RemoveAtTheStart) {
  fill({"A", "B"}, 2);
  EXPECT_EQ(IDM_idm_memarray_remove(cursor_, 1), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B"}));
  int used = 0;
  EXPECT_EQ(IDM_idm_memarray_used(cursor_, &used), 1);
  EXPECT_EQ(used, 1);
}

TEST_F(MemArrayTest, RemoveFromValueBuffers) {
  IdmMem values{};
  IDM_idm_idmmem_init(&values, IDM_REC_PAIR);
  IDM_idm_idmmem_allocate(&values, 3);
  IdmMemArray* c = IDM_idm_memarray_open(&values);
  const int32_t pairs[] = {1, 2, 3, 4, 5, 6};
  // A pair record is two numbers, so the six values make 3 records. Removing record 1, which is 3
  // and 4, moves 5 and 6 into its place.
  ASSERT_EQ(idm_memarray_writepair(c, pairs, 3), 3);
  IDM_idm_memarray_seek(c, 1, 1);
  EXPECT_EQ(IDM_idm_memarray_remove(c, 1), 1);
  EXPECT_EQ(values.used, 2u);
  EXPECT_EQ(idm_memarray_readpairp(c)[0], 5);
  IDM_idm_memarray_close(c);
  IDM_idm_idmmem_free(&values);
}

TEST_F(MemArrayTest, WritesStopAtTheAllocation) {
  fill({}, 3);
  IdmModelS recs[] = {named("A"), named("B"), named("C"), named("D")};
  ASSERT_EQ(IDM_idm_memarray_seek(cursor_, 0, 1), 1);
  // A write that does not fit stores nothing at all, unlike a read, which delivers what is left.
  EXPECT_EQ(IDM_idm_memarray_writes(cursor_, recs, 4), 0);  // one past
  EXPECT_EQ(last_error(), 164);
  EXPECT_EQ(buf_.used, 0u);
  EXPECT_EQ(IDM_idm_memarray_tell(cursor_), 0);
  EXPECT_EQ(IDM_idm_memarray_writes(cursor_, recs, 3), 3);  // ends exactly at it
  EXPECT_EQ(last_error(), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(IDM_idm_memarray_tell(cursor_), 3);
  // Writing over records keeps the used count where it was.
  IDM_idm_memarray_seek(cursor_, 0, 1);
  EXPECT_EQ(IDM_idm_memarray_writes(cursor_, &recs[3], 1), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"D", "B", "C"}));
}

TEST_F(MemArrayTest, SeekAndReadsAtTheEnd) {
  fill({"A", "B", "C", "D", "E"}, 5);
  struct Case {
    // whence 1 counts from the start, 2 from the current position and 3 back from the end, so
    // offset 5 with whence 3 is 5 - 5 = 0. The cases depend on their order: whence 2 starts where
    // the case before it stopped, and a refused seek leaves the position alone.
    int offset, whence, ok, position;
  } cases[] = {{2, 1, 1, 2}, {2, 2, 1, 4}, {-4, 2, 1, 0}, {-1, 2, 0, 0}, {6, 1, 0, 0}, {-1, 1, 0, 0},
               {5, 3, 1, 0}, {6, 3, 0, 0},  {-1, 3, 0, 0}, {1, 0, 0, 0},  {1, 4, 0, 0},  {0, 3, 1, 5}};
  for (const Case& c : cases) {
    // Without this, the code of a refused case could be taken for that of the next one.
    idm_clear_error();
    EXPECT_EQ(IDM_idm_memarray_seek(cursor_, c.offset, c.whence), c.ok) << c.offset << "," << c.whence;
    EXPECT_EQ(last_error(), c.ok ? 0 : 160);
    EXPECT_EQ(IDM_idm_memarray_tell(cursor_), c.position);
  }
  // At the end after whence 3 with offset 0.
  EXPECT_EQ(IDM_idm_memarray_readsp(cursor_), nullptr);
  EXPECT_EQ(last_error(), 103);
  IdmModelS out[10];
  EXPECT_EQ(IDM_idm_memarray_reads(cursor_, out, 10), 0);
  EXPECT_EQ(last_error(), 103);

  // A copy read of 10 with 3 left reads 3 and records nothing.
  IDM_idm_memarray_seek(cursor_, 3, 3);
  EXPECT_EQ(IDM_idm_memarray_reads(cursor_, out, 10), 3);
  EXPECT_EQ(last_error(), 0);
  EXPECT_STREQ(out[0].name, "C");
  EXPECT_STREQ(out[2].name, "E");
  EXPECT_EQ(IDM_idm_memarray_tell(cursor_), 5);
}

TEST_F(MemArrayTest, TypedOperationsRefuseOtherTypes) {
  fill({"A"}, 2);
  IdmModelX x{};
  int32_t value = 0;
  // The buffer holds S records of 64 bytes. Calls for another type must refuse, because steps of
  // their own record size would run across these records.
  EXPECT_EQ(IDM_idm_memarray_readxp(cursor_), nullptr);
  EXPECT_EQ(last_error(), 160);
  EXPECT_EQ(IDM_idm_memarray_writex(cursor_, &x, 1), 0);
  EXPECT_EQ(last_error(), 160);
  EXPECT_EQ(IDM_idm_memarray_reade(cursor_, &value, 1), 0);
  EXPECT_EQ(last_error(), 160);
  EXPECT_EQ(IDM_idm_memarray_insertxc(cursor_, nullptr, 1), 0);
  EXPECT_EQ(last_error(), 160);
  EXPECT_EQ(buf_.used, 1u);

  // Null cursors.
  EXPECT_EQ(IDM_idm_memarray_close(nullptr), 0);
  EXPECT_EQ(last_error(), 160);
  EXPECT_EQ(IDM_idm_memarray_readsp(nullptr), nullptr);
  // The 0 for a null cursor is the same as for a cursor at the start, so the value alone does not
  // tell them apart.
  EXPECT_EQ(IDM_idm_memarray_tell(nullptr), 0);
  EXPECT_EQ(IDM_idm_memarray_querytype(nullptr), 0);
  EXPECT_EQ(IDM_idm_memarray_querytype(cursor_), 1);

  // A buffer without storage has no cursor.
  IdmMem empty{};
  IDM_idm_idmmem_init(&empty, IDM_REC_S);
  EXPECT_EQ(IDM_idm_memarray_open(&empty), nullptr);
  EXPECT_EQ(last_error(), 160);
}

// The cursor reads the records where the buffer holds them now, not where
// they were when it was opened.
TEST_F(MemArrayTest, CursorFollowsTheStorage) {
  fill({"A", "B", "C"}, 3);
  EXPECT_STREQ(IDM_idm_memarray_readsp(cursor_)->name, "A");
  // Move the storage as a reallocation may, freeing the old block so that a
  // stale address would be caught by the sanitizers.
  void* moved = std::malloc(3 * sizeof(IdmModelS));
  // The replacement block comes from malloc because the buffer's own calls take it over: the
  // reallocation below resizes it and TearDown frees it.
  std::memcpy(moved, buf_.storage, 3 * sizeof(IdmModelS));
  std::free(buf_.storage);
  buf_.storage = moved;
  ASSERT_EQ(IDM_idm_idmmem_reallocate(&buf_, 20000), 1);
  IdmModelS d = named("D");
  IDM_idm_memarray_seek(cursor_, 0, 3);
  // Offset 0 from the end is place 3, so D is appended and the used count becomes 4.
  EXPECT_EQ(IDM_idm_memarray_writes(cursor_, &d, 1), 1);
  IDM_idm_memarray_seek(cursor_, 1, 1);
  EXPECT_STREQ(IDM_idm_memarray_readsp(cursor_)->name, "B");
  // current is the address of the record just read, B at index 1, although the position has moved
  // on and the next read gives C.
  EXPECT_EQ(cursor_->current, static_cast<char*>(buf_.storage) + sizeof(IdmModelS));
  EXPECT_STREQ(IDM_idm_memarray_readsp(cursor_)->name, "C");
  EXPECT_STREQ(IDM_idm_memarray_readsp(cursor_)->name, "D");
  // end lies behind the last used record, the fourth, and not behind the 20000 allocated ones.
  EXPECT_EQ(cursor_->end, static_cast<char*>(buf_.storage) + 4 * sizeof(IdmModelS));
}

TEST_F(MemArrayTest, MemoryTrace) {
  idm_set_debug_mask(DEBUG_MEM);
  testing::internal::CaptureStdout();
  ASSERT_EQ(IDM_idm_idmmem_allocate(&buf_, 2), 1);
  // Earlier allocations in the same process may already have used up ids, so the expected text is
  // built from the first id seen here.
  uint32_t first = buf_.debug_id;
  IdmMem other{};
  IDM_idm_idmmem_init(&other, IDM_REC_VALUE);
  IDM_idm_idmmem_allocate(&other, 3);
  IDM_idm_idmmem_reallocate(&buf_, 4);
  // The used count is set by hand so that the reallocation to 1 below falls under it and is
  // refused.
  buf_.used = 2;
  IDM_idm_idmmem_reallocate(&buf_, 1);
  IDM_idm_idmmem_format(&buf_);
  IDM_idm_idmmem_free(&other);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_GE(first, 1u);
  ASSERT_LE(first, 65000u);
  // Ids go up by one for each allocation and return to 1 after 65000.
  uint32_t second = first == 65000 ? 1 : first + 1;
  char expected[1024];
  // Size is in bytes, 64 * 2 = 128 for the S records and 4 * 3 = 12 for the values, but the
  // refused reallocation prints the requested count 1 there. The buffer keeps its id through
  // reallocation and format.
  std::snprintf(expected, sizeof expected,
                "IDM_idmmem id: %10u; IDM_idm_idmmem_allocate Size 128  Num 2\n"
                "IDM_idmmem id: %10u; IDM_idm_idmmem_allocate Size 12  Num 3\n"
                "IDM_idmmem id: %10u; IDM_idm_idmmem_reallocate Size 256  Num 4\n"
                "IDM_idmmem id: %10u; IDM_idm_idmmem_reallocate Size 1  Num_used 2\n"
                "IDM Error:    160: IDM_INVALID_ARG\n"
                "IDM_idmmem id: %10u; IDM_idm_idmmem_format\n"
                "IDM_idmmem id: %10u; IDM_idm_idmmem_free\n",
                first, second, first, first, first, second);
  EXPECT_EQ(out, expected);

  // Ids run up to 65000 and start again at 1.
  testing::internal::CaptureStdout();
  IdmMem probe{};
  IDM_idm_idmmem_init(&probe, IDM_REC_VALUE);
  uint32_t last = second;
  // Each round uses up one id, so 65001 rounds reach 65000 from any starting id; the bound only
  // keeps a broken counter from looping for ever.
  for (int i = 0; i < 65001 && last != 65000; ++i) {
    IDM_idm_idmmem_allocate(&probe, 1);
    last = probe.debug_id;
    IDM_idm_idmmem_free(&probe);
  }
  EXPECT_EQ(last, 65000u);
  IDM_idm_idmmem_allocate(&probe, 1);
  EXPECT_EQ(probe.debug_id, 1u);
  IDM_idm_idmmem_free(&probe);
  testing::internal::GetCapturedStdout();
}

}  // namespace
