// Functions of the layers above the model (the display layer and the
// parts command) that the model's services call.  They are declared here
// because the model lies below those layers; each is defined where its
// layer says.
#ifndef TARVEX_PARTSFN_MODEL_UPPER_CALLS_H
#define TARVEX_PARTSFN_MODEL_UPPER_CALLS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The general error dialog (display layer); answers 6.
int32_t C_parts_dsperror(int32_t kind);
// The menu states of the parts command (partsfn/commands/menu_updates.h):
// enabling of one menu (0 all), and the display options shown in menus 1
// and 5 (0 both).
int32_t C_parts_dsblmenu(int32_t menu);
int32_t C_parts_chngmenu(int32_t menu);
// The busy indicator of a kind with a value: operation 21 starts it, 11
// ends it (partsfn/commands/menu_updates.h).
int32_t C_parts_busycurs(int32_t kind, int32_t value, int32_t operation);
// The status-line messages of a part's id: operation 21 shows, 11 clears
// (the active part's id, a part being handled; display layer,
// partsfn/display/status_messages.h).
void C_parts_msgactid(int32_t operation, const ElemPtr* part);
void C_parts_msgid3(int32_t operation, const ElemPtr* part);
// A dialog of the display layer, by its message id: the button answered.
int32_t C_parts_dspdlg(uint32_t id);
// A message line of the display layer, by its message id: shown, cleared.
void C_parts_dspmsg(uint32_t id);
void C_parts_clrmsg(uint32_t id);
// Frees the saved pop-up window records (display layer; the start-up
// drops them).
void PARTS_POP_clear_wininfo(void);

}  // extern "C"

// The message id of a message line: block and number.
constexpr uint32_t parts_message_id_of(uint32_t block, uint32_t number) {
  return 0x10000000u | ((block & 0x3Fu) << 22) | (number & 0xFFFu);
}

// The message id of a dialog: block, number, button set, default button.
constexpr uint32_t parts_dialog_id_of(uint32_t block, uint32_t number, uint32_t button_set, uint32_t default_button) {
  return 0x20000000u | ((block & 0x3Fu) << 22) | ((default_button & 0xFu) << 18) | ((button_set & 0xFu) << 14) |
         (number & 0xFFFu);
}

#endif
