/*
 * Checks how a setting is found by its name: in the environment or in the registry file, and there
 * in the COMMON or the QVSERVER section. The fixture writes a small registry file for each test
 * but leaves TARVEX_REGISTRY unset, so a test that wants the file sets a guard on it first and
 * keeps that guard alive during its calls. Variables that would win over the file are cleared for
 * the same reason. The later tests go from reading to writing, deleting and the calls that work on
 * an open key.
 */
#include "idmsys/dwgclient/port_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvGuard;

constexpr const char* kCommonKey = "[SOFTWARE\\OstrandSystems\\TARVEX\\COMMON\\V4R0M0]";
constexpr const char* kServerKey = "[SOFTWARE\\OstrandSystems\\TARVEX\\QVSERVER\\V4R0M0]";

// Both sections hold QVSVPATH with different values, so a lookup in the wrong one gives
// /server/path instead of /common/path. One section ends its lines with LF and the other with CR
// LF, to have both read.
class PortSettings : public testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("registry.ini");
    testsupport::write_file(path_, std::string(kCommonKey) + "\nQVSVPATH=/common/path\n" +
                                       kServerKey + "\r\nQVSVPATH=/server/path\r\n" +
                                       "QVHOST=host1\r\n");
  }
  testsupport::TempDir dir_;
  std::string path_;
  EnvGuard no_override_{"QVSVPATH", nullptr};
  EnvGuard no_host_{"QVHOST", nullptr};
  // Without this a registry file named in the caller's environment would be used, and the test
  // that expects answer 31 could not hold.
  EnvGuard registry_{"TARVEX_REGISTRY", nullptr};
};

}  // namespace

// Source 2 is the environment and 1 the registry; module 1 is COMMON and 2 is QVSERVER. Names
// match whole and without regard to case: QVSVPATHX only begins like QVSVPATH and goes to module
// 2.
TEST_F(PortSettings, NamesRouteToTheirSourceAndModule) {
  const struct {
    const char* name;
    int source;
    int module;
  } cases[] = {
      {"PATH", 2, 2},         {"Path", 2, 2},         {"QVSVPATH", 1, 1}, {"qvsvpath", 1, 1},
      {"QVVOL", 1, 1},        {"QvStandAlone", 1, 1}, {"QVHOST", 1, 2},   {"QVSVPATHX", 1, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dwg_os_setting_source(c.name), c.source) << c.name;
    EXPECT_EQ(dwg_os_setting_module(c.name), c.module) << c.name;
  }
  char key[kDwgRegPathSize];
  dwg_os_regpath(1, key);
  EXPECT_STREQ(key, "SOFTWARE\\OstrandSystems\\TARVEX\\COMMON\\V4R0M0");
  // 7 is a module no name above leads to; it gets the QVSERVER key and not an error.
  dwg_os_regpath(7, key);
  EXPECT_STREQ(key, "SOFTWARE\\OstrandSystems\\TARVEX\\QVSERVER\\V4R0M0");
}

TEST_F(PortSettings, ReadsTheRegistryModuleOfTheName) {
  EnvGuard reg("TARVEX_REGISTRY", path_.c_str());
  char buf[300];
  // The answer is the length without the closing zero, 12 for /common/path.
  EXPECT_EQ(dwg_os_getenv("qvsvpath", buf, 254), 12);
  EXPECT_STREQ(buf, "/common/path");
  EXPECT_EQ(dwg_os_getenv("QVHOST", buf, 254), 5);  // QVSERVER, read with CR LF line ends
  EXPECT_STREQ(buf, "host1");
  EXPECT_EQ(dwg_os_getenv("QVNONE", buf, 254), 0);
  EXPECT_STREQ(buf, "");
  {
    // The environment wins over the registry for as long as this guard lives; the block ends it
    // before the next check.
    EnvGuard over("QVSVPATH", "/from/env");
    EXPECT_EQ(dwg_os_getenv("QVSVPATH", buf, 254), 9);
    EXPECT_STREQ(buf, "/from/env");
  }
  EnvGuard path("PATH", "/bin:/usr/bin");
  EXPECT_EQ(dwg_os_getenv("Path", buf, 254), 13);
  EXPECT_STREQ(buf, "/bin:/usr/bin");
}

TEST_F(PortSettings, LongValueIsCutToTheBuffer) {
  testsupport::write_file(path_, std::string(kServerKey) + "\nQVLONG=" + std::string(300, 'v') + "\n");
  EnvGuard reg("TARVEX_REGISTRY", path_.c_str());
  // The size passed counts characters only, so the buffer needs one byte more than the 254 for the
  // closing zero.
  char buf[255];
  EXPECT_EQ(dwg_os_getenv("QVLONG", buf, 254), 254);
  EXPECT_EQ(std::string(buf), std::string(254, 'v'));
}

TEST_F(PortSettings, WritesAndDeletesInTheModuleKey) {
  EnvGuard reg("TARVEX_REGISTRY", path_.c_str());
  char buf[64];
  EXPECT_EQ(dwg_os_setenv("QVVOL", "Dabc", 1), 0);  // length 1 stores one character
  EXPECT_EQ(dwg_os_getenv("QVVOL", buf, 63), 1);
  EXPECT_STREQ(buf, "D");
  EXPECT_EQ(dwg_os_setenv("QVPORT", "4100", 4), 0);
  EXPECT_EQ(dwg_os_getenv("QVPORT", buf, 63), 4);
  EXPECT_NE(testsupport::read_file(path_).find("QVPORT=4100"), std::string::npos);
  EXPECT_EQ(dwg_os_setenv("QVPORT", "x", 0), 0);  // length 0 deletes
  EXPECT_EQ(dwg_os_getenv("QVPORT", buf, 63), 0);
  EXPECT_EQ(dwg_os_unsetenv("QVPORT"), 0);  // deleting a missing value is no error
  EXPECT_EQ(dwg_os_unsetenv("QVSVPATH"), 0);
  // The QVSERVER section was written with a QVSVPATH too, but its value does not step in for the
  // deleted one.
  EXPECT_EQ(dwg_os_getenv("QVSVPATH", buf, 63), 0);
  EXPECT_EQ(dwg_os_getenv("QVHOST", buf, 63), 5);  // the other values stay
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the settings file is the owner's only
}

TEST_F(PortSettings, SecretsAreNeverWrittenToTheRegistry) {
  EnvGuard reg("TARVEX_REGISTRY", path_.c_str());
  std::string before = testsupport::read_file(path_);
  // The refusal does not depend on case or on the QV prefix. It answers 55, and the comparison
  // after the loop shows the file unchanged to the byte.
  for (const char* name : {"QVPASSWORD", "qvpasswd", "DFPWD", "QVSECRET"}) {
    EXPECT_EQ(dwg_os_setenv(name, "hunter2", 7), 55) << name;
  }
  EXPECT_EQ(testsupport::read_file(path_), before);
  EXPECT_EQ(dwg_os_unsetenv("QVPASSWORD"), 0);  // deleting one is allowed
}

TEST_F(PortSettings, RegistryWithoutSettingsFileFails) {
  int key = 5;
  EXPECT_EQ(dwg_os_regopen(2, 1, &key), 31);
  // The key was 5 before: a failed opening sets it to 0, so no old handle is left in it.
  EXPECT_EQ(key, 0);
  EXPECT_EQ(dwg_os_regopen(3, 1, &key), 31);
  EXPECT_EQ(dwg_os_setenv("QVPORT", "1", 1), 31);
  char buf[8];
  // Reading reports a missing registry like a missing value, with length 0, while opening and
  // writing answer 31.
  EXPECT_EQ(dwg_os_getenv("QVPORT", buf, 7), 0);
}

TEST_F(PortSettings, RegistryKeyCalls) {
  EnvGuard reg("TARVEX_REGISTRY", path_.c_str());
  int key = 0;
  ASSERT_EQ(dwg_os_regopen(1, 1, &key), 0);
  char buf[32];
  // Goes in as the size of the buffer and comes out as the length of the value, so it must be set
  // again before each query.
  int len = sizeof buf;
  EXPECT_EQ(dwg_os_regquery(key, "QVSVPATH", buf, &len), 0);
  EXPECT_EQ(len, 12);
  EXPECT_STREQ(buf, "/common/path");
  len = 4;
  EXPECT_EQ(dwg_os_regquery(key, "QVSVPATH", buf, &len), 31);  // does not fit
  EXPECT_EQ(dwg_os_regclose(key), 0);
  EXPECT_EQ(dwg_os_regclose(key), 31);
  testsupport::write_file(path_, "");
  EXPECT_EQ(dwg_os_regopen(1, 2, &key), 31);  // reading does not create the key
  // The first argument is 1 for reading and 2 for writing, the second is the module; this call
  // adds the QVSERVER section to the emptied file.
  ASSERT_EQ(dwg_os_regopen(2, 2, &key), 0);   // writing does
  EXPECT_EQ(dwg_os_regclose(key), 0);
  EXPECT_NE(testsupport::read_file(path_).find(kServerKey), std::string::npos);
}
