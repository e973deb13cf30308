// The target location dialog: a destination volume, group and user and
// the replacement choice that goes with it, edited in the caller's
// records.
#ifndef TARVEX_IDMSYS_MQVD_TARGET_DIALOG_H
#define TARVEX_IDMSYS_MQVD_TARGET_DIALOG_H

#include <cstdint>

#include "idmsys/idm/model_record.h"

enum MqvdTargetObject : int {
  MQVD_TARGET_WINDOW = 5,
  MQVD_TARGET_VOLUME = 5,
  MQVD_TARGET_GROUP = 6,
  MQVD_TARGET_USER = 7,
  MQVD_TARGET_OK = 8,
  MQVD_TARGET_SELECT = 9,  // the group and user selection
  MQVD_TARGET_CANCEL = 10,
  MQVD_TARGET_KEEP = 12,
  MQVD_TARGET_REPLACE = 13,
  MQVD_TARGET_OVERWRITE = 14,
  MQVD_TARGET_HELP = 15,
};

struct MqvdTargetOptions {
  int32_t volume_field;  // 1: the field can be edited; also the level modes
  int32_t group_field;   // of the group and user selection
  int32_t user_field;
  int32_t filter;        // the group and user selection's volume filter
  // 1 keep existing models, 2 replace them unless protected, 3 replace
  // them in every case.
  int32_t choice;
  // 3: the third choice always offered, a group and a user required; any
  // other value: the third choice in privilege mode only.
  int32_t kind;
};

extern "C" {

// Runs the dialog on the caller's destination (volume id, group, user):
// 1 on OK with the destination and the options written back, 0 when
// cancelled.
int MQVD_mqvd_target(MqvdTargetOptions* options, IdmModelS* destination);

}  // extern "C"

#endif
