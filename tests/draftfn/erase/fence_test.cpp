// The fence's corners under a script: the first two positions are opposite
// corners, the third picks the nearer corner and the fourth moves it; the
// rectangle stays axis-parallel and is written into the fence element; the
// rubber band runs from the corner that stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/draftfn/erase/erase_fixture.h"

namespace {

class FenceCorners : public EraseTest {};

TEST_F(FenceCorners, TheThirdPositionChoosesTheCornerTheFourthMoves) {
  struct Case {
    const char* name;
    const char* positions;
    double c1[2], c2[2];
    const char* band;  // the rubber band of the last wait
  };
  const Case cases[] = {
      {"two corners", "point 50 50\npoint 0 0\n", {50, 50}, {0, 0}, "rubber band 2 50 50"},
      {"the second corner moved", "point 0 0\npoint 50 50\npoint 45 40\npoint 60 70\n", {0, 0}, {60, 70}, "rubber band 2 0 0"},
      {"the first corner moved", "point 0 0\npoint 50 50\npoint 5 5\npoint -10 -20\n", {-10, -20}, {50, 50}, "rubber band 2 50 50"},
      {"moved twice", "point 0 0\npoint 50 50\npoint 5 5\npoint 10 0\npoint 49 49\npoint 30 30\n", {10, 0}, {30, 30}, "rubber band 2 10 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({0.0, 0.0, 1.0, 0.0, 1.0});
    erase_defaults();
    int32_t tmpl[kElemAttrWords] = {15, 3, 1};
    int32_t st = 0;
    C_mgcrt_stoelm(tmpl, 46, FKCMCM.data, nullptr, &FKCMCM.fence, &st);
    ASSERT_EQ(st, 0);
    script(std::string(c.positions) + "end\n");
    EXPECT_EQ(fkcm_fencept(0), DLM_ATTN_END);
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    EXPECT_EQ(FKCMCM.points, 5);
    EXPECT_EQ(FKCMCM.input_state, 36);
    std::string band;
    for (const std::string& r : records())
      if (r.rfind("rubber band", 0) == 0) band = r;
    EXPECT_EQ(band, c.band);
    const double want[10] = {c.c1[0], c.c1[1], c.c1[0], c.c2[1], c.c2[0], c.c2[1], c.c2[0], c.c1[1], c.c1[0], c.c1[1]};
    double stored[46] = {};
    C_mgqry_retrve(&FKCMCM.fence, 46, 0, stored);
    EXPECT_EQ(stored[2], 4.0);
    EXPECT_EQ(stored[3], 1.0);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(FKCMCM.data[4 + i], want[i]) << i;
      EXPECT_EQ(stored[4 + i], want[i]) << i;
    }
  }
}

}  // namespace
