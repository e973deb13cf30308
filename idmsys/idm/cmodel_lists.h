// The client model lists: the drawing files of an operating-system
// directory of a directory volume (index kind 4), listed by the drawing
// server under search criteria, read in ranges as client model records,
// and one drawing file's properties.  One list at a time.  Each function
// except IDM_idm_cmodel_listc clears the last error and records a
// failure: 1, or 0.  No record carries a drawing password.
#ifndef TARVEX_IDMSYS_IDM_CMODEL_LISTS_H
#define TARVEX_IDMSYS_IDM_CMODEL_LISTS_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/search_criteria.h"
#include "idmsys/idm/server_lists.h"

extern "C" {

// location: a client record naming the volume and the directory.
int IDM_idm_cmodel_listm(const IdmModelSC* location, const IdmSearchCriteria* criteria, int32_t* count);
// Appends a range of the open list to buffer (type 3 or 4), 300 entries a
// service call: range mode 1 from the first number, 0 from the offset
// (which advances); count 0 to the end.
int IDM_idm_cmodel_listg(const IdmModelSC* location, IdmListPos* position, IdmMem* buffer);
int IDM_idm_cmodel_listc(void);
void idm_cmodel_set_listmode(int mode);
// The properties of the drawing file that location names (volume, path,
// file name) into record; 212 with the record untouched when there is no
// such file.
int IDM_idm_cmodel_info(const IdmModelSC* location, IdmModelXC* record);

}  // extern "C"

#endif
