// The compress command: the stored drawings of a selection's models
// compressed or uncompressed one at a time or all remaining ones, each with
// an entry in the COMPRESS or UNCOMPRESS section of the report.
#ifndef TARVEX_IDMSYS_MQVD_COMPRESS_DIALOG_H
#define TARVEX_IDMSYS_MQVD_COMPRESS_DIALOG_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"

enum MqvdCompressObject : int {
  MQVD_COMPRESS_WINDOW = 26,
  MQVD_COMPRESS_LABEL = 1,
  MQVD_COMPRESS_TEXT = 2,
  MQVD_COMPRESS_ONE = 3,
  MQVD_COMPRESS_ALL = 4,
  MQVD_COMPRESS_SKIP = 5,
  MQVD_COMPRESS_CANCEL = 6,
  MQVD_COMPRESS_HELP = 7,
};

extern "C" {

// Direction 1 compresses, any other value uncompresses.  1 when the last
// action was a completed This model, All or Skip, else 0.
int MQVD_mqvd_compress(int32_t direction, IdmMem* selection, const char* report);

}  // extern "C"

#endif
