#include "idmsys/mqvd/model_buffer.h"

#include "idmsys/idm/idm_error.h"

namespace mqvd {

OneModel::~OneModel() {
  if (made_) IDM_idm_idmmem_free(&mem_);
}

bool OneModel::hold(const IdmModelS& model, int* code) {
  if (!made_) {
    if (!IDM_idm_idmmem_init(&mem_, IDM_REC_S) || !IDM_idm_idmmem_allocate(&mem_, 1)) {
      *code = IDM_idm_idmerr_get_error(nullptr);
      if (*code == 0) *code = IDM_MEMORY_ALLOCATE_ERROR;
      return false;
    }
    made_ = true;
  }
  IDM_idm_idmmem_format(&mem_);
  IdmMemArray* cursor = IDM_idm_memarray_open(&mem_);
  if (cursor == nullptr) {
    *code = IDM_MEMORY_ALLOCATE_ERROR;
    return false;
  }
  IDM_idm_memarray_writes(cursor, &model, 1);
  IDM_idm_memarray_close(cursor);
  return true;
}

}  // namespace mqvd
