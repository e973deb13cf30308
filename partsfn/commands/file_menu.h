// Menu 14: the operator's side of filing parts into a library.  The parts
// to file are chosen (the whole model, or parts picked into the sub-
// temporary group), the filing command runs the checks, asks at each
// conflict, takes the drawing name and files the drawing, one step of
// C_parts_filepa at a time.
#ifndef TARVEX_PARTSFN_COMMANDS_FILE_MENU_H
#define TARVEX_PARTSFN_COMMANDS_FILE_MENU_H

#include <cstdint>

#include "common/elem.h"
#include "platform/coredata/coredata.h"

extern "C" {

// Menu 14 (main menu row 1 item 2): takes the refusal word; 5 a pending
// menu pick, 6 the end of the command, else done.
int32_t parts_file_menu(int32_t* refusal);
int32_t parts_file_dispatch(int32_t menu, int32_t row, int32_t item, int32_t* refusal, const ElemPtr* view,
                            int32_t* mode, int32_t* preselection);
int32_t parts_file_pick(int32_t code, int32_t* refusal, int32_t* preselection);
int32_t parts_file_confirm(int32_t code, int32_t mode, int32_t* refusal, int32_t* preselection, int32_t* failure);
// The filing command (mode 1 the whole model, 2 the selection): 0 filed
// or declined, 5 or 6 left, or the refusal code.
int32_t parts_file_run(int32_t mode, int32_t* refusal);
int32_t parts_file_register(int32_t model, int32_t volume, LibRecord lib, int32_t conflict_mode, int32_t mode,
                            const char* name, int32_t* refusal, int32_t* count);
// Key-in of the drawing name (20 characters, changed in place).
int32_t parts_file_key_dwgname(int32_t* refusal, int32_t volume, const char* group, const char* user, char* name);
void parts_file_msg_location(const ElemPtr* first, const ElemPtr* second);
void parts_file_clr_msgs();
int32_t parts_file_dwg_callback(int32_t event, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                                int32_t last);

// The selection.
int32_t parts_tmpgrp_has_part();
int32_t parts_file_take_tmpgrp();
int32_t parts_file_select_part(const ElemPtr* header);
void parts_file_unselect_parents(const ElemPtr* part);
void parts_file_select_libparts();
int32_t parts_file_ck_ownparts(int32_t* refusal, int32_t* confirmed);
int32_t parts_file_confirm_empty(int32_t* refusal);

}  // extern "C"

#endif
