// The archive import: the drawings of a transfer archive listed by a name
// pattern, the selected ones imported in one call into a destination
// chosen in the target location dialog, with the DMNDWG section of the
// report.
#ifndef TARVEX_IDMSYS_MQVD_ARCHIVE_IMPORT_DIALOG_H
#define TARVEX_IDMSYS_MQVD_ARCHIVE_IMPORT_DIALOG_H

#include <cstdint>

#include "idmsys/idm/model_record.h"
#include "idmsys/mqvd/target_dialog.h"

enum MqvdDmndwgObject : int {
  MQVD_DMNDWG_WINDOW = 23,
  MQVD_DMNDWG_PATTERN = 1,
  MQVD_DMNDWG_LIST = 2,
  MQVD_DMNDWG_ALL = 3,
  MQVD_DMNDWG_IMPORT = 4,
  MQVD_DMNDWG_CANCEL = 5,
  MQVD_DMNDWG_COUNT = 7,
  MQVD_DMNDWG_HELP = 10,
};

extern "C" {

// Lists the archive and imports the drawings the operator selects: 1 when
// an import was run (the options are then written back), 0 when cancelled
// or when the archive lists no drawing.
int MQVD_mqvd_dmndwg(MqvdTargetOptions* options, const IdmModelS* destination, const char* archive,
                     const char* report);

}  // extern "C"

#endif
