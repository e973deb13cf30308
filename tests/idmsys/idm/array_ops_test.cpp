/*
 * Runs the array operations on small buffers of server records (types 1 and 2), client records (3
 * and 4) and plain values (5). Buffer owns a memory block together with the cursor on it, and fill
 * writes numbered records through that cursor and rewinds it. The tests then place the cursors,
 * call one operation and compare the records, the cursor positions and the last error. Return
 * values need care here: several calls answer 1 although no record was written.
 */
#include "idmsys/idm/array_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idmsys/idm/idm_error.h"
#include "local_volume_fixture.h"

namespace {

// A buffer of one record type with its cursor.
class Buffer {
 public:
  // The type must be set before the allocation, since it decides the record size, and the cursor
  // is opened on the finished block. The destructor goes the other way round.
  Buffer(int type, uint32_t room) {
    IDM_idm_idmmem_init(&mem, type);
    IDM_idm_idmmem_allocate(&mem, room);
    cursor = IDM_idm_memarray_open(&mem);
  }
  ~Buffer() {
    IDM_idm_memarray_close(cursor);
    IDM_idm_idmmem_free(&mem);
  }
  // A copy would share the block and the cursor, and both destructors would release them.
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // The index is not checked against the records used or allocated; callers stay within the room
  // they asked for.
  void* record(uint32_t i) { return static_cast<char*>(mem.storage) + i * idm_mem_record_size(mem.type); }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < mem.used; ++i) out.push_back(IDM_idm_idmmodel_getModelname(mem.type, record(i)));
    return out;
  }

  IdmMem mem{};
  IdmMemArray* cursor = nullptr;
};

class ArrayOpsTest : public LocalVolumeTest {
 protected:

  // Server records N1.. or client records in C:\DIR, with application values.
  void fill(Buffer& b, int count) {
    // Server records are located by group and user, client records by a path; the parts that do
    // not apply are passed as null.
    bool server = b.mem.type <= 2;
    for (int i = 1; i <= count; ++i) {
      std::string name = "N" + std::to_string(i);
      ASSERT_EQ(IDM_idm_array_assemble(b.cursor, vol_, server ? "GRP" : nullptr, server ? "USR" : nullptr,
                                        server ? nullptr : "C:\\DIR", name.c_str()),
                1);
      // Each assemble writes at the cursor and moves it on, so record i - 1 is the one just
      // written. This holds because fill starts on an empty buffer.
      void* rec = b.record(i - 1);
      IDM_idm_idmmodel_putApldata1(b.mem.type, rec, 100 + i);
      IDM_idm_idmmodel_putApldata2(b.mem.type, rec, 200 + i);
    }
    // The cursor stands behind the last record after the loop, and a copy from there would find
    // nothing.
    IDM_idm_memarray_seek(b.cursor, 0, 1);
  }

};

TEST_F(ArrayOpsTest, BreakdownWalksTheRecords) {
  Buffer b(IDM_REC_X, 2);
  fill(b, 2);
  IDM_idm_memarray_seek(b.cursor, 1, 1);
  // The outputs start with values no record holds, so the checks show that they were really
  // written, or cleared on failure.
  IdmVolId vol = 9;
  char group[5] = "x", user[7] = "x", path[1025] = "x", name[41] = "x";
  // Reading the current record leaves the cursor alone, so both rounds give N2. The plain
  // breakdown further down moves on, and its second call finds the end.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(idm_array_breakdown_current(b.cursor, &vol, group, user, path, name), 1);
    EXPECT_STREQ(name, "N2");
  }
  EXPECT_EQ(IDM_idm_array_breakdown(b.cursor, &vol, group, user, path, name), 1);
  EXPECT_EQ(vol, vol_);
  EXPECT_STREQ(group, "GRP");
  EXPECT_STREQ(user, "USR");
  EXPECT_STREQ(path, "");
  EXPECT_STREQ(name, "N2");
  EXPECT_EQ(IDM_idm_array_breakdown(b.cursor, &vol, group, user, path, name), 0);
  EXPECT_EQ(last_error(), 103);
  EXPECT_EQ(vol, 0);
  EXPECT_STREQ(name, "");

  Buffer c(IDM_REC_SC, 1);
  fill(c, 1);
  EXPECT_EQ(IDM_idm_array_breakdown(c.cursor, &vol, group, user, path, name), 1);
  EXPECT_STREQ(group, "");
  EXPECT_STREQ(path, "C:\\DIR");

  Buffer values(IDM_REC_VALUE, 1);
  EXPECT_EQ(IDM_idm_array_breakdown(values.cursor, &vol, group, user, path, name), 0);
  EXPECT_EQ(IDM_idm_array_readp(values.cursor), nullptr);
}

TEST_F(ArrayOpsTest, AssembleAndInsert) {
  Buffer b(IDM_REC_S, 2);
  fill(b, 2);
  IDM_idm_memarray_seek(b.cursor, 0, 3);
  // The buffer is full: the write refuses, the assemble still answers 1.
  EXPECT_EQ(IDM_idm_array_assemble(b.cursor, vol_, "G", "U", nullptr, "N3"), 1);
  // The refusal shows in the last error alone, so a caller who looks just at the result would take
  // N3 as stored.
  EXPECT_EQ(last_error(), 164);
  EXPECT_EQ(b.names(), (std::vector<std::string>{"N1", "N2"}));

  IDM_idm_idmmem_reallocate(&b.mem, 3);
  IDM_idm_memarray_seek(b.cursor, 1, 1);
  // The new record goes in front of the one at position 1 and N2 moves up. The cursor stays on the
  // inserted record.
  EXPECT_EQ(idm_array_insert(b.cursor, vol_, "G", "U", nullptr, "X"), 1);
  EXPECT_EQ(b.names(), (std::vector<std::string>{"N1", "X", "N2"}));
  EXPECT_EQ(IDM_idm_memarray_tell(b.cursor), 1);

  // A part the record cannot take is recorded; the rest is written.
  IDM_idm_memarray_seek(b.cursor, 0, 1);
  EXPECT_EQ(IDM_idm_array_assemble(b.cursor, vol_, "", "U", nullptr, "Y"), 1);
  EXPECT_EQ(last_error(), 160);
  EXPECT_EQ(b.names()[0], "Y");
  EXPECT_EQ(IDM_idm_idmmodel_getGroup(1, b.record(0)), nullptr);
}

// Every pairing of target and source type, copying from source position 1.
TEST_F(ArrayOpsTest, CopyConvertsWithinAFamily) {
  // The result and the copying are separate facts. A client target with a server source, as in {3,
  // 1}, answers 1 but copies nothing; a server target with a client source, as in {1, 3}, answers
  // 0.
  struct Case {
    int target, source, result;
    bool copies;
  } cases[] = {
      {1, 1, 1, true},  {1, 2, 1, true},  {2, 2, 1, true},  {2, 1, 1, true},
      {3, 3, 1, true},  {3, 4, 1, true},  {4, 4, 1, true},  {4, 3, 1, true},
      {1, 3, 0, false}, {2, 4, 0, false}, {3, 1, 1, false}, {4, 2, 1, false},
      {5, 5, 0, false}, {1, 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target << " <- " << c.source);
    Buffer source(c.source, 4), target(c.target, 5);
    if (c.source <= 4) {
      fill(source, 4);
    } else {
      const int32_t values[] = {1, 2, 3, 4};
      IDM_idm_memarray_writee(source.cursor, values, 4);
    }
    IDM_idm_memarray_seek(source.cursor, 1, 1);
    // Cleared here so that the zero checked below speaks for the copy and not for the filling.
    idm_clear_error();
    EXPECT_EQ(IDM_idm_array_copy(target.cursor, source.cursor), c.result);
    // The copy moves neither cursor.
    EXPECT_EQ(IDM_idm_memarray_tell(source.cursor), 1);
    EXPECT_EQ(IDM_idm_memarray_tell(target.cursor), 0);
    if (!c.copies) {
      EXPECT_EQ(target.mem.used, 0u);
      continue;
    }
    EXPECT_EQ(last_error(), 0);
    ASSERT_EQ(target.mem.used, 3u);
    // Source record i lands at target i - 1. For i = 1 that is N2 with the values 102 and 202.
    for (uint32_t i = 1; i < 4; ++i) {
      void* in = source.record(i);
      void* out = target.record(i - 1);
      EXPECT_STREQ(IDM_idm_idmmodel_getModelname(c.target, out), IDM_idm_idmmodel_getModelname(c.source, in));
      EXPECT_EQ(IDM_idm_idmmodel_getVol(c.target, out), vol_);
      EXPECT_EQ(IDM_idm_idmmodel_getApldata1(c.target, out), 100 + i + 1);
      EXPECT_EQ(IDM_idm_idmmodel_getApldata2(c.target, out), 200 + i + 1);
      if (c.target <= 2) {
        EXPECT_STREQ(IDM_idm_idmmodel_getGroup(c.target, out), "GRP");
        EXPECT_STREQ(IDM_idm_idmmodel_getUser(c.target, out), "USR");
      } else {
        EXPECT_STREQ(IDM_idm_idmmodel_getPath(c.target, out), "C:\\DIR");
      }
    }
  }
}

TEST_F(ArrayOpsTest, ExtendedFieldsStayBehindInAShortCopy) {
  Buffer source(IDM_REC_X, 1), target(IDM_REC_X, 1), shorter(IDM_REC_S, 1), back(IDM_REC_X, 1);
  fill(source, 1);
  IDM_idm_idmmodel_putModeltext(2, source.record(0), "TEXT");
  ASSERT_EQ(IDM_idm_array_copy(target.cursor, source.cursor), 1);
  EXPECT_STREQ(IDM_idm_idmmodel_getModeltext(2, target.record(0)), "TEXT");  // block copy
  // The short record has no place for the text, so the way from X to S and back to X loses it,
  // while the name survives.
  ASSERT_EQ(IDM_idm_array_copy(shorter.cursor, source.cursor), 1);
  ASSERT_EQ(IDM_idm_array_copy(back.cursor, shorter.cursor), 1);
  EXPECT_EQ(IDM_idm_idmmodel_getModeltext(2, back.record(0)), nullptr);  // the extension is zero
  EXPECT_STREQ(IDM_idm_idmmodel_getModelname(2, back.record(0)), "N1");
}

TEST_F(ArrayOpsTest, CopiesThatDoNotFit) {
  // 5 records behind source position 2 of 7, room for 4 behind the target's.
  Buffer source(IDM_REC_S, 7), target(IDM_REC_S, 6);
  fill(source, 7);
  fill(target, 2);
  IDM_idm_memarray_seek(source.cursor, 2, 1);
  IDM_idm_memarray_seek(target.cursor, 2, 1);
  // The plain copy is all or nothing: with one record too many, the target still holds its 2.
  EXPECT_EQ(IDM_idm_array_copy(target.cursor, source.cursor), 0);
  EXPECT_EQ(target.mem.used, 2u);
  EXPECT_EQ(IDM_idm_array_copy(nullptr, source.cursor), 0);

  // The counted copy takes what fits.
  int copied = -1;
  // N3 to N6 go behind the target's N1 and N2, which fills its 6 places.
  EXPECT_EQ(IDM_idm_array_ncopy(target.cursor, source.cursor, 4, &copied), 1);
  EXPECT_EQ(copied, 4);
  EXPECT_EQ(target.names(), (std::vector<std::string>{"N1", "N2", "N3", "N4", "N5", "N6"}));
  // A count of 5 exceeds the room behind target position 2 and is refused. A source that runs
  // short, as below, just lowers the count.
  EXPECT_EQ(IDM_idm_array_ncopy(target.cursor, source.cursor, 5, &copied), 0);

  // A counted copy of 10 with 3 records behind the source position.
  Buffer wide(IDM_REC_X, 10);
  IDM_idm_memarray_seek(source.cursor, 4, 1);
  EXPECT_EQ(IDM_idm_array_ncopy(wide.cursor, source.cursor, 10, &copied), 1);
  EXPECT_EQ(copied, 3);
  EXPECT_EQ(wide.names(), (std::vector<std::string>{"N5", "N6", "N7"}));

  // Server records asked for a client buffer: nothing copied, count given.
  Buffer client(IDM_REC_SC, 10);
  EXPECT_EQ(IDM_idm_array_ncopy(client.cursor, source.cursor, 10, &copied), 1);
  // The count tells how many source records were in reach, not how many were written, when the
  // families differ.
  EXPECT_EQ(copied, 3);
  EXPECT_EQ(client.mem.used, 0u);
}

}  // namespace
