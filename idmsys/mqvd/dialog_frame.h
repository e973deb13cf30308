// What every model management dialog shares: the resource file, the
// registry of dialog windows and their parents, the stack of parent
// windows, placing a dialog, help, the busy cursor, list-item information,
// and the opening and closing of an operating dialog (one that applies a
// command to each model of a selection and writes the report).
#ifndef TARVEX_IDMSYS_MQVD_DIALOG_FRAME_H
#define TARVEX_IDMSYS_MQVD_DIALOG_FRAME_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"
#include "platform/uikit/uikit.h"

extern "C" {

// Loads the resource file (MQVD_mqvd_resource_load): 1 when it is loaded.
int MQVD_mqvd_init(void);
// Loads the resource file once ("mqvd" and the product's version digits,
// on the search path of QVRESOURCE and QVLANG when both are set) and
// clears the registry's window numbers and parents on every call; 1, or 0
// when the toolkit cannot load it.
int MQVD_mqvd_resource_load(void);
// Uninitialises the registered windows in table order up to the first free
// entry; the entries stay.  1.
int MQVD_mqvd_resource_unload(void);
int mqvd_resource_handle(void);

// Records a dialog window under its parent, initialising it when it is new
// or its parent changed; *already 1 when it was registered under the same
// parent before.  1.
int mqvd_win_register(int number, UiObject* parent, UiObject* window, int* already);
// Opens a dialog window under the window on top of the parent stack:
// registers it there, makes it the next parent and, the first time it is
// opened under that parent, centres it over the parent (sized first to
// 8/10 by 7/10 of the parent when sized is set).  The parent.
UiObject* mqvd_win_open(int number, UiObject* window, bool sized = false);
// Uninitialises a registered window after its registered children.
void mqvd_win_uninit(UiObject* window);

// The parent stack, ten deep: push 1 or 0 when full, pop 1 or 0 when
// empty, get 1 with the top window or 0 with null.
int MQVD_mqvd_parwin_push(UiObject* window);
int MQVD_mqvd_parwin_pop(void);
int MQVD_mqvd_parwin_get(UiObject** window);

// The parent that stands for the screen in mqvd_win_place.
#define MQVD_SCREEN (reinterpret_cast<UiObject*>(static_cast<intptr_t>(-1)))
// Centres the window over its parent (or on the screen for MQVD_SCREEN),
// kept on the screen; a parent whose geometry cannot be read leaves it.
void mqvd_win_place(UiObject* parent, UiObject* window);
// Centres the window on the screen; the toolkit's status (0 done).
int MQVD_mqvd1_window_center(UiObject* window);
// The window notice handler (event 19) of a dialog opened without a parent
// window: the closing of its frame (detail 2) becomes kind 128, so that
// the toolkit leaves the modal dialog to its own buttons.
void mqvd_win_notice(UiObject* window, UiEvent* event, void* client);
// Resizes child in proportion to reference (size x multiplier / divisor),
// never below the child's minimum size.
void mqvd_scale_child(UiObject* reference, UiObject* child, int x_divisor, int y_divisor, int x_multiplier,
                      int y_multiplier);

// The help handler (client value 1: the Help button, command 3; 0: the
// help event, command 8) and the toolkit's help validation (0 accepts).
void MQVD_mqvd1_HelpCallback(UiObject* object, UiEvent* event, void* client);
int MQVD_mqvd1_HelpValidateCallback(UiObject* window, UiEvent* event, int mode);
// Mode 1 the hourglass on every top-level window, 0 the arrow.
void mqvd_busy_cursor(int mode);
// Frees the three texts of a list-item record and zeroes it; 1.
int mqvd_listinfo_free(UiListInfo* info);
// The rows of a list (0 when it cannot be read), its first row shown (1
// at least), and every row deselected.
int mqvd_list_rows(UiObject* list);
int mqvd_list_first_shown(UiObject* list);
void mqvd_list_deselect(UiObject* list);

}  // extern "C"

namespace mqvd {

// The part of every operating dialog's context that the shared opening
// and closing fill.
struct OperatingContext {
  int resource = 0;
  UiObject* window = nullptr;
  UiObject* label = nullptr;      // shows the model that is next
  UiObject* name_field = nullptr; // shows its formatted name, when the dialog has one
  IdmMemArray* selection = nullptr;
  const char* report = nullptr;
  int result = 0;                 // 1 once the operator acted on a model
  // How the walk shows the next model (null: label and formatted name).
  int (*show)(UiObject* label, UiObject* name_field, IdmMemArray* selection) = nullptr;
  int record_type = 0;            // of the selection: server or client records
};

struct ButtonHandler {
  int object;
  UiEventHandler handler;
};

// Opens an operating dialog over the selection: the report opened (the
// message of a report that cannot be opened shown once), the handlers
// registered with the context as client value (the help handler on the
// window and on the Help object), the window registered, pushed and
// placed, the iterator opened for the record type and the first model
// shown in the label object.  True when the dialog is to be mapped; false
// when it ended at once (no window, no memory for the iterator, nothing to
// show), everything opened closed again.  With a name field object the
// model's formatted name is put into that field too.  With a show function
// the first model and every next one are shown by it.
bool open_operating(OperatingContext* ctx, int window_number, const ButtonHandler* buttons, int count,
                    int help_object, int label_object, IdmMem* selection, const char* report, int record_type,
                    int name_field_object = 0,
                    int (*show)(UiObject* label, UiObject* name_field, IdmMemArray* selection) = nullptr);
// Maps the dialog, and when it returns pops it, closes the report, the
// iterator and the cursor; the result word.
int run_operating(OperatingContext* ctx);

// The help of a dialog: its Help object (command 3) and the help event on
// its window (command 8) handled by MQVD_mqvd1_HelpCallback, and the
// toolkit's help validation set.
void attach_help(UiObject* window, UiObject* help_object);

// Forgets the resource handle, the registry, the stack and the help
// settings (for tests).
void reset_frame();

}  // namespace mqvd

#endif
