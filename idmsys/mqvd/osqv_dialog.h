// The file to model conversion: drawing files of client directories
// converted into models of a destination volume, group and user, one at a
// time or all remaining ones, each with an entry in the OSQV section of the
// report.
#ifndef TARVEX_IDMSYS_MQVD_OSQV_DIALOG_H
#define TARVEX_IDMSYS_MQVD_OSQV_DIALOG_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"

enum MqvdOsqvObject : int {
  MQVD_OSQV_WINDOW = 28,
  MQVD_OSQV_LABEL = 1,
  MQVD_OSQV_VOLUME = 6,
  MQVD_OSQV_GROUP = 7,
  MQVD_OSQV_USER = 8,
  MQVD_OSQV_SELECT = 9,  // the group and user selection
  MQVD_OSQV_NAME = 11,
  MQVD_OSQV_CONTROL = 12,
  MQVD_OSQV_KEEP = 13,
  MQVD_OSQV_REPLACE = 14,
  MQVD_OSQV_OVERWRITE = 15,  // offered in privilege mode only
  MQVD_OSQV_ONE = 16,
  MQVD_OSQV_ALL = 17,
  MQVD_OSQV_SKIP = 18,
  MQVD_OSQV_CANCEL = 19,
  MQVD_OSQV_HELP = 20,
};

struct MqvdOsqvOptions {
  int32_t volume_field;  // 1: the destination field can be edited; also the
  int32_t group_field;   // level modes of the group and user selection
  int32_t user_field;
  int32_t unused1;
  // 1 keep an existing model, 2 replace it unless protected, read-only or
  // locked, 3 replace it in every case (privilege mode).
  int32_t choice;
  int32_t unused2;
};

extern "C" {

// Runs the dialog over a selection of client records (drawing files) into
// the destination's volume, group and user.  1 when the last action was a
// completed This file, All or Skip (the destination fields and the options
// are then written back), else 0.
int MQVD_mqvd_osqv(MqvdOsqvOptions* options, IdmModelS* destination, IdmMem* selection, const char* report);

}  // extern "C"

#endif
