// Drawing-service wrappers, the file-type notice and the device check.
#include "idmsys/idm/service_calls.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/service_error_map.h"

namespace {

// Open drawings, server and client together; counted while traced.
long g_open_drawings = 0;

// Asked anew at each use, so a change of the debug setting takes effect with the next call.
bool file_trace() { return (IDM_idm_idmerr_query_debug() & DEBUG_FILE) != 0; }

// Operation codes for idm_svcerr_file, which is told whether an open or a close failed along with
// the service's code.
constexpr int kOpenKind = 1, kCloseKind = 4;

// Common end of both open calls; the service has already run when its result arrives here as
// `code`. `what` must take a string and a long, `failure` one long.
int opened(int code, const char* what, const char* name, const char* failure) {
  if (code != 0) {
    if (file_trace()) std::printf(failure, static_cast<long>(code));
    return idm_svcerr_file(kOpenKind, code);
  }
  // The increment is an argument of the traced printf, so the counter moves only while tracing is
  // on and serves the trace output alone.
  if (file_trace()) std::printf(what, name ? name : "", ++g_open_drawings);
  return 0;
}

// Counterpart of opened(). A failed close returns before the counter is touched, so the drawing
// still counts as open.
int closed(int code, const char* what) {
  if (code != 0) return idm_svcerr_file(kCloseKind, code);
  if (file_trace()) std::printf(what, --g_open_drawings);
  return 0;
}

}  // namespace

extern "C" {

int idm_dwg_open(const char* host, const char* dir, const char* group, const char* user, const char* name,
                 int mode, const char* kind, int one, int size, int* handle) {
  return opened(C_dwg_open(host, dir, group, user, name, mode, kind, one, size, handle),
                "Drawing file  OPEN: %s. Open count %ld\n", name, "C_dwg_open return code %ld\n");
}

int idm_dwg_close(int handle) {
  return closed(C_dwg_close(handle), "Drawing file  CLOSE                       Open count %ld\n");
}

// Same path as idm_dwg_open but for a plain file name without group and user; both share the one
// counter.
int idm_osdwg_open(const char* host, const char* dir, const char* file, int mode, const char* kind, int one,
                   int size, int* handle) {
  return opened(C_dwg_c_open(host, dir, file, mode, kind, one, size, handle),
                "OS Drawing file  OPEN: %s. Open count %ld\n", file, "C_dwg_c_open return code %ld\n");
}

int idm_osdwg_close(int handle) {
  return closed(C_dwg_c_close(handle), "OS Drawing file  CLOSE                       Open count %ld\n");
}

// Success and failure are both traced, with the service's raw code; the caller gets the mapped
// one.
int idm_dwg_delete(const char* host, const char* dir, const char* group, const char* user, const char* name,
                   int mode) {
  int code = C_dwg_delete(host, dir, group, user, name, mode);
  if (file_trace()) {
    if (code != 0) std::printf("Deletes Error %d <%s>.\n", code, name ? name : "");
    else std::printf("Deletes the drawing <%s>.\n", name ? name : "");
  }
  return code == 0 ? 0 : idm_svcerr(code);
}

int idm_dwg_rename(const char* host, const char* dir, const char* group, const char* user,
                   const char* old_name, const char* new_name, int mode, void* record) {
  int code = C_dwg_rename(host, dir, group, user, old_name, new_name, mode, record);
  if (file_trace()) {
    if (code != 0) std::printf("Rename Error %d <%s>.\n", code, old_name ? old_name : "");
    else std::printf("<%s> was renamed <%s>.\n", old_name ? old_name : "", new_name ? new_name : "");
  }
  return code == 0 ? 0 : idm_svcerr(code);
}

int idm_dwg_count(const char* host, const char* dir, const char* group, const char* user, int* count) {
  // The service is given room for two numbers, of which only the first is handed on.
  int pair[2] = {0, 0};
  int code = C_dwg_dwgcnt(host, dir, group, user, pair);
  // Code 2 is not a failure here: it yields a count of 0.
  if (code != 0 && code != 2) {
    int mapped = idm_svcerr(code);
    // The call concerns a whole directory, so a refusal mapped as a file permission error is
    // reported as one of the directory.
    return mapped == IDM_FILE_PERMISSION_ERROR ? IDM_DIR_PERMISSION_ERROR : mapped;
  }
  if (count) *count = code == 2 ? 0 : pair[0];
  return 0;
}

// Any non-zero service code gives 0, so a failed call looks the same as an absent item, and no
// error code is handed back.
int idm_dwg_exists(const char* host, const char* dir, const char* group, const char* user) {
  int state = 0;
  return C_dwg_fchk(host, dir, group, user, &state) == 0 ? 1 : 0;
}

int idm_dwg_exists2(const char* host, const char* dir, const char* group, void* users, void* counts) {
  return C_dwg_fchk2(host, dir, group, users, counts) == 0 ? 1 : 0;
}

int idm_dwg_version(const char* host, const char* dir, const char* group, const char* user,
                    const char* name, int* version) {
  int kind_number[2] = {0, 0}, third = 0;
  int code = C_dwg_getdwgv(host, dir, group, user, name, kind_number, &third);
  if (code != 0) return idm_svcerr(code);
  // The base comes from the first number and the second is added: 3 and 5 give 305, 2 and 4 give
  // 204, 4 and 1 give 101.
  int base = kind_number[0] == 3 ? 300 : kind_number[0] <= 2 ? 200 : 100;
  if (version) *version = kind_number[1] + base;
  return 0;
}

int idm_group_pnfields(const char* host, const char* dir, const char* group, const char* user_id,
                       const char* password, IdmPnFields* fields) {
  int widths[8] = {};
  char labels[16] = {};
  int code = C_rpr_ckgrp(host, dir, user_id, password, group, widths, labels);
  // Only negative results are failures. `fields` is left untouched on that path.
  if (code < 0) return idm_svcerr_registry(code);
  for (int i = 0; i < 8; ++i) {
    std::memset(fields->field[i].label, 0, sizeof fields->field[i].label);
    // The labels arrive packed two bytes each without separators, so field 3 takes bytes 6 and 7.
    // The label is cleared first because the copy writes no terminator.
    std::memcpy(fields->field[i].label, labels + 2 * i, 2);
    fields->field[i].width = widths[i];
  }
  return 0;
}

// Sets *error to 1 whenever it returns 1, otherwise to an error code. `error` must not be null.
int idm_notify_filetype(const char* host, const char* dir, int index_kind, int* error) {
  size_t host_length = host ? std::strlen(host) : 0;
  if (host_length == 0 || host_length > 32) {
    *error = IDM_SYSTEM_FILE_ERROR;
    return 0;
  }
  size_t n = dir ? std::strlen(dir) : 0;
  // "C", "C:" and an empty or null directory go on to the notice; "C:\" has three characters and
  // does not.
  if (n >= 3 || (n == 2 && dir[1] != ':')) {
    *error = 1;
    return 1;  // not a drive: no notice
  }
  char record[kQvFileTypeRecordSize] = {};
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", index_kind);
  record[0] = n > 0 ? dir[0] : '\0';
  // Only the first digit is sent, so the index kind must be a single digit to arrive whole.
  record[1] = digits[0];
  // The same record carries the request and the reply: bytes 0 and 1 hold drive and type, and the
  // answer is read from byte 2.
  int code = C_dwg_sctlmd(host, record);
  bool trace = file_trace();
  if (code != 0) {
    if (trace) {
      std::printf("Sctlmd return code is %d\n", code);
      std::printf("Client notifiy file type of drawing to qvserver.\n");
      std::printf("Drv %c Type %c\n", record[0], record[1]);
      std::printf("Server returns file type to client.\n");
      std::printf("Drv %c Type %c\n", record[0], record[2]);
    }
    *error = idm_svcerr(code);
    return 0;
  }
  // A notice of type 1 counts as accepted only if the host answers with type 1 as well. For other
  // types the reply is not compared.
  if (record[1] == '1' && record[2] != '1') {
    *error = IDM_SYSTEM_FILE_ERROR;
    return 0;
  }
  if (trace) {
    std::printf("Client notifiy file type of drawing to qvserver.\n");
    std::printf("Drv %c Type %c\n", record[0], record[1]);
  }
  *error = 1;
  return 1;
}

int IDM_idm1_client_devcheck(const char* host, const char* path, int* error) {
  int dummy = 0;
  // Binding to a local when the caller passes no pointer lets the code below set the error
  // unconditionally.
  int& err = error ? *error : dummy;
  err = 1;
  // The results start at 0, so if the service fills in nothing, neither test below matches and the
  // device passes.
  IdmDevCheck check{path, 0, 0, 0};
  C_gfl_devcheck(host, &check);  // its own result tells nothing more
  if (check.device_class == 2 && check.medium_state == 2) {
    err = 120;
    return 0;
  }
  if (check.device_class == 2 && check.medium_state == 3) {
    err = 121;
    return 0;
  }
  return 1;
}

// Reverses two bytes in place, 0x1234 becoming 0x3412; a second call restores the value. Byte
// access means that the pointer needs no alignment.
void idm_swap16(void* value) {
  auto* b = static_cast<unsigned char*>(value);
  std::swap(b[0], b[1]);
}

// Swaps the outer pair and then the inner pair, so 0x11223344 becomes 0x44332211.
void idm_swap32(void* value) {
  auto* b = static_cast<unsigned char*>(value);
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
}

}  // extern "C"
