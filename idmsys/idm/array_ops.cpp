// Model array operations over cursors of any model record type.
#include "idmsys/idm/array_ops.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// A range test, which holds only while the four model types keep consecutive numbers from
// IDM_REC_S to IDM_REC_XC.
bool is_model_type(int type) { return type >= IDM_REC_S && type <= IDM_REC_XC; }
bool is_server_type(int type) { return type == IDM_REC_S || type == IDM_REC_X; }

// Room for a record of any model type.
union AnyRecord {
  IdmModelS s;
  IdmModelX x;
  IdmModelSC sc;
  IdmModelXC xc;
};

// Copies without a length check, so each caller buffer must have the size given in the header. A
// null field leaves the part empty, as breakdown_record has set it.
void copy_location_part(char* out, const char* field) {
  if (out && field) std::strcpy(out, field);
}

int breakdown_record(IdmMemArray* cursor, bool advance, IdmVolId* vol, char* group, char* user, char* path, char* name) {
  // Emptied before the first test, so that a result of 0 leaves no values of an earlier record in
  // the caller's buffers.
  if (vol) *vol = 0;
  for (char* out : {group, user, path, name})
    if (out) *out = '\0';
  int type = IDM_idm_memarray_querytype(cursor);
  if (!is_model_type(type)) return 0;
  // The only difference between the two public breakdown calls: the read moves the cursor on, the
  // peek leaves it.
  void* rec = advance ? idm::mem_read_pointer(cursor, type) : idm::mem_peek(cursor, type);
  if (!rec) return 0;
  if (vol) *vol = static_cast<IdmVolId>(IDM_idm_idmmodel_getVol(type, rec));
  // Server records carry group and user, client records a path; the parts of the other family stay
  // empty.
  if (is_server_type(type)) {
    copy_location_part(group, IDM_idm_idmmodel_getGroup(type, rec));
    copy_location_part(user, IDM_idm_idmmodel_getUser(type, rec));
  } else {
    copy_location_part(path, IDM_idm_idmmodel_getPath(type, rec));
  }
  copy_location_part(name, IDM_idm_idmmodel_getModelname(type, rec));
  return 1;
}

int assemble_record(IdmMemArray* cursor, bool insert, int vol, const char* group, const char* user, const char* path,
             const char* name) {
  int type = IDM_idm_memarray_querytype(cursor);
  if (!is_model_type(type)) return 0;
  AnyRecord rec;
  // The union is cleared whole, so fields that are not put, or whose put is refused, go into the
  // buffer as zeros and not as stack content.
  std::memset(&rec, 0, sizeof rec);
  IDM_idm_idmmodel_putVol(type, &rec, vol);
  if (is_server_type(type)) {
    IDM_idm_idmmodel_putGroup(type, &rec, group);
    IDM_idm_idmmodel_putUser(type, &rec, user);
  } else {
    IDM_idm_idmmodel_putPath(type, &rec, path);
  }
  IDM_idm_idmmodel_putModelname(type, &rec, name);
  if (insert)
    idm::mem_insert(cursor, type, &rec, 1);
  else
    idm::mem_write(cursor, type, &rec, 1);
  return 1;
}

// One record converted to the other form of its family through the
// accessors; a field the source does not hold stays empty in the target.
void convert_record(int to, AnyRecord* out, int from, void* in) {
  // The target is cleared first, so in must not point into out. Both types must be of one family,
  // since the target's type decides which location parts are read from the source; copy_records
  // sees to that.
  std::memset(out, 0, sizeof *out);
  IDM_idm_idmmodel_putVol(to, out, IDM_idm_idmmodel_getVol(from, in));
  if (is_server_type(to)) {
    IDM_idm_idmmodel_putGroup(to, out, IDM_idm_idmmodel_getGroup(from, in));
    IDM_idm_idmmodel_putUser(to, out, IDM_idm_idmmodel_getUser(from, in));
  } else {
    IDM_idm_idmmodel_putPath(to, out, IDM_idm_idmmodel_getPath(from, in));
  }
  IDM_idm_idmmodel_putModelname(to, out, IDM_idm_idmmodel_getModelname(from, in));
  IDM_idm_idmmodel_putApldata1(to, out, IDM_idm_idmmodel_getApldata1(from, in));
  IDM_idm_idmmodel_putApldata2(to, out, IDM_idm_idmmodel_getApldata2(from, in));
}

// Copies at most limit records; see IDM_idm_array_copy.
int copy_records(IdmMemArray* target, IdmMemArray* source, uint32_t limit, int* copied) {
  if (!target || !source || !target->buffer || !source->buffer) return 0;
  int to = static_cast<int>(target->buffer->type);
  int from = static_cast<int>(source->buffer->type);
  if (!is_model_type(to)) return 0;
  // Both differences are unsigned, so a position past the end must give 0 instead of wrapping to a
  // huge number. With 10 used, position 7 and a limit of 5, left is 3 and count is 3.
  uint32_t left = source->buffer->used > source->position ? source->buffer->used - source->position : 0;
  uint32_t count = limit < left ? limit : left;
  uint32_t room = target->buffer->allocated > target->position ? target->buffer->allocated - target->position : 0;
  // All or nothing: with 8 records allocated and the target at 6 the room is 2, so a count of 3 is
  // refused before anything is written. The target is not grown.
  if (count > room || !is_model_type(from)) return 0;
  if (is_server_type(to) != is_server_type(from)) {
    if (is_server_type(to)) return 0;
    // Server records asked for a client list: nothing is copied.
    if (copied) *copied = static_cast<int>(count);
    return 1;
  }
  // The reads and writes below advance the cursors, so the starting positions are kept and put
  // back at the end.
  uint32_t target_position = target->position;
  uint32_t source_position = source->position;
  if (to == from) {
    // The block copy takes the source's raw current pointer, so it runs only after the sync has
    // succeeded. A count of 0 skips both and still answers 1.
    if (count && idm_memarray_sync(source)) idm::mem_write(target, to, source->current, count);
  } else {
    AnyRecord rec;
    for (uint32_t i = 0; i < count; ++i) {
      void* in = idm::mem_read_pointer(source, from);
      // A null record ends the conversion early; control still reaches the lines that put the
      // positions back.
      if (!in) break;
      convert_record(to, &rec, from, in);
      idm::mem_write(target, to, &rec, 1);
    }
  }
  target->position = target_position;
  source->position = source_position;
  if (copied) *copied = static_cast<int>(count);
  return 1;
}

}  // namespace

extern "C" {

int IDM_idm_array_breakdown(IdmMemArray* cursor, IdmVolId* vol, char* group, char* user, char* path, char* name) {
  return breakdown_record(cursor, true, vol, group, user, path, name);
}

int idm_array_breakdown_current(IdmMemArray* cursor, IdmVolId* vol, char* group, char* user, char* path, char* name) {
  return breakdown_record(cursor, false, vol, group, user, path, name);
}

int IDM_idm_array_assemble(IdmMemArray* cursor, int vol, const char* group, const char* user, const char* path,
                           const char* name) {
  return assemble_record(cursor, false, vol, group, user, path, name);
}

int idm_array_insert(IdmMemArray* cursor, int vol, const char* group, const char* user, const char* path,
                     const char* name) {
  return assemble_record(cursor, true, vol, group, user, path, name);
}

void* IDM_idm_array_readp(IdmMemArray* cursor) {
  int type = IDM_idm_memarray_querytype(cursor);
  // The type is tested first, so a cursor over other records is not moved.
  return is_model_type(type) ? idm::mem_read_pointer(cursor, type) : nullptr;
}

// The largest limit leaves the count to the records remaining in the source.
int IDM_idm_array_copy(IdmMemArray* target, IdmMemArray* source) { return copy_records(target, source, UINT32_MAX, nullptr); }

int IDM_idm_array_ncopy(IdmMemArray* target, IdmMemArray* source, int n, int* copied) {
  // A negative n becomes 0; cast directly, -1 would be 4,294,967,295 and would copy everything.
  return copy_records(target, source, n > 0 ? static_cast<uint32_t>(n) : 0, copied);
}

}  // extern "C"
