// The data manager's layer over the drawing-file services: each wrapper
// calls its service, turns a failure into an IdmErrorCode through the maps
// of service_error_map.h and, with debug bit 2, counts open drawings and
// prints its trace line.  They return 0 or the code; none clears or
// records the last error, except the exported device check, which records
// nothing either but is the caller's to call.
#ifndef TARVEX_IDMSYS_IDM_SERVICE_CALLS_H
#define TARVEX_IDMSYS_IDM_SERVICE_CALLS_H

#include <cstdint>

#include "idmsys/idm/pn_layout.h"
#include "platform/qvtcpt41/qvtcpt41.h"

extern "C" {

// Drawings on server volumes, and drawing files of directories.
int idm_dwg_open(const char* host, const char* dir, const char* group, const char* user, const char* name,
                 int mode, const char* kind, int one, int size, int* handle);
int idm_dwg_close(int handle);
int idm_osdwg_open(const char* host, const char* dir, const char* file, int mode, const char* kind, int one,
                   int size, int* handle);
int idm_osdwg_close(int handle);
int idm_dwg_delete(const char* host, const char* dir, const char* group, const char* user, const char* name,
                   int mode);
int idm_dwg_rename(const char* host, const char* dir, const char* group, const char* user,
                   const char* old_name, const char* new_name, int mode, void* record);
// The number of models of a group and user (code 2 counts as 0 models).
int idm_dwg_count(const char* host, const char* dir, const char* group, const char* user, int* count);
// 1 when the user holds drawings in the group, else 0.
int idm_dwg_exists(const char* host, const char* dir, const char* group, const char* user);
// 1 when the check of several users answered 0 (see _C_DWG16), else 0.
int idm_dwg_exists2(const char* host, const char* dir, const char* group, void* users, void* counts);
// The drawing's version number: 300 + n for a version-3 drawing, 200 + n
// for a version-2 one, 100 + n for an LD one.
int idm_dwg_version(const char* host, const char* dir, const char* group, const char* user,
                    const char* name, int* version);
// A group's part-number fields (labels of two characters and a NUL).
int idm_group_pnfields(const char* host, const char* dir, const char* group, const char* user_id,
                       const char* password, IdmPnFields* fields);

// The file-type notice of a drive directory ("C:") with the volume's index
// kind; other directories need none.  1 with *error 1, or 0 with *error
// set (189 when the host keeps another type for a drive of type 1).
int idm_notify_filetype(const char* host, const char* dir, int index_kind, int* error);

// The record of the device check (the transport's QvDevCheck).
typedef QvDevCheck IdmDevCheck;

// 1 when the client device of the path is usable, else 0 with *error 120
// (not ready) or 121 (not formatted); *error is 1 first.
int IDM_idm1_client_devcheck(const char* host, const char* path, int* error);

// Reverse the bytes of a 16-bit or 32-bit value in place.
void idm_swap16(void* value);
void idm_swap32(void* value);

}  // extern "C"

#endif
