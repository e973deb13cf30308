// The model management dialogs against a drawing server of the test's
// own (the walk fixture: volume K with GRP1 USR001, USR002 and GRP2
// USR003, USER01 logged on with every right), the toolkit stand-in started
// afresh with the dialogs' resource file loaded, the wall clock fixed at
// 2026-03-04 05:06:07 UTC and a report file in the test's directory.
#ifndef TARVEX_TESTS_IDMSYS_MQVD_DIALOG_FIXTURE_H
#define TARVEX_TESTS_IDMSYS_MQVD_DIALOG_FIXTURE_H

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "idmsys/idm/model_walk_fixture.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"
#include "idmsys/sys/sys_clock.h"
#include "platform/uikit/uikit_journal.h"

namespace testsupport {

class DialogFixture : public ModelWalkFixture {
 protected:
  // 2026-03-04 05:06:07 UTC.
  static constexpr int64_t kNow = 1772600767;
  static constexpr const char* kHeaderDate = "Wed Mar  4 05:06:07 2026\n";

  void SetUp() override {
    ModelWalkFixture::SetUp();
    set_env("TZ", "UTC");
    tzset();
    set_env("QVRESOURCE", TARVEX_RESOURCE_DIR);
    set_env("QVLANG", "en");
    uikit::reset();
    mqvd::reset_frame();
    SYS_clock_set_wall(kNow);
    report_ = tmp_.file("report.txt");
  }
  void TearDown() override {
    MQVD_mqvd1_log_close();
    SYS_clock_set_wall(0);
    uikit::reset();
    mqvd::reset_frame();
    ModelWalkFixture::TearDown();
    tzset();
  }

  static std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The journal lines that begin with the prefix.
  static std::vector<std::string> journal_lines(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : uikit::journal())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  // "K    GRP1 USR001 NAME                  " as the report identifies it.
  static std::string ident(const char* vol, const char* group, const char* user, const char* name) {
    char out[64];
    std::snprintf(out, sizeof out, "%-4.4s %-4.4s %-6.6s %-20.20s  ", vol, group, user, name);
    return out;
  }

  std::string report_;
};

}  // namespace testsupport

#endif
