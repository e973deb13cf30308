// The one definition of each text family block; all start zeroed but the
// scale factor of the scaled text size, which starts at 1.
#include "platform/coredata/text_blocks.h"

extern "C" {

FktxcmBlock FKTXCM;
Fktxc2Block FKTXC2;
FktxstBlock FKTXST;
FktxpsBlock FKTXPS{{}, 1.0};
Fktxp3Block FKTXP3;
FktxdfBlock FKTXDF;
FktxsvBlock FKTXSV;
FktxrqBlock FKTXRQ;
Fktxw1Block FKTXW1;
FkdmcmBlock FKDMCM;

}  // extern "C"
