/*
 * Checks that sleeps under a FakeClock are recorded and move its time on, 500 + 30000 making
 * 30500, and that real time returns after it.
 */
#include "idmsys/sys/sys_clock.h"

#include <gtest/gtest.h>
#include "support/fake_clock.h"

namespace {

TEST(SysClock, HooksReplaceTimeAndRealClockRestores) {
  {
    testsupport::FakeClock clock;
    int64_t t0 = SYS_clock_now_ms();
    SYS_clock_sleep_ms(500);
    SYS_clock_sleep_ms(30000);
    EXPECT_EQ(SYS_clock_now_ms() - t0, 30500);
    EXPECT_EQ(clock.sleeps(), (std::vector<int64_t>{500, 30000}));
  }
  int64_t a = SYS_clock_now_ms();
  SYS_clock_sleep_ms(2);
  EXPECT_GE(SYS_clock_now_ms() - a, 1);
}

}  // namespace
