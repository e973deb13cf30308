#include "idmsys/sys/environment.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "idmsys/sys/file_system.h"
#include "idmsys/sys/sys_clock.h"

namespace {

// Reads the next decimal number of a version text; 0 when there is none.
int next_number(const char*& p) {
  while (*p != '\0' && (*p < '0' || *p > '9')) {
    if (*p == '-') return 0;  // the distribution's suffix begins
    ++p;
  }
  long v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v < 0xFFFF) v = v * 10 + (*p - '0');
    ++p;
  }
  return static_cast<int>(v > 0xFFFF ? 0xFFFF : v);
}

bool local_now(struct tm* local, int* ms) {
  struct timespec ts;
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return false;
  if (localtime_r(&ts.tv_sec, local) == nullptr) return false;
  if (ms != nullptr) *ms = static_cast<int>(ts.tv_nsec / 1000000);
  return true;
}

}  // namespace

extern "C" {

int SYS_env_isrlog(void) { return 0; }
int SYS_env_hasfpu(void) { return 1; }

int SYS_env_oslevel(int* low, int* high) {
  int major = 0, minor = 0, patch = 0;
  struct utsname u;
  if (uname(&u) == 0) {
    const char* p = u.release;
    major = next_number(p) & 0xFF;
    minor = next_number(p) & 0xFF;
    patch = next_number(p);
  }
  if (low != nullptr) *low = major | (minor << 8);
  if (high != nullptr) *high = patch;
  return patch;
}

int SYS_env_time(void) {
  struct tm local;
  int ms = 0;
  if (!local_now(&local, &ms)) return 0;
  return ((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000) + ms;
}

void SYS_env_date(int mode, int fields[6]) {
  if (fields == nullptr) return;
  // The date comes through the wall clock of the clock seam, so that a test
  // can fix it (and step it from its sleep hook) instead of waiting.
  struct tm local;
  const time_t wall = static_cast<time_t>(SYS_clock_wall_s());
  if (localtime_r(&wall, &local) == nullptr) {
    for (int i = 0; i < 6; ++i) fields[i] = 0;
    return;
  }
  fields[0] = local.tm_year + 1900;
  fields[1] = local.tm_mon + 1;
  fields[2] = mode == 1 ? sys::day_of_year(fields[0], fields[1], local.tm_mday)
                        : local.tm_mday;
  fields[3] = local.tm_hour;
  fields[4] = local.tm_min;
  fields[5] = local.tm_sec;
}

char* SYS_env_gethost(char* buf) {
  if (buf == nullptr) return nullptr;
  char name[HOST_NAME_MAX + 1];
  if (gethostname(name, sizeof name) != 0) name[0] = '\0';
  name[sizeof name - 1] = '\0';
  size_t n = strnlen(name, 15);
  memcpy(buf, name, n);
  buf[n] = '\0';
  return buf;
}

int SYS_env_buttonpd(void) { return 3; }

}  // extern "C"
