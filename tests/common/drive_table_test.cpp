#include "common/drive_table.h"

#include <gtest/gtest.h>
#include "support/env_guard.h"

namespace {

using testsupport::EnvGuard;

struct MapCase {
  const char* in;
  bool ok;
  const char* out;
};

template <size_t N>
void expect_mapped(const MapCase (&cases)[N]) {
  for (const MapCase& k : cases) {
    std::string out = "unchanged";
    EXPECT_EQ(sys::path_to_host(k.in, out), k.ok) << k.in;
    EXPECT_EQ(out, k.out) << k.in;
  }
}

TEST(DriveTable, MapsSystemPathsBothWays) {
  EnvGuard c("QVDRIVE_C", "/srv/c/");
  EnvGuard d("QVDRIVE_D", "/srv/c/dd");
  EnvGuard e("QVDRIVE_E", nullptr);
  const MapCase cases[] = {
      {"C:\\TARVEX\\TARVEX4.SYS", true, "/srv/c/TARVEX/TARVEX4.SYS"},
      {"c:\\a", true, "/srv/c/a"},
      {"C:\\", true, "/srv/c"},
      {"D:\\x\\y", true, "/srv/c/dd/x/y"},
      {"E:\\x", false, ""},
      {"C:rel", false, ""},
      {"a\\b", true, "a/b"},
      {"/tmp/x", true, "/tmp/x"},
  };
  expect_mapped(cases);
  // The longest root wins on the way back.
  EXPECT_EQ(sys::path_from_host("/srv/c/dd/x"), "D:\\x");
  EXPECT_EQ(sys::path_from_host("/srv/c/x/y"), "C:\\x\\y");
  EXPECT_EQ(sys::path_from_host("/srv/cc"), "/srv/cc");
}

// "." and ".." are resolved against the drive's root; a path that would
// climb above it (TEMP=C:\..\..\escaped) is refused, never mapped outside.
TEST(DriveTable, PathsNeverLeaveTheirDrive) {
  EnvGuard c("QVDRIVE_C", "/srv/root");
  const MapCase cases[] = {
      {"C:\\..\\..\\escaped", false, ""},
      {"C:\\..", false, ""},
      {"C:/a/../../b", false, ""},
      {"C:\\a\\.\\..\\..\\b", false, ""},
      {"\\..\\escaped", false, ""},  // the current drive, C
      {"C:\\a\\..\\b", true, "/srv/root/b"},
      {"C:\\a\\b\\..\\..\\", true, "/srv/root"},
      {"C:\\.\\a\\\\b\\", true, "/srv/root/a/b/"},
      {"C:\\..x\\...", true, "/srv/root/..x/..."},
      {"\\a\\..\\b", true, "/srv/root/b"},
  };
  expect_mapped(cases);
  // A drive whose root is the host's root is held to it as well.
  EnvGuard d("QVDRIVE_D", "/");
  std::string out;
  EXPECT_FALSE(sys::path_to_host("D:\\..\\etc", out));
  EXPECT_TRUE(sys::path_to_host("D:\\etc\\..\\tmp", out));
  EXPECT_EQ(out, "/tmp");
}

TEST(DriveTable, UnconfiguredCIsTheHostRoot) {
  EnvGuard c("QVDRIVE_C", nullptr);
  EXPECT_EQ(sys::drive_root('C'), "/");
  EXPECT_FALSE(sys::drive_exists('Q'));
  std::string out;
  ASSERT_TRUE(sys::path_to_host("C:\\tmp\\f", out));
  EXPECT_EQ(out, "/tmp/f");
  EXPECT_EQ(sys::path_from_host("/tmp/f"), "C:\\tmp\\f");
}

}  // namespace
