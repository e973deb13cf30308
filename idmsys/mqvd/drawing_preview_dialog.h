// The drawing selection with previews (window 25): the drawing files of an
// operating-system directory of a host as a grid of thumbnail cells,
// picked into the caller's selection buffer as client records.  Location,
// name pattern, criteria and extension are handled as in the drawing
// selection dialog.  One dialog runs at a time.
#ifndef TARVEX_IDMSYS_MQVD_DRAWING_PREVIEW_DIALOG_H
#define TARVEX_IDMSYS_MQVD_DRAWING_PREVIEW_DIALOG_H

#include "idmsys/mqvd/drawing_selection_dialog.h"

enum MqvdQvdselpvObject : int {
  MQVD_QVDSELPV_WINDOW = 25,
  MQVD_QVDSELPV_DIRECTORY = 1,
  MQVD_QVDSELPV_LOCATION = 2,
  MQVD_QVDSELPV_CRITERIA_STATE = 3,
  MQVD_QVDSELPV_COUNT = 4,
  MQVD_QVDSELPV_CELLS = 6,
  MQVD_QVDSELPV_CRITERIA = 7,
  MQVD_QVDSELPV_HELP = 10,
  MQVD_QVDSELPV_EXTENSION = 12,
  MQVD_QVDSELPV_OK = 13,
  MQVD_QVDSELPV_CANCEL = 14,
  MQVD_QVDSELPV_PATTERN = 16,
};

extern "C" {

// Runs the dialog on copies of options, location and criteria (copied back
// with result 1).  The selection buffer (type 3 or 4) receives the chosen
// drawings, names with the extension.  1 after OK or a double pick, 0
// after cancel.  The callback is not used.
int MQVD_mqvd_qvdselpv(MqvdDrawingSelOptions* options, IdmModelSC* location, IdmSearchCriteria* criteria,
                       MqvdSelCallback callback, IdmMem* selection);

// The handlers of window 25 (the dialog's context as client value).
void mqvd_qvdselpv_ok(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdselpv_cancel(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdselpv_dirbutton(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdselpv_location(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdselpv_pattern(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdselpv_criteria(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdselpv_pick(UiObject* object, UiEvent* event, void* client);
// Lists the location again into blank cells: 1, or 0 with the data
// manager's error shown.
int mqvd_qvdselpv_relist(void* client);

}  // extern "C"

#endif
