// What the model selection dialogs show of their location and name
// pattern, the name pattern the operator types completed to the current
// part-number fields, and the slot of the caller's application callback.
#ifndef TARVEX_IDMSYS_MQVD_MODEL_SELECTION_LABELS_H
#define TARVEX_IDMSYS_MQVD_MODEL_SELECTION_LABELS_H

#include "idmsys/idm/model_record.h"
#include "idmsys/idm/search_criteria.h"
#include "platform/uikit/uikit.h"

extern "C" {

// The caller's callback of an application-mode selection dialog: an action
// code and its record; 1 allows or confirms the action.
typedef int (*MqvdSelCallback)(int action, void* record);

// Field text "VOLUME:GROUP,USER".
void mqvd_label_location(UiObject* field, const IdmModelS* location);
// The volume's host kind and host: " QVW_HOST/DIRECTORY", " GXS_HOST" for
// kinds 8 and 16, " " for none.
void mqvd_label_hostkind(UiObject* label, const IdmModelS* location);
// The criteria's name pattern when it is in force, else the match-all
// pattern of the current part-number fields ("*,*" for two fields).
void mqvd_label_pattern(UiObject* field, const IdmModelS* location, const IdmSearchCriteria* criteria);

// The typed name pattern into the criteria: empty clears the name; a text
// without commas gains one per part-number field after the first, then is
// completed to the fields.  The name bit is set when the completion kept
// the pattern and its match template (templ, 21 bytes) holds more than
// commas.  1 when the completion kept the pattern, else 0.
int mqvd_mdlsel_pattern(const char* typed, IdmSearchCriteria* criteria, char* templ);

void mqvd_selmode_set(MqvdSelCallback callback);
MqvdSelCallback mqvd_selmode_get(void);

}  // extern "C"

#endif
