/*
 * Writes and reads application data items through the C_dwio_apl calls, with a map in memory
 * standing behind them as the store. The fixture installs that store before a test and takes it
 * out afterwards; the map and the fault code are shared by the fake store functions and the tests,
 * so both are cleared first. An item goes through open, then write or read by the handle that open
 * gave, then close. The tests look at the return codes and also straight into the map to see what
 * was really stored. The last test leaves the store aside and follows a detail's name through a
 * saved and reloaded drawing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "idmsys/dwgformat/compression_block.h"
#include "platform/coreutil/appdata_items.h"
#include "tests/platform/coreutil/model_fixture.h"

namespace {

// The items of one drawing, by id, as the data manager would keep them.
std::map<int32_t, std::string> g_items;
// While nonzero, fake_write returns this code and stores nothing.
int g_write_fault = 0;

// Only the id picks the item; the other arguments are ignored. The 47 for an unknown id is what
// the read of item 100 expects to get back unchanged.
int fake_read(int32_t, const char*, const char*, const char*, const char*, const char*, int32_t id, std::string& out) {
  auto it = g_items.find(id);
  if (it == g_items.end()) return 47;
  out = it->second;
  return 0;
}
int fake_write(int32_t, const char*, const char*, const char*, const char*, const char*, int32_t id,
               const std::string& bytes) {
  if (g_write_fault) return g_write_fault;
  g_items[id] = bytes;
  return 0;
}
// Erasing an id that is not there still returns 0, so taking out the other form is no error when
// that form was never written.
int fake_remove(int32_t, const char*, const char*, const char*, const char*, const char*, int32_t id) {
  g_items.erase(id);
  return 0;
}
const coreutil_host::AppDataStore kFakeStore = {fake_read, fake_write, fake_remove};

class AppDataItemsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    g_items.clear();
    g_write_fault = 0;
    coreutil_host::set_appdata_store(&kFakeStore);
  }
  void TearDown() override {
    coreutil_host::set_appdata_store(nullptr);
    ModelTest::TearDown();
  }
  // The announced length goes to open and the real bytes to write, so the two can be made to
  // disagree. Once open has succeeded, close runs even after a failed write, and the write's code
  // is returned ahead of the close's.
  static int32_t write_item(int32_t extended, int32_t id, const std::string& bytes, int32_t announced) {
    int32_t h = 0;
    int32_t rc = C_dwio_aplopen(0, extended, 2, "SRV1", "K:", "GRP1", "USR001", "BASE", id, announced, &h);
    if (rc != 0) return rc;
    rc = C_dwio_aplwrite(0, h, bytes.data(), static_cast<int32_t>(bytes.size()));
    int32_t length = 0;
    int32_t closed = C_dwio_aplclose(0, h, &length);
    return rc != 0 ? rc : closed;
  }
  static int32_t read_item(int32_t extended, int32_t id, std::string& out) {
    int32_t h = 0;
    out.clear();
    int32_t rc = C_dwio_aplopen(0, extended, 1, "SRV1", "K:", "GRP1", "USR001", "BASE", id, 0, &h);
    if (rc != 0) return rc;
    char chunk[7];
    // n carries the room in and the bytes read out, so it is set again before each call. A short
    // count ends the loop: 58 bytes come as eight chunks of 7 and one of 2.
    for (int32_t n = sizeof chunk; n == sizeof chunk;) {
      n = sizeof chunk;
      if ((rc = C_dwio_aplread(0, h, &n, chunk)) != 0) break;
      out.append(chunk, static_cast<size_t>(n));
    }
    C_dwio_aplclose(0, h, nullptr);
    return rc;
  }
};

// Both forms read back what was written; the packed one is stored as a
// compression block, and writing one form takes the other out.
TEST_F(AppDataItemsTest, ItemsOfBothFormsReadBackAndReplaceEachOther) {
  // The explicit length of 18 is needed because the data starts with a zero byte, where a plain C
  // string would end.
  std::string data("\0\0\0\x1c\0\0\0\1parts list", 18);
  data += std::string(40, '\0');
  ASSERT_EQ(write_item(0, 7, data, static_cast<int32_t>(data.size())), 0);
  std::string back;
  ASSERT_EQ(read_item(0, 7, back), 0);
  EXPECT_EQ(back, data);

  ASSERT_EQ(write_item(1, 5007, data, static_cast<int32_t>(data.size())), 0);
  EXPECT_EQ(g_items.count(7), 0u);
  ASSERT_EQ(g_items.count(5007), 1u);
  // The length taken from the stored block is that of the unpacked data, 58 bytes, not the size of
  // the block itself.
  EXPECT_EQ(cmp_length(g_items[5007].data(), static_cast<uint32_t>(g_items[5007].size())), data.size());
  ASSERT_EQ(read_item(1, 5007, back), 0);
  EXPECT_EQ(back, data);

  ASSERT_EQ(write_item(0, 7, "x", 1), 0);
  EXPECT_EQ(g_items.count(5007), 0u);
}

// A wrong length gives 31 whether too many or too few bytes come, while the store's own 65 is
// passed on as it is. Item 7 must still read "old" after each row.
TEST_F(AppDataItemsTest, RefusalsLeaveTheItemAsItWas) {
  g_items[7] = "old";
  struct Case {
    const char* what;
    std::string bytes;
    int32_t announced;
    int fault;
    int32_t code;
  } cases[] = {
      {"more than announced", "12345", 4, 0, 31},
      {"less than announced", "123", 4, 0, 31},
      {"the store refuses", "1234", 4, 65, 65},
  };
  for (const Case& c : cases) {
    g_write_fault = c.fault;
    EXPECT_EQ(write_item(0, 7, c.bytes, c.announced), c.code) << c.what;
    EXPECT_EQ(g_items[7], "old") << c.what;
  }
  g_write_fault = 0;
  std::string back;
  EXPECT_EQ(read_item(0, 100, back), 47);
  // Put straight into the map, past the write calls, so that the packed read meets bytes that are
  // no compression block.
  g_items[5007] = "not a block";
  EXPECT_EQ(read_item(1, 5007, back), 31);
  coreutil_host::set_appdata_store(nullptr);
  EXPECT_EQ(read_item(0, 7, back), 60);
  int32_t n = 4;
  char buf[4];
  EXPECT_EQ(C_dwio_aplread(0, 12345, &n, buf), 55);
}

// A detail's name is kept in the drawing.
TEST_F(AppDataItemsTest, DetailNamesAreKeptInTheDrawing) {
  ElemPtr detail = store_words(3007, 0, std::vector<int32_t>(30, 0));
  // There is no room for a terminator, so the strings below are built with an explicit length of
  // 8.
  char name[8];
  ASSERT_EQ(C_meqry_gtdlnm(&detail, name), 0);
  EXPECT_EQ(std::string(name, 8), "        ");
  ASSERT_EQ(C_merpl_ptdlnm(&detail, "DETAIL-A"), 0);
  EXPECT_EQ(C_meqry_gtdlnm(&view, name), 1);
  EXPECT_EQ(C_merpl_ptdlnm(&view, "DETAIL-A"), 1);

  char path[] = "/tmp/tarvex-apl-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_EQ(coreutil_host::save_drawing(detail.model, path), coreutil_host::kDrawingOk);
  int32_t k = 0;
  ASSERT_EQ(coreutil_host::load_drawing(path, &k), coreutil_host::kDrawingOk);
  unlink(path);
  C_mltmi_micrnt(k);
  // The loaded drawing has its own model number, so the pointer is put together from k and the old
  // elem. This relies on save and load keeping elem unchanged.
  ElemPtr loaded{k, detail.elem};
  ASSERT_EQ(C_meqry_gtdlnm(&loaded, name), 0);
  EXPECT_EQ(std::string(name, 8), "DETAIL-A");
}

}  // namespace
