#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "draftfn/draftfn.h"
#include "tests/draftfn/frame/frame_fixture.h"

namespace {

TEST(TraversalClass, Table) {
  struct Case {
    int32_t type, cls;
  };
  const Case cases[] = {
      {1, 1},    {991, 1},  {2, 2},    {992, 2},    {3, 3},     {993, 3},   {12, 4},    {15, 4},  {21, 4},
      {999, 4},  {1000, 5}, {1999, 5}, {2000, 6},   {2003, 6},  {2999, 6},  {3006, 7},  {3015, 7}, {3020, 7},
      {3999, 7}, {2004, 0}, {3001, 0}, {3005, 0},   {3007, 0},  {3017, 0},  {3099, 0},  {3100, 0}, {3400, 0},
      {3410, 0}, {0, 9999}, {-1, 9999}, {4, 9999},  {3010, 9999}, {3013, 9999}, {3021, 9999}, {3098, 9999},
      {65537, 9999}, {0x10000 + 2, 9999}, {-3015, 9999},
  };
  for (const Case& c : cases) EXPECT_EQ(C_utelm_trvcls(c.type), c.cls) << c.type;
}

class PositionInput : public FrameTest {};

// Each attention after the one that a point input waited for: the status,
// the point or the value.  Two keyed numbers are a point of the current
// view, which here is turned by 30 degrees, moved to (10, 20) and scaled
// by 2.
TEST_F(PositionInput, AttentionsAndStatuses) {
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  start({10.0, 20.0, c30, s30, 2.0});
  store(2, {0.0, 1.0, 0.0, -100.0, 100.0});
  C_mgqry_update(1);
  struct Case {
    const char* action;
    int32_t mode, status;
    double x, y, value;
  };
  const Case cases[] = {
      {"point 3 4", 0, 0, 3, 4, -1},
      {"key 3 4", 0, 0, 10 + 2 * (3 * c30 - 4 * s30), 20 + 2 * (3 * s30 + 4 * c30), -1},
      {"key 3,4", 1, 0, 10 + 2 * (3 * c30 - 4 * s30), 20 + 2 * (3 * s30 + 4 * c30), -1},
      {"key 7.5", 0, 3, -1, -1, 7.5},
      {"text abc", 0, 2, -1, -1, -1},
      {"pick 1 0", 0, 1, -1, -1, -1},
      {"back", 1, 4, -1, -1, -1},
      {"menu -1 1", 0, 5, -1, -1, -1},
      {"menu -1 1", 1, 5, -1, -1, -1},
      {"end", 0, 6, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " mode " + std::to_string(c.mode));
    script(std::string(c.action) + "\n");
    int32_t a = 0, status = -1;
    DLM_attn_attn(15, &a);
    double point[2] = {-1, -1}, value = -1;
    C_fkut_attnpos(c.mode, a, point, &value, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(point[0], c.x, 1e-9);
    EXPECT_NEAR(point[1], c.y, 1e-9);
    EXPECT_EQ(value, c.value);
  }
}

// Mode 1 with a menu pick that no attention brought (an input stopped by
// the step itself) reads nothing and waits for nobody; an attention code
// that no input gives is nothing usable.
TEST_F(PositionInput, StoppedInputAndUnknownAttention) {
  script("");
  double point[2] = {-1, -1}, value = -1;
  int32_t status = -1;
  C_fkut_attnpos(1, DLM_ATTN_MENU, point, &value, &status);
  EXPECT_EQ(status, 5);
  C_fkut_attnpos(0, DLM_ATTN_WINDOW, point, &value, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(point[0], -1);
  EXPECT_EQ(value, -1);
  EXPECT_TRUE(dlgmgr_host::transcript().empty());
  EXPECT_FALSE(dlgmgr_host::failed());
}

}  // namespace
