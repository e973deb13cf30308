// Model list-box rows: one fixed-column text row per model record in a
// one-column list, written from a record and read back into one.  The model
// layout puts the flags at columns 0 to 3 and the name at 5, the read status
// at 26, the drawing kind at 29, the model text at 34, the updating user at
// 92 and the date at 101; the group layout puts group and user at 0 and 5
// and every other field 12 columns further right.  Rows travel through the
// text conversions of the data manager both ways.
#ifndef TARVEX_IDMSYS_MQVD_LIST_ROWS_H
#define TARVEX_IDMSYS_MQVD_LIST_ROWS_H

#include "idmsys/idm/mem_array.h"
#include "platform/uikit/uikit.h"

extern "C" {

// Set the row (1-based) of the list to the record (types 1 to 4) in the
// model or group layout.  1 (0 for a bad type or record).
int MQVD_mqvd1_modellbx_additem(UiObject* list, int row, int type, void* record);
int MQVD_mqvd1_modellbx_additem2(UiObject* list, int row, int type, void* record);
// Read the row back into a cleared record: name, and for extended types the
// flags, read status (1 to 4 only) and drawing kind and version.  0 with the
// record untouched when the list has no such row; 1 otherwise.  The group
// layout does not read group and user back.
int MQVD_mqvd1_modellbx_getitem(UiObject* list, int row, int type, void* record);
int MQVD_mqvd1_modellbx_getitem2(UiObject* list, int row, int type, void* record);

// Deletes every row of the list.
void mqvd_modellbx_clear(UiObject* list);
// One model-layout row per record of the buffer from first_row on, with the
// list's drawing switched off meanwhile; extended records get the date form
// as their application value 1 first.  1.
int mqvd_modellbx_fill(UiObject* list, int date_form, IdmMem* buffer, int first_row);

}  // extern "C"

#endif
