// The current logon: padded, kept only in memory, left as it was by a
// failed logon, never traced with its password; the registry's default
// logon and the privilege class.
#include "idmsys/idm/logon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "server_fixture.h"

namespace {

class Logon : public testsupport::ServerFixture {
 protected:
  static std::string current() {
    IdmPrivilegeId id{};
    if (!IDM_idm_system_getprivilege(&id)) return "error " + std::to_string(last_error());
    return std::string(id.user_id) + "|" + id.password;
  }
};

}  // namespace

TEST_F(Logon, PaddedToEightAndAFailedLogonLeavesThePrevious) {
  admin({"account", "add", "SRV1", "ABC"}, "xy\n");
  admin({"account", "add", "SRV1", "LONGUSER"}, "longpass\n");
  EXPECT_EQ(current(), "error 182");
  ASSERT_EQ(logon("ABC", "xy"), 1);
  EXPECT_EQ(current(), "ABC     |xy      ");
  IdmPrivilegeId longer;  // nine characters in each field, no terminator
  std::memcpy(longer.user_id, "LONGUSER9", 9);
  std::memcpy(longer.password, "longpass7", 9);
  ASSERT_EQ(IDM_idm_system_setprivilege(&longer), 1);  // both cut to 8 characters
  EXPECT_EQ(current(), "LONGUSER|longpass");
  EXPECT_EQ(logon("USER01", "wrong"), 0);
  EXPECT_EQ(last_error(), IDM_INVALID_PASSWORD);
  EXPECT_EQ(logon("NOBODY", "pass01"), 0);
  EXPECT_EQ(last_error(), IDM_INVALID_USER_ID);
  EXPECT_EQ(current(), "LONGUSER|longpass");
  IDM_idm_vvtbl_vvdel(vol("K"));  // the privilege volume is gone
  EXPECT_EQ(logon("USER01", "pass01"), 0);
  EXPECT_EQ(last_error(), IDM_SYSVOL_NO_EXIST);
}

TEST_F(Logon, NoTraceHoldsThePassword) {
  idm_set_debug_mask(DEBUG_ALL);
  testing::internal::CaptureStdout();
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  EXPECT_EQ(logon("USER01", "pass02"), 0);
  IdmPrivilegeId id{};
  IDM_idm_system_getprivilege(&id);
  int flag = -1;
  IDM_idm_system_getprivmode(&flag);
  std::string out = testing::internal::GetCapturedStdout();
  idm_set_debug_mask(0);
  EXPECT_NE(out.find("Logon user <USER01  >"), std::string::npos) << out;
  EXPECT_NE(out.find("IDM Error:    183"), std::string::npos) << out;
  EXPECT_EQ(out.find("pass0"), std::string::npos) << out;
  EXPECT_EQ(flag, 0);
}

TEST_F(Logon, DefaultLogonOfARegistryWithoutLogonAndTheClass) {
  admin({"account", "add", "SRV1", "ADMIN", "--admin"}, "adminpw\n");
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  int flag = -1;
  ASSERT_EQ(IDM_idm_system_chkprivilege(&flag), 1);
  EXPECT_EQ(flag, 1);  // a logon is required: the current one stays
  EXPECT_EQ(current(), "USER01  |pass01  ");
  admin({"logon-required", "SRV1", "no"});
  ASSERT_EQ(IDM_idm_system_chkprivilege(&flag), 1);
  EXPECT_EQ(flag, 0);
  IdmPrivilegeId id{};
  ASSERT_EQ(IDM_idm_system_getprivilege(&id), 1);
  EXPECT_STREQ(id.user_id, "ADMIN   ");  // the registry's default logon, with its token
  EXPECT_EQ(std::string(id.password).size(), 8u);
  ASSERT_EQ(IDM_idm_system_getprivmode(&flag), 1);
  EXPECT_EQ(flag, 1);  // class "A"
}
