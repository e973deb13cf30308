// The service layer's module-wide last error (SysErrorCode) and the mapping
// of run-time errors onto it.  Every file and directory operation clears
// the code first and sets it when it fails.
#ifndef TARVEX_IDMSYS_SYS_ERROR_H
#define TARVEX_IDMSYS_SYS_ERROR_H

#include "common/result_codes.h"

extern "C" {
// The current SysErrorCode.
int SYS_file_error(void);
}

namespace sys {

// Maps a run-time error number (errno) to a SysErrorCode.
int map_errno(int err);

// Sets the module-wide code; set_error_errno maps errno first.
void set_error(int code);
void set_errno_error(int err);
// Clears the code at the start of an operation.
inline void clear_error() { set_error(SYS_OK); }

}  // namespace sys

#endif
