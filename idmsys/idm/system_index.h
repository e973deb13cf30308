// The drawing counts that the drawing service keeps for a group and user.
#ifndef TARVEX_IDMSYS_IDM_SYSTEM_INDEX_H
#define TARVEX_IDMSYS_IDM_SYSTEM_INDEX_H

#include "idmsys/idm/model_record.h"

extern "C" {

// The two counts of the record's volume, group and user: counts[0] the
// service's second word (the limit, -1 for none), counts[1] its first (the
// number of models; 0 when there is none).  1, or 0 with the error, which a
// failure at the record's own volume also writes to *error (the privilege
// volume's failures only to the last error; 200 when there is none).
int IDM_idm_system_index(const IdmModelS* record, int* counts, int* error);

}  // extern "C"

#endif
