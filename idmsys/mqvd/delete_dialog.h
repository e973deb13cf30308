// The delete command: the models of a selection deleted one at a time or
// all remaining ones, skipped or left with Cancel, each with an entry in
// the DELETE section of the report.
#ifndef TARVEX_IDMSYS_MQVD_DELETE_DIALOG_H
#define TARVEX_IDMSYS_MQVD_DELETE_DIALOG_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"
#include "platform/uikit/uikit.h"

// The dialog's window and objects.
enum MqvdDeleteObject : int {
  MQVD_DELETE_WINDOW = 6,
  MQVD_DELETE_LABEL = 1,
  MQVD_DELETE_ONE = 3,
  MQVD_DELETE_ALL = 4,
  MQVD_DELETE_SKIP = 5,
  MQVD_DELETE_CANCEL = 6,
  MQVD_DELETE_HELP = 7,
};

extern "C" {

// Runs the dialog over a selection of server records; 1 when a model was
// deleted, attempted or skipped, 0 when the operator cancelled first.
int MQVD_mqvd_delete(IdmMem* selection, const char* report);
// The button handlers (Delete, Delete All, Skip, Cancel); 1, or 0 for a
// declined Delete All.
int mqvd_delete_callbacks(UiObject* object, UiEvent* event, void* context);
// Deletes one model; 1 when its code is 0, else 0 with the code.
int mqvd_delete_walk(const IdmModelS* model, int32_t* code);

}  // extern "C"

#endif
