// The data manager's error recorder and debug switches.
#include "idmsys/idm/idm_error.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int g_last_error = 0;
int g_last_host_error = 0;
int g_debug_mask = 0;
// One buffer serves every caller, and idm_set_error fills it too while the debug mask is non-zero,
// so a name must be used or copied before the next error is recorded.
char g_name_buffer[64];

// The table is searched by halving, so a new entry has to go in at its place by code; one out of
// order could hide itself and its neighbours from idm_error_name.
struct NamedCode {
  int code;
  const char* name;
};

// Sorted by code.
constexpr NamedCode kNames[] = {
    {0, "IDM_NO_ERROR"},
    {1, "IDM_CHECK_RCODES"},
    {100, "IDM_PATH_NO_EXIST"},
    {101, "IDM_FILE_NO_EXIST"},
    {102, "IDM_OPEN_ERROR"},
    {103, "IDM_READ_ERROR"},
    {104, "IDM_WRITE_ERROR"},
    {106, "IDM_DIR_PERMISSION_ERROR"},
    {107, "IDM_FILE_PERMISSION_ERROR"},
    {108, "IDM_DISK_FULL"},
    {109, "IDM_FILE_BUSY"},
    {140, "IDM_MEMORY_ALLOCATE_ERROR"},
    {141, "IDM_NETWORK_ERROR"},
    {142, "IDM_MODULE_NOT_FOUND"},
    {143, "IDM_INTERRUPT"},
    {160, "IDM_INVALID_ARG"},
    {161, "IDM_INVALID_SYNTAX"},
    {162, "IDM_INVALID_TEXT"},
    {163, "IDM_INVALID_TYPE"},
    {164, "IDM_EXCEED_DATA"},
    {180, "IDM_PRIVILEGE_ERROR"},
    {181, "IDM_PRIVILEGE_FILE_ERROR"},
    {182, "IDM_INVALID_USER_ID"},
    {183, "IDM_INVALID_PASSWORD"},
    {184, "IDM_QVSERVER_VER_ERROR"},
    {185, "IDM_QVSERVER_EXEC_ERROR"},
    {186, "IDM_HOST_NO_EXIST"},
    {188, "IDM_SYSVOL_NO_EXIST"},
    {189, "IDM_SYSTEM_FILE_ERROR"},
    {190, "IDM_SYSFILE_OPEN_ERROR"},
    {200, "IDM_VOL_NO_EXIST"},
    {203, "IDM_GROUP_NO_EXIST"},
    {206, "IDM_USER_NO_EXIST"},
    {209, "IDM_GRPUSR_NO_EXIST"},
    {212, "IDM_DWG_NO_EXIST"},
    {213, "IDM_INDEX_NO_EXIST"},
    {214, "IDM_INVALID_DWGTYPE"},
    {215, "IDM_NOT_PARENT"},
    {220, "IDM_MODEL_LIMIT"},
    {222, "IDM_RUZUZO_FILE_ERROR"},
    {223, "IDM_NURESTOR_FILE_ERROR"},
    {243, "IDM_FAILED_RO"},
    {246, "IDM_FAILED_PW"},
    {249, "IDM_FAILED_LK"},
    {252, "IDM_FAILED_EXISTS"},
    {253, "IDM_FAILED_PROTECTED"},
};

}  // namespace

extern "C" {

void idm_clear_error(void) { g_last_error = 0; }

// The code is stored whether or not tracing is on. With a mask of 0, idm_error_name is not called,
// so its buffer keeps the previous name.
void idm_set_error(int code) {
  g_last_error = code;
  if (g_debug_mask != 0) {
    std::printf("IDM Error: %6d: %s\n", code, idm_error_name(&code));
    std::fflush(stdout);
  }
}

void idm_clear_host_error(void) { g_last_host_error = 0; }

void idm_set_host_error(int number) {
  g_last_host_error = number;
  if (g_debug_mask != 0) std::printf("IDM Host Error: %6d\n", number);
}

int IDM_idm_idmerr_get_error(int* code) {
  if (code) *code = g_last_error;
  return g_last_error;
}

int IDM_idm_idmerr_get_host_error(int* number) {
  if (number) *number = g_last_host_error;
  return g_last_host_error;
}

int IDM_idm_idmerr_query_debug(void) { return g_debug_mask; }

void idm_set_debug_mask(int mask) { g_debug_mask = mask; }

// A value that starts with DEBUG_NO is read as a number, which is the way to combine bits:
// DEBUG_NO6 gives 6, that is DEBUG_FILE and DEBUG_CONNECT together. The mask is replaced as a
// whole, so bits set earlier through idm_set_debug_mask are lost.
int IDM_idm_idmdebug_set(void) {
  static constexpr struct {
    const char* word;
    int mask;
  } kWords[] = {{"DEBUG_ALL", DEBUG_ALL},         {"DEBUG_MEM", DEBUG_MEM},
                {"DEBUG_FILE", DEBUG_FILE},       {"DEBUG_CONNECT", DEBUG_CONNECT},
                {"DEBUG_PRIV", DEBUG_PRIV},       {"DEBUG_FUNC", DEBUG_FUNC}};
  const char* value = std::getenv("IDMDEBUG");
  int mask = 0;
  if (value == nullptr) {
    mask = 0;
  } else if (std::strncmp(value, "DEBUG_NO", 8) == 0) {
    // A number too large for the mask word is taken as no mask at all.
    long n = std::strtol(value + 8, nullptr, 10);
    mask = (n >= INT_MIN && n <= INT_MAX) ? static_cast<int>(n) : 0;
  } else {
    // The comparison takes the whole value, so a list of two words matches nothing and leaves the
    // mask at 0.
    for (const auto& w : kWords) {
      if (std::strcmp(value, w.word) == 0) {
        mask = w.mask;
        break;
      }
    }
  }
  g_debug_mask = mask;
  return mask;
}

// A null pointer is looked up as code 0 and gives IDM_NO_ERROR. The search narrows lo to the first
// entry whose code is not below c: for 105 it stops at the entry of 106, the codes differ, and the
// unknown form is written.
const char* idm_error_name(const int* code) {
  int c = code ? *code : 0;
  size_t lo = 0, hi = sizeof(kNames) / sizeof(kNames[0]);
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (kNames[mid].code < c) lo = mid + 1;
    else hi = mid;
  }
  // For a code above the last entry, such as 999, lo ends one past the table, so the bound has to
  // be tested before the entry is read.
  if (lo < sizeof(kNames) / sizeof(kNames[0]) && kNames[lo].code == c) {
    std::snprintf(g_name_buffer, sizeof g_name_buffer, "%s", kNames[lo].name);
  } else {
    std::snprintf(g_name_buffer, sizeof g_name_buffer, "IDM_UNKNOWN_ERROR %d\n", c);
  }
  return g_name_buffer;
}

}  // extern "C"
