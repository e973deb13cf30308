// GX volumes: their logon, connection and new lists, the transfer request,
// and transfers to and from a GX host of the daemon.
#include "idmsys/idm/gx_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "idmsys/dwgclient/dwgclient.h"
#include "platform/qvtcpt41/server/drawing_samples.h"
#include "server_fixture.h"

namespace {

class GxTransfer : public testsupport::ServerFixture {
 protected:
  void SetUp() override {
    // The line for volume G has to be in the settings text before the base set-up runs. The host
    // must then be added before the accounts, the group and the grant that name it.
    system_file_ += "QVSERVER=G:GXS_GX1\n";
    ServerFixture::SetUp();
    admin({"host", "add", "GX1", "--gx"});
    admin({"logon-required", "GX1", "no"});
    admin({"account", "add", "GX1", "GXU"}, "gxpass\n");
    admin({"account", "add", "GX1", "ABC"}, "gxpw\n");
    admin({"account", "add", "GX1", "GXADM", "--admin"}, "gxadm1\n");
    admin({"group", "add", "GX1", "GRP1", "USR001"});
    admin({"grant", "GX1", "GXU", "GRP1", "*", "1"});
  }

  static int gx_logon(const char* volume, const char* id, const char* password) {
    IdmModelS rec = place(volume, "", "");
    IdmPrivilegeId l{};
    // Copies at most 8 bytes, the width of the field. A shorter id is followed by the zeros of the
    // cleared record, not by blanks.
    std::memcpy(l.user_id, id, strnlen(id, 8));
    std::memcpy(l.password, password, strnlen(password, 8));
    return IDM_idm_gxsystem_setprivilege(&rec, &l);
  }

  // A selection of models of the GX volume's group GRP1 and user USR001.
  struct Selection {
    IdmMem mem;
    IdmMemArray* cursor = nullptr;
    // Allocates exactly n records, fills them and rewinds the cursor, so that a transfer starts at
    // the first model.
    Selection(int n, int vol) {
      IDM_idm_idmmem_init(&mem, IDM_REC_S);
      IDM_idm_idmmem_allocate(&mem, static_cast<uint32_t>(n));
      cursor = IDM_idm_memarray_open(&mem);
      for (int i = 0; i < n; ++i) {
        // The third name has 24 characters, 4 more than a name field of the request holds, so
        // selections of 3 or more also test the cut.
        std::string name = i == 2 ? "LONGER-THAN-TWENTY-CHARS" : "M" + std::to_string(i + 1);
        IDM_idm_array_assemble(cursor, vol, "GRP1", "USR001", nullptr, name.c_str());
      }
      IDM_idm_memarray_seek(cursor, 0, 1);
    }
    ~Selection() {
      IDM_idm_memarray_close(cursor);
      IDM_idm_idmmem_free(&mem);
    }
  };
};

}  // namespace

TEST_F(GxTransfer, LogonOfItsOwn) {
  EXPECT_EQ(gx_logon("K", "GXU", "gxpass"), 0);  // not a GX volume
  EXPECT_EQ(last_error(), IDM_HOST_NO_EXIST);
  IdmPrivilegeId id{};
  // Nobody has logged on to a GX volume yet, so there is no id to give.
  EXPECT_EQ(IDM_idm_gxsystem_getprivilege(&id), 0);
  EXPECT_EQ(last_error(), IDM_INVALID_USER_ID);
  EXPECT_EQ(gx_logon("G", "GXU", "wrong"), 0);
  EXPECT_EQ(last_error(), 193);  // the GX map's reading of the registry's -5
  ASSERT_EQ(gx_logon("G", "ABC", "gxpw"), 1);
  ASSERT_EQ(IDM_idm_gxsystem_getprivilege(&id), 1);
  // The id was passed as three letters and comes back filled with blanks to 8. The volume table
  // shows the same form.
  EXPECT_STREQ(id.user_id, "ABC     ");
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(vol("G"), 5), 1);
  EXPECT_STREQ(IDM_idm_vvtbl_vvname(vol("G"), 3), "ABC     ");
  IdmPrivilegeId registry{};
  EXPECT_EQ(IDM_idm_system_getprivilege(&registry), 0);  // kept apart from the registry's logon

  int error = 0, closes = calls("_C_CTL03");
  EXPECT_EQ(IDM_idm_gxsocket_disconnect(vol("G"), &error), 1);  // not connected: nothing asked
  EXPECT_EQ(calls("_C_CTL03"), closes);
  EXPECT_EQ(IDM_idm_gxsocket_connect(vol("G"), &error), 1);
  EXPECT_EQ(IDM_idm_vvtbl_vvtype(vol("G"), 1), 1);
  EXPECT_EQ(IDM_idm_gxsocket_disconnect(vol("G"), &error), 1);
  EXPECT_EQ(calls("_C_CTL03"), closes + 1);
  // K is a known volume but not a GX one, and the connection is refused with an error of its own.
  EXPECT_EQ(IDM_idm_gxsocket_connect(vol("K"), &error), 0);
  EXPECT_EQ(error, IDM_QVSERVER_VER_ERROR);

  IdmModelS rec = place("G", "GRP1", "USR001");
  EXPECT_EQ(IDM_idm_gxmodel_lnew(&rec), 1);
  // The group exists but NOUSER is not in it, so the new list fails.
  rec = place("G", "GRP1", "NOUSER");
  EXPECT_EQ(IDM_idm_gxmodel_lnew(&rec), 0);
  EXPECT_EQ(last_error(), 209);
}

TEST_F(GxTransfer, TheRequestOfThreeModels) {
  Selection sel(3, vol("G"));
  int32_t options[3] = {1, 2, 3};
  IdmModelS target = place("K", "GRP1", "USR2");
  IdmPrivilegeId logon{"GXU     ", "gxpass  "};
  GxTransferRequest r;
  idm_gx_request(sel.cursor, options, &target, &logon, "GRP1", "USR001", &r);
  // The request is read as raw bytes because the offsets themselves are under test; the words are
  // copied out in the machine's byte order.
  const auto* b = reinterpret_cast<const char*>(&r);
  auto word = [&](size_t at) {
    int16_t v;
    std::memcpy(&v, b + at, 2);
    return v;
  };
  EXPECT_EQ(word(0), 30);
  EXPECT_EQ(word(2), 10);
  EXPECT_EQ(word(4), 1);
  EXPECT_EQ(word(6), 2);
  EXPECT_EQ(word(8), 0);
  EXPECT_EQ(word(10), 3);
  EXPECT_EQ(word(12), 3);
  EXPECT_EQ(word(14), 3);
  // The text fields follow each other without gaps or terminators: target group and user at 16 (4
  // + 6), logon at 26 (8 + 8), source group and user at 42 (4 + 6), then names of 20 from 52. Name
  // i starts at 52 + 20 * i, so the third is at 92.
  EXPECT_EQ(std::string(b + 16, 10), "GRP1USR2  ");
  EXPECT_EQ(std::string(b + 26, 16), "GXU     gxpass  ");
  EXPECT_EQ(std::string(b + 42, 10), "GRP1USR001");
  EXPECT_EQ(std::string(b + 52, 20), "M1" + std::string(18, ' '));
  EXPECT_EQ(std::string(b + 72, 20), "M2" + std::string(18, ' '));
  EXPECT_EQ(std::string(b + 92, 20), "LONGER-THAN-TWENTY-C");
  // The slot behind the last name holds zero bytes, while used slots are filled with blanks.
  EXPECT_EQ(std::string(b + 112, 20), std::string(20, '\0'));
}

TEST_F(GxTransfer, ModelsToAndFromTheGxHost) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);  // the connection to SRV1 acts for USER01
  const std::string data = drawingsamples::drawing({});
  // The third name is given in its cut form of 20 characters. The selection below holds the long
  // name, which matches once the request has shortened it.
  for (const char* m : {"M1", "M2", "LONGER-THAN-TWENTY-C"}) {
    int h = 0, n = 0;
    ASSERT_EQ(C_dwg_open("SRV1", "K:", "GRP1", "USR001", m, 1, "0000......", 1, 0, &h), 0);
    ASSERT_EQ(C_dwg_write(h, data.data(), static_cast<int>(data.size()), &n), 0);
    ASSERT_EQ(C_dwg_close(h), 0);
    IdmModelS g = place("G", "", "");
    ASSERT_EQ(IDM_idm_transfer_togx(&g, "SRV1:K:", (std::string("GRP1,USR001/") + m).c_str()), 1) << last_error();
  }
  ASSERT_EQ(gx_logon("G", "GXU", "gxpass"), 1);
  Selection sel(3, vol("G"));
  // The target user differs from USR001, who owns the originals on the same volume, so the count
  // of 3 below covers the fetched models alone.
  IdmModelS target = place("K", "GRP1", "USR002");
  std::string result = "C:\\RESULT.TXT";
  ASSERT_EQ(IDM_idm_transfer_fromgx(sel.cursor, nullptr, &target, "SRV1:K:", result.c_str()), 1) << last_error();
  // The result file has one line per model, under the name as it was sent, not as it was selected.
  EXPECT_EQ(testsupport::read_file(drive_dir('C') + "/RESULT.TXT"), "M1 0\nM2 0\nLONGER-THAN-TWENTY-C 0\n");
  int counts[2] = {};
  EXPECT_EQ(C_dwg_dwgcnt("SRV1", "K:", "GRP1", "USR002", counts), 0);
  EXPECT_EQ(counts[0], 3);

  // A host code can reach the caller in two ways: 1203 gives the general error 4 and is kept as
  // the host error, while 46 becomes an error of its own and leaves the host error at 0.
  fault("_C_DWGH3", 1203);
  EXPECT_EQ(IDM_idm_transfer_fromgx(sel.cursor, nullptr, &target, "SRV1:K:", nullptr), 0);
  EXPECT_EQ(last_error(), 4);
  EXPECT_EQ(IDM_idm_idmerr_get_host_error(nullptr), 1203);
  fault("_C_DWGH3", 46);
  EXPECT_EQ(IDM_idm_transfer_fromgx(sel.cursor, nullptr, &target, "SRV1:K:", nullptr), 0);
  EXPECT_EQ(last_error(), IDM_INVALID_PASSWORD);
  EXPECT_EQ(IDM_idm_idmerr_get_host_error(nullptr), 0);  // cleared by the transfer
}

TEST_F(GxTransfer, MoreThan320ModelsAreRefusedBeforeAnythingIsSent) {
  ASSERT_EQ(gx_logon("G", "GXU", "gxpass"), 1);
  // One more than the limit of 320. The logon comes first, so the refusal cannot be due to a
  // missing one.
  Selection sel(321, vol("G"));
  IdmModelS target = place("K", "GRP1", "USR002");
  EXPECT_EQ(IDM_idm_transfer_fromgx(sel.cursor, nullptr, &target, "SRV1:K:", nullptr), 0);
  EXPECT_EQ(last_error(), IDM_EXCEED_DATA);
  // The zero count shows that the selection was measured before the transfer was asked of the
  // host.
  EXPECT_EQ(calls("_C_DWGH3"), 0);
}
