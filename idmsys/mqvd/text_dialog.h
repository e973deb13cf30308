// The model text command: the one-line text of a selection's models set
// one at a time or on all remaining ones, each with an entry in the TEXT
// section of the report.
#ifndef TARVEX_IDMSYS_MQVD_TEXT_DIALOG_H
#define TARVEX_IDMSYS_MQVD_TEXT_DIALOG_H

#include "idmsys/idm/mem_array.h"

enum MqvdTextObject : int {
  MQVD_TEXT_WINDOW = 22,
  MQVD_TEXT_LABEL = 1,
  MQVD_TEXT_FIELD = 2,
  MQVD_TEXT_ONE = 3,
  MQVD_TEXT_ALL = 4,
  MQVD_TEXT_SKIP = 5,
  MQVD_TEXT_CANCEL = 6,
  MQVD_TEXT_HELP = 8,
};

extern "C" {

// Runs the dialog over a selection of server records; 1 however it ended.
int MQVD_mqvd_text(IdmMem* selection, const char* report);

}  // extern "C"

#endif
