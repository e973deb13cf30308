// The data manager's last error, the host error of GX transfers and the
// debug mask that switches on its trace lines.
//
// Exported data-manager functions answer 1 (or a pointer) for success and 0
// (or null) for failure, leaving exactly one IdmErrorCode here; callers read
// it with IDM_idm_idmerr_get_error right after a 0 result.  The debug mask
// comes from the environment variable IDMDEBUG (IDM_idm_idmdebug_set); any
// bit set also prints every recorded error on standard output.
#ifndef TARVEX_IDMSYS_IDM_IDM_ERROR_H
#define TARVEX_IDMSYS_IDM_IDM_ERROR_H

extern "C" {

// Codes with a name.  Codes in use without one (2, 4, 105, 110, 111, 120,
// 121, 144, 145, 187, 191 to 194, 216, 218, 219, 221, 255, 260, 261, 999)
// are written as plain numbers where they arise.
enum IdmErrorCode : int {
  IDM_NO_ERROR = 0,
  IDM_CHECK_RCODES = 1,
  IDM_PATH_NO_EXIST = 100,
  IDM_FILE_NO_EXIST = 101,
  IDM_OPEN_ERROR = 102,
  IDM_READ_ERROR = 103,
  IDM_WRITE_ERROR = 104,
  IDM_DIR_PERMISSION_ERROR = 106,
  IDM_FILE_PERMISSION_ERROR = 107,
  IDM_DISK_FULL = 108,
  IDM_FILE_BUSY = 109,
  IDM_MEMORY_ALLOCATE_ERROR = 140,
  IDM_NETWORK_ERROR = 141,
  IDM_MODULE_NOT_FOUND = 142,
  IDM_INTERRUPT = 143,
  IDM_INVALID_ARG = 160,
  IDM_INVALID_SYNTAX = 161,
  IDM_INVALID_TEXT = 162,
  IDM_INVALID_TYPE = 163,
  IDM_EXCEED_DATA = 164,
  IDM_PRIVILEGE_ERROR = 180,
  IDM_PRIVILEGE_FILE_ERROR = 181,
  IDM_INVALID_USER_ID = 182,
  IDM_INVALID_PASSWORD = 183,
  IDM_QVSERVER_VER_ERROR = 184,
  IDM_QVSERVER_EXEC_ERROR = 185,
  IDM_HOST_NO_EXIST = 186,
  IDM_SYSVOL_NO_EXIST = 188,
  IDM_SYSTEM_FILE_ERROR = 189,
  IDM_SYSFILE_OPEN_ERROR = 190,
  IDM_VOL_NO_EXIST = 200,
  IDM_GROUP_NO_EXIST = 203,
  IDM_USER_NO_EXIST = 206,
  IDM_GRPUSR_NO_EXIST = 209,
  IDM_DWG_NO_EXIST = 212,
  IDM_INDEX_NO_EXIST = 213,
  IDM_INVALID_DWGTYPE = 214,
  IDM_NOT_PARENT = 215,
  IDM_MODEL_LIMIT = 220,
  IDM_RUZUZO_FILE_ERROR = 222,
  IDM_NURESTOR_FILE_ERROR = 223,
  IDM_FAILED_RO = 243,
  IDM_FAILED_PW = 246,
  IDM_FAILED_LK = 249,
  IDM_FAILED_EXISTS = 252,
  IDM_FAILED_PROTECTED = 253,
};

// No system volume was found at configuration start-up (no TARVEX
// directory on it).
constexpr int IDM_ERR_NO_SYSVOL_DIR = 191;

// Bits of the debug mask.
enum IdmDebugBit : int {
  DEBUG_MEM = 1,       // record buffers
  DEBUG_FILE = 2,      // drawing, archive and list files
  DEBUG_CONNECT = 4,   // the connection pool
  DEBUG_PRIV = 8,      // privilege checks and the logon
  DEBUG_FUNC = 16,     // failing service calls
  DEBUG_ALL = 255,
};

// Sets the last error to 0.
void idm_clear_error(void);
// Records a code as the last error; with a non-zero debug mask prints
// "IDM Error: %6d: %s\n" (code and name) and flushes standard output.
void idm_set_error(int code);

// The same for the last error number of a GX host (1000 and above); the
// trace line is "IDM Host Error: %6d\n".
void idm_clear_host_error(void);
void idm_set_host_error(int number);

// Copy the word into *code (when not null) and return it.
int IDM_idm_idmerr_get_error(int* code);
int IDM_idm_idmerr_get_host_error(int* number);

// The debug mask.
int IDM_idm_idmerr_query_debug(void);
// Reads IDMDEBUG into the debug mask: unset gives 0; "DEBUG_NO" followed by
// a decimal number gives that number (0 when nothing follows); otherwise the
// whole value must be one of DEBUG_ALL, DEBUG_MEM, DEBUG_FILE, DEBUG_CONNECT,
// DEBUG_PRIV, DEBUG_FUNC (with case), anything else gives 0.  Answers the
// new mask.
int IDM_idm_idmdebug_set(void);
void idm_set_debug_mask(int mask);

// The name of a code, in one static buffer overwritten by the next call; a
// code without a name gives "IDM_UNKNOWN_ERROR <code>\n".
const char* idm_error_name(const int* code);

}  // extern "C"

#endif
