/*
 * Builds the volume table from the text of a QVFILE4.SYS and compares its volumes, as text rows,
 * with the expected ones. The fixture class writes the file, reads it and fills the table, in that
 * order; the tests then look volumes up, delete one or run the stand-alone check. The drive check
 * test adds its volumes by hand instead. Table and environment are shared by these calls, so a
 * setting that affects the build must be made before it.
 */
#include "idmsys/idm/volume_build.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config_fixture.h"

namespace {

using testsupport::ConfigFixture;

class VolumeBuildTest : public ConfigFixture {
 protected:
  void build(const std::string& qvfile) {
    write_system_file("QVFILE4.SYS", qvfile);
    // A failed ASSERT leaves only this helper; the calling test goes on and compares a table that
    // was not built.
    ASSERT_EQ(CFU_init_ReadFileData(2), 0);
    EXPECT_EQ(CFU_init_MakeVVTable(), 0);
  }
  // The volumes without the current-directory volume at the end.
  static std::vector<std::string> fixed_volumes() {
    auto v = volumes();
    // The local volumes C and S can have the host QVLOCAL too, so the leading '*' of a client
    // volume is also required.
    if (!v.empty() && v.back().find("|QVLOCAL|") != std::string::npos && v.back()[0] == '*') v.pop_back();
    return v;
  }
};

TEST_F(VolumeBuildTest, ServersConnectionsAndDrivesInChainOrder) {
  // Blanks around the separators are dropped, s and d become S and D:, and the text after a comma
  // joins the host name behind a blank. The second CONNECT of ws1, written UNIX_WS1, adds no
  // volume.
  build("QVSERVER=SV1:QVX_host1/ABC\n"
        "QVSERVER = s : QV2_host2 / d, second text\n"
        "QVSERVER=G1:GXS_host3\n"
        "QVSERVER=C:QVW_host4/E\n"
        "CONNECT=UNIX_ws1:/home//data/\n"
        "CONNECT=WIN_pc2:C:\\\\models\\,room 4\n"
        "CONNECT=UNIX_WS1:/other\n");
  EXPECT_EQ(fixed_volumes(), (std::vector<std::string>{
                                 "C|host4|4|E:|2|12",  // the local drive C kept the server entry
                                 "S|host2 second text|2|D:|2|12",
                                 "G1|host3|8|-|0|11",
                                 "SV1|host1|1|ABC|2|11",
                                 "*000|ws1|1|/home/data|4|11",
                                 "*001|pc2 room 4|4|C:\\models|4|11",
                             }));
  // The current directory is the last client volume, of the host QVLOCAL.
  auto all = volumes();
  ASSERT_EQ(all.size(), 7u);
  // *000 and *001 are taken and the repeated ws1 used up no number, which leaves *002.
  EXPECT_EQ(all.back().substr(0, 13), "*002|QVLOCAL|");
  EXPECT_EQ(all.back().substr(all.back().size() - 5), "|4|21");

  // A second build changes nothing.
  IDM_idm_vvtbl_vvdel(IDM_idm_vvtbl_vvfind("SV1"));
  // The call succeeds, yet SV1 stays deleted: a built table is not filled again from the file
  // data.
  EXPECT_EQ(CFU_init_MakeVVTable(), 0);
  EXPECT_EQ(IDM_idm_vvtbl_vvfind("SV1"), 0);
}

TEST_F(VolumeBuildTest, EntriesThatDoNotParseAreSkipped) {
  build("QVSERVER=TOOLONG:QVX_h/A\n"
        "QVSERVER=V1:QVX_h/TOOLONG\n"
        "QVSERVER=V2:QV2_h/DD\n"
        "QVSERVER=V3:XYZ_h/A\n"
        "QVSERVER=V4:QVX_h\n"
        "QVSERVER=V5 QVX h A\n"
        "QVSERVER=V6:QVX_/A\n"
        "QVSERVER=V7:QVX_h/A\n"
        "QVSERVER=V7:QVX_other/B\n"
        "CONNECT=UNIX_ws1:nodir\n"
        "CONNECT=BEOS_ws2:/x\n"
        "CONNECT=UNIX_ws3\n");
  // Of the file's entries just the first V7 is left; the second one neither replaces it nor adds a
  // volume. With no entries of their own, C and S appear as local drives.
  EXPECT_EQ(fixed_volumes(), (std::vector<std::string>{"C|QVLOCAL|4|C:|2|21", "S|QVLOCAL|4|S:|2|21", "V7|h|1|A|2|11"}));
}

TEST_F(VolumeBuildTest, OneLetterServerNamesForSomeProducts) {
  set_env("QVPRODTYPE", "39");
  build("QVSERVER=SV1:QVX_host1/ABC\nQVSERVER=Q:QVX_host1/ABC\n");
  EXPECT_EQ(IDM_idm_vvtbl_vvfind("SV1"), 0);
  EXPECT_NE(IDM_idm_vvtbl_vvfind("Q"), 0);
}

TEST_F(VolumeBuildTest, StandAloneKeepsOnlyLocalVolumes) {
  build("QVSERVER=C:QVW_host4/E\nQVSERVER=SV1:QVX_host1/ABC\nCONNECT=UNIX_ws1:/home\n");
  EXPECT_EQ(CFU_init_CheckRemoteHost(), 0);  // with a drawing server nothing goes
  set_env("QVSTANDALONE", "Y");
  // Three volumes have a remote host: C on host4, SV1 and the client ws1. C is back as a local
  // drive afterwards, so a second call finds nothing to remove.
  EXPECT_EQ(CFU_init_CheckRemoteHost(), 3);
  EXPECT_EQ(fixed_volumes(), (std::vector<std::string>{"C|QVLOCAL|4|C:|2|21", "S|QVLOCAL|4|S:|2|21"}));
  EXPECT_EQ(CFU_init_CheckRemoteHost(), 0);
}

TEST_F(VolumeBuildTest, DriveChecksOfVolumes) {
  int s = IDM_idm_vvtbl_vvadd(4, "S", "QVLOCAL");
  IDM_idm_vvtbl_vvset(s, 2, 2);
  IDM_idm_vvtbl_vvset(s, 3, 1);
  int c = IDM_idm_vvtbl_vvadd(4, "C", "QVLOCAL");
  IDM_idm_vvtbl_vvset(c, 2, 2);
  int sv = IDM_idm_vvtbl_vvadd(1, "SV1", "host1");
  IDM_idm_vvtbl_vvset(sv, 2, 1);
  IDM_idm_vvtbl_vvset(sv, 3, 1);

  EXPECT_EQ(CFU_init_chkdrv("NONE", 5), -1);
  EXPECT_EQ(CFU_init_chkdrv("S", 0), 0);
  EXPECT_EQ(CFU_init_chkdrv("SV1", 0), -1);  // a server volume
  EXPECT_EQ(CFU_init_chkdrv("SV1", CFU_DRV_SERVER), 0);
  EXPECT_EQ(CFU_init_chkdrv("S", CFU_DRV_TARVEX), 0);
  EXPECT_EQ(CFU_init_chkdrv("C", CFU_DRV_TARVEX), -1);
  // This must follow the check without CFU_DRV_CREATE, because the directory it makes stays on
  // disk and would let that check pass.
  EXPECT_EQ(CFU_init_chkdrv("C", CFU_DRV_TARVEX | CFU_DRV_CREATE), 0);
  EXPECT_TRUE(std::filesystem::is_directory(drive_dir('C') + "/TARVEX"));

  set_env("QVDRIVETYPE_C", "removable");
  EXPECT_EQ(CFU_init_chkdrv("C", 5), -1);
  EXPECT_EQ(CFU_init_chkdrv("C", CFU_DRV_REMOVABLE), 0);
  set_env("QVDRIVETYPE_C", "remote");
  EXPECT_EQ(CFU_init_chkdrv("C", 0), -1);
  EXPECT_EQ(CFU_init_chkdrv("C", 5), 0);
}

}  // namespace
