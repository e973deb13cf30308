/*
 * Keeps a single record in a buffer that is allocated at the first hold and reused by later ones.
 * open readies the buffer and a cursor, hold writes the record and closes the cursor again, and
 * the destructor frees the buffer if one was made.
 */
#include "idmsys/mqvd/model_buffer.h"

#include "idmsys/idm/idm_error.h"

namespace mqvd {

OneModel::~OneModel() {
  if (made_) IDM_idm_idmmem_free(&mem_);
}

IdmMemArray* OneModel::open(int type, int* code) {
  // A buffer serves one record type only, so a change of type frees it and builds another.
  if (made_ && static_cast<int>(mem_.type) != type) {
    IDM_idm_idmmem_free(&mem_);
    made_ = false;
  }
  if (!made_) {
    if (!IDM_idm_idmmem_init(&mem_, type) || !IDM_idm_idmmem_allocate(&mem_, 1)) {
      *code = IDM_idm_idmerr_get_error(nullptr);
      // A failure always reports a nonzero code, even when the data manager recorded none.
      if (*code == 0) *code = IDM_MEMORY_ALLOCATE_ERROR;
      return nullptr;
    }
    made_ = true;
  }
  IDM_idm_idmmem_format(&mem_);
  IdmMemArray* cursor = IDM_idm_memarray_open(&mem_);
  if (cursor == nullptr) *code = IDM_MEMORY_ALLOCATE_ERROR;
  return cursor;
}

bool OneModel::hold(const IdmModelS& model, int* code) {
  IdmMemArray* cursor = open(IDM_REC_S, code);
  if (cursor == nullptr) return false;
  IDM_idm_memarray_writes(cursor, &model, 1);
  IDM_idm_memarray_close(cursor);
  return true;
}

bool OneModel::hold(const IdmModelSC& file, int* code) {
  IdmMemArray* cursor = open(IDM_REC_SC, code);
  if (cursor == nullptr) return false;
  IDM_idm_memarray_writesc(cursor, &file, 1);
  IDM_idm_memarray_close(cursor);
  return true;
}

}  // namespace mqvd
