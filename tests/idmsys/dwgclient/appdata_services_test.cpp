// The application data of a stored drawing through the services, the
// transport stand-in and a drawing server of the test's own: tables put,
// read in pieces and through a stream, and removed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"
#include "platform/qvtcpt41/server/drawing_samples.h"
#include "support/env_guard.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvGuard;

// Keeps each test apart: a drawing server of its own, a fresh directory as drive Q, and a
// transport reset before and after. The drawing is placed as a plain file, so the tests exercise
// only the application data calls and need no drawing services to prepare it.
class AppDataServices : public testing::Test {
 protected:
  void SetUp() override {
    dwgtp::reset_for_tests();
    // Made level by level, since mkdir does not create a missing parent and the drawing is written
    // straight into the inner directory.
    mkdir((vol_.path() + "/GRP").c_str(), 0755);
    mkdir((vol_.path() + "/GRP/USER1").c_str(), 0755);
    testsupport::write_file(vol_.path() + "/GRP/USER1/PLAN.dwg", drawingsamples::drawing_with_tables_room(drawingsamples::Sample{}));
  }
  void TearDown() override { dwgtp::reset_for_tests(); }
  static constexpr const char* kHost = "QVLOCAL";
  static constexpr const char* kDir = "Q:\\";
  // Group and user carry a trailing blank while the directories are GRP and USER1, so the calls
  // also rely on that blank being dropped.
  static constexpr const char* kGroup = "GRP ";
  static constexpr const char* kUser = "USER1 ";
  testsupport::QvDaemon daemon_;
  testsupport::TempDir vol_;
  // Takes its value from vol_, so vol_ must stay declared above it: members are built in the order
  // of declaration.
  EnvGuard drive_{"QVDRIVE_Q", vol_.path().c_str()};
  EnvGuard no_path_{"QVSVPATH", nullptr};
};

}  // namespace

TEST_F(AppDataServices, TablesArePutReadStreamedAndRemoved) {
  std::string data(300000, '\0');
  // The period of 251 shares no factor with block sizes that are powers of two, so bytes from a
  // wrong block show. Byte 262144, for example, is 100 where byte 0 is 0.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  ASSERT_EQ(C_apl_putadt(kHost, kDir, kGroup, kUser, "PLAN", 7, static_cast<int>(data.size()), data.data(), 0), 0);
  int info[5] = {};
  ASSERT_EQ(C_apl_getcmi(kHost, kDir, kGroup, kUser, "PLAN", 7, info), 0);
  EXPECT_EQ(info[0], 300000);

  std::string piece(1000, '\0');
  int count = 0;
  // Asks for 1000 bytes where 300000 - 299500 = 500 are left. That is a success, and only the
  // count tells how much of the buffer is valid.
  ASSERT_EQ(C_apl_getadt(kHost, kDir, kGroup, kUser, "PLAN", 7, 299500, 1000, piece.data(), &count), 0);
  EXPECT_EQ(count, 500);
  EXPECT_EQ(piece.substr(0, 500), data.substr(299500));

  int stream = 0;
  ASSERT_EQ(C_apl_opnapd(kHost, kDir, kGroup, kUser, "PLAN", 7, 1, 0, 0, &stream), 0);
  int position = 0;
  // Origin 2 counts from the end, so offset 0 answers the length of the table; origin 0 below
  // counts from the start.
  ASSERT_EQ(C_apl_sekapd(stream, 2, 0, &position), 0);
  EXPECT_EQ(position, 300000);
  ASSERT_EQ(C_apl_sekapd(stream, 0, 100, &position), 0);
  std::string back(262144, '\0');
  ASSERT_EQ(C_apl_redapd(stream, back.data(), 262144, &count), 0);
  EXPECT_EQ(count, 262144);
  EXPECT_EQ(back, data.substr(100, 262144));
  // The first read went from 100 to 262244, which leaves 37756 bytes. The short read still answers
  // 0 here, unlike C_dwg_read, which answers 100 plus the count.
  ASSERT_EQ(C_apl_redapd(stream, back.data(), 262144, &count), 0);
  EXPECT_EQ(count, 300000 - 100 - 262144);
  int status = -1;
  ASSERT_EQ(C_apl_clsapd(stream, &status), 0);
  EXPECT_NE(C_apl_redapd(stream, back.data(), 1, &count), 0);  // closed

  // A stream opened for writing replaces the table when it closes.
  ASSERT_EQ(C_apl_opnapd(kHost, kDir, kGroup, kUser, "PLAN", 7, 2, 0, 0, &stream), 0);
  ASSERT_EQ(C_apl_wrtapd(stream, "parts", 5), 0);
  ASSERT_EQ(C_apl_clsapd(stream, &status), 0);
  // Asking for 1000 proves the replacement: had the five bytes been laid over the old table, the
  // rest of it would come back as well.
  ASSERT_EQ(C_apl_getadt(kHost, kDir, kGroup, kUser, "PLAN", 7, 0, 1000, piece.data(), &count), 0);
  EXPECT_EQ(piece.substr(0, static_cast<size_t>(count)), "parts");

  ASSERT_EQ(C_apl_deladt(kHost, kDir, kGroup, kUser, "PLAN", 7), 0);
  // 47 is the answer for a table that is not there, from the direct read and from the opening of a
  // stream alike.
  EXPECT_EQ(C_apl_getadt(kHost, kDir, kGroup, kUser, "PLAN", 7, 0, 10, piece.data(), &count), 47);
  EXPECT_EQ(C_apl_opnapd(kHost, kDir, kGroup, kUser, "PLAN", 7, 1, 0, 0, &stream), 47);
}

// A drawing file of a local directory: its tables counted, listed, put,
// read in pieces and through a stream of the APL family, and removed.
TEST_F(AppDataServices, DrawingFilesOfDirectoriesKeepTables) {
  testsupport::write_file(vol_.path() + "/PUMP.DWG", drawingsamples::drawing_with_tables_room(drawingsamples::Sample{}));
  int number = -1;
  ASSERT_EQ(C_apl_c_getnum(kHost, kDir, "PUMP.DWG", &number), 0);
  // The sample may bring tables of its own, so the number is compared with this one and not with a
  // constant.
  const int before = number;
  std::string list(70000, '\0');
  for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<char>(i % 253);
  ASSERT_EQ(C_apl_c_putadt(kHost, kDir, "PUMP.DWG", 7, static_cast<int>(list.size()), list.data(), 0), 0);
  ASSERT_EQ(C_apl_c_getnum(kHost, kDir, "PUMP.DWG", &number), 0);
  EXPECT_EQ(number, before + 1);
  int length = 0;
  ASSERT_EQ(C_apl_c_getlen(kHost, kDir, "PUMP.DWG", 7, &length), 0);
  EXPECT_EQ(length, 70000);
  EXPECT_EQ(C_apl_c_getlen(kHost, kDir, "PUMP.DWG", 5007, &length), 47);
  // C_apl_c_getida is given no buffer size. The room of eight bytes per table comes from the
  // number just read, so C_apl_c_getnum has to run first.
  std::string ids(8 * static_cast<size_t>(number), '\0');
  ASSERT_EQ(C_apl_c_getida(kHost, kDir, "PUMP.DWG", ids.data()), 0);
  // An entry is the table's number and its length, low byte first: 7, then 0x11170 = 70000. The
  // explicit 8 keeps the zero bytes in the string.
  EXPECT_NE(ids.find(std::string("\x07\0\0\0\x70\x11\x01\0", 8)), std::string::npos);
  int info[5] = {};
  ASSERT_EQ(C_apl_c_getcmi(kHost, kDir, "PUMP.DWG", 7, info), 0);
  EXPECT_EQ(info[0], 70000);
  EXPECT_EQ(C_apl_c_getcmi(kHost, kDir, "PUMP.DWG", 5007, info), 47);

  std::string piece(100, '\0');
  int count = 0;
  ASSERT_EQ(C_apl_c_getadt(kHost, kDir, "PUMP.DWG", 7, 69950, 100, piece.data(), &count), 0);
  // 70000 - 69950 leaves 50 bytes, so the comparison holds only when the count is 50 and not the
  // 100 asked for.
  EXPECT_EQ(piece.substr(0, static_cast<size_t>(count)), list.substr(69950));

  int stream = 0, position = 0, status = 0;
  ASSERT_EQ(C_apl_c_opnapd(kHost, kDir, "PUMP.DWG", 7, 1, 0, 0, &stream), 0);
  ASSERT_EQ(C_apl_c_sekapd(stream, 0, 65536, &position), 0);
  ASSERT_EQ(C_apl_c_redapd(stream, piece.data(), 100, &count), 0);
  EXPECT_EQ(piece.substr(0, static_cast<size_t>(count)), list.substr(65536, 100));
  ASSERT_EQ(C_apl_c_clsapd(stream, &status), 0);

  ASSERT_EQ(C_apl_c_opnapd(kHost, kDir, "PUMP.DWG", 7, 2, 0, 0, &stream), 0);
  ASSERT_EQ(C_apl_c_wrtapd(stream, "parts", 5), 0);
  ASSERT_EQ(C_apl_c_clsapd(stream, &status), 0);
  ASSERT_EQ(C_apl_c_getlen(kHost, kDir, "PUMP.DWG", 7, &length), 0);
  EXPECT_EQ(length, 5);

  ASSERT_EQ(C_apl_c_deladt(kHost, kDir, "PUMP.DWG", 7), 0);
  EXPECT_EQ(C_apl_c_getadt(kHost, kDir, "PUMP.DWG", 7, 0, 10, piece.data(), &count), 47);
  // A missing file answers 2, apart from the 47 of a missing table in a file that exists.
  EXPECT_EQ(C_apl_c_getnum(kHost, kDir, "NONE.DWG", &number), 2);
}
