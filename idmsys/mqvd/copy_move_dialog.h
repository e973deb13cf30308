// The copy and move command: the models of a selection copied or moved to
// a destination volume, group and user, optionally under a new name, one
// at a time or all remaining ones, each with its entries in the COPY or
// MOVE section of the report.
#ifndef TARVEX_IDMSYS_MQVD_COPY_MOVE_DIALOG_H
#define TARVEX_IDMSYS_MQVD_COPY_MOVE_DIALOG_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"

enum MqvdCopyMoveObject : int {
  MQVD_COPYMOVE_WINDOW = 12,
  MQVD_COPYMOVE_LABEL = 1,
  MQVD_COPYMOVE_NAME_LABEL = 2,
  MQVD_COPYMOVE_VOLUME = 6,
  MQVD_COPYMOVE_GROUP = 7,
  MQVD_COPYMOVE_USER = 8,
  MQVD_COPYMOVE_SELECT = 9,   // the group and user selection
  MQVD_COPYMOVE_CONTROL = 10,
  MQVD_COPYMOVE_KEEP = 11,
  MQVD_COPYMOVE_REPLACE = 12,
  MQVD_COPYMOVE_OVERWRITE = 13,  // offered in privilege mode only
  MQVD_COPYMOVE_ONE = 14,
  MQVD_COPYMOVE_ALL = 15,
  MQVD_COPYMOVE_SKIP = 16,
  MQVD_COPYMOVE_CANCEL = 17,
  MQVD_COPYMOVE_NAME = 18,
  MQVD_COPYMOVE_HELP = 20,
};

struct MqvdCopyMoveOptions {
  int32_t command;       // 1 copy, any other value move
  int32_t volume_field;  // 1: the destination field can be edited; also the
  int32_t group_field;   // level modes of the group and user selection
  int32_t user_field;
  // 1 keep an existing destination model, 2 replace it unless protected,
  // read-only or locked, 3 replace it in every case (privilege mode).
  int32_t choice;
  int32_t locked;        // 2: refuse locked models
};

extern "C" {

// Runs the dialog over a selection of server records; 1 when the last
// action was a completed This model, All or Skip (the destination and the
// options are then written back), else 0.
int MQVD_mqvd_copymove(MqvdCopyMoveOptions* options, IdmModelS* destination, IdmMem* selection, const char* report);

}  // extern "C"

#endif
