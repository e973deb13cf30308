/*
 * Checks that errno values map to file error codes, several sharing one, and that the code set
 * last can be read until it is cleared.
 */
#include "idmsys/sys/sys_error.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(SysError, RunTimeErrorsMapToCodes) {
  const std::pair<int, int> cases[] = {
      {0, 0},          {EPERM, -103},  {EACCES, -103}, {EROFS, -103},  {ENOENT, -102},
      {EIO, -106},     {ENOMEM, -104}, {ENOSPC, -104}, {EBUSY, -105},  {EEXIST, -108},
      {ENOTDIR, -107}, {EISDIR, -107}, {ENFILE, -109}, {EMFILE, -109}, {EINVAL, -101},
  };
  for (auto [err, code] : cases) EXPECT_EQ(sys::map_errno(err), code) << err;
  sys::set_errno_error(ENOENT);
  EXPECT_EQ(SYS_file_error(), -102);
  sys::clear_error();
  EXPECT_EQ(SYS_file_error(), 0);
}
