// The start-up defaults and every fall-back, chosen once per process.
#include "idmsys/idm/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "idmsys/idm/volume_paths.h"
#include "server_fixture.h"

namespace {

// Both helpers fill the record with 0x7F before the call, so a field the start-up does not write
// can be told from one set to zero.
class Startup : public testsupport::ServerFixture {
 protected:
  std::string start() {
    IdmModelS r;
    std::memset(&r, 0x7F, sizeof r);
    EXPECT_EQ(IDM_idm_startup(&r), 1);
    // Only the leading fields are written.
    EXPECT_EQ(static_cast<unsigned char>(r.name[0]), 0x7F);
    // The result reads as volume:group,user, the same form as the text given to the drawing
    // buffer.
    return std::string(IDM_idm_vvtbl_vvname(r.vol, 0)) + ":" + r.group + "," + r.user;
  }
  std::string start_os() {
    IdmModelSC r;
    std::memset(&r, 0x7F, sizeof r);
    EXPECT_EQ(IDM_idm_startup_os(&r), 1);
    EXPECT_EQ(static_cast<unsigned char>(r.name[0]), 0x7F);
    // Volume 0 means that none was found; it has no table entry to name and shows as a dash.
    const char* name = r.vol ? IDM_idm_vvtbl_vvname(r.vol, 0) : "-";
    return std::string(name) + " " + r.path;
  }
};

}  // namespace

TEST_F(Startup, DrawingBufferVolumeWhenTheLogonMayListIt) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  IDMINI_idm_buffer_setdrwvol("K:GRP1,USR002");
  EXPECT_EQ(start(), "K:GRP1,USR002");
  // A second call reads nothing and reports what is current now.
  reset_journal();
  // The new buffer text is ignored, as USR002 stays. The group set on the next line does show,
  // because the second call reports the current values.
  IDMINI_idm_buffer_setdrwvol("K:GRP2,USR003");
  IDMINI_idm_cfinfo_cfsgrp("XY");
  EXPECT_EQ(start(), "K:XY,USR002");
  EXPECT_EQ(calls("_C_RPR04") + calls("_C_RPR15") + calls("_C_CTL01"), 0);
}

TEST_F(Startup, AGroupWithoutRightsTakesTheListsOfItsVolume) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  // USER01 has no rights to GRP2. The volume K is kept, but group and user are both replaced by
  // the first ones listed, so USR003 is lost too.
  IDMINI_idm_buffer_setdrwvol("K:GRP2,USR003");
  EXPECT_EQ(start(), "K:GRP1,USR001");
}

TEST_F(Startup, AFirstGroupWithoutUsersGivesTrain) {
  // AAA sorts ahead of GRP1 and so becomes the first group, but it has no user to offer.
  admin({"group", "add", "SRV1", "AAA"});
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  IDMINI_idm_buffer_setdrwvol("K:");
  EXPECT_EQ(start(), "K:AAA,TRAIN");
}

TEST_F(Startup, TheSystemVolumeAndCadTrainWithoutLogon) {
  // An empty text names no volume, so the fall-back has to supply all three parts.
  IDMINI_idm_buffer_setdrwvol("");
  EXPECT_EQ(start(), "S:CAD,TRAIN");  // no logon: no list
}

TEST_F(Startup, OsDirectoryFromTheDrawingBufferHostText) {
  // The directory must exist for the buffer's path to be taken; the next test names one that does
  // not.
  std::filesystem::create_directories(drive_dir('C') + "/DWG");
  IDMINI_idm_buffer_setdrwhst("QVLOCAL:C:\\DWG");
  int current = CFU_osut_getdrv("QVLOCAL");
  ASSERT_NE(current, 0);
  EXPECT_EQ(start_os(), std::string(IDM_idm_vvtbl_vvname(current, 0)) + " C:\\DWG");
}

TEST_F(Startup, OsDirectoryFallsBackAlongTheChain) {
  IDMINI_idm_buffer_setdrwhst("QVLOCAL:C:\\NOWHERE");
  int current = CFU_osut_getdrv("QVLOCAL");  // the current directory's volume
  // The path C:\NOWHERE was never created, so the result is the current volume with its own path,
  // entry 2 of the volume table.
  EXPECT_EQ(start_os(), std::string(IDM_idm_vvtbl_vvname(current, 0)) + " " + IDM_idm_vvtbl_vvname(current, 2));
}

TEST_F(Startup, NoOsVolumeAtAll) {
  // With the local volume gone the start-up still answers 1, but with volume 0 and an empty path.
  IDM_idm_vvtbl_vvdel(CFU_osut_getdrv("QVLOCAL"));
  EXPECT_EQ(start_os(), "- ");
}
