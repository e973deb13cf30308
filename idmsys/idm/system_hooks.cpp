// The interrupt test, the process watcher and the progress callback.
#include "idmsys/idm/system_hooks.h"

namespace {

IdmInterruptTest g_interrupt = nullptr;
IdmProcessWatcher g_watcher = nullptr;
IdmProgressCallback g_progress = nullptr;  // the caller's; never called here

}  // namespace

extern "C" {

int IDM_idm_system_set_interrupt(IdmInterruptTest test) {
  g_interrupt = test;
  return 1;
}

int IDM_idm_system_set_callback(IdmProgressCallback callback) {
  g_progress = callback;
  return 1;
}

int IDM_idm_system_reset_callback(void) {
  g_progress = nullptr;
  return 1;
}

int IDM_idm_process_appoint_watcher(IdmProcessWatcher watcher) {
  g_watcher = watcher;
  return 1;
}

int IDM_idm_process_release_watcher(void) {
  g_watcher = nullptr;
  return 1;
}

int idm_poll_interrupt(void) { return g_interrupt ? g_interrupt() : 0; }

int idm_call_watcher(IdmMemArray* cursor_copy) { return g_watcher ? g_watcher(cursor_copy) : 0; }

}  // extern "C"
