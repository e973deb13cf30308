// The drives of the drive table and the files of a directory.
#include "idmsys/idm/client_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "config_fixture.h"

namespace {

class ClientLists : public testsupport::ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    // The type is set here, so each test allocates just the room it needs. TearDown frees the list
    // before the base fixture is taken down.
    IDM_idm_idmmem_init(&list_, IDM_REC_SC);
  }
  void TearDown() override {
    IDM_idm_idmmem_free(&list_);
    ConfigFixture::TearDown();
  }
  // Reads the storage without a bounds check, so the tests assert the used count first.
  std::string path(uint32_t i) const { return static_cast<const IdmModelSC*>(list_.storage)[i].path; }

  IdmMem list_;
};

}  // namespace

TEST_F(ClientLists, DrivesBehindTheRecordsHeld) {
  std::filesystem::create_directories(drive_dir('D'));
  set_env("QVDRIVE_D", drive_dir('D').c_str());
  set_env("QVDRIVE_E", (drive_dir('E') + "/missing").c_str());  // a directory that is not there
  IDM_idm_idmmem_allocate(&list_, 1);
  // One record counts as held already. The three drives C, D and S go behind it, making 4, and E
  // is left out because its directory is missing.
  list_.used = 1;
  ASSERT_EQ(IDM_idm_drive_list(&list_), 1);
  ASSERT_EQ(list_.used, 4u);
  EXPECT_EQ(path(1) + path(2) + path(3), "CDS");
  EXPECT_EQ(static_cast<const IdmModelSC*>(list_.storage)[1].vol, 0);
  IdmMem wrong;
  IDM_idm_idmmem_init(&wrong, IDM_REC_S);
  EXPECT_EQ(IDM_idm_drive_list(&wrong), 0);
  EXPECT_EQ(IDM_idm_idmerr_get_error(nullptr), IDM_INVALID_ARG);
}

TEST_F(ClientLists, FilesGrowTheBufferBy100Then200) {
  std::string dir = drive_dir('C') + "/DWG";
  std::filesystem::create_directories(dir + "/SUB.QVD");
  for (int i = 0; i < 250; ++i) testsupport::write_file(dir + "/F" + std::to_string(i) + ".QVD", "x");
  testsupport::write_file(dir + "/.HIDDEN.QVD", "x");
  testsupport::write_file(dir + "/OTHER.TXT", "x");
  IDM_idm_idmmem_allocate(&list_, 1);
  struct {
    char head[4];
    char pattern[8];
  } filter = {{}, "*.qvd"};
  // The lower-case pattern matches the upper-case names. The directory SUB.QVD, the hidden file
  // and the .TXT file are not listed, which leaves 250.
  ASSERT_EQ(IDM_idm_file_list("C:\\DWG", &filter, &list_), 1);
  EXPECT_EQ(list_.used, 250u);
  EXPECT_EQ(list_.allocated, 301u);  // 1, then 101, then 301
  EXPECT_EQ(path(0).substr(0, 1), "F");
  EXPECT_EQ(IDM_idm_file_list("C:\\NONE", &filter, &list_), 1);  // a missing directory lists nothing
  // The missing directory adds nothing and also leaves the earlier records in place.
  EXPECT_EQ(list_.used, 250u);
}
