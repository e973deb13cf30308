// GX hosts: new lists, and drawings copied to and from a managed host, the
// managed side for the session's account, the GX side for the request's
// logon or the GX host's default account.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/qvtcpt41/server/served_procedures.h"

namespace {

using servertest::Builder;
using servertest::Message;
using GxHosts = servertest::ServedProcedures;

Builder from_gx(const char* password, const std::string& names) {
  return Builder::request(qvwire::kGxFromGx)
      .text("GX1")
      .text("GXU")
      .text(password)
      .text("GRP")
      .text("U1")
      .text("H1")
      .text("/dwg")
      .text("")
      .text("GRP")
      .text("U2")
      .block(names.data(), names.size());
}

}  // namespace

TEST_F(GxHosts, NewListsAndCopiesBothWays) {
  uint32_t s = as("USER01", "pass01");
  admin({"logon-required", "GX1", "no"});
  EXPECT_EQ(call(s, Builder::request(qvwire::kGxNew).text("GX1").text("GRP").text("U1")).result, 0);
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/GX1/gx/GRP/U1"));
  EXPECT_EQ(call(s, Builder::request(qvwire::kGxNew).text("GX1").text("GRP").text("U7")).result, 3);
  EXPECT_EQ(call(s, Builder::request(qvwire::kGxNew).text("H1").text("GRP").text("U1")).result, 95);

  ASSERT_EQ(put_at(s, "GRP", "U1", "M1", sample()), 0);
  EXPECT_EQ(call(s, Builder::request(qvwire::kGxToGx).text("GX1").text("H1").text("/dwg").text("").text("GRP")
                        .text("U1").text("M1")).result, 0);
  EXPECT_EQ(testsupport::read_file(root_ + "/GX1/gx/GRP/U1/M1.dwg"), sample());

  std::string names = "M1                  NOPE                ";
  Message m = call(s, from_gx("gxpass", names));
  ASSERT_EQ(m.result, 0);
  ASSERT_EQ(m.str(0).size(), 8u);
  EXPECT_EQ(m.str(0).substr(0, 4), std::string(4, '\0'));
  EXPECT_EQ(m.str(0)[4], 2);  // no such drawing on the GX host
  EXPECT_EQ(testsupport::read_file(root_ + "/H1/volumes/dwg/GRP/U2/M1.dwg"), sample());
  EXPECT_EQ(call(s, from_gx("wrong", names)).result, 61);
  // The managed target takes only what its account may create.
  EXPECT_EQ(call(as("USER03", "pass03"), from_gx("gxpass", names)).str(0)[0], 65);
}

TEST_F(GxHosts, AFaultOnDemandAnswersTheHostsOwnNumber) {
  open_server(1203);
  uint32_t s = as("USER01", "pass01");
  EXPECT_EQ(call(s, from_gx("gxpass", std::string(20, ' '))).result, 1203);
  EXPECT_EQ(call(s, Builder::request(qvwire::kGxToGx).text("GX1").text("H1").text("/dwg").text("").text("GRP")
                        .text("U1").text("M1")).result, 1203);
}
