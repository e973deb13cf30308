// The recognition tolerances and the settings window (window 48) that item
// 10 of the constraint sub-menu opens.
#ifndef TARVEX_PARAMDES_COMMANDS_RECOGNITION_SETTINGS_H
#define TARVEX_PARAMDES_COMMANDS_RECOGNITION_SETTINGS_H

#include <cstdint>

#include "paramdes/commands/main_command.h"  // fkpd_autotol, fkpd_tol_init

extern "C" {

// Mode 0: the six length tolerances saved and multiplied by the current
// view's scale for a recognition run; mode 1: the saved values back.
void fkpd_auto_tolscale(int32_t mode);
// The display form of a tolerance written to text (at least 32 bytes); its length.
int32_t fkpd_tol_format(double value, char* text);
// Reads a key-in field of window 48: 0 and the value (radians for an angle
// field), -1 when the value is refused.
int32_t fkpd_tol_read(int32_t field, int32_t angle, double* out);
// 1 when the object was a kind toggle or an option button.
int32_t fkpd_tol_button(int32_t object);
void fkpd_tol_enablefields(void);
void fkpd_tol_showvalues(void);
void fkpd_tol_showbuttons(void);
int32_t fkpd_tol_keyin(int32_t field);
void fkpd_tol_defaults(void);
void fkpd_tol_accept(void);

}  // extern "C"

#endif
