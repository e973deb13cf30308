// Target records of a conversion from managed drawings to operating-system
// files.
#ifndef TARVEX_IDMSYS_IDM_TARGET_RECORDS_H
#define TARVEX_IDMSYS_IDM_TARGET_RECORDS_H

#include "idmsys/idm/mem_array.h"

extern "C" {

// For each server record (type 1 or 2) of the source buffer, writes a
// client record (type 3 or 4) from the start of the target buffer: the
// volume and path of the client record, and as file name the model name
// without its trailing blanks, every blank replaced by the replace
// character, with the extension appended.  1, or 0 (nothing written) when
// the types do not fit, a buffer has no storage or the target has room for
// fewer records than the source.
int IDM_idm1_target_qvos(IdmMem* source, IdmModelSC* client, int replace, const char* extension, IdmMem* target);

}  // extern "C"

#endif
