// The application-data tables of a stored drawing: read by an account
// holding kind 1, replaced, extended and removed by one holding kind 3,
// the drawing rewritten whole or not at all.
#include <gtest/gtest.h>

#include <string>

#include "platform/qvtcpt41/server/served_procedures.h"

namespace {

using servertest::Builder;
using servertest::Message;
using AppDataTables = servertest::ServedProcedures;

Builder table_request(qvwire::Proc proc, const char* model, int32_t id) {
  return Builder::request(proc).text("H1").text("/dwg").text("GRP").text("U1").text(model).text("").num(id);
}

}  // namespace

TEST_F(AppDataTables, TablesAreReadReplacedExtendedAndRemoved) {
  uint32_t owner = as("USER01", "pass01"), stranger = as("USER03", "pass03");
  ASSERT_EQ(put_at(owner, "GRP", "U1", "M1", sample()), 0);
  auto read = [&](uint32_t s, int32_t offset, int32_t length) {
    return call(s, table_request(qvwire::kAplRead, "M1", 7).num(offset).num(length));
  };
  auto put = [&](uint32_t s, int32_t mode, const std::string& data) {
    return call(s, table_request(qvwire::kAplPut, "M1", 7).num(mode).block(data.data(), data.size())).result;
  };
  EXPECT_EQ(read(owner, 0, 10).result, 47);
  EXPECT_EQ(put(stranger, 0, "parts"), 65);
  ASSERT_EQ(put(owner, 0, "0123456789"), 0);
  ASSERT_EQ(put(owner, 1, "abc"), 0);
  Message m = read(owner, 8, 100);
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.str(0), "89abc");
  EXPECT_EQ(read(owner, 14, 1).result, 48);
  EXPECT_EQ(read(stranger, 0, 1).result, 65);
  EXPECT_EQ(read(owner, -1, 1).result, 55);
  ASSERT_EQ(put(owner, 0, "new"), 0);
  EXPECT_EQ(read(owner, 0, 100).str(0), "new");
  m = call(owner, table_request(qvwire::kAplItem, "M1", 7));
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.str(0).substr(0, 4), std::string("\x03\0\0\0", 4));
  EXPECT_EQ(put(owner, 2, "x"), 55);
  EXPECT_EQ(call(stranger, table_request(qvwire::kAplDelete, "M1", 7)).result, 65);
  ASSERT_EQ(call(owner, table_request(qvwire::kAplDelete, "M1", 7)).result, 0);
  EXPECT_EQ(read(owner, 0, 1).result, 47);
  EXPECT_EQ(call(owner, table_request(qvwire::kAplDelete, "NONE", 7)).result, 2);
}
