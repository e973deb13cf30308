#include "idmsys/dwgformat/drawing_pack.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "drawing_builder.h"
#include "io_faults.h"
#include "idmsys/dwgformat/compression_block.h"
#include "idmsys/dwgformat/drawing_body.h"
#include "idmsys/dwgformat/port_files.h"
#include "idmsys/dwgformat/service_codes.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using dwgtest::Bytes;
using dwgtest::DrawingLayout;

// What an engine made: its code, the bytes (memory target) and the
// length and packed kinds it reported.
struct Result {
  int code;
  Bytes bytes;
  int32_t length;
  int32_t packed;
};

Result run(bool pack, const Bytes& in, int32_t mask, int target_kind = DWG_TGT_MEM, int mode = 1) {
  DwgPackSource src{nullptr, in.data(), static_cast<int32_t>(in.size())};
  DwgPackTarget tgt{};
  int code = pack ? dwg_pack(DWG_SRC_MEM, &src, mode, mask, target_kind, &tgt)
                  : dwg_unpack(DWG_SRC_MEM, &src, mask, target_kind, &tgt);
  Result r{code, {}, tgt.length, tgt.packed};
  if (tgt.address) {
    auto* p = static_cast<uint8_t*>(tgt.address);
    r.bytes.assign(p, p + tgt.length);
    std::free(tgt.address);
  }
  return r;
}

Bytes take(void* block, int32_t length) {
  Bytes b(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
  std::free(block);
  return b;
}

DrawingLayout full_drawing(bool big) {
  DrawingLayout s;
  s.big_endian = big;
  s.list1 = dwgtest::sparse_words(100, 1);
  s.list2 = dwgtest::sparse_words(37, 2);
  s.tables = {{7, dwgtest::sparse_bytes(1000, 3)},
              {42, dwgtest::sparse_bytes(33, 4)},  // not packable: carried along
              {100, dwgtest::sparse_bytes(301, 5)},
              {10000, dwgtest::sparse_bytes(64, 6)},
              {20000, dwgtest::sparse_bytes(5000, 7)}};
  return s;
}

class DrawingPack : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(ByteOrders, DrawingPack, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BigEndian" : "LittleEndian"; });

TEST_P(DrawingPack, PackedLayoutAndRoundTrip) {
  DrawingLayout s;
  s.big_endian = GetParam();
  s.list1 = dwgtest::sparse_words(100, 9);
  s.tables = {{7, dwgtest::sparse_bytes(1000, 10)}};
  Bytes plain = dwgtest::build_drawing(s);

  Result packed = run(true, plain, 0);
  ASSERT_EQ(packed.code, 0);
  EXPECT_EQ(packed.packed, 0);
  dwgtest::Parsed p = dwgtest::parse_drawing(packed.bytes);
  EXPECT_EQ(p.big, GetParam());
  EXPECT_EQ(p.total, packed.bytes.size());
  EXPECT_EQ(p.list1, 1u);
  ASSERT_EQ(p.entries.size(), 2u);
  EXPECT_EQ(p.entries[0].second, 5007);
  EXPECT_EQ(p.entries[1].second, 5001);
  EXPECT_EQ(p.tables[0], dwgtest::compress(s.tables[0].data));
  EXPECT_EQ(p.tables[1], dwgtest::compress(dwgtest::words_bytes(s.list1, GetParam())));
  EXPECT_EQ(p.area, packed.bytes.size() - p.dir);
  EXPECT_TRUE(std::equal(plain.begin() + 20, plain.begin() + 520, packed.bytes.begin() + 20));

  Result size_only = run(true, plain, 0, DWG_TGT_SIZE);
  EXPECT_EQ(size_only.code, 0);
  EXPECT_EQ(size_only.length, static_cast<int32_t>(packed.bytes.size()));

  Result again = run(true, packed.bytes, 0);
  EXPECT_EQ(again.code, DWG_PACK_NOTHING_TO_PACK);
  EXPECT_EQ(again.packed, 1 | 4);
  EXPECT_TRUE(again.bytes.empty());

  Result unpacked = run(false, packed.bytes, 0);
  ASSERT_EQ(unpacked.code, 0);
  EXPECT_EQ(unpacked.packed, 1 | 4);
  EXPECT_EQ(unpacked.bytes, plain);
  EXPECT_EQ(run(false, packed.bytes, 0, DWG_TGT_SIZE).length, static_cast<int32_t>(plain.size()));
  EXPECT_EQ(run(false, plain, 0).code, DWG_PACK_NOTHING_TO_UNPACK);
}

TEST_P(DrawingPack, EntriesRoundTripEveryKind) {
  Bytes plain = dwgtest::build_drawing(full_drawing(GetParam()));
  auto n = static_cast<int32_t>(plain.size());
  void* block = nullptr;
  int32_t length = 0, packed_kinds = -1, size = -1;

  ASSERT_EQ(dwg_pack_mem(plain.data(), n, 1, 0, &block, &length), 0);
  Bytes packed = take(block, length);
  EXPECT_LT(packed.size(), plain.size());
  dwgtest::Parsed p = dwgtest::parse_drawing(packed);
  std::vector<int32_t> ids;
  for (auto& e : p.entries) ids.push_back(e.second);
  EXPECT_EQ(ids, (std::vector<int32_t>{5007, 42, 5100, 15000, 25000, 5001, 5002}));
  EXPECT_EQ(p.tables[1], full_drawing(GetParam()).tables[1].data);

  // A second pack has nothing to do: the entry hands out a copy.
  ASSERT_EQ(dwg_pack_mem(packed.data(), length, 1, 0, &block, &length), 0);
  EXPECT_EQ(take(block, length), packed);

  ASSERT_EQ(dwg_unpack_mem_size(packed.data(), length, &packed_kinds, 0, &size), 0);
  EXPECT_EQ(size, n);
  EXPECT_EQ(packed_kinds, 63);
  ASSERT_EQ(dwg_unpack_mem(packed.data(), length, 0, &block, &length), 0);
  EXPECT_EQ(take(block, length), plain);

  // Not packed: the size is the drawing's own, the copy one byte longer
  // and zero-terminated.
  ASSERT_EQ(dwg_unpack_mem_size(plain.data(), n, &packed_kinds, 0, &size), 0);
  EXPECT_EQ(size, n);
  EXPECT_EQ(packed_kinds, 0);
  ASSERT_EQ(dwg_unpack_mem(plain.data(), n, 0, &block, &length), 0);
  EXPECT_EQ(length, n);
  EXPECT_EQ(static_cast<uint8_t*>(block)[n], 0);
  EXPECT_EQ(take(block, length), plain);
}

TEST_P(DrawingPack, PartialMasks) {
  Bytes plain = dwgtest::build_drawing(full_drawing(GetParam()));
  // Only the lists, then only table 7 of the fully packed drawing.
  Result lists = run(true, plain, 1 | 2);
  ASSERT_EQ(lists.code, 0);
  dwgtest::Parsed p = dwgtest::parse_drawing(lists.bytes);
  EXPECT_EQ(p.list1, 1u);
  EXPECT_EQ(p.list2, 1u);
  EXPECT_EQ(p.entries[0].second, 7);
  EXPECT_EQ(run(false, lists.bytes, 0).bytes, plain);

  Result all = run(true, plain, 0);
  Result only7 = run(false, all.bytes, 4);
  ASSERT_EQ(only7.code, 0);
  p = dwgtest::parse_drawing(only7.bytes);
  EXPECT_EQ(p.list1, 1u);  // list 1 stays packed
  EXPECT_EQ(p.entries[0], (std::pair<int32_t, int32_t>{1000, 7}));
  EXPECT_EQ(p.entries.back().second, 5002);
  EXPECT_EQ(run(false, only7.bytes, 0).bytes, plain);

  // List 2 alone expanded: list 1 stays packed before it.
  Result list2 = run(false, all.bytes, 2);
  ASSERT_EQ(list2.code, 0);
  p = dwgtest::parse_drawing(list2.bytes);
  EXPECT_EQ(p.list1, 1u);
  EXPECT_EQ(p.list2, 38u);
  EXPECT_EQ(run(false, list2.bytes, 0).bytes, plain);
}

TEST(DrawingPackCodes, EngineAndEntryCodes) {
  DrawingLayout bare;
  Bytes plain = dwgtest::build_drawing(bare);
  EXPECT_EQ(run(true, plain, 0).code, DWG_PACK_NOTHING_TO_PACK);
  EXPECT_EQ(run(false, plain, 0).code, DWG_PACK_NOTHING_TO_UNPACK);
  EXPECT_EQ(run(true, plain, 0, DWG_TGT_SIZE).length, static_cast<int32_t>(plain.size()));

  DrawingLayout both;
  both.list1 = {1, 2};
  both.tables = {{5001, dwgtest::compress(Bytes(8, 1))}};
  EXPECT_EQ(run(true, dwgtest::build_drawing(both), 0).code, DWG_PACK_READ_FAILED);
  EXPECT_EQ(run(false, dwgtest::build_drawing(both), 0).code, DWG_PACK_READ_FAILED);

  DrawingLayout lists;
  lists.list1 = {1, 2};
  EXPECT_EQ(run(true, dwgtest::build_drawing(lists), 0, DWG_TGT_MEM, 0).code, DWG_PACK_BAD_BLOCK);
  DrawingLayout tables;
  tables.tables = {{7, Bytes(10, 1)}};
  EXPECT_EQ(run(true, dwgtest::build_drawing(tables), 0, DWG_TGT_MEM, 0).code, DWG_PACK_NOTHING_TO_PACK);

  DrawingLayout full;
  full.list1 = {1, 2};
  for (int i = 0; i < 16; ++i) full.tables.push_back({300 + i, Bytes(2, 1)});
  Bytes sixteen = dwgtest::build_drawing(full);
  EXPECT_EQ(run(true, sixteen, 0).code, DWG_PACK_OVERFLOW);
  void* block = nullptr;
  int32_t length = 0;
  EXPECT_EQ(dwg_pack_mem(sixteen.data(), static_cast<int32_t>(sixteen.size()), 1, 0, &block, &length),
            DWG_PACK_CANNOT_CREATE);
  EXPECT_EQ(block, nullptr);

  Bytes v2(300, 0);
  v2[1] = 1;
  std::memcpy(&v2[54], "KWT QV", 6);
  EXPECT_EQ(run(false, v2, 0).code, DWG_PACK_VERSION2);
  EXPECT_EQ(dwg_unpack_mem(v2.data(), 300, 0, &block, &length), DWG_PACK_ENTRY_VERSION2);

  Bytes wrong_total = dwgtest::build_drawing(tables);
  wrong_total.push_back(0);
  EXPECT_EQ(run(true, wrong_total, 0).code, DWG_PACK_BAD_SOURCE);
  EXPECT_EQ(run(false, wrong_total, 0).code, DWG_PACK_BAD_SOURCE);
  EXPECT_EQ(run(false, Bytes(255, 0), 0).code, DWG_PACK_NOT_DRAWING);
  Bytes short_v3 = dwgtest::build_drawing(tables);
  short_v3.resize(300);  // a header cut short is no drawing
  EXPECT_EQ(run(false, short_v3, 0).code, DWG_PACK_NOT_DRAWING);

  // A packed table that expands to nothing (a block of its header alone)
  // is refused with 25; the size count takes it.  Packing leaves an empty
  // table as it is, so that a packed drawing always reads back.
  DrawingLayout empty;
  empty.tables = {{10000, Bytes{}}, {7, dwgtest::sparse_bytes(100, 8)}};
  const Result packed = run(true, dwgtest::build_drawing(empty), 0);
  ASSERT_EQ(packed.code, 0);
  const Result back = run(false, packed.bytes, 0);
  ASSERT_EQ(back.code, 0);
  EXPECT_EQ(dwgtest::parse_drawing(packed.bytes).entries[0], (std::pair<int32_t, int32_t>{0, 10000}));
  const dwgtest::Parsed read = dwgtest::parse_drawing(back.bytes);
  ASSERT_EQ(read.tables.size(), 2u);
  EXPECT_TRUE(read.tables[0].empty());
  EXPECT_EQ(read.tables[1], dwgtest::sparse_bytes(100, 8));
  Bytes empty_block(cmp_bound(0));
  ASSERT_EQ(cmp_compress(nullptr, empty_block.data(), 0), 32u);
  empty.tables = {{15000, empty_block}};  // table 10000 packed
  const Bytes foreign = dwgtest::build_drawing(empty);
  EXPECT_EQ(run(false, foreign, 0).code, DWG_PACK_WRITE_FAILED);
  EXPECT_EQ(run(false, foreign, 0, DWG_TGT_SIZE).code, 0);

  DwgPackSource src{nullptr, plain.data(), static_cast<int32_t>(plain.size())};
  DwgPackTarget tgt{};
  EXPECT_EQ(dwg_pack(3, &src, 1, 0, DWG_TGT_MEM, &tgt), DWG_PACK_OUT_OF_RANGE);
  EXPECT_EQ(dwg_pack(DWG_SRC_MEM, &src, 2, 0, DWG_TGT_MEM, &tgt), DWG_PACK_OUT_OF_RANGE);
  EXPECT_EQ(dwg_unpack(DWG_SRC_MEM, &src, 0, 4, &tgt), DWG_PACK_OUT_OF_RANGE);
}

// Packed drawings from outside: counts and lengths that the source does
// not hold are refused before they decide a copy or an allocation.
TEST(DrawingPackCodes, RefusesWhatTheSourceDoesNotHold) {
  DrawingLayout s;
  s.big_endian = true;
  s.tables = {{5007, dwgtest::compress(Bytes(64, 3))}, {5001, dwgtest::compress(Bytes(8, 1))}};
  Bytes good = dwgtest::build_drawing(s);
  ASSERT_EQ(run(false, good, 0).code, 0);
  size_t d = dwgtest::parse_drawing(good).dir;
  size_t block7 = d + 20;                // the 5007 block: 32 + 8 + 64 bytes
  size_t block1 = block7 + 32 + 8 + 64;  // the 5001 block
  auto total = static_cast<uint32_t>(good.size());

  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
    int code;       // unpacking into memory
    int size_code;  // counting only
  };
  const Case cases[] = {
      {"block length beyond its bitmap", block7 + 24, 0x6FFFFFFF, DWG_PACK_WRITE_FAILED, DWG_PACK_WRITE_FAILED},
      {"block data shorter than its bitmap says", block7 + 24, 65, DWG_PACK_WRITE_FAILED, DWG_PACK_OK},
      {"list not of whole words", block1 + 24, 7, DWG_PACK_WRITE_FAILED, DWG_PACK_WRITE_FAILED},
      {"block version 3", block7 + 20, 3, DWG_PACK_BAD_BLOCK, DWG_PACK_BAD_BLOCK},
      {"table beyond the source", d + 4, 5000, DWG_PACK_BAD_SOURCE, DWG_PACK_BAD_SOURCE},
      {"negative table size", d + 4, 0xFFFFFFF0u, DWG_PACK_BAD_SOURCE, DWG_PACK_BAD_SOURCE},
      {"directory length below 4", d, 2, DWG_PACK_BAD_SOURCE, DWG_PACK_BAD_SOURCE},
      {"directory length above 132", d, 140, DWG_PACK_OVERFLOW, DWG_PACK_OVERFLOW},
      {"list 1 beyond the source", 8, total - 1, DWG_PACK_BAD_SOURCE, DWG_PACK_BAD_SOURCE},
      {"negative head", 4, 0x80000010u, DWG_PACK_BAD_SOURCE, DWG_PACK_BAD_SOURCE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = good;
    dwgtest::put32(&b[c.offset], c.value, true);
    EXPECT_EQ(run(false, b, 0).code, c.code);
    EXPECT_EQ(run(false, b, 0, DWG_TGT_SIZE).code, c.size_code);
    // Packing meets only packed tables here: nothing to do, unless the
    // preamble or directory itself is refused.
    bool block_fault = c.code == DWG_PACK_WRITE_FAILED || c.code == DWG_PACK_BAD_BLOCK;
    EXPECT_EQ(run(true, b, 0).code, block_fault ? DWG_PACK_NOTHING_TO_PACK : c.code);
  }
}

// The bytes the engines make of the drawings these tests build, pinned by
// digest: packed whole and in part, and unpacked in part again; what is
// counted only is as long, and every packed form unpacks to the drawing.
TEST(DrawingPackBytes, DrawingsPackToTheSameBytes) {
  DrawingLayout small;
  small.list1 = dwgtest::sparse_words(100, 9);
  small.tables = {{7, dwgtest::sparse_bytes(1000, 10)}};
  struct Case {
    const char* name;
    DrawingLayout layout;
    uint64_t digest[2];  // big-endian, little-endian
  };
  std::vector<Case> cases = {{"small", small, {0x909d53671a168425ull, 0x350061e78431305aull}},
                             {"full", full_drawing(true), {0xbe222e0a0a9a8fc9ull, 0x5c3445ed636312e4ull}}};
  for (Case& c : cases) {
    for (bool big : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (big ? " big-endian" : " little-endian"));
      c.layout.big_endian = big;
      Bytes plain = dwgtest::build_drawing(c.layout);
      dwgtest::Digest digest;
      Result all = run(true, plain, 0);
      ASSERT_EQ(all.code, 0);
      digest.add(all.bytes);
      EXPECT_EQ(run(true, plain, 0, DWG_TGT_SIZE).length, int32_t(all.bytes.size()));
      EXPECT_EQ(run(false, all.bytes, 0).bytes, plain);
      EXPECT_EQ(run(false, all.bytes, 0, DWG_TGT_SIZE).length, int32_t(plain.size()));
      for (int32_t mask : {1 | 2, 4 | 16}) {
        Result part = run(true, plain, mask);
        ASSERT_EQ(part.code, 0) << mask;
        digest.add(part.bytes);
        EXPECT_EQ(run(false, part.bytes, 0).bytes, plain) << mask;
        Result back = run(false, all.bytes, mask);
        ASSERT_EQ(back.code, 0) << mask;
        digest.add(back.bytes);
      }
      EXPECT_EQ(digest.h, c.digest[big ? 0 : 1]);
    }
  }
}

class DrawingPackFiles : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  testsupport::EnvGuard drive{"QVDRIVE_T", dir.path().c_str()};

  void TearDown() override { dwg_io_hooks_set(nullptr); }
  void put(const std::string& name, const Bytes& b) {
    testsupport::write_file(dir.file(name), std::string(b.begin(), b.end()));
  }
  Bytes get(const std::string& name) const {
    std::string s = testsupport::read_file(dir.file(name));
    return Bytes(s.begin(), s.end());
  }
};

TEST_F(DrawingPackFiles, FileEntries) {
  Bytes plain = dwgtest::build_drawing(full_drawing(false));
  put("PLAIN.DWG", plain);
  int32_t size = 0, kinds = 0;
  ASSERT_EQ(dwg_pack_file("T:\\PLAIN.DWG", "T:\\PACKED.DWG", 1, 0, &size), 0);
  Bytes packed = get("PACKED.DWG");
  EXPECT_EQ(size, static_cast<int32_t>(packed.size()));
  EXPECT_EQ(packed, run(true, plain, 0).bytes);
  EXPECT_EQ(fs::status(dir.file("PACKED.DWG")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  ASSERT_EQ(dwg_unpack_file_size("T:\\PACKED.DWG", &kinds, 0, &size), 0);
  EXPECT_EQ(size, static_cast<int32_t>(plain.size()));
  EXPECT_EQ(kinds, 63);
  ASSERT_EQ(dwg_unpack_file("T:\\PACKED.DWG", "T:\\AGAIN.DWG", 0, &size), 0);
  EXPECT_EQ(get("AGAIN.DWG"), plain);

  // Nothing to do: copied byte for byte.
  ASSERT_EQ(dwg_pack_file("T:\\PACKED.DWG", "T:\\COPY.DWG", 1, 0, &size), 0);
  EXPECT_EQ(get("COPY.DWG"), packed);
  EXPECT_EQ(size, static_cast<int32_t>(packed.size()));
  ASSERT_EQ(dwg_unpack_file("T:\\PLAIN.DWG", "T:\\COPY2.DWG", 0, &size), 0);
  EXPECT_EQ(get("COPY2.DWG"), plain);
  ASSERT_EQ(dwg_unpack_file_size("T:\\PLAIN.DWG", &kinds, 0, &size), 0);
  EXPECT_EQ(size, static_cast<int32_t>(plain.size()));

  EXPECT_EQ(dwg_unpack_file_size("T:\\NONE.DWG", &kinds, 0, &size), DWG_PACK_CANNOT_CREATE);  // 2 is no code of theirs

  // Path entries: the engines' codes, with the copy codes turned into 31.
  EXPECT_EQ(dwg_unpack_path("T:\\", "PACKED.DWG", "T:\\", "P2.DWG", 0), 0);
  EXPECT_EQ(get("P2.DWG"), plain);
  EXPECT_EQ(dwg_pack_path("T:\\", "PACKED.DWG", "T:\\", "P3.DWG", 1, 0), DWG_PACK_NOTHING_TO_PACK);
  EXPECT_FALSE(fs::exists(dir.file("P3.DWG")));
  EXPECT_EQ(dwg_unpack_path("T:\\", "PLAIN.DWG", "T:\\", "P3.DWG", 0), DWG_PACK_NOTHING_TO_UNPACK);
  EXPECT_EQ(dwg_pack_path("T:\\NODIR", "PLAIN.DWG", "T:\\", "P3.DWG", 1, 0), 3);
  EXPECT_EQ(dwg_pack_path("T:\\", "PLAIN.DWG", "T:\\", "P3.DWG", 5, 0), DWG_PACK_OUT_OF_RANGE);
  EXPECT_EQ(dwg_pack_path("T:\\", std::string(300, 'A').c_str(), "T:\\", "P3.DWG", 1, 0), DWG_PACK_OUT_OF_RANGE);
}

int g_budget;
int full_disk(int fd, const void* buffer, int count) {
  int n = count < g_budget ? count : g_budget;
  g_budget -= n;
  if (n <= 0) {
    errno = ENOSPC;
    return -1;
  }
  return static_cast<int>(::write(fd, buffer, static_cast<size_t>(n)));
}

TEST_F(DrawingPackFiles, FullDiskLeavesNoTargetOrTheOldOne) {
  Bytes plain = dwgtest::build_drawing(full_drawing(true));
  Bytes bare = dwgtest::build_drawing(DrawingLayout{});
  put("PLAIN.DWG", plain);
  put("BARE.DWG", bare);
  int32_t size = 0;
  ASSERT_EQ(dwg_pack_file("T:\\PLAIN.DWG", "T:\\OUT.DWG", 1, 0, &size), 0);
  fs::remove(dir.file("OUT.DWG"));
  // The disk is full at once, in the head, before the last block, and
  // when the preamble is rewritten at the end; with no target, and with
  // an old one that stays as it was.
  for (bool old_target : {false, true}) {
    for (int budget : {0, 100, size - 30, size + 10}) {
      SCOPED_TRACE(budget);
      if (old_target) put("OUT.DWG", bare);
      DwgIoHooks hooks{full_disk, nullptr, nullptr};
      dwg_io_hooks_set(&hooks);
      int32_t out = -1;
      g_budget = budget;
      EXPECT_EQ(dwg_pack_file("T:\\PLAIN.DWG", "T:\\OUT.DWG", 1, 0, &out), DWG_PACK_WRITE_FAILED);
      EXPECT_EQ(out, 0);
      EXPECT_EQ(fs::exists(dir.file("OUT.DWG")), old_target);
      // Nothing to pack: the copy fails the same way.
      g_budget = budget < static_cast<int>(bare.size()) ? budget : static_cast<int>(bare.size()) - 1;
      EXPECT_EQ(dwg_pack_file("T:\\BARE.DWG", "T:\\OUT.DWG", 1, 0, &out), DWG_PACK_WRITE_FAILED);
      dwg_io_hooks_set(nullptr);
      if (old_target) EXPECT_EQ(get("OUT.DWG"), bare);
      else EXPECT_FALSE(fs::exists(dir.file("OUT.DWG")));
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), old_target ? 3 : 2);
    }
  }
  EXPECT_EQ(get("PLAIN.DWG"), plain);
  EXPECT_EQ(get("BARE.DWG"), bare);
}

// The source as its own target, under its name or a hard link, is refused
// before anything is written: the drawing stays, and nothing else is made.
TEST_F(DrawingPackFiles, SourceIsNeverItsOwnTarget) {
  Bytes plain = dwgtest::build_drawing(full_drawing(false));
  put("PLAIN.DWG", plain);
  fs::create_hard_link(dir.file("PLAIN.DWG"), dir.file("LINK.DWG"));
  Bytes packed = run(true, plain, 0).bytes;
  put("PACKED.DWG", packed);
  int32_t size = -1;
  for (const char* target : {"T:\\PLAIN.DWG", "T:\\LINK.DWG"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(dwg_pack_file("T:\\PLAIN.DWG", target, 1, 0, &size), DWG_PACK_CANNOT_CREATE);
    EXPECT_EQ(dwg_unpack_file("T:\\PLAIN.DWG", target, 0, &size), DWG_PACK_CANNOT_CREATE);  // the copy
    EXPECT_EQ(dwg_file_copy("T:\\PLAIN.DWG", target, &size), DWG_PACK_CANNOT_CREATE);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(get("PLAIN.DWG"), plain);
  }
  EXPECT_EQ(dwg_pack_file("T:\\PACKED.DWG", "T:\\PACKED.DWG", 1, 0, &size), DWG_PACK_CANNOT_CREATE);
  EXPECT_EQ(dwg_unpack_file("T:\\PACKED.DWG", "T:\\PACKED.DWG", 0, &size), DWG_PACK_CANNOT_CREATE);
  EXPECT_EQ(dwg_pack_path("T:\\", "PLAIN.DWG", "T:\\", "LINK.DWG", 1, 0), DWG_ERR_IO);
  EXPECT_EQ(get("PACKED.DWG"), packed);
  EXPECT_EQ(get("LINK.DWG"), plain);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 3);
}

// A pack, an unpack or a copy killed at any write, flush or rename leaves
// the old target whole, or the new one.
TEST_F(DrawingPackFiles, KilledPackLeavesTheOldTargetOrTheNewOne) {
  Bytes plain = dwgtest::build_drawing(full_drawing(true));
  Bytes packed = run(true, plain, 0).bytes;
  Bytes old = dwgtest::build_drawing(DrawingLayout{});
  put("PLAIN.DWG", plain);
  put("PACKED.DWG", packed);
  struct Op {
    const char* name;
    const char* source;
    bool pack;
    const Bytes& result;
  };
  DwgIoHooks no_flush{nullptr, nullptr, dwgtest::skip_fsync};
  dwg_io_hooks_set(&no_flush);
  const Op ops[] = {{"pack", "T:\\PLAIN.DWG", true, packed},
                    {"unpack", "T:\\PACKED.DWG", false, plain},
                    {"copy", "T:\\PLAIN.DWG", false, plain}};
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    int n = 1;
    for (; n < 100; ++n) {
      put("OUT.DWG", old);
      bool killed = dwgtest::killed_at(n, [&] {
        int32_t size;
        if (op.pack) dwg_pack_file(op.source, "T:\\OUT.DWG", 1, 0, &size);
        else dwg_unpack_file(op.source, "T:\\OUT.DWG", 0, &size);
      });
      Bytes left = get("OUT.DWG");
      EXPECT_TRUE(left == old || left == op.result) << "killed at call " << n;
      if (!killed) break;
    }
    EXPECT_GT(n, 3);
    EXPECT_EQ(get("OUT.DWG"), op.result);
  }
  // What the killed writers left goes with the next file written here.
  int32_t size;
  ASSERT_EQ(dwg_pack_file("T:\\PLAIN.DWG", "T:\\OUT.DWG", 1, 0, &size), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 3);
}

// Another process cuts the source while it is packed: the pack answers a
// code, it is never killed by a signal.  Here the source is cut when the
// first byte of the target is written.
std::string g_cut_path;
int cut_source_write(int fd, const void* buffer, int count) {
  if (!g_cut_path.empty()) {
    if (truncate(g_cut_path.c_str(), 300) != 0) _exit(4);
    g_cut_path.clear();
  }
  return dwg_os_write(fd, buffer, count);
}

TEST_F(DrawingPackFiles, SourceCutDuringThePackGivesACodeNotASignal) {
  Bytes plain = dwgtest::build_drawing(full_drawing(false));
  put("PLAIN.DWG", plain);
  pid_t pid = fork();
  if (pid == 0) {
    g_cut_path = dir.file("PLAIN.DWG");
    DwgIoHooks hooks{cut_source_write, nullptr, nullptr};
    dwg_io_hooks_set(&hooks);
    int32_t size;
    _exit(dwg_pack_file("T:\\PLAIN.DWG", "T:\\OUT.DWG", 1, 0, &size));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  // The source was read whole before it was cut: the pack is of the
  // drawing as it was.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(get("OUT.DWG"), run(true, plain, 0).bytes);
  EXPECT_EQ(fs::file_size(dir.file("PLAIN.DWG")), 300u);
}

}  // namespace
