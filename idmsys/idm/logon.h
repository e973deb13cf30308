// The current logon of the privilege registry: the user id and password
// with which the data manager asks the drawing servers, kept only in this
// library's memory, each blank padded to 8 characters.  A failed logon
// leaves the previous one; a replaced logon is wiped, and so is the last
// one when the library unloads.  No trace line holds a password: debug bit
// 8 prints the user id only.
#ifndef TARVEX_IDMSYS_IDM_LOGON_H
#define TARVEX_IDMSYS_IDM_LOGON_H

#include "idmsys/idm/connection_pool.h"

extern "C" {

// Logs on to the privilege volume's registry (C_rpr_fnuid) with the
// caller's logon, padded (a longer text is cut to 8 characters); on success
// it becomes the current logon.  Codes: 188 no privilege volume (or its host
// or directory missing), the connection pool's, the registry's (182 unknown
// user id, 183 wrong password, ...).
int IDM_idm_system_setprivilege(const IdmPrivilegeId* logon);
// Copies the current logon; 182 when its user id is empty, 183 when its
// password is (out untouched).
int IDM_idm_system_getprivilege(IdmPrivilegeId* out);
// Asks the privilege registry whether a logon is required: *flag 1 when it
// is; else 0, and the registry's default logon becomes the current logon.
int IDM_idm_system_chkprivilege(int* flag);
// *flag 1 when the current logon's class is "A", else 0.
int IDM_idm_system_getprivmode(int* flag);

// The current logon as IDM_idm_system_getprivilege gives it (with its trace
// line), without touching the last error: 0, 182 or 183.
int idm_system_current_logon(IdmPrivilegeId* out);

}  // extern "C"

namespace idm {

// A logon kept by this library: wiped when replaced and when it ends (the
// library unloads).
struct KeptLogon {
  IdmPrivilegeId id{};
  ~KeptLogon();
  void replace(const IdmPrivilegeId& with);
};

// Wipes the current logon (for tests).
void forget_logon();

// Blank pads a logon field in place to 8 characters (cut at 8), NUL at 8.
void pad_logon_field(char field[9]);

}  // namespace idm

#endif
