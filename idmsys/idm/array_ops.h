// Operations on selections of model records whatever their record type:
// splitting the record at a cursor into its location parts, building one
// from them, and copying a run of records between buffers, converting
// between the short and the extended form of the same family.
//
// None of these clears the last error; the record and cursor operations
// they use record their own codes.  Location parts are caller buffers of at
// least: group 5 bytes, user 7, path 1025, model name 41 (a null buffer is
// passed over).
#ifndef TARVEX_IDMSYS_IDM_ARRAY_OPS_H
#define TARVEX_IDMSYS_IDM_ARRAY_OPS_H

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/volume_table.h"

extern "C" {

// Empties the parts, then takes the record at the cursor (types 1 to 4),
// advancing: volume id; group and user (types 1, 2) or path (types 3, 4)
// where present; model name where it fits.  1, or 0 for another type or
// at the end (103).
int IDM_idm_array_breakdown(IdmMemArray* cursor, IdmVolId* vol, char* group, char* user, char* path, char* name);
// The same without moving the cursor.
int idm_array_breakdown_current(IdmMemArray* cursor, IdmVolId* vol, char* group, char* user, char* path, char* name);

// Builds a zeroed record of the buffer's type through the put accessors and
// writes it at the cursor (advancing).  1 for types 1 to 4 even when a put
// or the write refused (their codes are recorded); 0 for another type.
int IDM_idm_array_assemble(IdmMemArray* cursor, int vol, const char* group, const char* user, const char* path,
                           const char* name);
// The same, inserting the record at the cursor (which stays on it).
int idm_array_insert(IdmMemArray* cursor, int vol, const char* group, const char* user, const char* path,
                     const char* name);

// The pointer read of the buffer's type 1 to 4, advancing; null for another
// type or at the end.
void* IDM_idm_array_readp(IdmMemArray* cursor);

// Copies every record from the source position to the end of the source's
// used records to the target position.  Within a family (1 and 2 server, 3
// and 4 client) records of the same type are copied as a block and others
// field by field (volume, group, user or path, model name, application
// values).  0 when a cursor is null, the target type is not 1 to 4, the
// records do not fit behind the target position, or server records are
// asked of client records; client records asked of server records copy
// nothing and answer 1.  Neither cursor moves.
int IDM_idm_array_copy(IdmMemArray* target, IdmMemArray* source);
// The same for at most n records; *copied receives the count.
int IDM_idm_array_ncopy(IdmMemArray* target, IdmMemArray* source, int n, int* copied);

}  // extern "C"

#endif
