/*
 * Checks how a volume, a directory and a file name become one path, how a volume's host name is
 * copied out, and how a client volume is found by its host. The fixture puts two client volumes, a
 * server volume and one of kind 8 into the shared table and empties it again after the test.
 */
#include "idmsys/idm/volume_paths.h"

#include <gtest/gtest.h>

#include "idmsys/idm/volume_table.h"

namespace {

class VolumePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    IDM_idm_vvtbl_vvinit();
    unix_ = add(1, "*000", "ws1 extra", 4);
    win_ = add(4, "*001", "PC2", 4);
    server_ = add(1, "SV1", "host1", 2);
    // Kind 8 takes no index kind, so this volume is added without the helper.
    gx_ = IDM_idm_vvtbl_vvadd(8, "G1", "gx");
  }
  void TearDown() override { IDM_idm_vvtbl_vvinit(); }
  static int add(int kind, const char* name, const char* host, int idx) {
    int v = IDM_idm_vvtbl_vvadd(kind, name, host);
    IDM_idm_vvtbl_vvqvidx(v, idx);
    return v;
  }
  int unix_, win_, server_, gx_;
};

TEST_F(VolumePaths, MakePathAndHosts) {
  char out[128];
  EXPECT_EQ(CFU_osut_mkpath(1, unix_, "/home/m", "a.dwg", out), 0);
  EXPECT_STREQ(out, "ws1:/home/m/a.dwg");
  // A separator already at the end of the directory is not doubled.
  EXPECT_EQ(CFU_osut_mkpath(0, unix_, "/home/m/", "a.dwg", out), 0);
  EXPECT_STREQ(out, "/home/m/a.dwg");
  EXPECT_EQ(CFU_osut_mkpath(0, win_, "C:\\M", "", out), 0);
  EXPECT_STREQ(out, "C:\\M");
  EXPECT_EQ(CFU_osut_mkpath(0, win_, "C:\\M", "A.DWG", out), 0);
  EXPECT_STREQ(out, "C:\\M\\A.DWG");
  EXPECT_EQ(CFU_osut_mkpath(0, server_, "X", "A", out), 1);
  EXPECT_EQ(CFU_osut_mkpath(0, gx_, "X", "A", out), 1);

  EXPECT_EQ(CFU_osut_cvthst(unix_, 8, out), 0);
  EXPECT_STREQ(out, "ws1");
  // Room for two characters cuts ws1 to "ws"; the result 1 reports the cut, but the text is still
  // written.
  EXPECT_EQ(CFU_osut_cvthst(unix_, 2, out), 1);
  EXPECT_STREQ(out, "ws");
  EXPECT_EQ(CFU_osut_cvthst(server_, 8, out), 1);

  EXPECT_EQ(CFU_osut_getdrv("WS1"), unix_);
  EXPECT_EQ(CFU_osut_getdrv("pc2 x"), win_);
  EXPECT_EQ(CFU_osut_getdrv("host1"), 0);  // a server volume is no client volume
  EXPECT_EQ(CFU_osut_getdrv("nobody"), 0);
}

}  // namespace
