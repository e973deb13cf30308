/*
 * Exercises the last error, the last host error and the debug mask, which are state shared by the
 * calls and outlive a single test. With mask 0 an error is only stored; with DEBUG_MEM set it is
 * also printed to stdout. The fixture resets all three after each test, so none inherits a mask or
 * a code.
 */
#include "idmsys/idm/idm_error.h"

#include <gtest/gtest.h>

#include <string>

#include "support/env_guard.h"

using testsupport::EnvGuard;

namespace {

class IdmErrorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    idm_set_debug_mask(0);
    idm_clear_error();
    idm_clear_host_error();
  }
};

TEST_F(IdmErrorTest, DebugMaskFromIdmdebug) {
  struct Case {
    const char* value;
    // Names match exactly, with case and trailing blanks counted. DEBUG_NO takes the number after
    // it, so DEBUG_NO24 gives 24, and gives 0 without one.
    int mask;
  } cases[] = {
      {nullptr, 0},         {"DEBUG_NO5", 5},      {"DEBUG_NO", 0},     {"DEBUG_NO24", 24},
      {"debug_all", 0},     {"DEBUG_ALL", 255},    {"DEBUG_ALLX", 0},   {"DEBUG_MEM", 1},
      {"DEBUG_FILE", 2},    {"DEBUG_CONNECT", 4},  {"DEBUG_PRIV", 8},   {"DEBUG_FUNC", 16},
      {"DEBUG_FUNC ", 0},   {"", 0},
  };
  for (const auto& c : cases) {
    EnvGuard env("IDMDEBUG", c.value);
    // No case expects 77, so an unset or unknown value has to store 0 and not just leave the old
    // mask.
    idm_set_debug_mask(77);
    EXPECT_EQ(IDM_idm_idmdebug_set(), c.mask) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(IDM_idm_idmerr_query_debug(), c.mask);
  }
}

TEST_F(IdmErrorTest, QuietWithoutMask) {
  testing::internal::CaptureStdout();
  idm_set_error(IDM_SYSVOL_NO_EXIST);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  int code = -1;
  EXPECT_EQ(IDM_idm_idmerr_get_error(&code), 188);
  EXPECT_EQ(code, 188);
  idm_clear_error();
  EXPECT_EQ(IDM_idm_idmerr_get_error(nullptr), 0);
}

TEST_F(IdmErrorTest, TraceLinesWithMask) {
  idm_set_debug_mask(DEBUG_MEM);
  testing::internal::CaptureStdout();
  idm_set_error(IDM_SYSVOL_NO_EXIST);
  idm_set_error(187);  // a code without a name
  idm_set_host_error(1234);
  // The text for a code without a name ends in its own newline, so the line for 187 ends in two.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "IDM Error:    188: IDM_SYSVOL_NO_EXIST\n"
            "IDM Error:    187: IDM_UNKNOWN_ERROR 187\n\n"
            "IDM Host Error:   1234\n");
  int number = 0;
  EXPECT_EQ(IDM_idm_idmerr_get_host_error(&number), 1234);
  EXPECT_EQ(number, 1234);
}

TEST_F(IdmErrorTest, ErrorNames) {
  int codes[] = {0, 1, 100, 191, 253, 999};
  const char* names[] = {"IDM_NO_ERROR",           "IDM_CHECK_RCODES",     "IDM_PATH_NO_EXIST",
                         "IDM_UNKNOWN_ERROR 191\n", "IDM_FAILED_PROTECTED", "IDM_UNKNOWN_ERROR 999\n"};
  for (size_t i = 0; i < std::size(codes); ++i) EXPECT_STREQ(idm_error_name(&codes[i]), names[i]);
}

}  // namespace
