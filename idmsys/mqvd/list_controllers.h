// The list controllers of the selection dialogs: the selected-models list
// and the application list each keep a buffer of model records and the rows
// of a list box in step (row n shows record n - 1).  Each exists once.
//
// Selected-model rows: server records show the volume name at column 0,
// group at 5, user at 10 and the name at 17; client records the host, ":"
// and the path shortened to 20 joined with the name.  Application rows show
// the model text; application value 1 of a record is 1 for a group head,
// and a head's group is the run of rows after it whose value is 0.
#ifndef TARVEX_IDMSYS_MQVD_LIST_CONTROLLERS_H
#define TARVEX_IDMSYS_MQVD_LIST_CONTROLLERS_H

#include "idmsys/idm/mem_array.h"
#include "platform/uikit/uikit.h"

extern "C" {

// Selected-models list (record types 1 to 4).
int mqvd_sellist_open(int type);
void mqvd_sellist_close(UiObject* list);
// The record at the end and its row, selected alone; 1, or 0 (nothing kept).
int mqvd_sellist_append(UiObject* list, int type, const void* record);
int mqvd_sellist_remove(UiObject* list, int row);
int mqvd_sellist_type(void);
int mqvd_sellist_count(void);
// Every record into the caller's buffer, converted to its type; 0 when the
// buffer has room for fewer records than the list holds.
int mqvd_sellist_copyout(IdmMem* buffer);

// Application list (types 2 and 4).
int mqvd_modellist_open(int type);
void mqvd_modellist_close(UiObject* list);
// A head goes to the end; another record into the group of the first
// selected row (in front of the next head); 0 without a selected row.
int mqvd_modellist_append(UiObject* list, int type, const void* record);
int mqvd_modellist_replace(UiObject* list, int row, int type, const void* record);
int mqvd_modellist_get(int row, int type, void* record);
// Removes the row, a head with its group, and selects the row that then
// stands there (the last when fewer remain); 0 when its record cannot be
// read.
int mqvd_modellist_remove(UiObject* list, int type, int row);
int mqvd_modellist_type(void);
int mqvd_modellist_count(void);

// Row layer: rows only, the buffers untouched.
int mqvd_selrow_insert(UiObject* list, int row, int type, const void* record);
int mqvd_selrow_set(UiObject* list, int row, int type, const void* record);
int mqvd_selrow_delete(UiObject* list, int row);
void mqvd_selrow_clear(UiObject* list);
int mqvd_modellist_insert_row(UiObject* list, int row, int type, const void* record);
int mqvd_modellist_set_row(UiObject* list, int row, int type, const void* record);
int mqvd_modellist_delete_row(UiObject* list, int row);
void mqvd_modellist_clear(UiObject* list);

}  // extern "C"

#endif
