// Copy and move of a selection of models between places on drawing
// servers, one model at a time: every model checked against the
// connections, the device, the privilege registry, the existence and read
// status of source and target, the model-count limit and the options, its
// drawing moved through a local work file and reported to the callback
// (model_walk.h; ending interrupt form).
//
// Options word: bit 1 an existing target is never replaced (252), bit 2 it
// is replaced unless password-protected (246), read-only (243) or locked
// (249), bit 4 it is replaced whatever its status (the server's answer to
// the open is reported), bit 8 a locked source or existing target fails
// with 249.  A move with bit 1 or 2 takes a free source only.
#ifndef TARVEX_IDMSYS_IDM_MODEL_COPY_H
#define TARVEX_IDMSYS_IDM_MODEL_COPY_H

#include "idmsys/idm/model_walk.h"

extern "C" {

// Sources and targets are selections of server records (types 1 or 2) of
// equal order; in a target an empty volume, group or user stands for the
// source's, and its name is cut after 20 characters.  1 when every model
// was done, else 0 with the walk's last error or the set-up's.
int IDM_idm_model_copy(IdmMem* sources, IdmMem* targets, int32_t options, IdmModelCallback callback);
int IDM_idm_model_move(IdmMem* sources, IdmMem* targets, int32_t options, IdmModelCallback callback);

// Moves one drawing's bytes from source to target through a work file
// "TARVEX\*.XXX" below the current work volume's directory (deleted on
// every path), blocks of 262,144 bytes; the target's name is written into
// the drawing's header (blank filled to 20 characters).  1, or 0 with the
// last error set and *outcome 1 (108 when the target volume has less room
// than the size and 16,384 bytes).
int idm_copy_through_workfile(IdmModelS source, IdmModelS target, int* outcome);

}  // extern "C"

#endif
