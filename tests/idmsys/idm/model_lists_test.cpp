// Model lists of a drawing server and of a GX host, counts, client model
// lists and model information, against a daemon of the test's own.
#include "idmsys/idm/model_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgformat/drawing_builder.h"
#include "idmsys/idm/cmodel_lists.h"
#include "idmsys/idm/gx_transfer.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_info.h"
#include "platform/qvtcpt41/server/drawing_samples.h"
#include "server_fixture.h"

namespace {

// Runs the list calls against a daemon with a drawing server and a GX host. A list is opened with
// listm, read with listg and ended with listc; the open list and the list mode are not tied to an
// object but shared by the whole process.
class ModelLists : public testsupport::ServerFixture {
 protected:
  void SetUp() override {
    // The line that defines volume G must be in the system file text before the base set-up runs.
    system_file_ += "QVSERVER=G:GXS_GX1\n";
    ServerFixture::SetUp();
    // The host comes first because the account, the group and the grant all refer to it.
    admin({"host", "add", "GX1", "--gx"});
    admin({"account", "add", "GX1", "GXU"}, "gxpass\n");
    admin({"group", "add", "GX1", "GRP1", "USR001"});
    admin({"grant", "GX1", "GXU", "GRP1", "*", "1"});
    IDM_idm_idmmem_init(&records_, IDM_REC_X);
  }
  void TearDown() override {
    // Lists and modes would outlive the fixture, so both kinds are closed and set back to mode 0;
    // otherwise the next test could start with an open list or in number mode.
    IDM_idm_model_listc();
    IDM_idm_cmodel_listc();
    idm_model_set_listmode(0);
    idm_cmodel_set_listmode(0);
    IDM_idm_idmmem_free(&records_);
    ServerFixture::TearDown();
  }

  // Stores a drawing through the drawing services as the current account.
  static void store(const char* user, const std::string& name, const std::string& data) {
    int h = 0, n = 0;
    // A failed assertion returns from this helper only; the test that called it goes on.
    ASSERT_EQ(C_dwg_open("SRV1", "K:", "GRP1", user, name.c_str(), 1, "0000......", 1, 0, &h), 0) << name;
    ASSERT_EQ(C_dwg_write(h, data.data(), static_cast<int>(data.size()), &n), 0);
    ASSERT_EQ(C_dwg_close(h), 0);
  }

  // n drawings M0001 ... of USR001: one stored, the others copied beside it.
  void store_many(int n) {
    const std::string data = drawingsamples::drawing({});
    // The first drawing goes through the services so that the daemon makes the directory, which is
    // then found by the file's name. Writing the rest straight to disk saves hundreds of
    // transfers.
    store("USR001", "M0001", data);
    std::string dir;
    for (const auto& e : std::filesystem::recursive_directory_iterator(daemon_.root()))
      if (e.path().filename() == "M0001.dwg") dir = e.path().parent_path().string();
    ASSERT_FALSE(dir.empty());
    for (int i = 2; i <= n; ++i) {
      char name[16];
      // Four digits with leading zeros make name order equal to number order, which the checks of
      // first and last names rely on.
      std::snprintf(name, sizeof name, "M%04d.dwg", i);
      testsupport::write_file(dir + "/" + name, data);
    }
  }

  // Names come padded with blanks and are cut at the first one; a name without a blank is returned
  // whole. The index must be below records_.used.
  std::string name_at(int i) const {
    std::string n = static_cast<const IdmModelX*>(records_.storage)[i].s.name;
    return n.substr(0, n.find(' '));
  }

  IdmMem records_{};
  // With all fields zero, no condition is set and each model of the place is listed.
  IdmSearchCriteria all_{};
};

TEST_F(ModelLists, PagesOf300AcrossAListOf650InBothModes) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  store_many(650);
  IdmModelS k = place("K", "GRP1", "USR001");
  int32_t count = 0;
  ASSERT_EQ(IDM_idm_model_listm(&k, &all_, &count), 1) << last_error();
  EXPECT_EQ(count, 650);
  // Clearing the journal here keeps the calls made by store_many and listm out of the count below.
  reset_journal();
  idm_model_set_listmode(1);
  // In mode 1 the first field is the number of the first model, counted from 1, and a last field
  // of 0 sets no limit.
  IdmListPos pos{1, 0, 0};
  ASSERT_EQ(IDM_idm_model_listg(&k, &pos, &records_), 1) << last_error();
  EXPECT_EQ(records_.used, 650u);
  EXPECT_EQ(calls("_C_DWG43B"), 3);  // 300, 300 and 50
  EXPECT_EQ(name_at(0), "M0001");
  EXPECT_EQ(name_at(649), "M0650");
  EXPECT_EQ(static_cast<const IdmModelX*>(records_.storage)[0].x.dwgtype, 8);

  // A page of 120 from number 601: the 50 that are left, and 1.
  IDM_idm_idmmem_format(&records_);
  pos = IdmListPos{601, 0, 120};
  ASSERT_EQ(IDM_idm_model_listg(&k, &pos, &records_), 1);
  EXPECT_EQ(records_.used, 50u);
  EXPECT_EQ(name_at(0), "M0601");

  // Offset mode: 300 and 300 advance the offset, then 50 to the end, then
  // nothing is left.
  idm_model_set_listmode(0);
  IDM_idm_idmmem_format(&records_);
  pos = IdmListPos{0, 0, 300};
  // In mode 0 each call moves the offset on by what it read: 0 to 300, 300 to 600, and then only
  // the remaining 50, to 650. The records of all three calls collect in one buffer.
  for (int step : {300, 600, 650}) {
    ASSERT_EQ(IDM_idm_model_listg(&k, &pos, &records_), 1) << step;
    EXPECT_EQ(pos.offset, step);
  }
  EXPECT_EQ(records_.used, 650u);
  // At offset 650 nothing remains: the call fails, and the records already held are kept.
  EXPECT_EQ(IDM_idm_model_listg(&k, &pos, &records_), 0);
  EXPECT_EQ(last_error(), IDM_EXCEED_DATA);
  EXPECT_EQ(records_.used, 650u);
}

TEST_F(ModelLists, TheEndOfTheListKeepsTheRecordsRead) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  store_many(5);
  IdmModelS k = place("K", "GRP1", "USR001");
  int32_t count = 0;
  ASSERT_EQ(IDM_idm_model_listm(&k, &all_, &count), 1);
  // The server answers the end of its list early.
  fault("_C_DWG43B", 40);
  IdmListPos pos{0, 0, 0};
  EXPECT_EQ(IDM_idm_model_listg(&k, &pos, &records_), 0);
  EXPECT_EQ(last_error(), IDM_EXCEED_DATA);
  reset_journal();
  IDM_idm_model_listc();
  // Once the list is closed the answer is that there is no list to read, not that its end was
  // passed.
  EXPECT_EQ(IDM_idm_model_listg(&k, &pos, &records_), 0);
  EXPECT_EQ(last_error(), IDM_DWG_NO_EXIST);
}

TEST_F(ModelLists, AGroupAndUserWithoutModelsAndAnAccountWithoutRights) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  IdmModelS empty = place("K", "GRP1", "USR002");
  // The 7 shows that count is overwritten: listm sets it to 0 even though it fails on an empty
  // place, while querycount treats the same place as a success with 0.
  int32_t count = 7;
  EXPECT_EQ(IDM_idm_model_listm(&empty, &all_, &count), 0);
  EXPECT_EQ(last_error(), IDM_DWG_NO_EXIST);
  EXPECT_EQ(count, 0);
  count = 7;
  EXPECT_EQ(IDM_idm_model_querycount(&empty, &count), 1) << last_error();
  EXPECT_EQ(count, 0);
  store_many(3);
  IdmModelS k = place("K", "GRP1", "USR001");
  EXPECT_EQ(IDM_idm_model_querycount(&k, &count), 1);
  EXPECT_EQ(count, 3);

  // The same place k is asked again under an account without rights, so only the change of account
  // can explain the refusal.
  ASSERT_EQ(logon("USER02", "pass02"), 1);
  EXPECT_EQ(IDM_idm_model_listm(&k, &all_, &count), 0);
  EXPECT_EQ(last_error(), IDM_PRIVILEGE_ERROR);
  EXPECT_EQ(IDM_idm_model_querycount(&k, &count), 0);
  EXPECT_EQ(last_error(), IDM_PRIVILEGE_ERROR);
}

TEST_F(ModelLists, AGxListWithAPatternIsHeldInMemory) {
  std::string dir = daemon_.root() + "/GX1/gx/GRP1/USR001";
  std::filesystem::create_directories(dir);
  drawingsamples::Sample plotted;
  // P is the plot flag and the digit 1 after it gives kind 256 with read status 1, as checked on
  // the record below.
  plotted.flags = "P100";
  for (const char* n : {"AB1", "AB2", "XY3"}) testsupport::write_file(dir + "/" + n + ".dwg", drawingsamples::drawing(plotted));
  IdmModelS g = place("G", "GRP1", "USR001");
  IdmSearchCriteria c{};
  int32_t count = 0;
  EXPECT_EQ(IDM_idm_model_listm(&g, &c, &count), 0);
  EXPECT_EQ(last_error(), 187);  // not logged on
  // The GX host has a logon of its own; without it listm ends with 187.
  IdmPrivilegeId l{};
  std::strcpy(l.user_id, "GXU");
  std::strcpy(l.password, "gxpass");
  ASSERT_EQ(IDM_idm_gxsystem_setprivilege(&g, &l), 1) << last_error();
  // Option 1 makes the name pattern count. AB* then keeps AB1 and AB2 and drops XY3.
  c.options = 1;
  std::strcpy(c.name, "AB*");
  // The GX services get the group and user padded to 5 and 7 characters.
  idm_set_debug_mask(DEBUG_FILE);
  testing::internal::CaptureStdout();
  int listed = IDM_idm_model_listm(&g, &c, &count);
  const std::string trace = testing::internal::GetCapturedStdout();
  // The trace is switched off before the first assertion, since a failing one would leave the test
  // with the mask still set.
  idm_set_debug_mask(0);
  ASSERT_EQ(listed, 1) << last_error();
  EXPECT_NE(trace.find("GX Group <GRP1 >  User <USR001 >"), std::string::npos) << trace;
  EXPECT_EQ(count, 2);
  idm_model_set_listmode(1);
  // Up to five are asked for from number 2, but the list has two, so one record comes back and the
  // call still succeeds.
  IdmListPos pos{2, 0, 5};
  ASSERT_EQ(IDM_idm_model_listg(&g, &pos, &records_), 1);
  ASSERT_EQ(records_.used, 1u);
  const IdmModelX& x = static_cast<const IdmModelX*>(records_.storage)[0];
  EXPECT_EQ(name_at(0), "AB2");
  EXPECT_EQ(x.x.dwgtype, 256);
  EXPECT_EQ(x.x.read_status, 1);
  EXPECT_EQ(x.x.flags, IDM_FLAG_PLOT);
  EXPECT_EQ(last_error(), 0);  // the range ends with the list
  // Number 3 lies past the two models, so there is nothing to give and the call fails.
  pos = IdmListPos{3, 0, 0};
  EXPECT_EQ(IDM_idm_model_listg(&g, &pos, &records_), 0);
  EXPECT_EQ(last_error(), IDM_EXCEED_DATA);
  // The GX list is written as extended records: a buffer of short ones is
  // refused before anything is asked.
  IdmMem shorter{};
  IDM_idm_idmmem_init(&shorter, IDM_REC_S);
  // The buffer gets room for a record, so its type is the only ground for refusing it.
  ASSERT_EQ(IDM_idm_idmmem_allocate(&shorter, 1), 1);
  EXPECT_EQ(idm_gx_model_list(&g, &c, &shorter), 0);
  EXPECT_EQ(last_error(), IDM_INVALID_ARG);
  EXPECT_EQ(shorter.used, 0u);
  IDM_idm_idmmem_free(&shorter);
}

TEST_F(ModelLists, ModelInformationWithTablesAndTheYearWindow) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  dwgtest::DrawingLayout layout;
  layout.tables = {{5001, dwgtest::Bytes(16, 1)}, {15000, dwgtest::Bytes(8, 2)}};
  dwgtest::Bytes tables = dwgtest::build_drawing(layout);
  store("USR001", "TABLES", std::string(tables.begin(), tables.end()));
  drawingsamples::Sample w2;
  w2.version = 2;
  w2.created = "45200";
  w2.updated = "97133";
  // The second character is read status 3 and the O the overlay flag. The first and last are 0, so
  // neither plot nor raster may be set.
  w2.flags = "03O0";
  store("USR001", "OLD", drawingsamples::drawing(w2));

  IdmModelS m = place("K", "GRP1", "USR001");
  std::strcpy(m.name, "TABLES");
  IdmModelX x;
  ASSERT_EQ(IDM_idm_model_info(&m, &x), 1) << last_error();
  EXPECT_EQ(x.x.compressed, 17);
  EXPECT_EQ(x.x.dwgtype, 8);
  EXPECT_STREQ(x.s.name, "TABLES");
  // A table's information: its sizes, unpacked and stored.
  int32_t info[5] = {};
  ASSERT_EQ(C_apl_getcmi("SRV1", "K:", "GRP1", "USR001", "TABLES", 5001, info), 0);
  EXPECT_EQ(info[1], 16);
  // No table 4711 was put into the drawing, so the query has to fail.
  EXPECT_NE(C_apl_getcmi("SRV1", "K:", "GRP1", "USR001", "TABLES", 4711, info), 0);

  std::strcpy(m.name, "OLD");
  // x still holds the results for TABLES. The 0 expected in compressed, where 17 stood, shows that
  // the call fills the record anew.
  ASSERT_EQ(IDM_idm_model_info(&m, &x), 1) << last_error();
  EXPECT_EQ(x.x.create.date, 2045200);
  EXPECT_EQ(x.x.update.date, 1997133);
  EXPECT_EQ(x.x.dwgtype, 1);
  EXPECT_EQ(x.x.flags, IDM_FLAG_OVERLAY);
  EXPECT_EQ(x.x.compressed, 0);
  EXPECT_STREQ(x.x.password, "");
  EXPECT_STREQ(x.x.text, "A MODEL");

  std::strcpy(m.name, "NONE");
  EXPECT_EQ(IDM_idm_model_info(&m, &x), 0);
  EXPECT_EQ(last_error(), IDM_DWG_NO_EXIST);
}

TEST_F(ModelLists, AClientListOfADirectoryVolume) {
  ASSERT_EQ(logon("USER01", "pass01"), 1);
  int client = 0;
  for (int v = IDM_idm_vvtbl_vvnext(0); v != 0; v = IDM_idm_vvtbl_vvnext(v))
    if (IDM_idm_vvtbl_vvtype(v, 4) == 4 && std::string(IDM_idm_vvtbl_vvname(v, 1)) == "QVLOCAL") client = v;
  ASSERT_NE(client, 0);
  std::string dir = drive_dir('C') + "/DWG";
  std::filesystem::create_directories(dir);
  // Counting from 1000 gives every name four digits, d1000 to d1649, so name order is number
  // order. The lower-case names come back in capitals.
  for (int i = 0; i < 650; ++i)
    testsupport::write_file(dir + "/d" + std::to_string(1000 + i) + ".qvd", drawingsamples::drawing({}));
  IdmModelSC where{};
  where.vol = static_cast<uint8_t>(client);
  std::strcpy(where.path, "C:\\DWG");
  IdmSearchCriteria c{};
  // The text is filled only on request, and the check for "A MODEL" below depends on this.
  c.short_text = 1;
  int32_t count = 0;
  ASSERT_EQ(IDM_idm_cmodel_listm(&where, &c, &count), 1) << last_error();
  EXPECT_EQ(count, 650);
  IdmMem buffer;
  IDM_idm_idmmem_init(&buffer, IDM_REC_XC);
  reset_journal();
  idm_cmodel_set_listmode(1);
  IdmListPos pos{1, 0, 0};
  EXPECT_EQ(IDM_idm_cmodel_listg(&where, &pos, &buffer), 1) << last_error();
  EXPECT_EQ(buffer.used, 650u);
  EXPECT_EQ(calls("_C_DWGC43B"), 3);
  const auto* first = static_cast<const IdmModelXC*>(buffer.storage);
  EXPECT_STREQ(first->sc.name, "D1000.QVD");
  EXPECT_STREQ(first->x.text, "A MODEL");
  EXPECT_STREQ(first->x.password, "");
  idm_cmodel_set_listmode(0);
  // Offset 650 is just past the last of 650 entries, so the open list reports its end; after listc
  // the same call reports that there is no list.
  pos = IdmListPos{0, 650, 0};
  EXPECT_EQ(IDM_idm_cmodel_listg(&where, &pos, &buffer), 0);
  EXPECT_EQ(last_error(), IDM_EXCEED_DATA);
  IDM_idm_cmodel_listc();
  EXPECT_EQ(IDM_idm_cmodel_listg(&where, &pos, &buffer), 0);
  EXPECT_EQ(last_error(), IDM_DWG_NO_EXIST);
  IDM_idm_idmmem_free(&buffer);

  IdmModelXC info{};
  std::memcpy(&info.sc, &where, sizeof where);
  std::strcpy(info.sc.name, "D1001.QVD");
  // Input and output overlap here: the place and name are read from the same record that receives
  // the result.
  ASSERT_EQ(IDM_idm_cmodel_info(&info.sc, &info), 1) << last_error();
  EXPECT_EQ(info.x.dwgtype, 8);
  EXPECT_STREQ(info.sc.name, "D1001.QVD");
  // No such file: 212, the record untouched.
  IdmModelXC before = info;
  std::strcpy(before.sc.name, "NONE.QVD");
  info = before;
  EXPECT_EQ(IDM_idm_cmodel_info(&info.sc, &info), 0);
  EXPECT_EQ(last_error(), IDM_DWG_NO_EXIST);
  // The whole record is compared, so even a partly written result would be noticed.
  EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
}

}  // namespace
