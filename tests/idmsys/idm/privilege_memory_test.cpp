// The remembered privilege checks: one registry question for a walk over
// one group and user.
#include "idmsys/idm/privilege_memory.h"

#include <gtest/gtest.h>

#include "server_fixture.h"

namespace {

using PrivilegeMemory = testsupport::ServerFixture;

int check(int op, const char* user) { return idm_check_privilege(op, "SRV1", "K:", "GRP1", user); }

}  // namespace

TEST_F(PrivilegeMemory, OneQuestionForTwoChecksOfOneGroupAndUser) {
  EXPECT_EQ(check(1, "USR001"), IDM_INVALID_USER_ID);  // no logon yet
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  reset_journal();
  EXPECT_EQ(check(1, "USR001"), 0);
  EXPECT_EQ(check(1, "USR001"), 0);
  EXPECT_EQ(calls("_C_RPR15"), 1);
  EXPECT_EQ(calls("_C_RPR01"), 2);  // the header is read on every call
  EXPECT_EQ(check(1, "USR002"), 0);
  EXPECT_EQ(calls("_C_RPR15"), 2);
  EXPECT_EQ(check(2, "USR002"), 0);
  EXPECT_EQ(calls("_C_RPR15"), 3);
  EXPECT_EQ(check(0, ""), 0);  // empties the memory
  EXPECT_EQ(calls("_C_RPR15"), 3);
  EXPECT_EQ(check(2, "USR002"), 0);
  EXPECT_EQ(calls("_C_RPR15"), 4);
  // The directory is kept, not compared.
  EXPECT_EQ(idm_check_privilege(2, "SRV1", "OTHER", "GRP1", "USR002"), 0);
  EXPECT_EQ(calls("_C_RPR15"), 4);
  EXPECT_EQ(idm_check_privilege(1, "SRV1", "K:", "GRP2", "USR003"), IDM_PRIVILEGE_ERROR);
  EXPECT_EQ(idm_check_privilege(1, "NOHOST", "K:", "GRP1", "USR001"), IDM_NETWORK_ERROR);
}

TEST_F(PrivilegeMemory, TwoLocationChecks) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  reset_journal();
  auto check2 = [](int op, const char* target_user) {
    return idm_check_privilege2(op, "SRV1", "K:", "GRP1", "USR001", "H2", "L:", "GRP1", target_user);
  };
  EXPECT_EQ(check2(2, "USR002"), 0);
  EXPECT_EQ(check2(2, "USR002"), 0);
  EXPECT_EQ(calls("_C_RPR16"), 1);
  EXPECT_EQ(check2(2, "USR001"), 0);
  EXPECT_EQ(calls("_C_RPR16"), 2);
  EXPECT_EQ(idm_check_privilege2(1, "SRV1", "K:", "GRP1", "USR001", "H2", "L:", "GRP2", "USR003"),
            IDM_PRIVILEGE_ERROR);
}
