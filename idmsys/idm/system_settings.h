// The data manager's process-wide system settings used at configuration
// start-up: the server mode and the system mask.
#ifndef TARVEX_IDMSYS_IDM_SYSTEM_SETTINGS_H
#define TARVEX_IDMSYS_IDM_SYSTEM_SETTINGS_H

#include <cstdint>

extern "C" {

// The system mask: user id, group id and control mask, sent to every
// drawing server when a connection is opened.
struct IdmSystemMask {
  int32_t user_id;
  int32_t group_id;
  int32_t control;
};
static_assert(sizeof(IdmSystemMask) == 12, "the system mask is three 32-bit words");

// 1 when the system runs with a drawing server, 0 when stand-alone (the
// drawing-file client's stand-alone flag, setting QVSTANDALONE).  Does
// not touch the last error.
int IDM_idm_system_getservermode(void);

// The transport's socket mode.  Mode 1 starts the transport (C_dwg_socket)
// and, when it runs, switches its fast socket mode on: 1, else 0.  Any
// other mode closes every pooled server connection, switches the fast mode
// off and asks the transport for mode 2: 1 when it answers 0, else the fast
// mode comes back on and 0.  Does not touch the last error.
int IDM_idm_system_qvsocket(int mode);

// Copy 12 bytes into / out of the system mask (every bit set until the
// first set); 1.
int IDM_idm_system_setmask(const void* mask);
int IDM_idm_system_getmask(void* mask);

}  // extern "C"

#endif
