/*
 * Gives monotonic time, sleeping and wall time, each replaceable at run time. Installed hooks
 * serve the first two; a hook left null falls back to the system call. Wall time comes from the
 * set value, else a positive number in the environment, else the system.
 */
#include "idmsys/sys/sys_clock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

SysClockHooks g_hooks;
bool g_hooked = false;
int64_t g_wall = 0;

int64_t sleep_divisor() {
  // Read once, at the first unhooked sleep with a positive time; later changes have no effect.
  static int64_t divisor = [] {
    const char* v = std::getenv("TARVEX_SLEEP_DIVISOR");
    if (v == nullptr) return int64_t{1};
    char* end = nullptr;
    long long d = std::strtoll(v, &end, 10);
    return (end != v && *end == '\0' && d > 1) ? int64_t{d} : int64_t{1};
  }();
  return divisor;
}

}  // namespace

extern "C" int64_t SYS_clock_now_ms(void) {
  if (g_hooked && g_hooks.now_ms) return g_hooks.now_ms(g_hooks.ctx);
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

extern "C" void SYS_clock_sleep_ms(int64_t ms) {
  if (g_hooked && g_hooks.sleep_ms) {
    g_hooks.sleep_ms(g_hooks.ctx, ms);
    return;
  }
  if (ms <= 0) return;
  // With a divisor of 10, 500 ms becomes 50000 us.
  int64_t us = ms * 1000 / sleep_divisor();
  timespec req{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
  // nanosleep puts the remaining time in req, so a signal does not cut the pause short.
  while (nanosleep(&req, &req) != 0 && errno == EINTR) {
  }
}

extern "C" void SYS_clock_set_hooks(const SysClockHooks* hooks) {
  if (hooks == nullptr) {
    g_hooked = false;
    g_hooks = SysClockHooks{};
  } else {
    g_hooks = *hooks;
    g_hooked = true;
  }
}

extern "C" int64_t SYS_clock_wall_s(void) {
  if (g_wall != 0) return g_wall;
  if (const char* v = std::getenv("TARVEX_WALL_CLOCK")) {
    char* end = nullptr;
    long long s = std::strtoll(v, &end, 10);
    if (end != v && *end == '\0' && s > 0) return s;
  }
  return static_cast<int64_t>(std::time(nullptr));
}

extern "C" void SYS_clock_set_wall(int64_t seconds) { g_wall = seconds > 0 ? seconds : 0; }
