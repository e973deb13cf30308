#include "idmsys/dwgformat/drawing_body.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drawing_builder.h"
#include "io_faults.h"
#include "idmsys/dwgformat/port_files.h"
#include "idmsys/dwgformat/service_codes.h"
#include "support/env_guard.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using dwgtest::Bytes;
using dwgtest::DrawingLayout;
using dwgtest::Table;

Bytes pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i);
  return b;
}

DrawingLayout two_tables(bool big) {
  DrawingLayout s;
  s.big_endian = big;
  s.list1 = {1, 2, 3};
  s.list2 = {0xAABBCCDD};
  s.tables = {{7, pattern(120, 1)}, {100, pattern(10, 50)}};
  return s;
}

class DrawingBody : public ::testing::TestWithParam<bool> {
 protected:
  testsupport::TempDir dir;
  testsupport::EnvGuard drive{"QVDRIVE_T", dir.path().c_str()};
  const std::string path = "T:\\PART.DWG";
  const std::string host = dir.file("PART.DWG");

  void TearDown() override { dwg_io_hooks_set(nullptr); }

  void write(const Bytes& b) { testsupport::write_file(host, std::string(b.begin(), b.end())); }
  void write(const DrawingLayout& s) { write(dwgtest::build_drawing(s)); }
  Bytes read() const {
    std::string s = testsupport::read_file(host);
    return Bytes(s.begin(), s.end());
  }
  size_t files() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) (void)e, ++n;
    return n;
  }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, DrawingBody, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BigEndian" : "LittleEndian"; });

TEST_P(DrawingBody, ReadsPreambleAndDirectory) {
  Bytes file = dwgtest::build_drawing(two_tables(GetParam()));
  write(file);
  int fd = open(host.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int32_t total, head, l1, l2, area;
  int16_t n;
  DwgTableEntry e[DWG_TBL_MAX_ENTRIES];
  ASSERT_EQ(dwg_dir_read(fd, &total, &head, &l1, &l2, &area, &n, e), 0);
  close(fd);
  EXPECT_EQ(total, static_cast<int32_t>(file.size()));
  EXPECT_EQ(head, 20 + 400 + 100 - 24);
  EXPECT_EQ(l1, 4);
  EXPECT_EQ(l2, 2);
  EXPECT_EQ(area, 4 + 16 + 130);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(e[0].size, 120);
  EXPECT_EQ(e[0].id, 7);
  EXPECT_EQ(e[1].size, 10);
  EXPECT_EQ(e[1].id, 100);

  int32_t size = 0, count = 0;
  EXPECT_EQ(dwg_tbl_size(path.c_str(), 100, &size), 0);
  EXPECT_EQ(size, 10);
  int32_t present, packed;
  EXPECT_EQ(dwg_tbl_kinds(path.c_str(), &present, &packed), 0);
  EXPECT_EQ(present, 4 | 8);
  EXPECT_EQ(packed, 0);

  // Reads at the end of a 120-byte table.
  struct Case {
    int32_t offset, length, code, count;
  };
  for (const Case& c : {Case{90, 100, 0, 30}, Case{120, 10, 0, 0}, Case{121, 1, 48, 0},
                        Case{0, 120, 0, 120}, Case{-1, 1, 99, 0}}) {
    SCOPED_TRACE(c.offset);
    Bytes buf(200, 0xEE);
    EXPECT_EQ(dwg_tbl_read(path.c_str(), 7, c.offset, c.length, buf.data(), &count), c.code);
    EXPECT_EQ(count, c.count);
    Bytes want = pattern(120, 1);
    if (c.count > 0) {
      EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + c.count, want.begin() + c.offset));
    }
    EXPECT_EQ(buf[c.count], 0xEE);
  }
  EXPECT_EQ(dwg_tbl_read(path.c_str(), 8, 0, 1, nullptr, &count), 47);
}

TEST_P(DrawingBody, DrawingWithoutTables) {
  DrawingLayout s;
  s.big_endian = GetParam();
  s.list1 = {5, 6};
  write(s);
  Bytes before = read();
  int32_t size, count, dir_bytes, table_bytes, present, packed;
  char buf[4];
  EXPECT_EQ(dwg_tbl_size(path.c_str(), 7, &size), 47);
  EXPECT_EQ(dwg_tbl_read(path.c_str(), 7, 0, 4, buf, &count), 47);
  EXPECT_EQ(dwg_tbl_remove(path.c_str(), 7, &dir_bytes, &table_bytes), 0);
  EXPECT_EQ(dwg_tbl_kinds(path.c_str(), &present, &packed), 0);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(read(), before);
  EXPECT_EQ(dwg_tbl_size("T:\\MISSING.DWG", 7, &size), 2);
}

// A table change gives exactly the drawing the builder makes of the
// changed tables, in the same byte order.
TEST_P(DrawingBody, PutAndRemoveRewriteTheTableArea) {
  DrawingLayout s = two_tables(GetParam());
  write(s);

  ASSERT_EQ(dwg_tbl_put(path.c_str(), 7, 10, pattern(10, 200).data(), 1), 0);
  Bytes grown = pattern(120, 1);
  Bytes extra = pattern(10, 200);
  grown.insert(grown.end(), extra.begin(), extra.end());
  s.tables[0].data = grown;
  EXPECT_EQ(read(), dwgtest::build_drawing(s));

  ASSERT_EQ(dwg_tbl_put(path.c_str(), 7, 10, extra.data(), 0), 0);
  s.tables[0].data = extra;
  EXPECT_EQ(read(), dwgtest::build_drawing(s));

  ASSERT_EQ(dwg_tbl_put(path.c_str(), 42, 3, "abc", 0), 0);
  s.tables.push_back({42, Bytes{'a', 'b', 'c'}});
  EXPECT_EQ(read(), dwgtest::build_drawing(s));

  int32_t dir_bytes = 0, table_bytes = 0;
  ASSERT_EQ(dwg_tbl_remove(path.c_str(), 7, &dir_bytes, &table_bytes), 0);
  EXPECT_EQ(dir_bytes, 8);
  EXPECT_EQ(table_bytes, 10);
  s.tables.erase(s.tables.begin());
  EXPECT_EQ(read(), dwgtest::build_drawing(s));

  ASSERT_EQ(dwg_tbl_remove(path.c_str(), 100, &dir_bytes, &table_bytes), 0);
  ASSERT_EQ(dwg_tbl_remove(path.c_str(), 42, &dir_bytes, &table_bytes), 0);
  s.tables.clear();
  EXPECT_EQ(read(), dwgtest::build_drawing(s));  // no table area: word 0, total = D
  EXPECT_EQ(files(), 1u);                       // no temporary file left

  EXPECT_EQ(dwg_tbl_put(path.c_str(), -1, 1, "x", 0), 99);
  EXPECT_EQ(dwg_tbl_put(path.c_str(), 7, 1, "x", 2), 99);
}

TEST_P(DrawingBody, SeventeenthTableOverflows) {
  DrawingLayout s;
  s.big_endian = GetParam();
  for (int i = 0; i < 16; ++i) s.tables.push_back({1000 + i, pattern(3, static_cast<uint8_t>(i))});
  write(s);
  Bytes before = read();
  EXPECT_EQ(dwg_tbl_put(path.c_str(), 7, 2, "xy", 0), 48);
  EXPECT_EQ(read(), before);
  EXPECT_EQ(dwg_tbl_put(path.c_str(), 1005, 2, "xy", 1), 0);  // an existing one still grows
}

// A change rewrites only what lies up to the end of the table area, so a
// file holding more than its preamble describes is refused and left alone:
// a zero preamble (the table area would start at byte 24) and a drawing
// with bytes behind its last table.
TEST_P(DrawingBody, ChangesRefuseBytesBeyondTheTableArea) {
  Bytes zero(20, 0);
  Bytes body = pattern(500, 9);
  zero.insert(zero.end(), body.begin(), body.end());
  Bytes trailing = dwgtest::build_drawing(two_tables(GetParam()));
  trailing.insert(trailing.end(), 16, 0x55);
  int32_t dir_bytes, table_bytes;
  for (const Bytes& file : {zero, trailing}) {
    write(file);
    EXPECT_EQ(dwg_tbl_put(path.c_str(), 7, 3, "abc", 0), 99);
    EXPECT_EQ(dwg_tbl_add(path.c_str(), 3, 300, 1, "D"), file == zero ? 99 : 48);
    EXPECT_EQ(dwg_tbl_remove(path.c_str(), 7, &dir_bytes, &table_bytes), file == zero ? 0 : 99);
    EXPECT_EQ(read(), file);
    EXPECT_EQ(files(), 1u);
  }
}

TEST_P(DrawingBody, AddFillsFreeSlots) {
  DrawingLayout s;
  s.big_endian = GetParam();
  write(s);
  ASSERT_EQ(dwg_tbl_add(path.c_str(), 3, 7, 5, "AAAAA"), 0);
  ASSERT_EQ(dwg_tbl_add(path.c_str(), 3, 100, 3, "BBB"), 0);
  EXPECT_EQ(dwg_tbl_add(path.c_str(), 3, 100, 1, "C"), 99);  // exists already
  ASSERT_EQ(dwg_tbl_add(path.c_str(), 3, 200, 2, "CC"), 0);
  Bytes before = read();
  EXPECT_EQ(dwg_tbl_add(path.c_str(), 3, 300, 1, "D"), 48);
  EXPECT_EQ(read(), before);

  // The result is what the builder makes of the three tables.
  s.tables = {{7, Bytes(5, 'A')}, {100, Bytes(3, 'B')}, {200, Bytes(2, 'C')}};
  EXPECT_EQ(read(), dwgtest::build_drawing(s));
  EXPECT_EQ(dwgtest::parse_drawing(read()).big, GetParam());

  DrawingLayout fresh;
  fresh.big_endian = GetParam();
  write(fresh);
  EXPECT_EQ(dwg_tbl_add(path.c_str(), 17, 7, 1, "A"), 48);
  EXPECT_EQ(dwg_tbl_add(path.c_str(), 0, 7, 1, "A"), 48);
  ASSERT_EQ(dwg_tbl_add(path.c_str(), 2, 7, 1, "A"), 0);
  dwgtest::Parsed p = dwgtest::parse_drawing(read());
  ASSERT_EQ(p.entries.size(), 2u);
  EXPECT_EQ(p.entries[1], (std::pair<int32_t, int32_t>{0, 0}));
  EXPECT_EQ(p.total, read().size());
}

TEST_P(DrawingBody, InfoReportsPackedState) {
  DrawingLayout s;
  s.big_endian = GetParam();
  Bytes list = dwgtest::sparse_bytes(400, 3);
  Bytes v2 = dwgtest::compress(list);
  v2[23] = 2;  // block version 2
  s.tables = {{5001, dwgtest::compress(list)}, {7, pattern(64, 9)}, {5100, v2}, {9, Bytes{1, 2}}};
  write(s);

  DwgTableInfo info;
  ASSERT_EQ(dwg_tbl_info(path.c_str(), 5001, &info), 0);
  EXPECT_EQ(info.state, 1);
  EXPECT_EQ(info.unpacked_size, 400);
  EXPECT_EQ(info.stored_size, static_cast<int32_t>(s.tables[0].data.size()));
  ASSERT_EQ(dwg_tbl_info(path.c_str(), 7, &info), 0);
  EXPECT_EQ(info.state, 0);
  EXPECT_EQ(info.unpacked_size, 64);
  EXPECT_EQ(info.stored_size, 64);
  EXPECT_EQ(dwg_tbl_info(path.c_str(), 5100, &info), 95);
  EXPECT_EQ(info.state, 2);
  EXPECT_EQ(info.unpacked_size, 0);
  ASSERT_EQ(dwg_tbl_info(path.c_str(), 9, &info), 0);  // shorter than a block header
  EXPECT_EQ(info.unpacked_size, 2);
  EXPECT_EQ(dwg_tbl_info(path.c_str(), -1, &info), 55);
  EXPECT_EQ(dwg_tbl_info(path.c_str(), 8, &info), 47);

  int32_t present, packed;
  EXPECT_EQ(dwg_tbl_kinds(path.c_str(), &present, &packed), 0);
  EXPECT_EQ(present, 1 | 4 | 8);
  EXPECT_EQ(packed, 1 | 8);
}

// The directory's byte order follows its length word when that shows a
// single entry written the other way.
TEST_P(DrawingBody, DirectoryInTheOtherByteOrder) {
  bool big = GetParam();
  DrawingLayout s;
  s.big_endian = big;
  s.tables = {{7, pattern(6, 1)}};
  Bytes b = dwgtest::build_drawing(s);
  size_t d = dwgtest::parse_drawing(b).dir;
  for (int i = 0; i < 3; ++i) dwgtest::put32(&b[d + 4 * i], dwgtest::get32(&b[d + 4 * i], big), !big);
  write(b);
  int32_t size = 0;
  ASSERT_EQ(dwg_tbl_size(path.c_str(), 7, &size), 0);
  EXPECT_EQ(size, 6);
  // Written back, the directory takes the preamble's order again.
  ASSERT_EQ(dwg_tbl_put(path.c_str(), 7, 2, "zz", 0), 0);
  s.tables[0].data = {'z', 'z'};
  EXPECT_EQ(read(), dwgtest::build_drawing(s));
}

// Every failure while a table changes leaves the drawing byte for byte and
// no temporary file behind.
int g_write_budget;
int limited_write(int fd, const void* buffer, int count) {
  int n = count < g_write_budget ? count : g_write_budget;
  g_write_budget -= n;
  return n > 0 ? static_cast<int>(::write(fd, buffer, static_cast<size_t>(n))) : (errno = ENOSPC, -1);
}
int refused_rename(const char*, const char*) {
  dwg_errcode_set(65);
  return -1;
}
int g_fsync_calls, g_fsync_fail_at;
int failing_fsync(int fd) {
  return ++g_fsync_calls == g_fsync_fail_at ? (errno = EIO, -1) : dwg_os_fsync(fd);
}

TEST_P(DrawingBody, FailuresLeaveTheDrawing) {
  DrawingLayout s = two_tables(GetParam());
  s.tables[0].data = pattern(200000, 5);  // several copy pieces
  write(s);
  Bytes before = read();
  Bytes data = pattern(1000, 77);

  // The disk takes a number of bytes of the new drawing: none, part of the
  // head, half of it, or all but the rewritten preamble.
  enum Budget { kUnlimited, kNone, kInHead, kHalf, kAllButPreamble };
  struct Case {
    const char* name;
    Budget budget;
    bool refuse_rename;
    int fsync_fail_at;  // 1 the new file, 0 none
    int code;
  };
  const Case cases[] = {
      {"disk full at once", kNone, false, 0, 31},
      {"disk full in the head", kInHead, false, 0, 31},
      {"disk full in the tables", kHalf, false, 0, 31},
      {"disk full rewriting the preamble", kAllButPreamble, false, 0, 31},
      {"rename refused", kUnlimited, true, 0, 65},
      {"flush of the new file refused", kUnlimited, false, 1, 31},
  };
  const int new_size[2] = {static_cast<int>(before.size()) + 1000, static_cast<int>(before.size()) - 200008};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int op = 0; op < 2; ++op) {
      const int budgets[] = {INT32_MAX, 0, 300, new_size[op] / 2, new_size[op] + 10};
      g_write_budget = budgets[c.budget];
      g_fsync_calls = 0;
      g_fsync_fail_at = c.fsync_fail_at;
      DwgIoHooks hooks{limited_write, c.refuse_rename ? refused_rename : nullptr, failing_fsync};
      dwg_io_hooks_set(&hooks);
      int32_t a, b;
      int code = op == 0 ? dwg_tbl_put(path.c_str(), 100, 1000, data.data(), 1)
                         : dwg_tbl_remove(path.c_str(), 7, &a, &b);
      dwg_io_hooks_set(nullptr);
      EXPECT_EQ(code, c.code) << op;
      EXPECT_EQ(read(), before) << op;
      EXPECT_EQ(files(), 1u) << op;
    }
  }
  // The directory cannot be flushed after the rename: the change stands,
  // and the caller hears that it may not last.
  g_fsync_calls = 0;
  g_fsync_fail_at = 2;
  DwgIoHooks hooks{nullptr, nullptr, failing_fsync};
  dwg_io_hooks_set(&hooks);
  EXPECT_EQ(dwg_tbl_put(path.c_str(), 100, 3, "abc", 0), 31);
  dwg_io_hooks_set(nullptr);
  s.tables[1].data = {'a', 'b', 'c'};
  EXPECT_EQ(read(), dwgtest::build_drawing(s));
  EXPECT_EQ(files(), 1u);
}

// A change killed at any write, flush or rename leaves the old drawing or
// the new one under the drawing's name, never a part of either, and what it
// left in the directory goes with the next change.
TEST_P(DrawingBody, KilledChangeLeavesTheOldOrTheNewDrawing) {
  DrawingLayout s = two_tables(GetParam());
  s.tables[0].data = pattern(150000, 5);  // several copy pieces
  s.tables.push_back({0, {}});            // a free slot for the add
  Bytes before = dwgtest::build_drawing(s);
  Bytes data = pattern(70000, 77);
  struct Op {
    const char* name;
    std::function<int()> change;
  };
  const Op ops[] = {
      {"put", [&] { return dwg_tbl_put(path.c_str(), 7, 70000, data.data(), 1); }},
      {"remove", [&] {
         int32_t a, b;
         return dwg_tbl_remove(path.c_str(), 7, &a, &b);
       }},
      {"add", [&] { return dwg_tbl_add(path.c_str(), 3, 300, 70000, data.data()); }},
  };
  DwgIoHooks no_flush{nullptr, nullptr, dwgtest::skip_fsync};
  dwg_io_hooks_set(&no_flush);
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    write(before);
    ASSERT_EQ(op.change(), 0);
    Bytes after = read();
    int n = 1;
    for (; n < 100; ++n) {
      write(before);
      if (!dwgtest::killed_at(n, [&] { op.change(); })) break;
      Bytes left = read();
      EXPECT_TRUE(left == before || left == after) << "killed at call " << n;
      EXPECT_LE(files(), 2u) << n;
      ASSERT_EQ(dwg_tbl_put(path.c_str(), 55, 1, "x", 0), 0) << n;
      EXPECT_EQ(files(), 1u) << "left over after call " << n;
    }
    EXPECT_GT(n, 5);  // the change was killed at every one of its calls
    EXPECT_EQ(read(), after);
  }
}

// Two processes change one drawing: the second waits for the first through
// the clock and changes what the first left, or answers that the drawing is
// busy; readers meanwhile read the drawing as it was.
TEST_P(DrawingBody, SecondChangerWaitsForTheFirstOrIsRefused) {
  DrawingLayout s = two_tables(GetParam());
  Bytes big = pattern(300000, 9);
  for (bool wait_it_out : {true, false}) {
    SCOPED_TRACE(wait_it_out ? "waits" : "refused");
    write(s);
    dwgtest::StalledChange put([&] { return dwg_tbl_put(path.c_str(), 7, 300000, big.data(), 0); });
    ASSERT_TRUE(put.started());

    int32_t size = 0;
    EXPECT_EQ(dwg_tbl_size(path.c_str(), 7, &size), 0);
    EXPECT_EQ(size, 120);

    testsupport::FakeClock clock;
    bool put_ok = false;
    if (wait_it_out) clock.on_sleep = [&](int64_t) {
      if (!put_ok) put_ok = put.finish();
    };
    int32_t dir_bytes = 0, table_bytes = 0;
    int code = dwg_tbl_remove(path.c_str(), 7, &dir_bytes, &table_bytes);
    if (!wait_it_out) put_ok = put.finish();
    EXPECT_TRUE(put_ok);
    DrawingLayout want = s;
    if (wait_it_out) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(table_bytes, 300000);  // the put's table, removed after it
      want.tables.erase(want.tables.begin());
    } else {
      EXPECT_EQ(code, 32);
      EXPECT_GE(clock.now() - 1000000, 10000);
      want.tables[0].data = big;
    }
    EXPECT_EQ(read(), dwgtest::build_drawing(want));
    EXPECT_EQ(files(), 1u);
  }
}

// Preambles and directories that do not fit the file are refused before
// they decide any seek, copy or write.
TEST_P(DrawingBody, RefusesDirectoriesThatDoNotFitTheFile) {
  bool big = GetParam();
  Bytes good = dwgtest::build_drawing(two_tables(big));
  size_t d = dwgtest::parse_drawing(good).dir;
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
    int code;
  };
  const Case cases[] = {
      {"table beyond the end", d + 4, 121, 31},
      {"negative table size", d + 4, 0xFFFFFF00u, 31},
      {"length word above 132", d, 140, 48},
      {"length word below 4", d, 3, 31},
      {"head beyond the file", 4, 0x7FFFFFF0u, 31},
      {"list beyond the file", 8, 0x10000000u, 31},
      {"negative head", 4, 0x80000000u, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = good;
    dwgtest::put32(&b[c.offset], c.value, big);
    write(b);
    int32_t size, dir_bytes, table_bytes;
    DwgTableInfo info;
    EXPECT_EQ(dwg_tbl_size(path.c_str(), 100, &size), c.code);
    EXPECT_EQ(dwg_tbl_put(path.c_str(), 100, 2, "ab", 1), c.code);
    EXPECT_EQ(dwg_tbl_remove(path.c_str(), 7, &dir_bytes, &table_bytes), c.code);
    EXPECT_EQ(dwg_tbl_add(path.c_str(), 4, 5, 2, "ab"), c.code);
    EXPECT_EQ(dwg_tbl_info(path.c_str(), 100, &info), c.code);
    EXPECT_EQ(read(), b);
    EXPECT_EQ(files(), 1u);
  }
}

TEST(DrawingBodyWords, PreambleFirstWordAndDirectoryChecks) {
  const uint8_t big[4] = {0x00, 0x00, 0x10, 0x00}, little[4] = {0x80, 0x00, 0x10, 0x00};
  int32_t total = 0;
  EXPECT_EQ(dwg_read_word0(big, &total), 1);
  EXPECT_EQ(total, 0x1000);
  EXPECT_EQ(dwg_read_word0(little, &total), 0);
  EXPECT_EQ(total, 0x1000);

  // dwg_dir_write refuses values that disagree with the file or each other.
  testsupport::TempDir dir;
  Bytes b = dwgtest::build_drawing(two_tables(true));
  testsupport::write_file(dir.file("D"), std::string(b.begin(), b.end()));
  int fd = open(dir.file("D").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  dwgtest::Parsed p = dwgtest::parse_drawing(b);
  DwgTableEntry e[2] = {{120, 7}, {10, 100}};
  auto t = static_cast<int32_t>(p.total), h = static_cast<int32_t>(p.head), a = static_cast<int32_t>(p.area);
  EXPECT_EQ(dwg_dir_write(fd, t, h + 1, 4, 2, a, 2, e), 99);
  EXPECT_EQ(dwg_dir_write(fd, t + 1, h, 4, 2, a, 2, e), 99);
  EXPECT_EQ(dwg_dir_write(fd, t, h, 4, 2, a, 1, e), 99);
  EXPECT_EQ(dwg_dir_write(fd, t, h, 4, 2, a, 17, e), 99);
  EXPECT_EQ(dwg_dir_write(fd, t, h, 4, 2, a, 2, e), 0);
  close(fd);
  std::string after = testsupport::read_file(dir.file("D"));
  EXPECT_EQ(Bytes(after.begin(), after.end()), b);
}

}  // namespace
