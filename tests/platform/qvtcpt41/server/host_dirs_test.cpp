// The directories and drives of a daemon host's files.
#include <gtest/gtest.h>

#include <string>

#include "platform/qvtcpt41/server/served_procedures.h"

namespace {

using servertest::Builder;
using servertest::Message;
using HostDirs = servertest::ServedProcedures;

}  // namespace

TEST_F(HostDirs, SubdirectoriesInPagesAndDrives) {
  uint32_t s = as("USER01", "pass01");
  // Opening with 1 as the last number also makes the missing directories on the path, which the
  // checks below need. ASSERT_EQ returns from this lambda alone, so a failed open skips the close
  // but not the rest of the test.
  auto make_file = [&](const std::string& path) {
    Message m = call(s, Builder::request(qvwire::kFileOpen).text("H1").text(path).text("").num(qvwire::kGeneralFile).num(1));
    ASSERT_EQ(m.result, 0) << path;
    call(s, Builder::request(qvwire::kClose).num(m.num(0)).num(qvwire::kGeneralFile));
  };
  for (int i = 0; i < 12; ++i) make_file("C:\\DWG\\S" + std::to_string(10 + i) + "\\F");
  make_file("D:\\X\\F");
  // A plain file beside S10 to S21: the pages below hold twelve directory names, so F must not be
  // among them.
  make_file("C:\\DWG\\F");
  EXPECT_EQ(call(s, Builder::request(qvwire::kCkDir).text("H1").text("C:\\DWG\\S10")).result, 0);
  EXPECT_EQ(call(s, Builder::request(qvwire::kCkDir).text("H1").text("C:\\NONE")).result, 3);
  EXPECT_EQ(call(s, Builder::request(qvwire::kCkDir).text("H1").text("C:\\..\\..")).result, 65);

  auto subdirs = [&](const char* pattern, int from, int to) {
    return call(s, Builder::request(qvwire::kSubDirs).text("H1").text("C:\\DWG").text(pattern).num(255).num(from).num(to));
  };
  Message m = subdirs("*", 1, 10);
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.str(0).substr(0, 8), std::string("S10\0S11\0", 8));
  // Positions count from 1 with both ends included: 11 to 20 of twelve names gives the last two,
  // and a start at 13 is past the end and answers 18.
  m = subdirs("*", 11, 20);
  EXPECT_EQ(m.str(0), std::string("S20\0S21\0", 8));
  EXPECT_EQ(subdirs("*", 13, 20).result, 18);
  // Positions count matching names only, so S20 is number 1 here.
  EXPECT_EQ(subdirs("S2?", 1, 10).str(0), std::string("S20\0S21\0", 8));
  m = call(s, Builder::request(qvwire::kDrives).text("H1").num(1).num(30));
  EXPECT_EQ(m.str(0), "CD");
  EXPECT_EQ(call(s, Builder::request(qvwire::kDrives).text("H1").num(3).num(30)).result, 18);
}
