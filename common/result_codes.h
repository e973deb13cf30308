// Result codes that cross module boundaries.
#ifndef TARVEX_COMMON_RESULT_CODES_H
#define TARVEX_COMMON_RESULT_CODES_H

// The service layer's module-wide error code, read with SYS_file_error.
enum SysErrorCode : int {
  SYS_OK = 0,
  SYS_ERR_NOMEM = -3,        // not enough memory
  SYS_ERR_BADARG = -5,       // bad argument, mode, path too long, full table
  SYS_ERR_OTHER = -101,      // other error; also the end of a listing
  SYS_ERR_NOTFOUND = -102,   // file, path or drive not found
  SYS_ERR_ACCESS = -103,     // access denied, refused lock, not ready
  SYS_ERR_NOSPACE = -104,    // no space left on the device
  SYS_ERR_BUSY = -105,       // busy or locked
  SYS_ERR_IO = -106,         // input/output error
  SYS_ERR_NOTDIR = -107,     // not a directory, or not a regular file
  SYS_ERR_EXISTS = -108,     // already exists
  SYS_ERR_TOOMANY = -109,    // too many open files
};

#endif
