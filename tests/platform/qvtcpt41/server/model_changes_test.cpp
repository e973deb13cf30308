// Directories of groups and users, the free space of a volume with and
// without a quota, compression of stored drawings, the deletion that ends
// a move, and a write that ends short of its announced size.
#include <gtest/gtest.h>

#include <string>

#include "idmsys/dwgformat/drawing_builder.h"
#include "idmsys/dwgformat/drawing_pack.h"
#include "server_fixture.h"
#include "drawing_samples.h"

namespace {

using servertest::Builder;
using servertest::Message;

class ModelChanges : public servertest::ServerFixture {
 protected:
  Builder place(qvwire::Proc proc, const char* user) {
    return Builder::request(proc).text("H1").text("/dwg").text("GRP").text(user).text("").text("");
  }
  int mkdir(uint32_t s, const char* user) { return call(s, place(qvwire::kDwgMkdir, user)).result; }
  // The free bytes, or minus the code.
  int64_t space(uint32_t s) {
    Message m = call(s, Builder::request(qvwire::kDwgSpace).text("H1").text("/dwg").text(""));
    return m.result == 0 ? m.num(0) : -m.result;
  }
  int compress(uint32_t s, const std::string& model, int mode) {
    return call(s, address(qvwire::kDwgCompress, model).num(mode).num(1).num(23)).result;
  }
};

TEST_F(ModelChanges, DirectoryOfAGroupAndUser) {
  uint32_t s = as("USER01", "pass01");
  // U2 is the registry's but has no directory yet: its models' status
  // reads as a missing path until the directory is made.
  EXPECT_EQ(call(s, Builder::request(qvwire::kDwgAttr).text("H1").text("/dwg").text("GRP").text("U2").text("M1")
                        .text("").num(1).block("", 0)).result, DWG_ERR_PATH);
  EXPECT_EQ(mkdir(as("USER03", "pass03"), "U2"), DWG_ERR_ACCESS);
  EXPECT_EQ(mkdir(s, "U9"), DWG_ERR_PATH);  // not a user of the registry
  EXPECT_EQ(mkdir(s, "U2"), 0);
  EXPECT_EQ(mkdir(s, "U2"), 0);
  EXPECT_EQ(call(s, Builder::request(qvwire::kDwgAttr).text("H1").text("/dwg").text("GRP").text("U2").text("M1")
                        .text("").num(1).block("", 0)).result, DWG_ERR_FILE_NOT_FOUND);
}

TEST_F(ModelChanges, FreeSpaceUnderAQuota) {
  uint32_t s = as("USER01", "pass01");
  EXPECT_GT(space(s), 0);
  const std::string data(5000, 'x');
  ASSERT_EQ(put(s, "M1", data), 0);
  admin({"quota", "H1", "/dwg", "20000"});
  EXPECT_EQ(space(s), 15000);
  admin({"quota", "H1", "/dwg", "4000"});
  EXPECT_EQ(space(s), 0);
  FILE* err = std::tmpfile();
  EXPECT_NE(qvserver::run_admin(root_, {"quota", "H1", "/other", "1"}, stdin, err), 0);
  std::fclose(err);
}

TEST_F(ModelChanges, CompressAndExpandInPlace) {
  uint32_t s = as("USER01", "pass01");
  dwgtest::DrawingLayout layout;
  layout.list1 = dwgtest::sparse_words(400, 5);
  dwgtest::Bytes plain = dwgtest::build_drawing(layout);
  ASSERT_EQ(put(s, "M1", std::string(plain.begin(), plain.end())), 0);
  std::string stored = get(s, "M1");
  EXPECT_EQ(compress(s, "M1", 1), DWG_PACK_NOTHING_TO_UNPACK);
  EXPECT_EQ(compress(s, "M1", 0), 0);
  EXPECT_LT(get(s, "M1").size(), stored.size());
  EXPECT_EQ(compress(s, "M1", 0), DWG_PACK_NOTHING_TO_PACK);
  EXPECT_EQ(compress(s, "M1", 1), 0);
  EXPECT_EQ(get(s, "M1"), stored);

  ASSERT_EQ(put(s, "V2", drawingsamples::drawing({.version = 2})), 0);
  EXPECT_EQ(compress(s, "V2", 0), DWG_PACK_VERSION2);
  EXPECT_EQ(compress(s, "M1", 5), DWG_ERR_PARAM);
  EXPECT_EQ(compress(as("USER03", "pass03"), "M1", 0), DWG_ERR_ACCESS);
  ASSERT_EQ(attr(s, "M1", 21), 0);
  EXPECT_EQ(compress(s, "M1", 0), DWG_ERR_ATTRIBUTE);
}

// Mode 2 ends a move: a read-only or password-protected source goes only
// once this client has read it whole and written and closed its copy.  Any
// other mode-2 deletion is checked as mode 1, and neither takes a model
// another account locked.
TEST_F(ModelChanges, DeletionThatEndsAMove) {
  uint32_t s = as("USER01", "pass01");
  auto remove = [&](uint32_t session, const std::string& model, int mode) {
    return call(session, address(qvwire::kDwgDelete, model).num(mode)).result;
  };
  ASSERT_EQ(put(s, "RO", "data"), 0);
  ASSERT_EQ(attr(s, "RO", 21), 0);
  ASSERT_EQ(put(s, "PW", "data"), 0);
  ASSERT_EQ(attr(s, "PW", 31, "dwgpw"), 0);
  admin({"grant", "H1", "USER02", "GRP", "U1", "4"});
  uint32_t two = as("USER02", "pass02");
  for (const char* model : {"RO", "PW"}) {
    SCOPED_TRACE(model);
    EXPECT_EQ(remove(two, model, 1), DWG_ERR_ATTRIBUTE);
    EXPECT_EQ(remove(two, model, 2), DWG_ERR_ATTRIBUTE);  // no move behind it
    EXPECT_EQ(get(two, model), "data");                   // read whole ...
    EXPECT_EQ(remove(two, model, 2), DWG_ERR_ATTRIBUTE);  // ... but never copied
    EXPECT_EQ(put(two, "OTHER", "longer data"), 0);       // a write that is no copy of it
    EXPECT_EQ(remove(two, model, 2), DWG_ERR_ATTRIBUTE);
  }
  // A real move: the source read whole, its copy written and closed.
  EXPECT_EQ(get(s, "RO"), "data");
  ASSERT_EQ(put(s, "RO2", "data"), 0);
  EXPECT_EQ(remove(s, "RO", 2), 0);
  EXPECT_EQ(remove(s, "PW", 2), DWG_ERR_ATTRIBUTE);  // that copy was of another model
  // A copy whose source changed after it was read takes nothing.
  ASSERT_EQ(put(s, "M1", "free"), 0);
  EXPECT_EQ(get(s, "M1"), "free");
  ASSERT_EQ(put(s, "M2", "copy"), 0);
  ASSERT_EQ(put(s, "M1", "new drawing"), 0);
  ASSERT_EQ(attr(s, "M1", 21), 0);
  EXPECT_EQ(remove(s, "M1", 2), DWG_ERR_ATTRIBUTE);

  ASSERT_EQ(put(s, "LK", "data"), 0);
  ASSERT_EQ(attr(s, "LK", 41), 0);
  EXPECT_EQ(remove(two, "LK", 2), DWG_ERR_BUSY);
}

TEST_F(ModelChanges, WriteShortOfItsAnnouncedSizeKeepsTheModel) {
  uint32_t s = as("USER01", "pass01");
  ASSERT_EQ(put(s, "M1", "old drawing"), 0);
  // A write past the size is refused as a full disk would be; one short
  // of it fails at the close.
  struct Case {
    int announced, written, closed;
  };
  for (const Case& c : {Case{4, DWG_ERR_NO_MEMORY, DWG_ERR_NO_MEMORY}, Case{100, 0, DWG_ERR_IO}}) {
    SCOPED_TRACE(c.announced);
    Message m = call(s, address(qvwire::kDwgOpen, "M1").num(1).text("0000......").num(c.announced));
    ASSERT_EQ(m.result, 0);
    int32_t h = m.num(0);
    EXPECT_EQ(write(s, h, "new drawing"), c.written);
    EXPECT_EQ(close(s, h), c.closed);
    EXPECT_EQ(get(s, "M1"), "old drawing");
  }
  Message m = call(s, address(qvwire::kDwgOpen, "M1").num(1).text("0000......").num(11));
  ASSERT_EQ(write(s, m.num(0), "new drawing"), 0);
  EXPECT_EQ(close(s, m.num(0)), 0);
  EXPECT_EQ(get(s, "M1"), "new drawing");
}

}  // namespace
