// Dropping the parametric data of a part.
#include "partsfn/model/part_params.h"

#include "common/param_command_services.h"
#include "common/param_data_services.h"
#include "partsfn/model/part_links.h"
#include "platform/coreutil/part_edits.h"

extern "C" {

// Frees the parametric data and makes the part plain again by changing the sub-type on the part
// element and its header together, since both carry the kind. Kinds other than 20 and 21 give
// plain 0 and stay as they are.
int32_t parts_drop_param(const ElemPtr* part) {
  C_pdu_mfree();
  C_pdu_cptfree();
  ElemPtr table{0, 0};
  int32_t used = 0;
  // A negative query result or a zero element leaves nothing to erase.
  if (C_pdu_qrycptb(0, &table, &used) >= 0 && table.elem != 0) {
    int32_t status = 0;
    C_mgers_erasez(&table, &status);
  }
  ElemPtr header = parts_links::header_of(*part);
  int32_t kind = C_mgqry_getsgt(part);
  int32_t plain = kind == PART_KIND_PARAMETRIC ? PART_KIND_OWN
                  : kind == PART_KIND_PARAM_LIBRARY ? PART_KIND_LIBRARY : 0;
  if (plain != 0) {
    C_mgrpl_chgsgt(part, plain);
    if (header.elem != 0) C_mgrpl_chgsgt(&header, plain);
  }
  return PARTS_OK;
}

int32_t parts_drop_paramtbl(const ElemPtr*) {
  C_pdu_cptfree();
  C_meers_delusm(kPartsParamTableSymbol);
  return PARTS_OK;
}

}  // extern "C"
