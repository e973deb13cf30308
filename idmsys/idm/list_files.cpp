// Making, reading and deleting list files through the drawing services.
#include <cstdio>
#include <ctime>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/list_params.h"
#include "idmsys/idm/service_error_map.h"

namespace {

// List files made and not yet deleted; counted while traced.
long g_list_files = 0;

// Tests the one bit for files, so other debug bits alone print nothing here.
bool list_trace() { return (IDM_idm_idmerr_query_debug() & DEBUG_FILE) != 0; }

// The local time as the C run time writes it (ending in its own line
// break).
const char* now_text() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // The buffer is static because its address is returned; each call overwrites it, and the callers
  // here print it at once.
  static char text[64];
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
  return text;
}

// Common end of every make. The done text must hold one %s and the failed text one %d, as both are
// used as print formats. A failure is mapped by idm_svcerr and returns before the counter is
// touched; a null failed text keeps it out of the trace.
int made(int code, int handle, const char* done, const char* failed) {
  if (code != 0) {
    if (list_trace() && failed) std::printf(failed, code);
    return idm_svcerr(code);
  }
  // The counter moves only while file tracing is on, so it covers the makes and deletes that were
  // traced, not necessarily all list files in existence.
  if (list_trace()) {
    std::printf("Drawing list file  MAKE:  file_handle %ld  Make count %ld\n", static_cast<long>(handle),
                ++g_list_files);
    std::printf(done, now_text());
  }
  return 0;
}

// The service has already been called when this runs, because its result is the first argument.
// The trace is written before the result is mapped.
int deleted(int code, int handle, const char* done) {
  if (list_trace()) {
    std::printf("Drawing list file  DELETE: file_handle %ld  Make count %ld\n", static_cast<long>(handle),
                --g_list_files);
    std::printf(done, now_text());
  }
  return code == 0 ? 0 : idm_svcerr(code);
}

// The sort of the next list, whose result is not looked at; a directory's
// list (group null) has its own service.
void set_sort(const char* host, const char* dir, const char* group, const char* user,
              const IdmSearchCriteria* criteria) {
  IdmSortRecord sort;
  IdmRangeRecord range;
  // The service's answer area; it is supplied for the call and not read afterwards.
  char out[kQvSortRecordSize] = {};
  idm_list_sort_records(criteria, &sort, &range);
  if (group) C_dwg_srtmod(host, dir, group, user, &sort, &range, out);
  else C_dwg_c_srtmod(host, dir, &sort, &range, out);
}

// Makes a list file of layout 3 or 4: of a volume's models, or of a
// directory's drawing files when group is null.
int make_list(int layout, const char* host, const char* dir, const char* group, const char* user,
              const IdmSearchCriteria* criteria, int* count, int* handle) {
  // The sort is sent before the list is made, since it applies to the next list; moving it below
  // the make call would leave this list without it.
  set_sort(host, dir, group, user, criteria);
  // A null group decides two things together: the file kind of the parameters here and the
  // C_dwg_c_ services below, which take neither group nor user.
  int kind = group ? IDM_LIST_OF_MODELS : IDM_LIST_OF_FILES;
  IdmListParams3 p3;
  IdmListParams4 p4;
  int code;
  if (layout == 4) {
    idm_list_params4(criteria, kind, &p4);
    code = group ? C_dwg_list4m(host, dir, group, user, &p4, count, handle) : C_dwg_c_list4m(host, dir, &p4, count, handle);
  } else {
    idm_list_params3(criteria, kind, &p3);
    code = group ? C_dwg_list3m(host, dir, group, user, &p3, count, handle) : C_dwg_c_list3m(host, dir, &p3, count, handle);
  }
  // Lists of a directory have no failure text, so a failed make of that kind is mapped and
  // returned without a trace line.
  const char* failed = !group ? nullptr : layout == 4 ? "List4m Error %d\n" : "List3m Error %d\n";
  return made(code, *handle, layout == 4 ? "List4m : %s" : "List3m : %s", failed);
}

// Service code 40 marks the end of the list and counts as success with IDM_EXCEED_DATA. An answer
// without entries is treated the same way when first is above 0: first 50 with got 0 gives 164,
// while first 0 with got 0 is an empty list and gives error 0.
int got_entries(int code, int first, int got, int* error) {
  if (code != 0 && code != 40) {
    *error = idm_svcerr(code);
    return 0;
  }
  *error = code == 40 || (got == 0 && first > 0) ? IDM_EXCEED_DATA : 0;
  return 1;
}

}  // namespace

extern "C" {

// The layout number picks the parameter record, the service and the trace texts in make_list; the
// handle should go back to the delete function of the same layout.
int idm_list_make4(const char* host, const char* dir, const char* group, const char* user,
                   const IdmSearchCriteria* criteria, int* count, int* handle) {
  return make_list(4, host, dir, group, user, criteria, count, handle);
}

int idm_list_make3(const char* host, const char* dir, const char* group, const char* user,
                   const IdmSearchCriteria* criteria, int* count, int* handle) {
  return make_list(3, host, dir, group, user, criteria, count, handle);
}

int idm_list_delete4(int handle) { return deleted(C_dwg_list4c(handle), handle, "List4c : %s"); }
int idm_list_delete3(int handle) { return deleted(C_dwg_list3c(handle), handle, "List3c : %s"); }

// The path takes the place of the directory, and the null group turns make_list to the directory
// services.
int idm_clist_make4(const char* host, const char* path, const IdmSearchCriteria* criteria, int* count,
                    int* handle) {
  return make_list(4, host, path, nullptr, nullptr, criteria, count, handle);
}

int idm_clist_make3(const char* host, const char* path, const IdmSearchCriteria* criteria, int* count,
                    int* handle) {
  return make_list(3, host, path, nullptr, nullptr, criteria, count, handle);
}

int idm_clist_get4(int handle, int first, int n, int* got, void* entries, int* error) {
  // Callers count entries from 0 and the service from 1, so first 0 asks for entry 1. got_entries
  // is still given the 0-based number, because its end test compares it with 0.
  int code = C_dwg_c_list4g(handle, first + 1, n, got, entries);
  return got_entries(code, first, *got, error);
}

int idm_clist_get3(int handle, int first, int n, int* got, void* entries, int* error) {
  int code = C_dwg_c_list3g(handle, first + 1, n, got, entries);
  return got_entries(code, first, *got, error);
}

int idm_clist_delete4(int handle) { return deleted(C_dwg_c_list4c(handle), handle, "cList4c : %s"); }
int idm_clist_delete3(int handle) { return deleted(C_dwg_c_list3c(handle), handle, "cList3c : %s"); }

}  // extern "C"
