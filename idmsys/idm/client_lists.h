// The lists of this workstation: its drives and the drawing files of an
// operating-system directory, appended to a caller's buffer of client
// records (type 3 or 4) with only the path field set.  Each clears the last
// error first and records a failure: 1, or 0.
#ifndef TARVEX_IDMSYS_IDM_CLIENT_LISTS_H
#define TARVEX_IDMSYS_IDM_CLIENT_LISTS_H

#include "idmsys/idm/mem_array.h"

extern "C" {

// The drives of the drive table whose directory exists, A to Z, each as a
// record whose path is its letter alone.  0 with nothing recorded when
// there is none; 160 for another buffer type, 140 without memory.
int IDM_idm_drive_list(IdmMem* buffer);

// The regular, not hidden files of the directory whose names match the
// pattern ("*" and "?"; the filter record's text from its fifth byte), in
// the order the directory gives them, as records holding the bare name.  A
// full buffer grows by 100 records, then 200, 300 ...
int IDM_idm_file_list(const char* directory, const void* filter, IdmMem* buffer);

}  // extern "C"

#endif
