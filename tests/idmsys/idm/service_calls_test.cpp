// The service call layer: the file-type notice, the device check, the
// drawing wrappers and archive files.
#include "idmsys/idm/service_calls.h"

#include <gtest/gtest.h>

#include <string>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/archive_files.h"
#include "idmsys/sys/file_system.h"
#include "platform/qvtcpt41/server/drawing_samples.h"
#include "server_fixture.h"

namespace {

using ServiceCalls = testsupport::ServerFixture;

}  // namespace

// The call answers 1 when the notice is accepted or not needed and 0 when it fails, with the
// reason in error. A success also writes error, as 1.
TEST_F(ServiceCalls, FileTypeNotice) {
  int error = 0;
  EXPECT_EQ(idm_notify_filetype("", "K:", 2, &error), 0);
  EXPECT_EQ(error, IDM_SYSTEM_FILE_ERROR);
  EXPECT_EQ(idm_notify_filetype("SRV1", "K:\\DWG", 1, &error), 1);  // not a drive: no notice
  EXPECT_EQ(error, 1);
  // The counter shows that the 1 above came without a host call, so the host did not accept the
  // longer path.
  EXPECT_EQ(calls("_C_CTL11"), 0);
  EXPECT_EQ(idm_notify_filetype("SRV1", "K:", 1, &error), 1);  // the host takes type 1
  // Once the server's drive K is set to type 2 the answers swap: type 2 is accepted and type 1,
  // taken a moment ago, is refused.
  admin({"filetype", "SRV1", "K", "2"});
  EXPECT_EQ(idm_notify_filetype("SRV1", "K:", 2, &error), 1);
  EXPECT_EQ(idm_notify_filetype("SRV1", "K:", 1, &error), 0);
  EXPECT_EQ(error, IDM_SYSTEM_FILE_ERROR);
  // Type 2 would match here, so the 0 comes from the failed call alone. The caller can tell a
  // network failure from a type mismatch by error.
  fault("_C_CTL11", 60);
  EXPECT_EQ(idm_notify_filetype("SRV1", "K:", 2, &error), 0);
  EXPECT_EQ(error, IDM_NETWORK_ERROR);
}

TEST_F(ServiceCalls, DeviceCheckOfRemovableDrives) {
  set_env("QVDRIVETYPE_S", "removable");
  struct Case {
    const char* state;
    int result, error, floppy;
  } cases[] = {{nullptr, 1, 1, 0}, {"ready", 1, 1, 0}, {"notready", 0, 120, 1},
               {"unformatted", 0, 121, 3}, {"protected", 1, 1, 2}};
  // Only the states notready and unformatted refuse, with 120 and 121. A write-protected disk
  // passes the device check, although SYS_file_chkfloppy reports it as 2.
  for (const Case& c : cases) {
    testsupport::EnvGuard state("QVDRIVESTATE_S", c.state);
    int error = 0;
    EXPECT_EQ(IDM_idm1_client_devcheck("QVLOCAL", "S:\\DWG", &error), c.result) << (c.state ? c.state : "-");
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(SYS_file_chkfloppy('S'), c.floppy) << (c.state ? c.state : "-");
  }
  // The same state made S: fail with 120. Only S was declared removable, so C: passes.
  testsupport::EnvGuard state("QVDRIVESTATE_C", "notready");
  int error = 0;
  EXPECT_EQ(IDM_idm1_client_devcheck("QVLOCAL", "C:\\", &error), 1);  // a fixed disk is never checked
}

TEST_F(ServiceCalls, DrawingWrappers) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  const std::string data = drawingsamples::drawing({});
  // This mask makes open and close print their trace lines. It goes back to 0 below, so that the
  // later calls print nothing.
  idm_set_debug_mask(DEBUG_FILE);
  testing::internal::CaptureStdout();
  int h = 0, n = 0;
  // These wrappers return 0 for success, unlike the calls above that return 1.
  ASSERT_EQ(idm_dwg_open("SRV1", "K:", "GRP1", "USR001", "PLAN1", 1, "0000......", 1, 0, &h), 0);
  ASSERT_EQ(C_dwg_write(h, data.data(), static_cast<int>(data.size()), &n), 0);
  ASSERT_EQ(idm_dwg_close(h), 0);
  // The trace shows the raw service code 2, while the caller gets the mapped IDM_DWG_NO_EXIST. A
  // failed open prints no OPEN line.
  EXPECT_EQ(idm_dwg_open("SRV1", "K:", "GRP1", "USR001", "NONE", 2, "", 1, 0, &h), IDM_DWG_NO_EXIST);
  std::string out = testing::internal::GetCapturedStdout();
  idm_set_debug_mask(0);
  EXPECT_EQ(out,
            "Drawing file  OPEN: PLAN1. Open count 1\n"
            "Drawing file  CLOSE                       Open count 0\n"
            "C_dwg_open return code 2\n");
  int count = -1, version = 0;
  EXPECT_EQ(idm_dwg_count("SRV1", "K:", "GRP1", "USR001", &count), 0);
  EXPECT_EQ(count, 1);
  // The count still holds 1 from the call before, so the 0 checked next was written by this one.
  EXPECT_EQ(idm_dwg_count("SRV1", "K:", "GRP1", "USR002", &count), 0);
  EXPECT_EQ(count, 0);  // code 2: none
  EXPECT_EQ(idm_dwg_exists("SRV1", "K:", "GRP1", "USR001"), 1);
  EXPECT_EQ(idm_dwg_exists("SRV1", "K:", "GRP1", "USR002"), 0);
  // Each entry takes 8 bytes: six letters, a zero and the colon. USR002 therefore starts at offset
  // 8, and 192 entries fill the 1536 bytes.
  char users[1536] = "USR001\0:USR002\0";  // the buffer of 192 entries, the rest zero
  int counts[192] = {};
  // One user with drawings is enough for the answer 1; counts tells which entry it was, in the
  // order of the names.
  EXPECT_EQ(idm_dwg_exists2("SRV1", "K:", "GRP1", users, counts), 1);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 0);
  EXPECT_EQ(idm_dwg_version("SRV1", "K:", "GRP1", "USR001", "PLAN1", &version), 0);
  EXPECT_EQ(version, 310);
  ASSERT_EQ(logon("USER02", "pass02"), 1);
  IdmPrivilegeId user02{"USER02  ", "pass02  "};
  int error = 0;
  // The open sockets go first, so that the manager connects again under USER02. The count that
  // worked for USER01 is then refused.
  idm_socket_disconnect_all();
  ASSERT_EQ(IDM_idm_qvsocket_manager(vol("K"), &user02, &error), 1);
  EXPECT_EQ(idm_dwg_count("SRV1", "K:", "GRP1", "USR001", &count), IDM_DIR_PERMISSION_ERROR);
  uint16_t w = 0x1234;
  uint32_t d = 0x12345678;
  idm_swap16(&w);
  idm_swap32(&d);
  EXPECT_EQ(w, 0x3412);
  EXPECT_EQ(d, 0x78563412u);
}

TEST_F(ServiceCalls, LocalAndServerArchiveFiles) {
  int h = 0, count = 0, position = 0;
  // The first argument 1 picks a local file, for which the server name stays empty; 0 picks the
  // server. Mode 1 creates the file, while mode 2 needs an existing one.
  ASSERT_EQ(idm_arcfile_open(1, "", "C:\\ARC.RUZ", 1, &h), 0);
  EXPECT_EQ(idm_arcfile_write(1, h, 6, "ABCDEF", &count), 0);
  EXPECT_EQ(idm_arcfile_seek(1, h, 0, 2, &position), 0);
  EXPECT_EQ(position, 2);
  // The zeros behind the three bytes read end the string for the comparison below.
  char buf[8] = {};
  // A read answers 1 when it got all the bytes asked for. From position 2 of ABCDEF, three bytes
  // are CDE.
  EXPECT_EQ(idm_arcfile_read(1, h, 3, buf, &count), 1);
  EXPECT_STREQ(buf, "CDE");
  // Position 5 leaves only F, so three bytes cannot be had: the answer is -1 and count holds the 1
  // byte found.
  EXPECT_EQ(idm_arcfile_read(1, h, 3, buf, &count), -1);  // the end came first
  EXPECT_EQ(count, 1);
  // The file is 6 bytes long and has been read to its end, so going back 100 would land before its
  // start.
  EXPECT_EQ(idm_arcfile_seek(1, h, 1, -100, &position), IDM_RUZUZO_FILE_ERROR);
  EXPECT_EQ(idm_arcfile_close(1, h), 0);
  EXPECT_EQ(idm_arcfile_open(1, "", "C:\\NODIR\\ARC.RUZ", 1, &h), IDM_PATH_NO_EXIST);
  EXPECT_EQ(idm_arcfile_open(1, "", "C:\\NONE.RUZ", 2, &h), IDM_FILE_NO_EXIST);

  ASSERT_EQ(logon("USER01", "pass01"), 1);
  ASSERT_EQ(idm_arcfile_open(0, "SRV1", "K:\\ARC\\A.RUZ", 1, &h), 0);
  EXPECT_EQ(idm_arcfile_write(0, h, 4, "WXYZ", &count), 0);
  EXPECT_EQ(idm_arcfile_seek(0, h, 0, 0, &position), 0);
  EXPECT_EQ(idm_arcfile_read(0, h, 4, buf, &count), 1);
  EXPECT_EQ(idm_arcfile_read(0, h, 4, buf, &count), -1);
  EXPECT_EQ(idm_arcfile_close(0, h), 0);
  // A missing server file comes back as 101, the general-file reading of service code 2 in the
  // error map.
  EXPECT_EQ(idm_arcfile_open(0, "SRV1", "K:\\ARC\\NONE.RUZ", 2, &h), 101);
}
