// The application-data tables of a stored drawing: read by an account
// holding kind 1, replaced, extended and removed by one holding kind 3,
// the drawing rewritten whole or not at all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/qvtcpt41/server/served_procedures.h"
#include "support/temp_dir.h"

namespace {

using servertest::Builder;
using servertest::Message;
using AppDataTables = servertest::ServedProcedures;

// Starts a request with the fields the stored-drawing table procedures share, ending in the
// table's id. Reads append an offset and a length, puts a mode and a block, while kAplItem and
// kAplDelete are sent as they stand.
Builder table_request(qvwire::Proc proc, const char* model, int32_t id) {
  return Builder::request(proc).text("H1").text("/dwg").text("GRP").text("U1").text(model).text("").num(id);
}

}  // namespace

TEST_F(AppDataTables, TablesAreReadReplacedExtendedAndRemoved) {
  uint32_t owner = as("USER01", "pass01"), stranger = as("USER03", "pass03");
  ASSERT_EQ(put_at(owner, "GRP", "U1", "M1", drawingsamples::drawing_with_tables_room(drawingsamples::Sample{})), 0);
  // Returns the whole answer, since callers check either the result code or the text.
  auto read = [&](uint32_t s, int32_t offset, int32_t length) {
    return call(s, table_request(qvwire::kAplRead, "M1", 7).num(offset).num(length));
  };
  // Mode 0 replaces the table's data and mode 1 appends to it; mode 2 is refused below with 55.
  auto put = [&](uint32_t s, int32_t mode, const std::string& data) {
    return call(s, table_request(qvwire::kAplPut, "M1", 7).num(mode).block(data.data(), data.size())).result;
  };
  // The drawing exists but has no table 7 yet, which gives 47. A drawing that is itself missing
  // gives 2, as the last check shows.
  EXPECT_EQ(read(owner, 0, 10).result, 47);
  EXPECT_EQ(put(stranger, 0, "parts"), 65);
  ASSERT_EQ(put(owner, 0, "0123456789"), 0);
  ASSERT_EQ(put(owner, 1, "abc"), 0);
  // The table now holds 10 + 3 = 13 bytes, so a read of 100 from offset 8 is cut to the 5 bytes
  // left.
  Message m = read(owner, 8, 100);
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.str(0), "89abc");
  // Offset 14 lies beyond the 13 bytes and gives 48, whereas a negative offset is a bad argument,
  // 55.
  EXPECT_EQ(read(owner, 14, 1).result, 48);
  EXPECT_EQ(read(stranger, 0, 1).result, 65);
  EXPECT_EQ(read(owner, -1, 1).result, 55);
  // Replacing with shorter data must leave no tail of the 13 bytes behind.
  ASSERT_EQ(put(owner, 0, "new"), 0);
  EXPECT_EQ(read(owner, 0, 100).str(0), "new");
  m = call(owner, table_request(qvwire::kAplItem, "M1", 7));
  ASSERT_EQ(m.result, 0);
  // The item starts with the table's length, 3, low byte first. The explicit size 4 keeps the zero
  // bytes, at which a plain C string would end.
  EXPECT_EQ(m.str(0).substr(0, 4), std::string("\x03\0\0\0", 4));
  EXPECT_EQ(put(owner, 2, "x"), 55);
  EXPECT_EQ(call(stranger, table_request(qvwire::kAplDelete, "M1", 7)).result, 65);
  ASSERT_EQ(call(owner, table_request(qvwire::kAplDelete, "M1", 7)).result, 0);
  EXPECT_EQ(read(owner, 0, 1).result, 47);
  EXPECT_EQ(call(owner, table_request(qvwire::kAplDelete, "NONE", 7)).result, 2);
}

// A drawing file in a daemon host's directory carries tables as a stored
// drawing does; the file is named by host, directory and file name.
TEST_F(AppDataTables, DrawingFilesOfDirectoriesCarryTables) {
  uint32_t s = as("USER01", "pass01");
  // The answer's first number is the handle that the write and the close below pass back.
  Message opened = call(s, Builder::request(qvwire::kFileOpen).text("H1").text("C:\\DWG").text("PUMP.DWG")
                               .num(qvwire::kClientFile).num(1));
  ASSERT_EQ(opened.result, 0);
  std::string drawing = drawingsamples::drawing_with_tables_room(drawingsamples::Sample{});
  ASSERT_EQ(call(s, Builder::request(qvwire::kWrite).num(opened.num(0)).num(qvwire::kClientFile)
                        .block(drawing.data(), drawing.size())).result, 0);
  ASSERT_EQ(call(s, Builder::request(qvwire::kClose).num(opened.num(0)).num(qvwire::kClientFile)).result, 0);

  // The last text, empty here, is where the local-host test passes its mapped directory.
  auto file = [](qvwire::Proc proc, const char* name) {
    return Builder::request(proc).text("H1").text("C:\\DWG").text(name).text("");
  };
  Message m = call(s, file(qvwire::kFileAplCount, "PUMP.DWG"));
  ASSERT_EQ(m.result, 0);
  // The count is compared with this one, so the test does not depend on how many tables the sample
  // already has.
  int32_t before = m.num(0);
  const std::string list(5000, 'p');
  ASSERT_EQ(call(s, file(qvwire::kFileAplPut, "PUMP.DWG").num(7).num(0).block(list.data(), list.size())).result, 0);
  ASSERT_EQ(call(s, file(qvwire::kFileAplPut, "PUMP.DWG").num(7).num(1).block("!", 1)).result, 0);
  EXPECT_EQ(call(s, file(qvwire::kFileAplCount, "PUMP.DWG")).num(0), before + 1);
  // With 5000 bytes and the appended "!", the table is 5001 long, so offset 4998 leaves three
  // bytes.
  m = call(s, file(qvwire::kFileAplRead, "PUMP.DWG").num(7).num(4998).num(100));
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.str(0), "pp!");
  m = call(s, file(qvwire::kFileAplItem, "PUMP.DWG").num(7));
  ASSERT_EQ(m.result, 0);
  int32_t length = 0;
  std::memcpy(&length, m.str(0).data(), 4);
  EXPECT_EQ(length, 5001);
  m = call(s, file(qvwire::kFileAplIds, "PUMP.DWG"));
  ASSERT_EQ(m.result, 0);
  // Looks for the pair of id 7 and length 5001 (0x1389, stored as 89 13 00 00) anywhere in the
  // list, as other tables may stand beside it.
  EXPECT_NE(m.str(0).find(std::string("\x07\0\0\0\x89\x13\0\0", 8)), std::string::npos);
  ASSERT_EQ(call(s, file(qvwire::kFileAplDelete, "PUMP.DWG").num(7)).result, 0);
  EXPECT_EQ(call(s, file(qvwire::kFileAplRead, "PUMP.DWG").num(7).num(0).num(1)).result, 47);

  // What names no drawing file of the host's directories.
  const struct {
    // A well-formed name with no file gives 2; a parent reference, a name with a separator and an
    // empty name give 55.
    const char* name;
    int code;
  } refused[] = {{"NONE.DWG", 2}, {"..", 55}, {"A/B", 55}, {"", 55}};
  for (const auto& r : refused) EXPECT_EQ(call(s, file(qvwire::kFileAplCount, r.name)).result, r.code) << r.name;
}

// On the local host the file lies in the directory the library mapped,
// never in the store.
TEST_F(AppDataTables, LocalDrawingFilesLieInTheMappedDirectory) {
  testsupport::TempDir dir;
  testsupport::write_file(dir.file("A.DWG"), drawingsamples::drawing_with_tables_room(drawingsamples::Sample{}));
  uint32_t s = session();
  // The directory travels in each request, so the checks below can vary it alone.
  auto local = [&](const std::string& root, qvwire::Proc proc) {
    return Builder::request(proc).text("QVLOCAL").text("C:\\X").text("A.DWG").text(root);
  };
  ASSERT_EQ(call(s, local(dir.path(), qvwire::kFileAplPut).num(20000).num(0).block("thumb", 5)).result, 0);
  Message m = call(s, local(dir.path(), qvwire::kFileAplRead).num(20000).num(0).num(10));
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.str(0), "thumb");
  // An empty or relative directory gives 3, while the fixture's own root_ is refused with 65.
  EXPECT_EQ(call(s, local("", qvwire::kFileAplCount)).result, 3);
  EXPECT_EQ(call(s, local("relative", qvwire::kFileAplCount)).result, 3);
  EXPECT_EQ(call(s, local(root_, qvwire::kFileAplCount)).result, 65);
}
