/*
 * Checks the registry calls against a settings file in ini form. Tests that need settings write
 * reg.ini in their own temporary directory, read or change it through the C_regist_ calls, and
 * compare the values, the status codes or the file's whole text. TARVEX_REGISTRY names the file to
 * use, and an environment variable with a value's name wins over the file.
 */
#include "platform/envlib/envlib.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvGuard;

class Envlib : public testing::Test {
 protected:
  void SetUp() override { C_regist_SetupSuite("OstrandSystems\\TARVEX"); }
  testsupport::TempDir dir_;
  // Members are built in the order they are declared: the directory, then the path in it, then the
  // guard that takes the path's characters.
  std::string path_ = dir_.file("reg.ini");
  EnvGuard file_{"TARVEX_REGISTRY", path_.c_str()};
  // A QVVOL or QVRESOURCE from the machine running the tests would override the file, so both are
  // cleared.
  EnvGuard no_vol_{"QVVOL", nullptr};
  EnvGuard no_res_{"QVRESOURCE", nullptr};
};

std::string value(const char* v) { return v ? v : "<none>"; }

}  // namespace

TEST_F(Envlib, ModulesSuitesAndEnvironmentOverrides) {
  testsupport::write_file(path_,
                          "; settings\r\n"
                          "[software\\ostrandsystems\\tarvex\\COMMON\\V4R0M0]\r\n"
                          "QVVOL = C\r\n"
                          "[SOFTWARE\\OstrandSystems\\TARVEX\\V4R0M0]\n"
                          "QVRESOURCE=/res\n"
                          "[SOFTWARE\\Other\\Suite\\COMMON\\V4R0M0]\n"
                          "QVVOL=Z\n");
  EXPECT_EQ(value(C_regist_GetModuleKey("COMMON", "qvvol")), "C");  // any case
  // QVVOL stands under COMMON alone, so asking for it by another module, or below for the suite
  // itself, finds nothing.
  EXPECT_EQ(value(C_regist_GetModuleKey("QVSERVER", "QVVOL")), "<none>");
  EXPECT_EQ(value(C_regist_GetKey("QVRESOURCE")), "/res");
  EXPECT_EQ(value(C_regist_GetKey("QVVOL")), "<none>");
  EXPECT_EQ(C_regist_SetupSuite("Other\\Suite"), 0);
  EXPECT_EQ(value(C_regist_GetModuleKey("COMMON", "QVVOL")), "Z");
  C_regist_SetupSuite("OstrandSystems\\TARVEX");
  EnvGuard over("QVVOL", "D");
  EXPECT_EQ(value(C_regist_GetModuleKey("COMMON", "qvvol")), "D");
}

TEST_F(Envlib, NoSettingsFileMeansNoValues) {
  EnvGuard none("TARVEX_REGISTRY", nullptr);
  EXPECT_EQ(C_regist_GetModuleKey("COMMON", "QVVOL"), nullptr);
  int key = 0;
  EXPECT_EQ(C_regist_OpenKey("SOFTWARE\\X", 1, &key), ENV_REG_FAILED);
}

TEST_F(Envlib, WritesKeepCommentsAndOtherValues) {
  testsupport::write_file(path_, "# top\n[SOFTWARE\\A]\nX=1\n; note\nY=2\n\n[SOFTWARE\\B]\nX=3\n");
  int key = 0;
  ASSERT_EQ(C_regist_OpenKey("software\\a", 0, &key), ENV_REG_OK);
  EXPECT_EQ(C_regist_SetValue(key, "Y", "22", 2), ENV_REG_OK);
  EXPECT_EQ(C_regist_SetValue(key, "Z", "new", 3), ENV_REG_OK);
  EXPECT_EQ(C_regist_DeleteValue(key, "X"), ENV_REG_OK);
  EXPECT_EQ(C_regist_DeleteValue(key, "X"), ENV_REG_NOT_FOUND);
  EXPECT_EQ(C_regist_SetValue(key, "BAD", "a\nb", 3), ENV_REG_FAILED);  // no line ends
  EXPECT_EQ(C_regist_SetValue(key, "A=B", "1", 1), ENV_REG_FAILED);
  char buf[8];
  // On entry the size is the buffer's room, 8; on return it is the value's length without the
  // terminator, 3 for "new".
  int size = sizeof buf;
  EXPECT_EQ(C_regist_QueryValue(key, "z", buf, &size), ENV_REG_OK);
  EXPECT_STREQ(buf, "new");
  EXPECT_EQ(size, 3);
  EXPECT_EQ(C_regist_CloseKey(key), ENV_REG_OK);
  // Y is rewritten in place, Z goes after the section's last value and before the blank line, and
  // the X of the other section stays.
  EXPECT_EQ(testsupport::read_file(path_),
            "# top\n[SOFTWARE\\A]\n; note\nY=22\nZ=new\n\n[SOFTWARE\\B]\nX=3\n");
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(C_regist_OpenKey("SOFTWARE\\C", 0, &key), ENV_REG_NOT_FOUND);
  EXPECT_EQ(key, 0);
}
