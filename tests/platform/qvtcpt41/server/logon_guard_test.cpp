// Failed logons counted per account and per session: held back after a
// few, then refused, and each one logged without the password.
#include "platform/qvtcpt41/server/logon_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

using namespace qvserver;

TEST(LogonGuard, FailuresAreHeldBackThenRefusedAndLogged) {
  testsupport::TempDir dir;
  LogonGuard guard;
  std::string error;
  ASSERT_TRUE(guard.open_log(dir.file("log"), error)) << error;
  int64_t now = 1000000;
  // Each failure from its own session: the account's count decides.
  for (int n = 1; n <= kAccountRefuseAfter; ++n) {
    SCOPED_TRACE(n);
    int session = 0;
    EXPECT_TRUE(guard.admits("H1", "USER01", session, now));
    int64_t held = guard.failed("H1", "H1", "USER01", session, false, now);
    EXPECT_EQ(held, n >= kLogonDelayAfter ? now + kLogonDelayMs : 0);
    now += 10;
  }
  EXPECT_FALSE(guard.admits("H1", "USER01", 0, now));  // even the right password
  EXPECT_TRUE(guard.admits("H1", "USER02", 0, now));   // other accounts are not shut
  EXPECT_TRUE(guard.admits("H2", "USER01", 0, now));   // nor the same id of another registry
  EXPECT_TRUE(guard.admits("H1", "USER01", 0, now + kAccountRefuseMs));
  // A success clears the account's count.
  guard.succeeded("H1", "USER01");
  EXPECT_TRUE(guard.admits("H1", "USER01", 0, now));

  // One session guessing many accounts: held back after a few, then shut.
  int session = 0;
  for (int n = 1; n <= kSessionRefuseAfter; ++n) {
    EXPECT_TRUE(guard.admits("H1", "X" + std::to_string(n), session, now));
    int64_t held = guard.failed("H1", "H1", "X" + std::to_string(n), session, false, now);
    EXPECT_EQ(held != 0, n >= kLogonDelayAfter) << n;
  }
  EXPECT_FALSE(guard.admits("H1", "NEWNAME", session, now));

  // The log names host, account and time; an account text cannot forge a line.
  guard.failed("H1", "H1", "EVIL\nX", session, true, now);
  std::string log = testsupport::read_file(dir.file("log"));
  EXPECT_NE(log.find(" failed logon host H1 account USER01\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" refused logon host H1 account EVIL%0AX (too many failures)\n"), std::string::npos) << log;
  EXPECT_EQ(log.rfind("20", 0), 0u);  // each line begins with its UTC time
}
