// The remote logon dialog: a user id and password of a GX host handed to
// the data manager for one of that host's volumes, after the host's
// connection has been tried.
#ifndef TARVEX_IDMSYS_MQVD_REMOTE_LOGON_DIALOG_H
#define TARVEX_IDMSYS_MQVD_REMOTE_LOGON_DIALOG_H

#include "idmsys/idm/volume_table.h"

enum MqvdGxLogonObject : int {
  MQVD_GXLOGON_WINDOW = 29,
  MQVD_GXLOGON_USER = 3,
  MQVD_GXLOGON_PASSWORD = 4,
  MQVD_GXLOGON_OK = 5,
  MQVD_GXLOGON_CANCEL = 6,
  MQVD_GXLOGON_HELP = 7,
  MQVD_GXLOGON_VOLUME = 9,
  MQVD_GXLOGON_VOLUME_BUTTON = 10,
};

extern "C" {

// Proposes the GX volume of *vol; 1 after a logon with *vol set to the
// volume logged on to, 0 on cancel with *vol unchanged.
int MQVD_mqvd_gxlogon(IdmVolId* vol);

}  // extern "C"

#endif
