// List files of a directory's drawing files through the wrappers: made,
// read in pages to their end, and deleted.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "idmsys/idm/list_params.h"
#include "platform/qvtcpt41/server/drawing_samples.h"
#include "server_fixture.h"

namespace {

using ListFiles = testsupport::ServerFixture;

}  // namespace

TEST_F(ListFiles, ADirectorysListToItsEnd) {
  // The directory is named twice: here by its path for the test's own file calls, below as C:\DWG
  // for the list.
  std::string dir = drive_dir('C') + "/DWG";
  std::filesystem::create_directories(dir);
  // The names run from D100 to D399 with equal length, so name order is number order and the
  // descending list starts with D399.
  for (int i = 0; i < 300; ++i) testsupport::write_file(dir + "/D" + std::to_string(100 + i) + ".QVD", drawingsamples::drawing({}));
  IdmSearchCriteria c{};
  std::strcpy(c.name, "X.QVD");  // no name option: every *.QVD
  c.sort = 12;                   // by name, descending
  int count = 0, handle = 0, got = 0, error = -1;
  idm_set_debug_mask(DEBUG_FILE);
  testing::internal::CaptureStdout();
  ASSERT_EQ(idm_clist_make4("QVLOCAL", "C:\\DWG", &c, &count, &handle), 0);
  std::string out = testing::internal::GetCapturedStdout();
  idm_set_debug_mask(0);
  // A search by rfind from position 0 matches only at the start, which leaves the text after
  // "List4m : " open.
  EXPECT_EQ(out.rfind("Drawing list file  MAKE:  file_handle " + std::to_string(handle) + "  Make count 1\nList4m : ", 0), 0u)
      << out;
  EXPECT_EQ(count, 300);
  std::string entries(300 * kQvClientRecordSize, '\0');
  ASSERT_EQ(idm_clist_get4(handle, 0, 300, &got, entries.data(), &error), 1);
  EXPECT_EQ(got, 300);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(entries.substr(0, 8), "D399.QVD");
  // Entry 299 is the last, so a read from 300 finds nothing. It still returns 1, and the end shows
  // in got and error; only the deleted list below returns 0.
  ASSERT_EQ(idm_clist_get4(handle, 300, 300, &got, entries.data(), &error), 1);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(error, IDM_EXCEED_DATA);
  EXPECT_EQ(idm_clist_delete4(handle), 0);
  EXPECT_EQ(idm_clist_get4(handle, 0, 1, &got, entries.data(), &error), 0);
  EXPECT_EQ(error, 185);  // no such list
}
