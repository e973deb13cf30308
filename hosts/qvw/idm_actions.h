// The data manager in the stand-in main program, as the CAD main program
// uses it: at the session's start the configuration start-up of subsystem
// 1 (when the settings name a system volume) and the transport's start,
// and the host actions of a session script that call the data manager
// directly:
//
//   logon USERID                 the registry logon; the password comes
//                                from TARVEX_PASSWORD, never the script
//   idm startup                  both start-up calls
//   idm groups VOL | idm users VOL:GROUP | idm volumes | idm drives VOL |
//   idm dirs VOL DIRECTORY | idm pnfields VOL:GROUP      the lists
//   idm index VOL:GROUP,USER     the drawing counts
//   expect idm CODE              the last logon or idm action recorded CODE
//                                (0 for success)
//   expect listed N              the last list gave N records
//
// Each action records one transcript line naming it, its result and the
// last error (a list one more line per record); no line holds a password.
#ifndef TARVEX_HOSTS_QVW_IDM_ACTIONS_H
#define TARVEX_HOSTS_QVW_IDM_ACTIONS_H

#include <string>

#include "platform/dlgmgr/session_script.h"

namespace qvw {

// Takes the data manager's debug mask from IDMDEBUG and starts it when the
// settings name a system volume (QVVOL): false with a reason when its
// start-up fails.
bool idm_session_start(std::string* why);

// Carries out a logon, idm or expect idm|listed action; false with a reason
// when the action is not understood or a check fails.  Answers whether the
// action was one of these in *handled.
bool idm_host_action(const dlgmgr_host::Action& a, bool* handled, std::string* why);

}  // namespace qvw

#endif
