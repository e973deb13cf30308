// The one clock-and-sleep seam of the service layer.  Every wait and poll of
// the system (lock retries, queue polls, translator waits, value stepping)
// goes through here, so that tests can replace time.
#ifndef TARVEX_IDMSYS_SYS_CLOCK_H
#define TARVEX_IDMSYS_SYS_CLOCK_H

#include <cstdint>

extern "C" {

// Milliseconds of a monotonic clock.
int64_t SYS_clock_now_ms(void);
// Waits the given milliseconds (nothing for 0 or less).
void SYS_clock_sleep_ms(int64_t ms);

// Replacement clock for tests: both calls go to the hooks while they are
// set.  Passing null restores the real clock.
struct SysClockHooks {
  int64_t (*now_ms)(void* ctx);
  void (*sleep_ms)(void* ctx, int64_t ms);
  void* ctx;
};
void SYS_clock_set_hooks(const SysClockHooks* hooks);

// Seconds since the epoch of the wall clock, for the dates that reports
// carry.  A test fixes it with SYS_clock_set_wall (0 gives the real clock
// back); a program started by a test reads TARVEX_WALL_CLOCK (seconds since
// the epoch) when it is set.
int64_t SYS_clock_wall_s(void);
void SYS_clock_set_wall(int64_t seconds);

}  // extern "C"

// A program started by a test cannot have its hooks set, so the real clock
// also honours the environment variable TARVEX_SLEEP_DIVISOR: every real
// sleep is divided by it (a divisor of 1000 turns a 30 s poll into 30 ms).

#endif
