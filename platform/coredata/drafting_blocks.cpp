// The one definition of each drafting block; all start zeroed.
#include "platform/coredata/drafting_blocks.h"

extern "C" {

FkdirvBlock FKDIRV;
FkmodeBlock FKMODE;
FkswchBlock FKSWCH;
FkdispBlock FKDISP;
FkactvBlock FKACTV;
FkworkBlock FKWORK;
FkcmdwBlock FKCMDW;
FkpathBlock FKPATH;
FktxszBlock FKTXSZ;
Fkcmc2Block FKCMC2;
FkcmcmBlock FKCMCM;
FkapcmBlock FKAPCM;
FklcmnBlock FKLCMN;
FklccmBlock FKLCCM;
FkancmBlock FKANCM;
FkcvcmBlock FKCVCM;
Fkcvc2Block FKCVC2;
FkcicmBlock FKCICM;
Fkcic2Block FKCIC2;

}  // extern "C"
