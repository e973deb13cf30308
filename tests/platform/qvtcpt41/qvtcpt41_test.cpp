// The stand-in as idmsys sees it: loaded by path, procedures found by name,
// with a drawing server of the test's own behind it.
#include "platform/qvtcpt41/qvtcpt41.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "support/env_guard.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {

// Loads the library afresh for a test and looks its procedures up by name. The daemon is a member,
// so it is there before SetUp opens the library and goes away only after TearDown has closed it.
class StandIn : public testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves every function reference at load, so a missing one fails here and not in
    // the middle of a test.
    lib_ = dlopen(TARVEX_LIB_DIR "/libqvtcpt41.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
    proc<decltype(qvtcpt41_reset_journal)>("qvtcpt41_reset_journal")();
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp failed, and then there is no library to
    // close.
    if (lib_) dlclose(lib_);
  }
  // F is the function's type, taken with decltype from the header's declaration, so calls through
  // the pointer are checked against it. A name that is not exported gives null.
  template <class F>
  F* proc(const char* name) {
    return reinterpret_cast<F*>(dlsym(lib_, name));
  }
  testsupport::QvDaemon daemon_;
  void* lib_ = nullptr;
};

}  // namespace

// Looks up the two names given for each family, not the ones between them.
TEST_F(StandIn, ExportsEveryTransportProcedure) {
  const char* families[][2] = {{"_C_DWG07A", "_C_DWG43C"}, {"_C_CTL01", "_C_CTL14"},
                               {"_C_DWGC05", "_C_DWGC43C"}, {"_C_APLC01", "_C_APLC08"},
                               {"_C_DWGH1", "_C_DWGH4"},   {"_C_GFL01A", "_C_GFL16"},
                               {"_C_RPR01", "_C_RPRH1"},   {"_C_APL01", "_C_APL12"},
                               {"_C_PAR01", "_C_PAR07"},   {"_C_DLL01", "_C_DLL34"}};
  for (auto& f : families) {
    EXPECT_NE(dlsym(lib_, f[0]), nullptr) << f[0];
    EXPECT_NE(dlsym(lib_, f[1]), nullptr) << f[1];
  }
}

TEST_F(StandIn, FaultsAndJournal) {
  auto* apiver = proc<decltype(_C_CTL07)>("_C_CTL07");
  auto* set_fault = proc<decltype(qvtcpt41_set_fault)>("qvtcpt41_set_fault");
  auto* calls = proc<decltype(qvtcpt41_call_count)>("qvtcpt41_call_count");
  int16_t major = 0, minor = 0;
  EXPECT_EQ(apiver(&major, &minor), 0);
  set_fault("_C_CTL07", 60);
  major = 0;
  EXPECT_EQ(apiver(&major, &minor), 60);
  EXPECT_EQ(major, 0);  // a fault answers before anything is done
  // The journal counts the call answered by the fault as well as the one that succeeded.
  EXPECT_EQ(calls("_C_CTL07"), 2);
}

TEST_F(StandIn, SettingsComeFromTheRegistry) {
  testsupport::TempDir dir;
  std::string reg = dir.file("reg.ini");
  testsupport::write_file(reg,
                          "[SOFTWARE\\OstrandSystems\\TARVEX\\COMMON\\V4R0M0]\n"
                          "QVSTANDALONE=Yes please\n");
  testsupport::EnvGuard file("TARVEX_REGISTRY", reg.c_str());
  testsupport::EnvGuard no_env("QVSTANDALONE", nullptr);
  auto* setting = proc<decltype(_C_CTL13)>("_C_CTL13");
  char buf[8] = {};
  // Seven characters and the terminator just fill the buffer of 8.
  EXPECT_EQ(setting(nullptr, "QVSTANDALONE", 7, buf), 0);
  EXPECT_STREQ(buf, "Yes ple");  // at most the size asked for
  // A setting found nowhere is no error: the answer is 0 with an empty text, which replaces the
  // earlier one.
  EXPECT_EQ(setting(nullptr, "QVVOL", 7, buf), 0);
  EXPECT_STREQ(buf, "");
}
