// One model's information lines: the extended record of a model on a
// drawing server, from its short text and the application-data tables it
// holds.  The password field stays empty.
#ifndef TARVEX_IDMSYS_IDM_MODEL_INFO_H
#define TARVEX_IDMSYS_IDM_MODEL_INFO_H

#include <cstdint>

#include "idmsys/idm/model_record.h"

extern "C" {

// Fills record (zeroed first) for the model that `model` names: 1, or 0
// with the last error set (the record may then be partly filled).  When the
// drawing holds application-data tables, the compression word carries
// their bits instead: 1 table 5001, 2 table 5002, 4 table 5007, 16 record
// 15000.
int IDM_idm_model_info(const IdmModelS* model, IdmModelX* record);

}  // extern "C"

namespace idm {
// The application-data bits of `n` id pairs (the first word of each pair
// is the id).
int32_t appdata_bits(const int32_t* pairs, int n);
}  // namespace idm

#endif
