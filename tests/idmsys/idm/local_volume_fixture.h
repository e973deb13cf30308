// A volume table that holds one local volume, "C" on the local host, and is
// emptied again after each test; the last error is cleared as well.
#ifndef TARVEX_TESTS_IDMSYS_IDM_LOCAL_VOLUME_FIXTURE_H
#define TARVEX_TESTS_IDMSYS_IDM_LOCAL_VOLUME_FIXTURE_H

#include <gtest/gtest.h>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/volume_table.h"

class LocalVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IDM_idm_vvtbl_vvinit();
    vol_ = IDM_idm_vvtbl_vvadd(4, "C", "QVLOCAL");
  }
  void TearDown() override {
    IDM_idm_vvtbl_vvinit();
    idm_clear_error();
  }

  static int last_error() { return IDM_idm_idmerr_get_error(nullptr); }

  int vol_ = 0;  // the id of "C"
};

#endif
