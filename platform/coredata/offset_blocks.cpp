/*
 * Holds the single definition of each shared block of the offset family.
 */
#include "platform/coredata/offset_blocks.h"

FkosmnBlock FKOSMN;
FkoscmBlock FKOSCM;
Fkosc2Block FKOSC2;
FkoptsBlock FKOPTS;
FkdfstBlock FKDFST;
Fkdfs2Block FKDFS2;
