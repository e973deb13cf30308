// Facts of a group and user and the list files of their models: read only
// by an account holding privilege kind 1, handed out in pages of 300
// records, filtered and sorted as the client asked.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server/served_procedures.h"

namespace {

using servertest::Builder;
using servertest::Message;
using ModelLists = servertest::ServedProcedures;

// Reads the 32-bit number at index i of an answer block. There is no bounds check, so the block
// must hold at least 4 * i + 4 bytes.
int32_t word(const std::string& block, size_t i) {
  int32_t v;
  std::memcpy(&v, block.data() + 4 * i, 4);
  return v;
}

}  // namespace

TEST_F(ModelLists, CountsChecksAndVersions) {
  uint32_t reader = as("USER03", "pass03"), owner = as("USER01", "pass01");
  EXPECT_EQ(place(reader, qvwire::kDwgCount, "GRP", "U1").result, 65);  // no kind 1
  Message m = place(owner, qvwire::kDwgCount, "GRP", "U1");
  // A directory without drawings answers 2, yet its numbers are still filled in: a count of 0, and
  // -1 for the limit as none is set. Once the admin call sets a limit, the second number is 7.
  EXPECT_EQ(m.result, 2);
  EXPECT_EQ(m.num(0), 0);
  EXPECT_EQ(m.num(1), -1);
  ASSERT_EQ(put_at(owner, "GRP", "U1", "M1", sample()), 0);
  ASSERT_EQ(put_at(owner, "GRP", "U1", "M2", sample()), 0);
  admin({"limit", "H1", "GRP", "U1", "7"});
  m = place(owner, qvwire::kDwgCount, "GRP", "U1");
  EXPECT_EQ(m.result, 0);
  EXPECT_EQ(m.num(0), 2);
  EXPECT_EQ(m.num(1), 7);
  EXPECT_EQ(place(owner, qvwire::kDwgCount, "GRP", "U9").result, 3);
  EXPECT_EQ(place(owner, qvwire::kDwgFchk, "GRP", "U1").num(0), 2);
  EXPECT_EQ(place(owner, qvwire::kDwgFchk, "GRP", "U2").result, 2);

  // Names are packed six bytes each, padded with blanks. The answer has one number for each name
  // in the same order, and U9 gets -1 in its place instead of failing the whole call.
  std::string users = "U1    U2    U9    ";
  m = call(owner, Builder::request(qvwire::kDwgFchk2).text("H1").text("/dwg").text("GRP").text("").block(users.data(), users.size()));
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(word(m.str(0), 0), 2);
  EXPECT_EQ(word(m.str(0), 1), 0);
  EXPECT_EQ(word(m.str(0), 2), -1);

  m = place(owner, qvwire::kDwgVersion, "GRP", "U1", "M1");
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.num(0), 3);   // a version-3 drawing
  EXPECT_EQ(m.num(1), 10);  // "31"
  EXPECT_EQ(m.num(2), 4);
  EXPECT_EQ(place(owner, qvwire::kDwgVersion, "GRP", "U1", "NONE").result, 2);
  EXPECT_EQ(place(reader, qvwire::kDwgVersion, "GRP", "U1", "M1").result, 65);
}

TEST_F(ModelLists, PagesOfAtMost300AndTheEnd) {
  uint32_t owner = as("USER01", "pass01");
  // Names run from M1000 to M1304, all of one length so that name order is number order, and five
  // more than one page holds.
  for (int i = 0; i < 305; ++i) ASSERT_EQ(put_at(owner, "GRP", "U1", "M" + std::to_string(1000 + i), sample()), 0);
  int16_t sort[2] = {2, 1}, range[2] = {0, 0};  // by name, descending
  // The sort is sent on its own before the list is made, as the kListMake request has no place for
  // it. The first record, M1304, shows that it was applied.
  EXPECT_EQ(call(owner, Builder::request(qvwire::kSrtMod).text("H1").block(sort, 4).block(range, 4)).result, 0);
  QvListParams4 params{};
  std::string p(reinterpret_cast<const char*>(&params), sizeof params);
  auto make = [&](uint32_t s) {
    return call(s, Builder::request(qvwire::kListMake).text("H1").text("/dwg").text("GRP").text("U1").text("").text("")
                       .num(4).block(p.data(), p.size()));
  };
  EXPECT_EQ(make(as("USER03", "pass03")).result, 65);
  Message m = make(owner);
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.num(0), 305);
  int32_t list = m.num(1);
  auto get = [&](int first, int wanted) {
    return call(owner, Builder::request(qvwire::kListGet).num(list).num(first).num(wanted));
  };
  // Asking for 1000 is no error; the answer is cut to 300 records of 220 bytes.
  m = get(1, 1000);
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.str(0).size(), 300u * 220);
  EXPECT_EQ(m.str(0).substr(0, 5), "M1304");
  // Positions count from 1, so 301 leaves 305 - 300 = 5 records, and the last of them is the
  // lowest name.
  m = get(301, 300);
  EXPECT_EQ(m.str(0).size(), 5u * 220);
  EXPECT_EQ(m.str(0).substr(4 * 220, 5), "M1000");
  // Reading past the end answers 40, which a client can tell from 55, the answer for a list that
  // is closed or of the other kind.
  EXPECT_EQ(get(306, 1).result, 40);
  // A list made by kListMake cannot be read with the call for client lists, even while it is open.
  EXPECT_EQ(call(owner, Builder::request(qvwire::kCListGet).num(list).num(1).num(1)).result, 55);
  EXPECT_EQ(call(owner, Builder::request(qvwire::kListClose).num(list)).result, 0);
  EXPECT_EQ(get(1, 1).result, 55);

  // The name pattern in the server's form: "M100" and any 16 characters.
  params.flags = 1;
  std::memcpy(params.name, "M100,,,,,,,,,,,,,,,,", 20);
  // p is a copy of the bytes of params, and make sends p, so a change to params has no effect
  // until it is copied again.
  p.assign(reinterpret_cast<const char*>(&params), sizeof params);
  // M1000 to M1009 match, ten of the 305.
  EXPECT_EQ(make(owner).num(0), 10);
}

TEST_F(ModelLists, DrawingFilesOfALocalDirectory) {
  testsupport::TempDir dir;
  // Only A.DWG passes: B is dated before 2024, C has the wrong ending, and D has no drawing header
  // to read.
  testsupport::write_file(dir.file("A.DWG"), sample());
  testsupport::write_file(dir.file("B.DWG"), sample("2023001"));
  testsupport::write_file(dir.file("C.TXT"), sample());
  testsupport::write_file(dir.file("D.DWG"), "no drawing");
  uint32_t s = session();
  QvListParams4 params{};
  // Two tests at once, the name pattern and the earliest update; a drawing must pass both.
  params.flags = 1 | 16;
  std::strcpy(params.name, "*.DWG");
  int32_t from[5] = {2024, 1, 1, 0, 0};
  std::memcpy(params.from, from, sizeof from);
  std::string p(reinterpret_cast<const char*>(&params), sizeof params);
  Message m = call(s, Builder::request(qvwire::kCListMake).text("QVLOCAL").text("C:\\X").text(dir.path()).num(4)
                          .block(p.data(), p.size()).block("", 0).block("", 0));
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.num(0), 1);
  m = call(s, Builder::request(qvwire::kCListGet).num(m.num(1)).num(1).num(300));
  // One record in the client's form, 240 bytes with the wider name, where the server's lists hand
  // out 220.
  ASSERT_EQ(m.str(0).size(), 240u);
  EXPECT_EQ(m.str(0).substr(0, 6), std::string("A.DWG\0", 6));
  // The store is never a client's directory.
  m = call(s, Builder::request(qvwire::kCListMake).text("QVLOCAL").text("C:\\X").text(root_).num(4)
                  .block(p.data(), p.size()).block("", 0).block("", 0));
  EXPECT_EQ(m.result, 65);
}

TEST_F(ModelLists, TheHostKeepsAFileTypeForEachDrive) {
  uint32_t s = session();
  // Sends a drive letter and a file type as character codes and returns the type the host holds
  // for that drive, which may differ from the one sent.
  auto notice = [&](char type) {
    return call(s, Builder::request(qvwire::kFileType).text("H1").num('K').num(type)).num(0);
  };
  EXPECT_EQ(notice('2'), '2');  // the first notice tells the host
  // A later notice does not replace the type already kept; the client is told the old one.
  EXPECT_EQ(notice('1'), '2');
  // The admin command does replace it, and from then on notices are answered with the new type.
  admin({"filetype", "H1", "K", "1"});
  EXPECT_EQ(notice('2'), '1');
}
