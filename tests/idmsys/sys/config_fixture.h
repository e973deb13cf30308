// A fixture machine for the configuration tests: drives C and S on fresh
// directories (every other drive letter unset), the system drive S with its
// TARVEX directory, an empty settings file, and every module-wide state of
// the configuration and the volume table started afresh.
#ifndef TARVEX_TESTS_IDMSYS_SYS_CONFIG_FIXTURE_H
#define TARVEX_TESTS_IDMSYS_SYS_CONFIG_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/system_settings.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/runtime_config.h"
#include "idmsys/sys/system_files.h"
#include "idmsys/sys/volume_build.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace testsupport {

class ConfigFixture : public ::testing::Test {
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
    reset_all();
  }
  void TearDown() override {
    reset_all();
    // Later guards restore first, so that a variable set twice comes back
    // to its value before the test.
    while (!guards_.empty()) guards_.pop_back();
  }

  static void reset_all() {
    CFU_init_Reset();
    cfu::forget_system_volume();
    cfu::forget_volume_build();
    cfu::reset_runtime_config();
    IDM_idm_vvtbl_vvinit();
    idm_set_debug_mask(0);
    idm_clear_error();
    IdmSystemMask all{-1, -1, -1};
    IDM_idm_system_setmask(&all);
  }

  // Sets (or unsets) a variable for the rest of the test.
  void set_env(const char* name, const char* value) { guards_.push_back(std::make_unique<EnvGuard>(name, value)); }

  std::string drive_dir(char letter) const { return tmp_.path() + "/drive_" + std::string(1, letter); }
  std::string tarvex() const { return drive_dir('S') + "/TARVEX"; }
  void write_system_file(const std::string& name, const std::string& text) const {
    write_file(tarvex() + "/" + name, text);
  }

  // The volumes of the table in chain order, as "name host dir idx s1 s2".
  static std::vector<std::string> volumes() {
    std::vector<std::string> out;
    for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v)) {
      const char* dir = IDM_idm_vvtbl_vvname(v, 2);
      out.push_back(std::string(IDM_idm_vvtbl_vvname(v, 0)) + "|" + IDM_idm_vvtbl_vvname(v, 1) + "|" +
                    std::to_string(IDM_idm_vvtbl_vvtype(v, 0)) + "|" + (dir ? dir : "-") + "|" +
                    std::to_string(IDM_idm_vvtbl_vvtype(v, 4)) + "|" + std::to_string(IDM_idm_vvtbl_vvtype(v, 2)) +
                    std::to_string(IDM_idm_vvtbl_vvtype(v, 3)));
    }
    return out;
  }

  TempDir tmp_;
  std::vector<std::unique_ptr<EnvGuard>> guards_;
};

}  // namespace testsupport

#endif
