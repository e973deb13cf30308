// The one definition of each of the analysis family's outside words; both
// start zeroed (no library name, no part window).
#include "platform/coredata/analysis_blocks.h"

extern "C" {

FkannmBlock FKANNM;
FkanpfBlock FKANPF;

}  // extern "C"
