// The group and user selection: a volume, a group of it and a user of that
// group chosen from three lists that fill one another from the data
// manager, and the current location of the configuration set at start-up
// from the saved drawing buffer or through the selection.
#ifndef TARVEX_IDMSYS_MQVD_GROUP_USER_DIALOG_H
#define TARVEX_IDMSYS_MQVD_GROUP_USER_DIALOG_H

#include <cstdint>

#include "idmsys/idm/model_record.h"

enum MqvdGrpselObject : int {
  MQVD_GRPSEL_WINDOW = 2,
  MQVD_GRPSEL_VOLUMES = 1,  // one volume a row
  MQVD_GRPSEL_GROUPS = 2,   // four groups a row
  MQVD_GRPSEL_USERS = 3,    // three users a row, "*" before one holding drawings
  MQVD_GRPSEL_OK = 4,
  MQVD_GRPSEL_CANCEL = 5,
  MQVD_GRPSEL_VOLUME_COUNT = 9,
  MQVD_GRPSEL_GROUP_COUNT = 10,
  MQVD_GRPSEL_USER_COUNT = 11,
  MQVD_GRPSEL_HELP = 15,
};

// Level modes.
enum MqvdGrpselMode : int32_t {
  MQVD_GRPSEL_FIXED = 0,     // only the given value, which must exist
  MQVD_GRPSEL_REQUIRED = 1,  // the whole list; OK stays off while the level is empty
  MQVD_GRPSEL_UNUSED = 4,    // group and user only: the list stays empty, OK clears the level
  // any other value: the whole list, the level may stay empty
};

// Volume filter bits.
enum MqvdGrpselFilter : int32_t {
  MQVD_GRPSEL_LOCAL = 1,   // local volumes of drawing-server hosts
  MQVD_GRPSEL_SERVER = 2,  // server volumes of drawing-server hosts
  MQVD_GRPSEL_GX = 4,      // GX volumes
};

struct MqvdGrpselOptions {
  int32_t volume_mode;
  int32_t group_mode;
  int32_t user_mode;
  // 1: activating a row ends the dialog with it; not 0: a group or user
  // left unchosen is cleared in the caller's record.
  int32_t choose;
  int32_t filter;
};

namespace mqvd {

// A volume of a GX host (host kinds 8 and 16).
bool volume_is_gx(int vol);

}  // namespace mqvd

extern "C" {

// Runs the selection on the caller's location (volume id, group, user);
// 1 with the choice written into it (OK or activation), 0 on cancel with
// the location unchanged.
int MQVD_mqvd_grpsel(const MqvdGrpselOptions* options, IdmModelS* location);
// Sets the configuration's current volume, group and user: from the saved
// drawing buffer when that location is still usable, else through the
// selection; 1 when set, 0 when not.
int MQVD_mqvd_grpusr(void);

}  // extern "C"

#endif
