// The registry's groups, a group's users and part-number fields, answered
// to any account that the registry verifies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/qvtcpt41/server/served_procedures.h"

namespace {

using servertest::Builder;
using servertest::Message;
using RegistryLists = servertest::ServedProcedures;

// The account's id and password travel in each request, so the tests call session() without
// logging on first; callers append the fields of their own procedure.
Builder logon_request(qvwire::Proc proc, const char* id, const char* password) {
  return Builder::request(proc).text("H1").text("").text(id).text(password);
}

}  // namespace

TEST_F(RegistryLists, GroupsAndUsersInPages) {
  uint32_t s = session();
  // USER03 holds no privilege, but may read the registry's structure.
  Message m = call(s, logon_request(qvwire::kGtGrp, "USER03", "pass03").num(0).num(100));
  // A positive result counts the names in the answer. They are joined without a separator in
  // four-byte slots, so the blank in "GRP GRP2" pads GRP.
  EXPECT_EQ(m.result, 2);
  EXPECT_EQ(m.str(0), "GRP GRP2");
  m = call(s, logon_request(qvwire::kGtGrp, "USER03", "pass03").num(1).num(100));
  EXPECT_EQ(m.result, 1);
  EXPECT_EQ(m.str(0), "GRP2");
  // Starting past the last group is an empty page with result 0, not an error.
  EXPECT_EQ(call(s, logon_request(qvwire::kGtGrp, "USER03", "pass03").num(2).num(100)).result, 0);
  EXPECT_EQ(call(s, logon_request(qvwire::kGtGrp, "USER03", "wrong").num(0).num(100)).result, -5);
  EXPECT_EQ(call(s, logon_request(qvwire::kGtGrp, "NOBODY", "pass03").num(0).num(100)).result, -4);

  // The limit of 1 cuts the page to U1, though the group also has U2; user names fill six bytes.
  m = call(s, logon_request(qvwire::kGtUsr, "USER01", "pass01").text("GRP ").num(0).num(1));
  EXPECT_EQ(m.result, 1);
  EXPECT_EQ(m.str(0), "U1    ");
  EXPECT_EQ(call(s, logon_request(qvwire::kGtUsr, "USER01", "pass01").text("NONE").num(0).num(9)).result, -6);
  EXPECT_EQ(call(s, logon_request(qvwire::kFnUsr, "USER01", "pass01").text("GRP").text("U2")).result, 0);
  EXPECT_EQ(call(s, logon_request(qvwire::kFnUsr, "USER01", "pass01").text("GRP").text("U3")).result, -7);
  EXPECT_EQ(call(s, logon_request(qvwire::kFnUsr, "USER01", "pass01").text("NONE").text("U1")).result, -6);
}

TEST_F(RegistryLists, PartNumberFieldsOfAGroup) {
  uint32_t s = session();
  auto fields = [&](const char* group) {
    Message m = call(s, logon_request(qvwire::kCkGrp, "USER02", "pass02").text(group));
    std::string out = std::to_string(m.result) + ":";
    // A negative result skips the loop, so no widths are read from a refused answer.
    for (int i = 0; i < 8 && m.result > 0; ++i) {
      int32_t w;
      std::memcpy(&w, m.str(0).data() + 4 * i, 4);
      // Slot i pairs the four-byte width at 4 * i with the two-byte name at 2 * i; a zero width
      // marks an unused slot.
      if (w) out += m.str(1).substr(static_cast<size_t>(2 * i), 2) + std::to_string(w) + " ";
    }
    return out;
  };
  EXPECT_EQ(fields("GRP2"), "3:AB5 CD10 EF5 ");
  EXPECT_EQ(fields("GRP"), "2:PN16 FN4 ");  // a group without its own fields
  EXPECT_EQ(fields("NONE"), "-6:");
}
