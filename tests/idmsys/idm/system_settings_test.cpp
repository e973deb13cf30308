/*
 * Checks that the system mask starts with all bits set and comes back as stored, and that the
 * server mode follows the environment.
 */
#include "idmsys/idm/system_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/env_guard.h"
#include "support/temp_dir.h"

using testsupport::EnvGuard;

namespace {

TEST(SystemSettings, MaskStartsWithEveryBitSetAndRoundTrips) {
  unsigned char out[12];
  IDM_idm_system_getmask(out);
  for (unsigned char b : out) EXPECT_EQ(b, 0xFF);
  IdmSystemMask m{42, 7, 3};
  EXPECT_EQ(IDM_idm_system_setmask(&m), 1);
  IdmSystemMask back{};
  EXPECT_EQ(IDM_idm_system_getmask(&back), 1);
  EXPECT_EQ(std::memcmp(&m, &back, sizeof m), 0);
  // The mask outlives the test, so the starting value is put back.
  IdmSystemMask all{-1, -1, -1};
  IDM_idm_system_setmask(&all);
}

TEST(SystemSettings, ServerModeFollowsQvstandalone) {
  testsupport::TempDir tmp;
  // No registry file and no path setting leaves QVSTANDALONE alone to decide.
  EnvGuard reg("TARVEX_REGISTRY", tmp.file("none.ini").c_str());
  EnvGuard path("QVSVPATH", nullptr);
  struct Case {
    const char* value;
    int mode;
  } cases[] = {{nullptr, 1}, {"Y", 0}, {"yes", 0}, {"N", 1}, {"", 1}, {" Y", 1}};
  for (const auto& c : cases) {
    EnvGuard env("QVSTANDALONE", c.value);
    EXPECT_EQ(IDM_idm_system_getservermode(), c.mode) << (c.value ? c.value : "(unset)");
  }
}

}  // namespace
