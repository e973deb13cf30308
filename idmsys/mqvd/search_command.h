// The search command: asks for the criteria, then writes the SEARCH report
// of the models of a selection (models, users, groups, volumes) that meet
// them.
#ifndef TARVEX_IDMSYS_MQVD_SEARCH_COMMAND_H
#define TARVEX_IDMSYS_MQVD_SEARCH_COMMAND_H

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/search_criteria.h"

extern "C" {

// Unset from and to dates (first word 0) become now in *criteria before the
// dialog.  0 when the operator cancelled the criteria (nothing written); 1
// after the report was written (102 is shown when it cannot be opened).
int MQVD_mqvd_search(IdmMem* selection, IdmSearchCriteria* criteria, const char* report);

// The searches of one entry of each level, writing its report lines.
// criteria is the caller's record; the user search sets its list range.
void mqvd_search_walk_model(const IdmModelS* model, const IdmSearchCriteria* criteria);
void mqvd_search_walk_user(const IdmModelS* user, IdmSearchCriteria* criteria);
void mqvd_search_walk_group(const IdmModelS* group, IdmSearchCriteria* criteria);
void mqvd_search_walk_volume(const IdmModelS* volume, IdmSearchCriteria* criteria);

}  // extern "C"

#endif
