// Delete and rename of a selection of models on their drawing servers,
// each model checked (connection, device, file type, privilege kind 4 to
// delete, 5 to rename) and reported to the callback (model_walk.h): delete
// in the reporting interrupt form with (model, 0, null, 0, code), rename in
// the ending form with (current name, 0, new name, 0, code).
#ifndef TARVEX_IDMSYS_IDM_MODEL_DELETE_H
#define TARVEX_IDMSYS_IDM_MODEL_DELETE_H

#include "idmsys/idm/model_walk.h"

extern "C" {

// Models: server records (types 1 or 2).  1 when every model was done,
// else 0 with the walk's last error or the set-up's.
int IDM_idm_model_delete(IdmMem* models, IdmModelCallback callback);
// The n-th record of new_names holds the n-th model's new name in its name
// field.  Names travel as 20-character fields filled with blanks; the new
// name is upper-cased.  An empty name fails the model with 161.
int IDM_idm_model_rename(IdmMem* models, IdmMem* new_names, IdmModelCallback callback);

}  // extern "C"

#endif
