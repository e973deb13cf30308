// The read status command: the models of a selection set read/write,
// read-only or locked one at a time or all remaining ones, each with an
// entry in the FLAGS section of the report.
#ifndef TARVEX_IDMSYS_MQVD_FLAGS_DIALOG_H
#define TARVEX_IDMSYS_MQVD_FLAGS_DIALOG_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"

enum MqvdFlagsObject : int {
  MQVD_FLAGS_WINDOW = 7,
  MQVD_FLAGS_ONE = 1,
  MQVD_FLAGS_ALL = 2,
  MQVD_FLAGS_SKIP = 3,
  MQVD_FLAGS_CANCEL = 4,
  MQVD_FLAGS_CONTROL = 5,
  MQVD_FLAGS_READ_WRITE = 6,
  MQVD_FLAGS_READ_ONLY = 7,
  MQVD_FLAGS_LOCK = 8,
  MQVD_FLAGS_LABEL = 9,
  MQVD_FLAGS_HELP = 10,
};

// The caller's choice (1 read/write, 2 read-only, 4 locked) and the
// restriction (2: no lock offered, read/write refuses a locked model).
struct MqvdFlagsOptions {
  int32_t choice;
  int32_t restriction;
};

extern "C" {

// Runs the dialog over a selection of server records; 1 when the last
// action was a completed This model, All or Skip (the options are then
// written back), else 0.
int MQVD_mqvd_flags(MqvdFlagsOptions* options, IdmMem* selection, const char* report);

}  // extern "C"

#endif
