/*
 * Edits a buffer of typed records through one cursor: insert, replace, get and remove first move
 * it to the wanted position and then act on the record there. The type read back from the cursor
 * picks the matching record functions. mqvd_mlist_open has to succeed before the other calls, and
 * mqvd_mlist_close ends the list together with its buffer. Insert and replace may reallocate the
 * buffer, so a pointer to a record must not be kept across them.
 */
#include "idmsys/mqvd/model_list.h"

#include <cstring>

namespace {

constexpr int kMlistGrowth = 10;

bool mlist_server(int type) { return type == IDM_REC_S || type == IDM_REC_X; }
bool mlist_client(int type) { return type == IDM_REC_SC || type == IDM_REC_XC; }

// Room for one more record: the buffer grows to used + 10 when full.
bool mlist_grow(IdmMemArray* list) {
  int allocated = 0, used = 0;
  if (!IDM_idm_memarray_allocated(list, &allocated) || !IDM_idm_memarray_used(list, &used)) return false;
  // With 1 record used of 1 allocated, 2 exceeds 1 and the buffer is reallocated for 11; the next
  // ten inserts then need no reallocation.
  if (used + 1 <= allocated) return true;
  if (!IDM_idm_idmmem_reallocate(list->buffer, static_cast<uint32_t>(used + kMlistGrowth))) return false;
  // The cursor was opened over the buffer as it was before, so it is brought into line before
  // further use.
  return idm_memarray_sync(list) != 0;
}

bool mlist_seek(IdmMemArray* list, int position) {
  return list != nullptr && position >= 0 && IDM_idm_memarray_seek(list, position, 1) != 0;
}

void* mlist_pointer(IdmMemArray* list, int type) {
  switch (type) {
    case IDM_REC_S: return IDM_idm_memarray_readsp(list);
    case IDM_REC_X: return IDM_idm_memarray_readxp(list);
    case IDM_REC_SC: return IDM_idm_memarray_readscp(list);
    case IDM_REC_XC: return IDM_idm_memarray_readxcp(list);
    default: return nullptr;
  }
}

}  // namespace

extern "C" {

IdmMemArray* mqvd_mlist_open(int type, IdmMem* buffer) {
  if (buffer == nullptr || !IDM_idm_idmmem_init(buffer, type)) return nullptr;
  if (!IDM_idm_idmmem_allocate(buffer, 1)) return nullptr;
  IdmMemArray* list = IDM_idm_memarray_open(buffer);
  // On failure the buffer is released here, leaving the caller nothing to close.
  if (list == nullptr) IDM_idm_idmmem_free(buffer);
  return list;
}

void mqvd_mlist_close(IdmMemArray* list, IdmMem* buffer) {
  // The cursor goes first because it stands on the buffer freed next; either argument may be null.
  if (list) IDM_idm_memarray_close(list);
  if (buffer) IDM_idm_idmmem_free(buffer);
}

int mqvd_mlist_insert(IdmMemArray* list, int position, const void* record) {
  // Room is made before the seek because growing works on the same cursor; the position must be
  // the last thing set before the insert.
  if (list == nullptr || record == nullptr || !mlist_grow(list) || !mlist_seek(list, position)) return 0;
  switch (IDM_idm_memarray_querytype(list)) {
    case IDM_REC_S: return IDM_idm_memarray_inserts(list, static_cast<const IdmModelS*>(record), 1) ? 1 : 0;
    case IDM_REC_X: return IDM_idm_memarray_insertx(list, static_cast<const IdmModelX*>(record), 1) ? 1 : 0;
    case IDM_REC_SC: return IDM_idm_memarray_insertsc(list, static_cast<const IdmModelSC*>(record), 1) ? 1 : 0;
    case IDM_REC_XC: return IDM_idm_memarray_insertxc(list, static_cast<const IdmModelXC*>(record), 1) ? 1 : 0;
    default: return 0;
  }
}

int mqvd_mlist_replace(IdmMemArray* list, int position, const void* record) {
  if (list == nullptr || record == nullptr || !mlist_grow(list) || !mlist_seek(list, position)) return 0;
  int type = IDM_idm_memarray_querytype(list);
  if (type < IDM_REC_S || type > IDM_REC_XC) return 1;
  void* at = mlist_pointer(list, type);
  if (at == nullptr) return 0;
  // The record is copied whole by the list's own type, so the caller must pass a record of that
  // type.
  std::memcpy(at, record, idm_mem_record_size(type));
  return 1;
}

int mqvd_mlist_get(IdmMemArray* list, int position, int type, void* out) {
  if (out == nullptr || !mlist_seek(list, position)) return 0;
  int own = IDM_idm_memarray_querytype(list);
  void* at = mlist_pointer(list, own);
  if (at == nullptr) return 0;
  if (type == own) {
    std::memcpy(out, at, idm_mem_record_size(type));
    return 1;
  }
  bool server = mlist_server(own) && mlist_server(type);
  // Short and extended records convert into each other only within the server pair or the client
  // pair; asking a server list for a client record yields 0 and leaves out untouched.
  if (!server && !(mlist_client(own) && mlist_client(type))) return 0;
  IDM_idm_idmmodel_putVol(type, out, IDM_idm_idmmodel_getVol(own, at));
  if (server) {
    const char* group = IDM_idm_idmmodel_getGroup(own, at);
    const char* user = IDM_idm_idmmodel_getUser(own, at);
    IDM_idm_idmmodel_putGroup(type, out, group ? group : "");
    IDM_idm_idmmodel_putUser(type, out, user ? user : "");
  } else {
    // A client record's place is its directory path.
    const char* path = IDM_idm_idmmodel_getPath(own, at);
    IDM_idm_idmmodel_putPath(type, out, path ? path : "");
  }
  const char* name = IDM_idm_idmmodel_getModelname(own, at);
  IDM_idm_idmmodel_putModelname(type, out, name ? name : "");
  IDM_idm_idmmodel_putApldata1(type, out, IDM_idm_idmmodel_getApldata1(own, at));
  IDM_idm_idmmodel_putApldata2(type, out, IDM_idm_idmmodel_getApldata2(own, at));
  return 1;
}

int mqvd_mlist_remove(IdmMemArray* list, int position) {
  if (!mlist_seek(list, position)) return 0;
  int used = 0;
  IDM_idm_memarray_used(list, &used);
  // The seek alone is not enough, since the end is a valid place for inserting: with 3 records,
  // position 3 can be reached but holds nothing to remove.
  if (position >= used) return 0;
  return IDM_idm_memarray_remove(list, 1) ? 1 : 0;
}

int mqvd_mlist_count(IdmMemArray* list, int* count) {
  if (list == nullptr || count == nullptr) return 0;
  return IDM_idm_memarray_used(list, count) ? 1 : 0;
}

}  // extern "C"
