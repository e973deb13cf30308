// The model management hub: a list of models gathered with the model
// selection dialogs, and the copy, move, delete, rename, read status and
// password commands run on the whole list, with what each successful
// command appended to the report shown in a report viewer beside the hub.
#ifndef TARVEX_IDMSYS_MQVD_MANAGE_DIALOG_H
#define TARVEX_IDMSYS_MQVD_MANAGE_DIALOG_H

#include <cstdint>

#include "idmsys/idm/model_record.h"
#include "idmsys/idm/search_criteria.h"
#include "idmsys/mqvd/model_selection_dialog.h"

enum MqvdManageObject : int {
  MQVD_MANAGE_WINDOW = 17,
  MQVD_MANAGE_LIST = 1,
  MQVD_MANAGE_COPY = 4,
  MQVD_MANAGE_MOVE = 5,
  MQVD_MANAGE_DELETE = 6,
  MQVD_MANAGE_RENAME = 7,
  MQVD_MANAGE_FLAGS = 8,
  MQVD_MANAGE_PASSWORD = 9,
  MQVD_MANAGE_SELECT = 10,
  MQVD_MANAGE_REMOVE = 11,
  MQVD_MANAGE_CLEAR = 12,
  MQVD_MANAGE_CLOSE = 13,
  MQVD_MANAGE_COUNT = 15,
  MQVD_MANAGE_HELP = 17,
};

// The report viewer, a modeless window beside the hub.
enum MqvdViewerObject : int {
  MQVD_VIEWER_WINDOW = 18,
  MQVD_VIEWER_LINES = 1,
  MQVD_VIEWER_CLOSE = 2,
  MQVD_VIEWER_HELP = 3,
};

extern "C" {

// Runs the hub: mode 1 gathers models with the preview selection, any
// other mode with the plain one.  The selection options and the criteria
// are copied back when the hub closes; the location is the hub's own copy.
// Always 0.
int MQVD_mqvd_manage(int32_t mode, MqvdModelSelOptions* options, const IdmModelS* location,
                     IdmSearchCriteria* criteria, const char* report);

}  // extern "C"

namespace mqvd {

// Forgets the commands' remembered options and the viewer's open flag (for
// tests: in a process they live as long as it does).
void reset_manage();

}  // namespace mqvd

#endif
