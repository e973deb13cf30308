// Record buffers and cursors.  Every list and selection of the data manager
// is an IdmMem: a growable array of fixed-size records of one record type
// (model_record.h), owned by the caller, filled by the data manager.  An
// IdmMemArray is a cursor over one buffer: records are read (as pointers or
// copies), written, inserted and removed at its position, with one
// operation per record type that refuses buffers of another type.
//
// The cursor caches addresses of the buffer's storage and refreshes them
// before every record operation, so it stays valid when the buffer is
// reallocated after it was opened.
//
// Every function except seek, tell, querytype, allocated, used and the
// synchronisation first clears the last error.  Codes: 103 read past the
// used records, 140 no memory (or a count whose bytes do not fit), 160 bad
// argument (type, position, whence, storage state), 164 allocation or used
// count exceeded.  A failed operation changes neither buffer nor cursor.
// With debug bit DEBUG_MEM on, allocation, growth, formatting and freeing
// print trace lines numbered by buffer id (1 to 65000, then 1 again).
#ifndef TARVEX_IDMSYS_IDM_MEM_ARRAY_H
#define TARVEX_IDMSYS_IDM_MEM_ARRAY_H

#include <cstddef>
#include <cstdint>

#include "idmsys/idm/model_record.h"

extern "C" {

// The buffer.  It is never stored or sent, so the storage pointer has the
// platform's width.
struct IdmMem {
  uint32_t debug_id;   // number in the memory trace, 0 until traced
  uint32_t allocated;  // records the storage holds
  uint32_t used;       // records in use from the start, <= allocated
  uint32_t type;       // IdmRecordType 1 to 6
  void* storage;       // allocated * record size bytes, or null
};

// The cursor: the buffer and the index of the current record (0 to used);
// the three addresses are a cache refreshed from the buffer.
struct IdmMemArray {
  IdmMem* buffer;
  uint32_t position;
  char* current;
  char* start;
  char* end;
};

// Size of a record of a type 1 to 6 (64, 232, 1076, 1244, 4, 8); 0 else.
size_t idm_mem_record_size(int type);

// Buffers.  init: empty buffer of a type 1 to 6 (existing storage is not
// freed).  allocate: zeroed storage for n > 0 records of a buffer without
// storage.  reallocate: n records (not below used), keeping the records and
// zeroing those beyond the old allocation; n = 0 keeps the storage and sets
// allocated to 0.  free: frees the storage and initialises the buffer with
// its type.  format: zeroes every record and sets used to 0.
int IDM_idm_idmmem_init(IdmMem* buffer, int type);
int IDM_idm_idmmem_allocate(IdmMem* buffer, uint32_t n);
int IDM_idm_idmmem_reallocate(IdmMem* buffer, uint32_t n);
int IDM_idm_idmmem_free(IdmMem* buffer);
int IDM_idm_idmmem_format(IdmMem* buffer);
// 1 when record n (1-based) lies within the allocation, else 160 (the code
// for the caller to record).
int idm_mem_check(const IdmMem* buffer, int n);

// Cursors.  open needs a buffer with a type and storage; the cursor starts
// at 0.  close frees it (null: 160).
IdmMemArray* IDM_idm_memarray_open(IdmMem* buffer);
int IDM_idm_memarray_close(IdmMemArray* cursor);
// whence 1: position = offset, 2: position + offset, 3: used - offset; the
// position must stay within 0 to used, else 160.
int IDM_idm_memarray_seek(IdmMemArray* cursor, int offset, int whence);
int IDM_idm_memarray_tell(const IdmMemArray* cursor);
int IDM_idm_memarray_querytype(const IdmMemArray* cursor);
int IDM_idm_memarray_allocated(const IdmMemArray* cursor, int* count);
int IDM_idm_memarray_used(const IdmMemArray* cursor, int* count);
// Removes n records at the position (position + n <= used, else 164); the
// records behind move up and the position stays.
int IDM_idm_memarray_remove(IdmMemArray* cursor, uint32_t n);
// Refreshes the cached addresses from the buffer; 0 when the buffer has no
// storage or no valid type.
int idm_memarray_sync(IdmMemArray* cursor);

// Typed record operations; the buffer's type must be the operation's.
//   pointer read: the current record, advancing (at the end: 103, null);
//   copy read: min(n, used - position) records, advancing (at the end: 103);
//   write: n records over the current ones (position + n <= allocated, else
//     164), used grows to position + n, advancing;
//   insert: n records at the position (used + n <= allocated, else 164), the
//     rest moving up; the cursor stays on the first inserted record;
//   peek: the current record without advancing.
IdmModelS* IDM_idm_memarray_readsp(IdmMemArray* cursor);
int IDM_idm_memarray_reads(IdmMemArray* cursor, IdmModelS* out, uint32_t n);
int IDM_idm_memarray_writes(IdmMemArray* cursor, const IdmModelS* in, uint32_t n);
int IDM_idm_memarray_inserts(IdmMemArray* cursor, const IdmModelS* in, uint32_t n);
IdmModelS* idm_memarray_peeks(IdmMemArray* cursor);

IdmModelX* IDM_idm_memarray_readxp(IdmMemArray* cursor);
int IDM_idm_memarray_readx(IdmMemArray* cursor, IdmModelX* out, uint32_t n);
int IDM_idm_memarray_writex(IdmMemArray* cursor, const IdmModelX* in, uint32_t n);
int IDM_idm_memarray_insertx(IdmMemArray* cursor, const IdmModelX* in, uint32_t n);
IdmModelX* idm_memarray_peekx(IdmMemArray* cursor);

IdmModelSC* IDM_idm_memarray_readscp(IdmMemArray* cursor);
int IDM_idm_memarray_readsc(IdmMemArray* cursor, IdmModelSC* out, uint32_t n);
int IDM_idm_memarray_writesc(IdmMemArray* cursor, const IdmModelSC* in, uint32_t n);
int IDM_idm_memarray_insertsc(IdmMemArray* cursor, const IdmModelSC* in, uint32_t n);
IdmModelSC* idm_memarray_peeksc(IdmMemArray* cursor);

IdmModelXC* IDM_idm_memarray_readxcp(IdmMemArray* cursor);
int IDM_idm_memarray_readxc(IdmMemArray* cursor, IdmModelXC* out, uint32_t n);
int IDM_idm_memarray_writexc(IdmMemArray* cursor, const IdmModelXC* in, uint32_t n);
int IDM_idm_memarray_insertxc(IdmMemArray* cursor, const IdmModelXC* in, uint32_t n);
IdmModelXC* idm_memarray_peekxc(IdmMemArray* cursor);

// Type 5: one 32-bit value per record.
int32_t* IDM_idm_memarray_readep(IdmMemArray* cursor);
int IDM_idm_memarray_reade(IdmMemArray* cursor, int32_t* out, uint32_t n);
int IDM_idm_memarray_writee(IdmMemArray* cursor, const int32_t* in, uint32_t n);
int32_t* idm_memarray_peeke(IdmMemArray* cursor);

// Type 6: two 32-bit values per record.
int32_t* idm_memarray_readpairp(IdmMemArray* cursor);
int idm_memarray_readpair(IdmMemArray* cursor, int32_t* out, uint32_t n);
int idm_memarray_writepair(IdmMemArray* cursor, const int32_t* in, uint32_t n);
int32_t* idm_memarray_peekpair(IdmMemArray* cursor);

}  // extern "C"

namespace idm {

// The record operations above for a type given at run time, without
// clearing the last error first (they record their failures), for the
// library's own walks that must keep an earlier code.
void* mem_read_pointer(IdmMemArray* cursor, int type);
void* mem_peek(IdmMemArray* cursor, int type);
int mem_write(IdmMemArray* cursor, int type, const void* in, uint32_t n);
int mem_insert(IdmMemArray* cursor, int type, const void* in, uint32_t n);

}  // namespace idm

#endif
