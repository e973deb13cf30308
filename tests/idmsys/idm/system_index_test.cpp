// The drawing counts of a group and user, refused by the server to an
// account without rights.
#include "idmsys/idm/system_index.h"

#include <gtest/gtest.h>

#include "server_fixture.h"

namespace {

using SystemIndex = testsupport::ServerFixture;

}  // namespace

TEST_F(SystemIndex, CountsSecondWordFirstAndTheServersRefusal) {
  IdmModelS rec = place("K", "GRP1", "USR001");
  int counts[2] = {9, 9}, error = 0;
  EXPECT_EQ(IDM_idm_system_index(&rec, counts, &error), 0);
  EXPECT_EQ(last_error(), IDM_INVALID_USER_ID);
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  ASSERT_EQ(IDM_idm_system_index(&rec, counts, &error), 1);  // no model yet: code 2
  EXPECT_EQ(counts[0], -1);  // the limit: none
  EXPECT_EQ(counts[1], 0);
  admin({"limit", "SRV1", "GRP1", "USR001", "40"});
  ASSERT_EQ(IDM_idm_system_index(&rec, counts, &error), 1);
  EXPECT_EQ(counts[0], 40);

  ASSERT_EQ(logon("USER02", "pass02"), 1);
  error = 0;
  EXPECT_EQ(IDM_idm_system_index(&rec, counts, &error), 0);
  EXPECT_EQ(last_error(), IDM_FILE_PERMISSION_ERROR);
  EXPECT_EQ(error, IDM_FILE_PERMISSION_ERROR);
  EXPECT_EQ(counts[0], 0);
}
