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

// Result codes of the drawing-file services and their port layer; each
// has a fixed text (dwg_errtext), every other code reads "Undefined Error".
// The services of users, groups and privileges answer with counts and
// negative codes instead, DWG_RPR_MISSING when the transport is missing.
enum DwgServiceCode : int {
  DWG_OK = 0,
  DWG_ERR_FILE_NOT_FOUND = 2,   // (no text of its own)
  DWG_ERR_PATH = 3,             // "Path is not found"
  DWG_ERR_NO_MORE = 18,         // "No More!"
  DWG_ERR_IO = 31,              // "File I/O Error"
  DWG_ERR_BUSY = 32,            // "File is busy"
  DWG_ERR_END_OF_LIST = 40,     // "End of list"
  DWG_ERR_DIVISION = 41,        // "Division(Drive) is not found"
  DWG_ERR_SYSTEM = 42,          // "TARVEX is not found"
  DWG_ERR_GROUP = 43,           // "Group is not found"
  DWG_ERR_USER = 44,            // "User is not found"
  DWG_ERR_ATTRIBUTE = 45,       // "Drawing's attribute is invalid"
  DWG_ERR_PASSWORD = 46,        // "Password is invalid"
  DWG_ERR_NO_DATA = 47,         // "Data is nothing"
  DWG_ERR_OVERFLOW = 48,        // "Overflow"
  DWG_ERR_TIME = 49,            // "Time error"
  DWG_ERR_EXT01 = 50,
  DWG_ERR_EXT02 = 51,
  DWG_ERR_EXT03 = 52,
  DWG_ERR_ACTIVE = 53,          // "Still Active"
  DWG_ERR_PARAM = 55,           // "Parameter is invalid"
  DWG_ERR_NO_MEMORY = 56,       // "No Disk or Memory!"
  DWG_ERR_FORMAT = 57,          // "Format is invalid"
  DWG_ERR_NOT_DRAWING = 59,     // "This file is not QV-Drawing"
  DWG_ERR_SOCKET = 60,          // "Socket I/O Error"
  DWG_ERR_LOGIN = 61,           // "Login error"
  DWG_ERR_ACCESS = 65,          // "Access Permission is denied"
  DWG_ERR_EXISTS = 80,          // "File is already exist"
  DWG_ERR_NO_FUNCTION = 95,     // "Function is not found"
  DWG_ERR_SERVER = 96,          // "Server execution error"
  DWG_ERR_ERROR = 97,           // "Error"
  DWG_ERR_MISSING = 99,         // "Debug": transport library or procedure missing
  DWG_RPR_MISSING = -2,         // registry service without its transport
};

#endif
