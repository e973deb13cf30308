// The selection iterator: a selection array (models, or every model of a
// user, a group or a volume, or files in client directories) walked model
// by model, users, groups and volumes expanded through the data manager's
// lists, and the model shown in an operating dialog's label kept as the
// current model.  One walk at a time for the library.
#ifndef TARVEX_IDMSYS_MQVD_SELECTION_H
#define TARVEX_IDMSYS_MQVD_SELECTION_H

#include "idmsys/idm/mem_array.h"
#include "platform/uikit/uikit.h"

// Entry levels.
enum MqvdSelLevel : int {
  MQVD_LEVEL_NONE = 0,
  MQVD_LEVEL_MODEL = 1,
  MQVD_LEVEL_USER = 2,
  MQVD_LEVEL_GROUP = 4,
  MQVD_LEVEL_VOLUME = 8,
  MQVD_LEVEL_PATH = 16,
};

extern "C" {

// The level of the entry at the cursor, the cursor kept; 1, or 0 with level
// 0 at the end, for an empty entry or another record type.
int mqvd_sel_level(IdmMemArray* selection, int* level);
// Prepares the iterator's buffers for the record type: 0, or 140.
int mqvd_sel_open(int type);
int mqvd_sel_close(void);
// The next single model (a record of the open type, or a static type-1 or
// type-3 record), or null at the end; valid until the next call.
void* mqvd_sel_next(IdmMemArray* selection);
// The expansion steps: the models of a user, the next user of a group, the
// next group of a volume; 0 or the data manager's error.
int mqvd_sel_models(const IdmModelS* user);
int mqvd_sel_users(IdmModelS* group);
int mqvd_sel_groups(IdmModelS* volume);
// Takes the next model and shows it in the label ("VOL  GRP  USER   NAME"
// with the name by its part-number fields); 1, or 0 at the end.
int mqvd_sel_show(UiObject* label, IdmMemArray* selection);
// The same, with the formatted name put into the name field too.
int mqvd_sel_show_rename(UiObject* label, UiObject* name_field, IdmMemArray* selection);
// The model's identification in the label and the file name it will get
// in the field.
int mqvd_sel_show_qvos(UiObject* label, UiObject* file_field, IdmMemArray* selection);
// A client record: its full path in the label and the model name it will
// get in the field (and in the record).
int mqvd_sel_show_osqv(UiObject* label, UiObject* name_field, IdmMemArray* selection);
// Copies the current model or client record; 1.
int mqvd_sel_current(IdmModelS* out);
int mqvd_sel_current_os(IdmModelSC* out);
// Checks a new model name against the part-number fields of the group
// shown last and formats it into out (41 bytes); 1 when accepted.
int mqvd_sel_pncheck(const char* name, char* out);
// Makes the caller's selection array hold just the record (of the type,
// converted to the array's type); 1, or 0.
int mqvd_sel_single(IdmMem* selection, int type, const void* record);

}  // extern "C"

namespace mqvd {
// The next mqvd_sel_open fails as when memory runs out (for tests).
void fail_next_sel_open();
}  // namespace mqvd

#endif
