// Record buffers and the cursors over them.
#include "idmsys/idm/mem_array.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "idmsys/idm/idm_error.h"

namespace {

// Manages growable arrays of fixed-size records and the cursors that work on them. The typed
// exports, generated by the macros near the end, clear the last error and pass their record type
// to shared untyped workers. Those go through cursor_ready, which checks the type and refreshes
// the cached addresses, and test the bounds before they touch a record. The used and allocated
// counts live in the buffer and the position in the cursor, so several cursors can work on one
// buffer. A buffer is initialised, then allocated, then opened, and must outlive its cursors.
constexpr size_t kMemRecordSizes[] = {0, sizeof(IdmModelS), sizeof(IdmModelX), sizeof(IdmModelSC), sizeof(IdmModelXC),
                                   sizeof(int32_t), 2 * sizeof(int32_t)};

// The largest storage a buffer takes.  Sizes were 32-bit words and are
// printed as such in the trace; a count whose bytes exceed this is refused
// before anything is allocated.
constexpr uint64_t kMemMaxBytes = INT32_MAX;

// Shared by all buffers: the id of the last buffer allocated under trace.
uint32_t g_mem_debug_counter = 0;

bool mem_tracing() { return (IDM_idm_idmerr_query_debug() & DEBUG_MEM) != 0; }

int mem_fail(int code) {
  idm_set_error(code);
  return 0;
}

// The callers pass counts that mem_fits has accepted, so the product stays within 31 bits and the
// int casts of the trace lines hold.
size_t mem_bytes(const IdmMem* buffer, uint64_t n) { return static_cast<size_t>(n * idm_mem_record_size(buffer->type)); }

// The product is taken in 64 bits, where a 32-bit count times a record size cannot wrap. For
// records of 1244 bytes, 1726273 is the largest count that passes.
bool mem_fits(const IdmMem* buffer, uint64_t n) { return n * idm_mem_record_size(buffer->type) <= kMemMaxBytes; }

size_t cursor_record_size(const IdmMemArray* cursor) { return idm_mem_record_size(cursor->buffer->type); }

// Checks a cursor for a record operation of the given type and refreshes
// it; records 160 and answers false when it cannot serve.
bool cursor_ready(IdmMemArray* cursor, int type) {
  // The order of the tests matters: the type is read only once both pointers are known to be set,
  // and the refresh comes last, so current is up to date for the caller.
  if (!cursor || !cursor->buffer || static_cast<int>(cursor->buffer->type) != type || !idm_memarray_sync(cursor)) {
    idm_set_error(IDM_INVALID_ARG);
    return false;
  }
  return true;
}

// After a change of the used count.
void cursor_refresh_end(IdmMemArray* cursor) {
  // Only end depends on the used count; start must already be fresh from cursor_ready or a sync.
  cursor->end = cursor->start + static_cast<size_t>(cursor->buffer->used) * cursor_record_size(cursor);
}

int cursor_read_copy(IdmMemArray* cursor, int type, void* out, uint32_t n) {
  if (!cursor_ready(cursor, type)) return 0;
  IdmMem* b = cursor->buffer;
  // At the end even a read of 0 records fails. Past this test the position is below used, so the
  // subtractions that follow cannot wrap.
  if (cursor->position >= b->used) return mem_fail(IDM_READ_ERROR);
  // With 10 used, position 7 and n = 5, the count is 3.
  uint32_t count = n < b->used - cursor->position ? n : b->used - cursor->position;
  if (count) std::memcpy(out, cursor->current, count * cursor_record_size(cursor));
  // Only the index advances; current keeps pointing at the first record read until the next
  // refresh.
  cursor->position += count;
  return static_cast<int>(count);
}

}  // namespace

namespace idm {

// The pointer leads straight into the buffer's storage, so it is good only until that storage is
// reallocated or freed.
void* mem_peek(IdmMemArray* cursor, int type) {
  if (!cursor_ready(cursor, type)) return nullptr;
  if (cursor->position >= cursor->buffer->used) {
    idm_set_error(IDM_READ_ERROR);
    return nullptr;
  }
  return cursor->current;
}

void* mem_read_pointer(IdmMemArray* cursor, int type) {
  void* rec = mem_peek(cursor, type);
  // rec was taken before the step, so it still points at the record just passed.
  if (rec) ++cursor->position;
  return rec;
}

int mem_write(IdmMemArray* cursor, int type, const void* in, uint32_t n) {
  if (!cursor_ready(cursor, type)) return 0;
  IdmMem* b = cursor->buffer;
  // The sum needs 64 bits: position 3 with n = 4294967295 would wrap to 2 in 32 bits and pass the
  // test.
  uint64_t end = uint64_t{cursor->position} + n;
  if (end > b->allocated) return mem_fail(IDM_EXCEED_DATA);
  // memmove lets the input lie in this same buffer, as a record got by peek does.
  if (n) std::memmove(cursor->current, in, n * cursor_record_size(cursor));
  // Overwriting inside the used part leaves the count alone: with 10 used, 3 records at position 4
  // keep 10, while 3 at position 9 make it 12.
  if (end > b->used) b->used = static_cast<uint32_t>(end);
  cursor->position = static_cast<uint32_t>(end);
  cursor_refresh_end(cursor);
  return static_cast<int>(n);
}

// With 5 used, position 2 and n = 2, records 2 to 4 move to 4 to 6, the new ones land at 2 and 3,
// and used becomes 7.
int mem_insert(IdmMemArray* cursor, int type, const void* in, uint32_t n) {
  if (!cursor_ready(cursor, type)) return 0;
  IdmMem* b = cursor->buffer;
  // A position can lie past used after the buffer was formatted or shortened through another
  // cursor; the number of records to move would then wrap.
  if (cursor->position > b->used) return mem_fail(IDM_INVALID_ARG);
  if (uint64_t{b->used} + n > b->allocated) return mem_fail(IDM_EXCEED_DATA);
  size_t size = cursor_record_size(cursor);
  // The records from the position on move up by n; memmove copies the
  // overlapping run from its far end first.
  std::memmove(cursor->current + n * size, cursor->current, (b->used - cursor->position) * size);
  // The input must lie outside this buffer, because the move above may have shifted it and memcpy
  // allows no overlap.
  if (n) std::memcpy(cursor->current, in, n * size);
  b->used += n;
  cursor_refresh_end(cursor);
  return static_cast<int>(n);
}

}  // namespace idm

extern "C" {

// The type is the index into the table. The 0 for an unknown type serves as the validity test
// throughout the buffer functions.
size_t idm_mem_record_size(int type) { return type >= 1 && type <= 6 ? kMemRecordSizes[type] : 0; }

int IDM_idm_idmmem_init(IdmMem* buffer, int type) {
  idm_clear_error();
  if (!buffer || idm_mem_record_size(type) == 0) return mem_fail(IDM_INVALID_ARG);
  buffer->debug_id = 0;
  buffer->allocated = 0;
  buffer->used = 0;
  buffer->type = static_cast<uint32_t>(type);
  buffer->storage = nullptr;
  return 1;
}

int IDM_idm_idmmem_allocate(IdmMem* buffer, uint32_t n) {
  idm_clear_error();
  // A set storage pointer counts as an allocation, so the buffer must have gone through init
  // first.
  if (!buffer || buffer->storage || idm_mem_record_size(buffer->type) == 0 || n == 0) return mem_fail(IDM_INVALID_ARG);
  if (!mem_fits(buffer, n)) return mem_fail(IDM_MEMORY_ALLOCATE_ERROR);
  void* storage = std::calloc(n, idm_mem_record_size(buffer->type));
  if (!storage) return mem_fail(IDM_MEMORY_ALLOCATE_ERROR);
  buffer->storage = storage;
  buffer->allocated = n;
  buffer->used = 0;
  if (mem_tracing()) {
    // The counter skips 0, which marks an untraced buffer; after 65000 ids start over, so two live
    // buffers can share one.
    g_mem_debug_counter = g_mem_debug_counter >= 65000 ? 1 : g_mem_debug_counter + 1;
    buffer->debug_id = g_mem_debug_counter;
    std::printf("IDM_idmmem id: %10d; IDM_idm_idmmem_allocate Size %d  Num %d\n", static_cast<int>(buffer->debug_id),
                static_cast<int>(mem_bytes(buffer, n)), static_cast<int>(n));
  }
  return 1;
}

int IDM_idm_idmmem_reallocate(IdmMem* buffer, uint32_t n) {
  idm_clear_error();
  if (!buffer || idm_mem_record_size(buffer->type) == 0) return mem_fail(IDM_INVALID_ARG);
  if (n < buffer->used) {
    if (mem_tracing())
      std::printf("IDM_idmmem id: %10d; IDM_idm_idmmem_reallocate Size %d  Num_used %d\n",
                  static_cast<int>(buffer->debug_id), static_cast<int>(n), static_cast<int>(buffer->used));
    return mem_fail(IDM_INVALID_ARG);
  }
  if (!mem_fits(buffer, n)) return mem_fail(IDM_MEMORY_ALLOCATE_ERROR);
  // A count of 0 gets here only when nothing is used. It bypasses realloc, whose result for size 0
  // depends on the implementation.
  if (n > 0) {
    // The result goes into a local first: when realloc fails, the old block is still valid and
    // still belongs to the buffer. Without storage realloc allocates afresh.
    void* storage = std::realloc(buffer->storage, mem_bytes(buffer, n));
    if (!storage) return mem_fail(IDM_MEMORY_ALLOCATE_ERROR);
    // Growing from 10 to 15 records clears records 10 to 14. After a reallocation to 0, old is 0
    // and the kept block is cleared from its start.
    uint32_t old = buffer->storage ? buffer->allocated : 0;
    if (n > old) std::memset(static_cast<char*>(storage) + mem_bytes(buffer, old), 0, mem_bytes(buffer, n - old));
    buffer->storage = storage;
  }
  buffer->allocated = n;
  if (mem_tracing())
    std::printf("IDM_idmmem id: %10d; IDM_idm_idmmem_reallocate Size %d  Num %d\n", static_cast<int>(buffer->debug_id),
                static_cast<int>(mem_bytes(buffer, n)), static_cast<int>(n));
  return 1;
}

int IDM_idm_idmmem_free(IdmMem* buffer) {
  idm_clear_error();
  if (!buffer) return mem_fail(IDM_INVALID_ARG);
  // The trace line comes first because the id is reset below.
  if (mem_tracing()) std::printf("IDM_idmmem id: %10d; IDM_idm_idmmem_free\n", static_cast<int>(buffer->debug_id));
  std::free(buffer->storage);
  buffer->debug_id = 0;
  buffer->allocated = 0;
  buffer->used = 0;
  buffer->storage = nullptr;
  return 1;
}

int IDM_idm_idmmem_format(IdmMem* buffer) {
  idm_clear_error();
  if (!buffer || !buffer->storage || idm_mem_record_size(buffer->type) == 0) return mem_fail(IDM_INVALID_ARG);
  // The whole allocation is cleared, not just the used part. Open cursors keep their positions,
  // which may now lie past the used count.
  std::memset(buffer->storage, 0, mem_bytes(buffer, buffer->allocated));
  buffer->used = 0;
  if (mem_tracing()) std::printf("IDM_idmmem id: %10d; IDM_idm_idmmem_format\n", static_cast<int>(buffer->debug_id));
  return 1;
}

int idm_mem_check(const IdmMem* buffer, int n) {
  // Testing n >= 1 first keeps a negative n from turning into a large unsigned one. Failure is
  // non-zero too, so callers must compare with 1.
  return buffer && n >= 1 && static_cast<uint32_t>(n) <= buffer->allocated ? 1 : IDM_INVALID_ARG;
}

IdmMemArray* IDM_idm_memarray_open(IdmMem* buffer) {
  idm_clear_error();
  if (!buffer || idm_mem_record_size(buffer->type) == 0 || !buffer->storage) {
    idm_set_error(IDM_INVALID_ARG);
    return nullptr;
  }
  // The nothrow form gives null on lack of memory, so no exception leaves through the C interface.
  IdmMemArray* cursor = new (std::nothrow) IdmMemArray{buffer, 0, nullptr, nullptr, nullptr};
  if (!cursor) {
    idm_set_error(IDM_MEMORY_ALLOCATE_ERROR);
    return nullptr;
  }
  idm_memarray_sync(cursor);
  return cursor;
}

int IDM_idm_memarray_close(IdmMemArray* cursor) {
  idm_clear_error();
  if (!cursor) return mem_fail(IDM_INVALID_ARG);
  // Only the cursor goes; the buffer and its storage stay with their owner.
  delete cursor;
  return 1;
}

int IDM_idm_memarray_seek(IdmMemArray* cursor, int offset, int whence) {
  if (!cursor || !cursor->buffer) return mem_fail(IDM_INVALID_ARG);
  // Positions are worked out in 64 bits, so no offset can overflow before the range test.
  int64_t used = cursor->buffer->used;
  int64_t position;
  switch (whence) {
    case 1:
      position = offset;
      break;
    case 2:
      position = int64_t{cursor->position} + offset;
      break;
    case 3:
      if (offset < 0) return mem_fail(IDM_INVALID_ARG);
      // The offset counts back from the end: 10 used and offset 3 give position 7, offset 0 the
      // end itself.
      position = used - offset;
      break;
    default:
      return mem_fail(IDM_INVALID_ARG);
  }
  if (position < 0 || position > used) return mem_fail(IDM_INVALID_ARG);
  // The cached addresses are not moved here; the next record operation refreshes them from the
  // position.
  cursor->position = static_cast<uint32_t>(position);
  return 1;
}

int IDM_idm_memarray_tell(const IdmMemArray* cursor) { return cursor ? static_cast<int>(cursor->position) : 0; }

int IDM_idm_memarray_querytype(const IdmMemArray* cursor) {
  return cursor && cursor->buffer ? static_cast<int>(cursor->buffer->type) : 0;
}

int IDM_idm_memarray_allocated(const IdmMemArray* cursor, int* count) {
  // Failure is told by the 0 alone, with no code recorded and count left unwritten.
  if (!cursor || !cursor->buffer) return 0;
  *count = static_cast<int>(cursor->buffer->allocated);
  return 1;
}

int IDM_idm_memarray_used(const IdmMemArray* cursor, int* count) {
  if (!cursor || !cursor->buffer) return 0;
  *count = static_cast<int>(cursor->buffer->used);
  return 1;
}

int IDM_idm_memarray_remove(IdmMemArray* cursor, uint32_t n) {
  idm_clear_error();
  if (!cursor || !cursor->buffer || !idm_memarray_sync(cursor)) return mem_fail(IDM_INVALID_ARG);
  IdmMem* b = cursor->buffer;
  // This test also keeps the count of records behind, used - position - n, from wrapping below 0.
  if (uint64_t{cursor->position} + n > b->used) return mem_fail(IDM_EXCEED_DATA);
  // Records of every type are removed alike.  The records behind move down
  // by n; memmove copies the overlapping run from its near end first.
  size_t size = cursor_record_size(cursor);
  // With 6 used, position 1 and n = 2, records 3 to 5 move to 1 to 3 and used becomes 4.
  std::memmove(cursor->current, cursor->current + n * size, (b->used - cursor->position - n) * size);
  b->used -= n;
  cursor_refresh_end(cursor);
  return 1;
}

int idm_memarray_sync(IdmMemArray* cursor) {
  if (!cursor || !cursor->buffer) return 0;
  size_t size = idm_mem_record_size(cursor->buffer->type);
  // On failure the cached addresses keep their old values, so callers must not use them after a 0.
  if (size == 0 || !cursor->buffer->storage) return 0;
  cursor->start = static_cast<char*>(cursor->buffer->storage);
  cursor->current = cursor->start + size * cursor->position;
  cursor->end = cursor->start + size * cursor->buffer->used;
  return 1;
}

// The exported forms clear the last error and take the type of their name.
#define IDM_MEMARRAY_OPS(Rec, type, readp, read, write, peek)                             \
  Rec* readp(IdmMemArray* cursor) {                                                        \
    idm_clear_error();                                                                     \
    return static_cast<Rec*>(idm::mem_read_pointer(cursor, type));                         \
  }                                                                                        \
  int read(IdmMemArray* cursor, Rec* out, uint32_t n) {                                    \
    idm_clear_error();                                                                     \
    return cursor_read_copy(cursor, type, out, n);                                                \
  }                                                                                        \
  int write(IdmMemArray* cursor, const Rec* in, uint32_t n) {                              \
    idm_clear_error();                                                                     \
    return idm::mem_write(cursor, type, in, n);                                            \
  }                                                                                        \
  Rec* peek(IdmMemArray* cursor) {                                                         \
    idm_clear_error();                                                                     \
    return static_cast<Rec*>(idm::mem_peek(cursor, type));                                 \
  }

// Insertion has a macro of its own because the value and pair records get no insert operation.
#define IDM_MEMARRAY_INSERT(Rec, type, insert)                                             \
  int insert(IdmMemArray* cursor, const Rec* in, uint32_t n) {                             \
    idm_clear_error();                                                                     \
    return idm::mem_insert(cursor, type, in, n);                                           \
  }

// For the pair type n counts records, not values: its in and out arrays must hold 2 * n values of
// int32_t.
IDM_MEMARRAY_OPS(IdmModelS, IDM_REC_S, IDM_idm_memarray_readsp, IDM_idm_memarray_reads, IDM_idm_memarray_writes,
                 idm_memarray_peeks)
IDM_MEMARRAY_INSERT(IdmModelS, IDM_REC_S, IDM_idm_memarray_inserts)
IDM_MEMARRAY_OPS(IdmModelX, IDM_REC_X, IDM_idm_memarray_readxp, IDM_idm_memarray_readx, IDM_idm_memarray_writex,
                 idm_memarray_peekx)
IDM_MEMARRAY_INSERT(IdmModelX, IDM_REC_X, IDM_idm_memarray_insertx)
IDM_MEMARRAY_OPS(IdmModelSC, IDM_REC_SC, IDM_idm_memarray_readscp, IDM_idm_memarray_readsc, IDM_idm_memarray_writesc,
                 idm_memarray_peeksc)
IDM_MEMARRAY_INSERT(IdmModelSC, IDM_REC_SC, IDM_idm_memarray_insertsc)
IDM_MEMARRAY_OPS(IdmModelXC, IDM_REC_XC, IDM_idm_memarray_readxcp, IDM_idm_memarray_readxc, IDM_idm_memarray_writexc,
                 idm_memarray_peekxc)
IDM_MEMARRAY_INSERT(IdmModelXC, IDM_REC_XC, IDM_idm_memarray_insertxc)
IDM_MEMARRAY_OPS(int32_t, IDM_REC_VALUE, IDM_idm_memarray_readep, IDM_idm_memarray_reade, IDM_idm_memarray_writee,
                 idm_memarray_peeke)
IDM_MEMARRAY_OPS(int32_t, IDM_REC_PAIR, idm_memarray_readpairp, idm_memarray_readpair, idm_memarray_writepair,
                 idm_memarray_peekpair)

#undef IDM_MEMARRAY_OPS
#undef IDM_MEMARRAY_INSERT

}  // extern "C"
