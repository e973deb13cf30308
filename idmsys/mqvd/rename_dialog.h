// The rename command: the models of a selection given new names one at a
// time, each rename or skip with an entry in the RENAME section of the
// report.
#ifndef TARVEX_IDMSYS_MQVD_RENAME_DIALOG_H
#define TARVEX_IDMSYS_MQVD_RENAME_DIALOG_H

#include "idmsys/idm/mem_array.h"

enum MqvdRenameObject : int {
  MQVD_RENAME_WINDOW = 10,
  MQVD_RENAME_ONE = 1,
  MQVD_RENAME_SKIP = 2,
  MQVD_RENAME_CANCEL = 3,
  MQVD_RENAME_FIELD = 4,
  MQVD_RENAME_LABEL = 6,
  MQVD_RENAME_HELP = 7,
};

extern "C" {

// Runs the dialog over a selection of server records; 1 when a model was
// renamed (or attempted) or skipped, 0 when the operator cancelled first.
int MQVD_mqvd_rename(IdmMem* selection, const char* report);

}  // extern "C"

#endif
