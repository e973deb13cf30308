// The read status of a selection of models changed on their drawing
// servers (reporting interrupt form, model_walk.h): each model reported
// with (status found, 0, status after, 0, code).
//
// Operations: 1 free (from read-only or locked), 7 free from read-only
// only, 3 read-only, 4 locked; a model that has the asked status already
// fails with 254, a password-protected one is never changed (246).
#ifndef TARVEX_IDMSYS_IDM_MODEL_FLAGS_H
#define TARVEX_IDMSYS_IDM_MODEL_FLAGS_H

#include "idmsys/idm/model_walk.h"

extern "C" {

// The reserved word is not read.  1 when every model was changed, else 0
// with the walk's last error or the set-up's.
int IDM_idm_model_updateflags(IdmMem* models, int32_t operation, int32_t reserved, IdmModelCallback callback);

}  // extern "C"

#endif
