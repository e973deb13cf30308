// The DwgServiceCode of a failed system call, one mapping for the library's
// own files and the drawing server's.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVICE_ERRORS_H
#define TARVEX_PLATFORM_QVTCPT41_SERVICE_ERRORS_H

#include <cerrno>

#include "common/result_codes.h"

namespace qvstore {

inline int errno_code(int err) {
  switch (err) {
    case ENOENT: return DWG_ERR_FILE_NOT_FOUND;
    case ENOTDIR: return DWG_ERR_PATH;
    case EACCES:
    case EPERM:
    case ELOOP:  // a link where a file of the store was expected
    case EROFS: return DWG_ERR_ACCESS;
    case EBUSY:
    case ETXTBSY: return DWG_ERR_BUSY;
    case EEXIST: return DWG_ERR_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case ENOMEM: return DWG_ERR_NO_MEMORY;
    default: return DWG_ERR_IO;
  }
}

}  // namespace qvstore

#endif
