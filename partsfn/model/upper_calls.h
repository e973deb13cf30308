// Functions of the layers above the model (the display layer and the
// parts command) that the model's services call.  They are declared here
// because the model lies below those layers; each is defined where its
// layer says.
#ifndef TARVEX_PARTSFN_MODEL_UPPER_CALLS_H
#define TARVEX_PARTSFN_MODEL_UPPER_CALLS_H

#include <cstdint>

extern "C" {

// The general error dialog (display layer); answers 6.
int32_t C_parts_dsperror(int32_t kind);
// The menu states of the parts command: enabling of one menu (0 all), and
// the display options shown in menus 1 and 5 (0 both).  Until the parts
// command defines them (menu_updates.cpp) they change no menu.
int32_t C_parts_dsblmenu(int32_t menu);
int32_t C_parts_chngmenu(int32_t menu);

}  // extern "C"

#endif
