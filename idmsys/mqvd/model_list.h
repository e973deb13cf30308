// The model list engine: an ordered list of model records of one type
// beside a list box, in a buffer that grows by ten records, with insertion
// at a position, overwriting, conversion on read, removal and counting.
// Positions count from 0.
#ifndef TARVEX_IDMSYS_MQVD_MODEL_LIST_H
#define TARVEX_IDMSYS_MQVD_MODEL_LIST_H

#include "idmsys/idm/mem_array.h"

extern "C" {

// Initialises the caller's buffer for the type with room for one record
// and opens a cursor over it; null when that fails.
IdmMemArray* mqvd_mlist_open(int type, IdmMem* buffer);
void mqvd_mlist_close(IdmMemArray* list, IdmMem* buffer);
// Inserts before the record at the position (at the end for the count);
// 1, or 0.
int mqvd_mlist_insert(IdmMemArray* list, int position, const void* record);
// Overwrites the record at the position; 1, or 0.
int mqvd_mlist_replace(IdmMemArray* list, int position, const void* record);
// Copies the record at the position as the wanted type: the list's own
// type whole; the other form of the same kind (short or extended) field by
// field, the rest of out kept; 1, or 0 (no record there, server and client
// types).
int mqvd_mlist_get(IdmMemArray* list, int position, int type, void* out);
int mqvd_mlist_remove(IdmMemArray* list, int position);
int mqvd_mlist_count(IdmMemArray* list, int* count);

}  // extern "C"

#endif
