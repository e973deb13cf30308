// The data manager in the stand-in main program, as the CAD main program
// uses it: at the session's start the service layer's configuration
// start-up (when the settings name a system volume) and the transport's
// start, and the host actions of a session script that call the data
// manager directly:
//
//   logon USERID                 the registry logon; the password comes
//                                from TARVEX_PASSWORD, never the script
//   idm startup                  both start-up calls
//   idm groups VOL | idm users VOL:GROUP | idm volumes | idm drives VOL |
//   idm dirs VOL DIRECTORY | idm pnfields VOL:GROUP      the lists
//   idm index VOL:GROUP,USER     the drawing counts
//   idm list VOL:GROUP,USER [PATTERN]   the models, every page, one line each
//                                (report prefix, read status, kind, version,
//                                size, update and creation date and time,
//                                "by CREATOR/UPDATER")
//   idm search VOL:GROUP,USER updater ID  the models that ID updated last
//   idm count VOL:GROUP,USER     the number of models
//   idm clist VOL PATH [PATTERN] the drawing files of a directory volume
//   idm info VOL:GROUP,USER/MODEL       one model's information line
//   idm overlays VOL:GROUP,USER/MODEL   the drawings laid over a model
//   open model VOL:GROUP,USER/MODEL     the managed drawing called into a new
//                                instance through coreutil's drawing manager
//   save model VOL:GROUP,USER/MODEL     the active model filed there
//                                (both record the service code, 0 done)
//   expect idm CODE              the last logon or idm action recorded CODE
//                                (0 for success)
//   expect listed N              the last list gave N records
//   idm copy|move|delete|rename|flags|compress|answer ..., expect report CODE
//                                the walks over selections (idm_walks.h)
//
// Each action records one transcript line naming it, its result and the
// last error (a list one more line per record); no line holds a password.
// The session's start hands coreutil's drawing manager the way to managed
// drawings through the data manager; logon and idm startup fill its
// configuration items (the password in memory only).
#ifndef TARVEX_HOSTS_QVW_IDM_ACTIONS_H
#define TARVEX_HOSTS_QVW_IDM_ACTIONS_H

#include <string>

#include "platform/dlgmgr/session_script.h"

struct IdmModelS;

namespace qvw {

// Takes the data manager's debug mask from IDMDEBUG and starts it when the
// settings name a system volume (QVVOL): false with a reason when its
// start-up fails.
bool idm_session_start(std::string* why);

// Carries out a logon, idm, open model, save model or expect
// idm|listed|report action; false with a reason
// when the action is not understood or a check fails.  Answers whether the
// action was one of these in *handled.
bool idm_host_action(const dlgmgr_host::Action& a, bool* handled, std::string* why);

// A drawing just opened as instance k gets its reference parts rebuilt
// from the drawings they show, silently, when the parts module is loaded
// and its reference rebuilding is on (the module decides).  The drawings
// shown are looked for on the volume (0: the data manager's volume of
// drawings); a managed drawing gives its own.
void rebuild_reference_parts(int32_t k, int32_t volume);

// For the actions of other files: a location "V:GROUP,USER" as a type-1
// record (false with a reason), and the outcome that expect idm and,
// unless listed is negative, expect listed check next.
bool idm_location(const std::string& text, IdmModelS* rec, std::string* why);
void idm_record_outcome(int code, int listed);

}  // namespace qvw

#endif
