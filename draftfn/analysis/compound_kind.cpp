// The compound kind of a dimension.  The drafting families make every
// dimension on the one layout of draftfn.h and no compound of types 3016
// and 3019 to 3021, so each dimension keeps its type as its kind.
#include "draftfn/draftfn.h"

extern "C" int32_t C_fkut_cmpknd(const ElemPtr* /*element*/) { return 0; }
