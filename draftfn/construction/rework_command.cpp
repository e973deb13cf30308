#include "draftfn/construction/construction_routines.h"
void fkcn_rework(int32_t* result) { *result = DLM_ATTN_END; }
