// Drawing passwords and model texts over a selection of models on their
// drawing servers, each model checked (connection, device, file type,
// privilege kind 13 to set a password, 14 to remove it, 3 to write a text)
// and reported to the callback (model_walk.h, reporting interrupt form)
// with (model as found, 0, model as left, 0, code).
//
// A password travels only to the drawing server, cut or blank padded to 8
// characters; the server keeps its hash.  No report record holds it.
#ifndef TARVEX_IDMSYS_IDM_MODEL_PASSWORD_H
#define TARVEX_IDMSYS_IDM_MODEL_PASSWORD_H

#include "idmsys/idm/model_walk.h"

extern "C" {

// Models: server records (types 1 or 2).  Per model: 246 a password is
// set already, 240 none is set (removal), 243 read-only, 249 locked, 216
// an unknown status, 183 a wrong password (removal).  1 when every model
// was done, else 0 with the walk's last error or the set-up's.
int IDM_idm_password_set(IdmMem* models, const char* password, IdmModelCallback callback);
int IDM_idm_password_remove(IdmMem* models, const char* password, IdmModelCallback callback);

// Writes each model's text of the selection (type 2 only; another type
// gives 0 without a callback or an error) into the drawing, cut to 57
// characters; the second report record carries the text read before.
int idm_model_settext(IdmMem* models, IdmModelCallback callback);

}  // extern "C"

#endif
