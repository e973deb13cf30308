/*
 * Compares what the environment functions report with what the system calls say directly. Host
 * name and system level are checked for equality, while the clock is checked by taking the time
 * before and after the dates and requiring them to lie between.
 */
#include "idmsys/sys/environment.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <string>

namespace {

TEST(Environment, FixedAnswersAndHostFacts) {
  EXPECT_EQ(SYS_env_isrlog(), 0);
  EXPECT_EQ(SYS_env_hasfpu(), 1);

  char host[HOST_NAME_MAX + 1];
  ASSERT_EQ(gethostname(host, sizeof host), 0);
  char buf[16];
  memset(buf, 'Z', sizeof buf);
  EXPECT_EQ(SYS_env_gethost(buf), buf);
  // The name is cut to 15 characters, which with the terminator fill the 16 bytes of buf.
  EXPECT_EQ(std::string(buf), std::string(host).substr(0, 15));

  struct utsname u;
  ASSERT_EQ(uname(&u), 0);
  int low = -1, high = -1;
  EXPECT_EQ(SYS_env_oslevel(&low, &high), high);
  // atoi stops at the first dot, so a release such as "6.1.0" compares as 6.
  EXPECT_EQ(low & 0xFF, atoi(u.release));
}

TEST(Environment, TimeAndDateAreLocal) {
  int before = SYS_env_time();
  int fields[6];
  SYS_env_date(0, fields);
  int doy[6];
  SYS_env_date(1, doy);
  int after = SYS_env_time();
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  EXPECT_GE(before, 0);
  EXPECT_LT(after, 86400000);
  if (after >= before) {  // not across midnight
    EXPECT_EQ(fields[0], local.tm_year + 1900);
    EXPECT_EQ(fields[1], local.tm_mon + 1);
    EXPECT_EQ(fields[2], local.tm_mday);
    EXPECT_EQ(doy[2], local.tm_yday + 1);
    int secs = fields[3] * 3600 + fields[4] * 60 + fields[5];
    EXPECT_LE(before / 1000, secs);
    EXPECT_GE(after / 1000, secs);
  }
}

}  // namespace
