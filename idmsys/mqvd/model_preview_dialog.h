// The model selection with previews (window 24): the models of a server
// location as a grid of thumbnail cells, picked into the caller's selection
// buffer.  One dialog runs at a time.
#ifndef TARVEX_IDMSYS_MQVD_MODEL_PREVIEW_DIALOG_H
#define TARVEX_IDMSYS_MQVD_MODEL_PREVIEW_DIALOG_H

#include "idmsys/mqvd/model_selection_dialog.h"

enum MqvdMdlselpvObject : int {
  MQVD_MDLSELPV_WINDOW = 24,
  MQVD_MDLSELPV_GROUP = 1,
  MQVD_MDLSELPV_LOCATION = 2,
  MQVD_MDLSELPV_CRITERIA_STATE = 4,
  MQVD_MDLSELPV_COUNT = 5,
  MQVD_MDLSELPV_CELLS = 7,
  MQVD_MDLSELPV_CRITERIA = 8,
  MQVD_MDLSELPV_HELP = 11,
  MQVD_MDLSELPV_OK = 15,
  MQVD_MDLSELPV_CANCEL = 16,
  MQVD_MDLSELPV_PATTERN = 18,
  MQVD_MDLSELPV_HOSTKIND = 19,
};

extern "C" {

// Runs the dialog on copies of options, location and criteria (copied back
// with result 1; of the options only word 14, the first visible grid row,
// changes).  The selection buffer holds records of type 1 or 2.  1 when a
// model was taken, else 0.  The callback is not used.
int MQVD_mqvd_mdlselpv(MqvdModelSelOptions* options, IdmModelS* location, IdmSearchCriteria* criteria,
                       MqvdSelCallback callback, IdmMem* selection);

}  // extern "C"

#endif
