// The model to file conversion: the models of a selection converted into
// drawing files of a client volume's directory one at a time or all
// remaining ones, each with an entry in the QVOS section of the report.
#ifndef TARVEX_IDMSYS_MQVD_QVOS_DIALOG_H
#define TARVEX_IDMSYS_MQVD_QVOS_DIALOG_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"

enum MqvdQvosObject : int {
  MQVD_QVOS_WINDOW = 21,
  MQVD_QVOS_LABEL = 1,
  MQVD_QVOS_DIRECTORY = 4,
  MQVD_QVOS_FILE = 6,
  MQVD_QVOS_CONTROL = 7,
  MQVD_QVOS_KEEP = 8,
  MQVD_QVOS_REPLACE = 9,
  MQVD_QVOS_ONE = 10,
  MQVD_QVOS_ALL = 11,
  MQVD_QVOS_SKIP = 12,
  MQVD_QVOS_CANCEL = 13,
  MQVD_QVOS_SELECT = 14,
  MQVD_QVOS_HELP = 15,
};

// Words: the directory selection's first options word; 1 when the
// directory field can be edited; the replacement choice (1 keep an
// existing file, 2 replace it).
struct MqvdQvosOptions {
  int32_t dirsel;
  int32_t directory_field;
  int32_t choice;
};

extern "C" {

// Runs the dialog over a selection of server records into the directory of
// the client record.  1 when the last action was a completed This model,
// All or Skip (the options and the directory field's volume and directory
// are then written back), else 0.
int MQVD_mqvd_qvos(MqvdQvosOptions* options, IdmModelSC* directory, IdmMem* selection, const char* report);

}  // extern "C"

#endif
