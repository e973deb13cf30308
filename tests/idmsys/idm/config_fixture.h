// A fixture machine for the configuration tests: the system-file fixture's
// drives, system drive and settings file, with the volume table, the
// run-time configuration and the data manager's error and mask started
// afresh too.
#ifndef TARVEX_TESTS_IDMSYS_IDM_CONFIG_FIXTURE_H
#define TARVEX_TESTS_IDMSYS_IDM_CONFIG_FIXTURE_H

#include <string>
#include <vector>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/system_settings.h"
#include "idmsys/idm/volume_build.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/system_files_fixture.h"

namespace testsupport {

class ConfigFixture : public SystemFilesFixture {
 protected:
  void reset() override {
    SystemFilesFixture::reset();
    cfu::forget_volume_build();
    cfu::reset_runtime_config();
    IDM_idm_vvtbl_vvinit();
    idm_set_debug_mask(0);
    idm_clear_error();
    IdmSystemMask all{-1, -1, -1};
    IDM_idm_system_setmask(&all);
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
};

}  // namespace testsupport

#endif
