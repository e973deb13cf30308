// A fixture machine for the system-file tests: drives C and S on fresh
// directories (every other drive letter unset), the system drive S with its
// TARVEX directory, an empty settings file, and the system files' cache and
// system volume started afresh.
#ifndef TARVEX_TESTS_IDMSYS_SYS_SYSTEM_FILES_FIXTURE_H
#define TARVEX_TESTS_IDMSYS_SYS_SYSTEM_FILES_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "idmsys/sys/system_files.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace testsupport {

class SystemFilesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (char l = 'A'; l <= 'Z'; ++l) {
      std::string var = std::string("QVDRIVE_") + l;
      std::string type = std::string("QVDRIVETYPE_") + l;
      if (l == 'C' || l == 'S') std::filesystem::create_directories(drive_dir(l));
      guards_.push_back(std::make_unique<EnvGuard>(var.c_str(), nullptr));
      guards_.push_back(std::make_unique<EnvGuard>(type.c_str(), nullptr));
    }
    set_env("QVDRIVE_C", drive_dir('C').c_str());
    set_env("QVDRIVE_S", drive_dir('S').c_str());
    std::filesystem::create_directories(tarvex());
    set_env("TARVEX_REGISTRY", tmp_.file("settings.ini").c_str());
    for (const char* v : {"QVVOL", "QVSTANDALONE", "QVSVPATH", "QVPRODTYPE", "QVRESOURCE", "QVVERSION", "QVBLTDATE", "IDMDEBUG"})
      set_env(v, nullptr);
    set_env("QVVOL", "S");
    reset();
  }
  void TearDown() override {
    reset();
    // Later guards restore first, so that a variable set twice comes back
    // to its value before the test.
    while (!guards_.empty()) guards_.pop_back();
  }

  // Starts every module-wide state that the fixture's tests touch afresh.
  virtual void reset() {
    CFU_init_Reset();
    cfu::forget_system_volume();
  }

  // Sets (or unsets) a variable for the rest of the test.
  void set_env(const char* name, const char* value) { guards_.push_back(std::make_unique<EnvGuard>(name, value)); }

  std::string drive_dir(char letter) const { return tmp_.path() + "/drive_" + std::string(1, letter); }
  std::string tarvex() const { return drive_dir('S') + "/TARVEX"; }
  void write_system_file(const std::string& name, const std::string& text) const {
    write_file(tarvex() + "/" + name, text);
  }

  TempDir tmp_;
  std::vector<std::unique_ptr<EnvGuard>> guards_;
};

}  // namespace testsupport

#endif
