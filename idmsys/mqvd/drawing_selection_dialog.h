// The drawing selection dialog (window 14): the drawing files of an
// operating-system directory of a host that pass the search criteria, as a
// paged list of model-layout rows (names shown without their extension),
// picked into the caller's selection buffer as client records; in
// application mode every action on them is offered to the caller's
// callback.  One dialog runs at a time.
#ifndef TARVEX_IDMSYS_MQVD_DRAWING_SELECTION_DIALOG_H
#define TARVEX_IDMSYS_MQVD_DRAWING_SELECTION_DIALOG_H

#include <cstdint>
#include <string>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/search_criteria.h"
#include "idmsys/mqvd/model_selection_labels.h"
#include "platform/uikit/uikit.h"

// Options and state of a drawing selection, fourteen words: 1 multiple
// selection (bit 0 on, bit 1 toggle disabled), 2 details (bit 0, bit 1
// toggle disabled), 3 preview, 4 and 5 enable the directory button and the
// location field (word 4 goes to the directory selection), 6 the mode word
// (1 application, 2 mode 2), 7 and 8 the application toggles, 11 the first
// visible row; then the drawing file extension with its dot (".DWG", at
// most 7 characters, zero-terminated).
struct MqvdDrawingSelOptions {
  int32_t words[12];
  char extension[8];
};
static_assert(sizeof(MqvdDrawingSelOptions) == 56, "fourteen words");

enum MqvdQvdselObject : int {
  MQVD_QVDSEL_WINDOW = 14,
  MQVD_QVDSEL_DRAWINGS = 6,
  MQVD_QVDSEL_SELECTED = 7,
  MQVD_QVDSEL_LOCATION = 8,
  MQVD_QVDSEL_PATTERN = 9,
  MQVD_QVDSEL_ADD = 10,
  MQVD_QVDSEL_CRITERIA = 11,
  MQVD_QVDSEL_DETAILS = 12,
  MQVD_QVDSEL_CLEAR = 13,
  MQVD_QVDSEL_REMOVE = 14,
  MQVD_QVDSEL_MULTI = 15,
  MQVD_QVDSEL_APPEDIT = 16,
  MQVD_QVDSEL_CANCEL = 17,
  MQVD_QVDSEL_OK = 18,
  MQVD_QVDSEL_PREVIEW_TOGGLE = 23,
  MQVD_QVDSEL_DIRECTORY = 24,
  MQVD_QVDSEL_PREVIEW = 26,
  MQVD_QVDSEL_SELCOUNT = 28,
  MQVD_QVDSEL_COUNT = 30,
  MQVD_QVDSEL_APPCANCEL = 37,
  MQVD_QVDSEL_HELP = 38,
  MQVD_QVDSEL_APPLABEL = 39,
  MQVD_QVDSEL_CRITERIA_STATE = 40,
  MQVD_QVDSEL_EXTENSION = 45,
};

extern "C" {

// Runs the dialog on copies of options, location (volume and directory)
// and criteria, copied back with result 1.  The selection buffer (type 3 or
// 4) receives the chosen drawings, names with the extension.  1 after OK
// or an application finishing button, 0 after cancel or when the selected
// list cannot be opened.
int MQVD_mqvd_qvdsel(MqvdDrawingSelOptions* options, IdmModelSC* location, IdmSearchCriteria* criteria,
                     MqvdSelCallback callback, IdmMem* selection);

// The field's text "HOST:DIRECTORY" of the location; nothing when the
// volume has no host or the location no directory.
void mqvd_label_hostpath(UiObject* field, const IdmModelSC* location);
// The field's text: the criteria's name pattern up to its first "." when
// the name criterion is in force, else "*".
void mqvd_label_filepattern(UiObject* field, const IdmSearchCriteria* criteria);

// The pattern as it goes back to the caller: without its extension, the
// name criterion in force when it holds more than "*".
void mqvd_pattern_returned(IdmSearchCriteria* criteria);

// The handlers of window 14 (the dialog's context as client value).
void mqvd_qvdsel_refresh(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_ok(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_cancel(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_dirbutton(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_location(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_pattern(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_add(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_criteria(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_details(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_preview(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_clear(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_remove(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_multi(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_appedit(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_pick(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_selpick(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_appdone(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_addmode(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_apptoggle(UiObject* object, UiEvent* event, void* client);
void mqvd_qvdsel_drawrow(UiObject* object, UiEvent* event, void* client);
// The drawing set-up of the drawing list: background 0, marker size 1,
// line width 0 and the fixed 256-colour palette.
void mqvd_qvdsel_palette(UiAttributePacket* packet);
// Application mode: the group head at or above the first selected row of
// the application list offered to the callback (actions 1 and 9, with a
// double pick 6 and 9).  1 when handled or outside application mode.
int mqvd_qvdsel_apphead(UiObject* list, UiEvent* event, void* client);

}  // extern "C"

// Takes the pattern typed into field ("*" for an empty field, written back
// to it) and switches the criteria's name criterion on unless the pattern
// is all "*".  The pattern.  A C++ function: it returns a string.
std::string mqvd_pattern_typed(UiObject* field, IdmSearchCriteria* criteria);

#endif
