// The one definition of each drafting block; all start zeroed except the
// placement family's store template (a point) and lattice defaults, which
// give a first run a valid pitch.
#include "platform/coredata/drafting_blocks.h"

extern "C" {

FkdirvBlock FKDIRV;
FkmodeBlock FKMODE;
FkswchBlock FKSWCH;
FkdispBlock FKDISP;
FkactvBlock FKACTV;
FkworkBlock FKWORK;
FkcmdwBlock FKCMDW;
FkpathBlock FKPATH{'C', {}, {}};
FktxszBlock FKTXSZ;
Fkcmc2Block FKCMC2;
FkcmlkBlock FKCMLK;
FkcmcmBlock FKCMCM;
FkapcmBlock FKAPCM{0, {1, 0, 1}, 0, {}, {}, {10.0, 10.0}, 1, 0};
FklcmnBlock FKLCMN;
FklccmBlock FKLCCM;
FkancmBlock FKANCM;
FkcvcmBlock FKCVCM;
Fkcvc2Block FKCVC2;
FkcicmBlock FKCICM;
Fkcic2Block FKCIC2;

}  // extern "C"
