// The stored form of a selection of models compressed or expanded by their
// drawing servers (reporting interrupt form, model_walk.h), each model
// reported with (model, 0, null, 0, code).
#ifndef TARVEX_IDMSYS_IDM_MODEL_COMPRESS_H
#define TARVEX_IDMSYS_IDM_MODEL_COMPRESS_H

#include "idmsys/idm/model_walk.h"

extern "C" {

// The mode goes to the server as given (0 compress, 1 expand).  1 when
// every model was done, else 0 with the walk's last error or the set-up's.
int IDM_idm_model_compress(IdmMem* models, int32_t mode, IdmModelCallback callback);

}  // extern "C"

#endif
