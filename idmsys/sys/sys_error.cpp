/*
 * Keeps the last error in one plain variable shared by the whole process; it is overwritten
 * directly or through the errno mapping, and reading it leaves it unchanged.
 */
#include "idmsys/sys/sys_error.h"

#include <cerrno>

namespace {
int g_error = SYS_OK;
}

extern "C" int SYS_file_error(void) { return g_error; }

namespace sys {

int map_errno(int err) {
  switch (err) {
    case 0: return SYS_OK;
    case EPERM:
    case EACCES:
    case EROFS: return SYS_ERR_ACCESS;
    case ENOENT: return SYS_ERR_NOTFOUND;
    case EIO: return SYS_ERR_IO;
    case ENOMEM:
    case ENOSPC:
    case EDQUOT: return SYS_ERR_NOSPACE;
    case EBUSY: return SYS_ERR_BUSY;
    case EEXIST: return SYS_ERR_EXISTS;
    case ENOTDIR:
    case EISDIR: return SYS_ERR_NOTDIR;
    case ENFILE:
    case EMFILE: return SYS_ERR_TOOMANY;
    // An errno not listed above gets the general code; only 0 maps to SYS_OK.
    default: return SYS_ERR_OTHER;
  }
}

void set_error(int code) { g_error = code; }
void set_errno_error(int err) { g_error = map_errno(err); }

}  // namespace sys
