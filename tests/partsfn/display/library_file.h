// A parts system file with the three libraries of the standard sections
// (MECH, ELEC and Pipe, in this order) on drive Q of a temporary directory,
// read into the parts blocks, and a local library volume that passes the
// volume and privilege checks.
#ifndef TARVEX_TESTS_PARTSFN_DISPLAY_LIBRARY_FILE_H
#define TARVEX_TESTS_PARTSFN_DISPLAY_LIBRARY_FILE_H

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "idmsys/idm/volume_table.h"
#include "partsfn/model/sysfile.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"
#include "tests/partsfn/model/sysfile_builder.h"

class LibraryFile {
 public:
  LibraryFile() { coreutil_host::set_drawing_manager(&kLocalVolume); }
  ~LibraryFile() {
    coreutil_host::set_drawing_manager(nullptr);
    IDM_idm_vvtbl_vvinit();
  }
  // Writes and reads the file; false when it cannot be read.
  bool load() {
    IDM_idm_vvtbl_vvinit();
    int volume = IDM_idm_vvtbl_vvadd(4, "Q", "QVLOCAL");
    if (volume == 0) return false;
    QVFILE.system_drive = static_cast<char>(volume);
    mkdir(dir_.file("TARVEX").c_str(), 0700);
    auto bytes = sysfile_builder::build(sysfile_builder::standard_sections());
    testsupport::write_file(dir_.file("TARVEX/QVPARTS4.BIN"), std::string(bytes.begin(), bytes.end()));
    return C_parts_readsysf() == 0;
  }
  // The volume checks fail from now on.
  static void refuse_volumes() { coreutil_host::set_drawing_manager(nullptr); }

 private:
  static int local_kind(int32_t, char* data, char* detail) {
    std::strcpy(data, "LOCAL");
    std::strcpy(detail, "D");
    return 2;
  }
  static int reach(int32_t) { return 0; }
  static int allow(int32_t, int32_t, const char*, const char*) { return 0; }
  static constexpr coreutil_host::DrawingManager kLocalVolume = {nullptr, nullptr, nullptr, reach,
                                                                  nullptr, local_kind, allow};
  testsupport::TempDir dir_;
  testsupport::EnvGuard drive_{"QVDRIVE_Q", dir_.path().c_str()};
};

#endif
