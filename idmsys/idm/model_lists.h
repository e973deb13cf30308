// The model lists of a group and user of a volume: made once under a
// search criteria record (a drawing server's sorted list file, or for a GX
// volume the whole list held in memory), handed out in ranges as model
// records, and closed.  One list per process at a time.  Each function
// clears the last error and records a failure: 1, or 0.
#ifndef TARVEX_IDMSYS_IDM_MODEL_LISTS_H
#define TARVEX_IDMSYS_IDM_MODEL_LISTS_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/search_criteria.h"
#include "idmsys/idm/server_lists.h"

extern "C" {

// Closes the previous list and makes the list of the place's volume, group
// and user; *count receives its number of models.  212 for a group and user
// without models; 143 when the interrupt test asks to stop after the list
// was made (it stays open then).
int IDM_idm_model_listm(const IdmModelS* place, const IdmSearchCriteria* criteria, int32_t* count);
// Appends a range of the open list to records (type 1 or 2), growing the
// buffer once to hold the whole list: list mode 1 from the position's first
// number, mode 0 after its offset (which advances); count 0 to the end.
// 164 at the end of the list (the records read stay).
int IDM_idm_model_listg(const IdmModelS* place, IdmListPos* position, IdmMem* records);
int IDM_idm_model_listc(void);
// The number of models of the place's group and user (0 without models).
int IDM_idm_model_querycount(const IdmModelS* place, int32_t* count);
void idm_model_set_listmode(int mode);

int idm_gx_model_list(const IdmModelS* place, const IdmSearchCriteria* criteria, IdmMem* list);
int idm_model_listg_server(const IdmModelS* place, IdmListPos* position, IdmMem* records);
int idm_model_listg_gx(const IdmModelS* place, IdmListPos* position, IdmMem* records);

}  // extern "C"

namespace idm {
// Models of one GX list at most.
constexpr int kGxListMax = 32759;
}  // namespace idm

#endif
