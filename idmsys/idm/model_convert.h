// Conversion between managed drawings on drawing servers and drawing files
// in operating-system directories, model by model over two selections of
// equal order (model_walk.h, ending interrupt form), and the directory
// list of the dialogs' directory picker.
//
// Each model is reported as (source record, 0, target record, 0, code):
// the server side as an IdmModelX (volume, group, user, name), the
// directory side as an IdmModelXC (volume, path, file name without its
// extension).  File names never hold a separator or "..": such a name
// fails its model with 218.
#ifndef TARVEX_IDMSYS_IDM_MODEL_CONVERT_H
#define TARVEX_IDMSYS_IDM_MODEL_CONVERT_H

#include "idmsys/idm/model_walk.h"

extern "C" {

// Server models (types 1, 2) to files (types 3, 4; an empty file name is
// made from the model name, inner blanks as "_", with the configured
// extension).  Version-3 drawings only (else 214); the header's name is
// the file's, its read status free.  Mode 1 keeps an existing file (252).
int IDM_idm_convert_qvos(IdmMem* sources, IdmMem* targets, int32_t mode, IdmModelCallback callback);
// Files (types 3, 4) to server models (types 1, 2; an empty model name is
// the file's).  A volume of index kind 1 takes none (214).  Mode 1 keeps
// an existing model (252), mode 2 replaces only a free one.
int IDM_idm_convert_osqv(IdmMem* sources, IdmMem* targets, int32_t mode, IdmModelCallback callback);

// Appends the subdirectories of a directory ("." and ".." among them) to
// a buffer of type 3 or 4, the name in the path field.  1, or 0 with 160
// (buffer type) or 140.
int IDM_idm_dir_list(const char* directory, IdmMem* buffer);

}  // extern "C"

#endif
