// The lists that the selection levels of the model management dialogs are
// made of: the groups and users of a volume's registry, the directories
// and drives of a server host, and the volumes of the volume table.  Each
// appends records to the caller's buffer (growing it), fills only the field
// the list is about, clears the last error first and records a failure: 1,
// or 0 (the records appended before a failure stay).
//
// Names that a server hands back are taken only within the buffer the
// call was given and the field they go to: a page that does not hold what
// it claims ends the list as an input/output failure of the service.
#ifndef TARVEX_IDMSYS_IDM_SERVER_LISTS_H
#define TARVEX_IDMSYS_IDM_SERVER_LISTS_H

#include "idmsys/idm/mem_array.h"

extern "C" {

// The position record of the directory and drive lists.
struct IdmListPos {
  int32_t first;   // 1-based first number
  int32_t offset;  // models handed out so far
  int32_t count;   // 0: to the end
};

// The groups of the registry of the location's volume (a server record
// whose first byte is the volume id), into a buffer of type 1 or 2: 203
// when the registry has none.  GX volumes through their own logon (187 when
// not logged on).  The second argument is not read.
int IDM_idm_group_list(const void* location, const void* reserved, IdmMem* buffer);
// The users of the location's group: 206 when it has none.  Type-1 buffers
// take 64-byte records, types 2 to 4 their own records with the user at
// byte 6; a buffer of smaller records (types 5 and 6) is refused with 160.
int IDM_idm_user_list(const void* location, const void* reserved, IdmMem* buffer);

// The subdirectories of the directory of a client record (volume and path)
// on the volume's host, matching the pattern record's text (from its fifth
// byte, when its first word is not 0; else "*"), from number offset + 1 to
// offset + count (32000 when the count is 0), into a buffer of type 3 or 4.
// 100 when the directory does not exist.
int IDM_idm_svdir_list(const void* record, const void* pattern, const IdmListPos* position, IdmMem* buffer);
// 1 when the record's directory exists on its volume's host; 0 with 100 for
// a directory of the wrong form for the host, or without an error for a
// host of another kind.
int idm_svdir_check(const void* record);
// The drives of the record's volume's host ("C:" ...), as the directory
// list.
int IDM_idm_svdrv_list(const void* record, const IdmListPos* position, IdmMem* buffer);

// The volumes of the volume table in chain order: a buffer of type 1 or 2
// takes those whose index kind is not 4, of type 3 or 4 those whose index
// kind is 4.  200 when the table is empty.
int IDM_idm_vol_list(IdmMem* buffer);

}  // extern "C"

#endif
