/*
 * Defines the two view family blocks, both zeroed at program start.
 */
#include "platform/coredata/view_blocks.h"

FkcecmBlock FKCECM;
Fkcec2Block FKCEC2;
