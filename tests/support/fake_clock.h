// Replaces the service layer's clock for one test: sleeps advance a virtual
// clock at once, and an optional callback runs at each sleep so that a test
// can change the world while the code under test waits.
#ifndef TARVEX_TESTS_SUPPORT_FAKE_CLOCK_H
#define TARVEX_TESTS_SUPPORT_FAKE_CLOCK_H

#include <functional>
#include <vector>

#include "idmsys/sys/sys_clock.h"

namespace testsupport {

class FakeClock {
 public:
  FakeClock() {
    SysClockHooks h{&FakeClock::now_cb, &FakeClock::sleep_cb, this};
    SYS_clock_set_hooks(&h);
  }
  ~FakeClock() { SYS_clock_set_hooks(nullptr); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  int64_t now() const { return now_; }
  const std::vector<int64_t>& sleeps() const { return sleeps_; }
  // Runs at every sleep, after the clock has advanced.
  std::function<void(int64_t now)> on_sleep;

 private:
  static int64_t now_cb(void* ctx) { return static_cast<FakeClock*>(ctx)->now_; }
  static void sleep_cb(void* ctx, int64_t ms) {
    auto* self = static_cast<FakeClock*>(ctx);
    self->sleeps_.push_back(ms);
    if (ms > 0) self->now_ += ms;
    if (self->on_sleep) self->on_sleep(self->now_);
  }

  int64_t now_ = 1000000;
  std::vector<int64_t> sleeps_;
};

}  // namespace testsupport

#endif
