// The flowed-text working blocks.
#include "platform/coredata/flow_text_blocks.h"

// Static storage duration starts every block zeroed, null pointers and counts included.
Fktxl1Block FKTXL1;
Fktxl2Block FKTXL2;
Fktxl3Block FKTXL3;
Fktxl4Block FKTXL4;
Fktxl5Block FKTXL5;
FktxctBlock FKTXCT;
FktxenBlock FKTXEN;
FktxlsBlock FKTXLS;
