// The model selection dialog (window 3): the models of a server location
// that pass the search criteria as a paged list, the operator picking them
// into the caller's selection buffer, or, in application mode, every action
// on them handed to the caller's callback.  One dialog runs at a time.
#ifndef TARVEX_IDMSYS_MQVD_MODEL_SELECTION_DIALOG_H
#define TARVEX_IDMSYS_MQVD_MODEL_SELECTION_DIALOG_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/search_criteria.h"
#include "idmsys/mqvd/model_selection_labels.h"
#include "platform/uikit/uikit.h"

// Options and state of a selection dialog, fifteen words: 1 multi-select
// (bit 0 on, bit 1 toggle disabled), 2 details (bit 0 whole rows, bit 1
// toggle disabled), 3 preview, 4 to 8 the group selection's options, 9 the
// mode word (bit 0 application layout, bit 1 layout C, bit 2 the
// application location button; 1 application behaviour), 10 and 11 the
// application toggles, 14 the first visible row.
struct MqvdModelSelOptions {
  int32_t words[15];
};

enum MqvdMdlselObject : int {
  MQVD_MDLSEL_WINDOW = 3,
  MQVD_MDLSEL_MODELS = 3,
  MQVD_MDLSEL_SELECTED = 4,
  MQVD_MDLSEL_GROUP = 8,
  MQVD_MDLSEL_CRITERIA = 9,
  MQVD_MDLSEL_CLEAR = 10,
  MQVD_MDLSEL_ADD = 11,
  MQVD_MDLSEL_DETAILS = 12,
  MQVD_MDLSEL_PREVIEW = 14,
  MQVD_MDLSEL_PREVIEW_TOGGLE = 15,
  MQVD_MDLSEL_OK = 16,
  MQVD_MDLSEL_CANCEL = 17,
  MQVD_MDLSEL_LOCATION = 20,
  MQVD_MDLSEL_APPLOCATION = 22,
  MQVD_MDLSEL_HOSTKIND = 23,
  MQVD_MDLSEL_PAGE = 24,
  MQVD_MDLSEL_PAGES = 25,
  MQVD_MDLSEL_APPLABEL = 26,
  MQVD_MDLSEL_MULTI = 27,
  MQVD_MDLSEL_SELCOUNT = 28,
  MQVD_MDLSEL_COUNT = 29,
  MQVD_MDLSEL_REMOVE = 34,
  MQVD_MDLSEL_EDIT = 35,
  MQVD_MDLSEL_PATTERN = 40,
  MQVD_MDLSEL_CRITERIA_STATE = 42,
  MQVD_MDLSEL_HELP = 50,
};

extern "C" {

// Runs the dialog on copies of options, location and criteria (copied back
// with result 1).  1 when models were taken or an application close button
// was confirmed, else 0.
int MQVD_mqvd_mdlsel(MqvdModelSelOptions* options, IdmModelS* location, IdmSearchCriteria* criteria,
                     MqvdSelCallback callback, IdmMem* selection);

// The first selected row of a model list as a record of the type; 1, or 0.
int mqvd_mdlsel_takerow(UiObject* list, int type, void* record);
// Appends the record to the application list (mode word 1) or else to the
// selected-models list; 1 on success.
int mqvd_mdlsel_append(UiObject* list, int mode, int type, const void* record);
// The row drawing of the model list (list events 25 to 28).
void mqvd_mdlsel_drawrow(UiObject* list, UiEvent* event, void* client);
// Registers the 256 colours of the rows' fixed palette; their colour values
// go into colours (by palette entry) when it is given.
void mqvd_mdlsel_palette(int32_t* colours);
// Entry i of the fixed palette.
UiRgb mqvd_mdlsel_palette_entry(int i);
// Shows the number of view pages and the current page, the buttons and
// toggles by the state, and the preview of the first selected row.
void mqvd_mdlsel_refresh(void);

}  // extern "C"

#endif
