/*
 * Gives the construction family's two commons their storage, zeroed at start.
 */
#include "platform/coredata/construction_blocks.h"

FkcncmBlock FKCNCM;
Fkcnc2Block FKCNC2;
