// The one definition of each block of the element editing family; all
// start zeroed.
#include "platform/coredata/editing_blocks.h"

extern "C" {

FkedcmBlock FKEDCM;
FkedopBlock FKEDOP;
FkednsBlock FKEDNS;

}  // extern "C"
