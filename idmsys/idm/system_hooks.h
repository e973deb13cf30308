// The hooks through which a caller steers the data manager's long walks:
// the interrupt test polled at every step, the process watcher asked
// before each model, and a progress callback kept for the caller (nothing
// in this library calls it).
#ifndef TARVEX_IDMSYS_IDM_SYSTEM_HOOKS_H
#define TARVEX_IDMSYS_IDM_SYSTEM_HOOKS_H

#include "idmsys/idm/mem_array.h"

extern "C" {

// Non-zero: the running operation is to stop.
typedef int (*IdmInterruptTest)(void);
// Given a copy of the selection cursor as it stood before the next model
// was read: 143 stops the walk, 145 skips this model, anything else goes on.
typedef int (*IdmProcessWatcher)(IdmMemArray* cursor_copy);
typedef int (*IdmProgressCallback)(int value);

// Each stores the hook (null removes it); 1.
int IDM_idm_system_set_interrupt(IdmInterruptTest test);
int IDM_idm_system_set_callback(IdmProgressCallback callback);
int IDM_idm_system_reset_callback(void);
int IDM_idm_process_appoint_watcher(IdmProcessWatcher watcher);
int IDM_idm_process_release_watcher(void);

// 0 when no test is registered, else the test's result.
int idm_poll_interrupt(void);
// 0 when no watcher is registered, else its answer.
int idm_call_watcher(IdmMemArray* cursor_copy);

}  // extern "C"

#endif
