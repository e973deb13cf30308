// The fixture of the stand-in main program's sessions against a drawing
// server of their own: the server SRV1 with volume K:, the local host
// without logon, an administrator call that must succeed, and the
// directory the session's drives lie in.
#ifndef TARVEX_TESTS_HOSTS_QVW_SERVER_SESSION_H
#define TARVEX_TESTS_HOSTS_QVW_SERVER_SESSION_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/qv_daemon.h"
#include "support/temp_dir.h"

class ServerSessionTest : public ::testing::Test {
 protected:
  void add_hosts() {
    admin({"host", "add", "SRV1"});
    admin({"volume", "add", "SRV1", "K:"});
    admin({"host", "add", "QVLOCAL"});
    admin({"logon-required", "QVLOCAL", "no"});
  }

  void admin(const std::vector<std::string>& args, const std::string& input = "") {
    testsupport::ProgramRun run = daemon_.admin(args, input);
    ASSERT_EQ(run.status, 0) << run.output;
  }

  testsupport::TempDir dir_;
  testsupport::QvDaemon daemon_{false};
};

#endif
