// The stand-in main program's session: it loads the system's modules by
// name, starts the data manager when the settings name a system volume,
// then walks a session script (see platform/dlgmgr/session_script.h),
// carrying out the host actions itself (the data manager's through
// idm_actions.h) and calling command entries, which take the operator
// actions through dlgmgr.
#ifndef TARVEX_HOSTS_QVW_SESSION_H
#define TARVEX_HOSTS_QVW_SESSION_H

#include <cstdio>
#include <string>
#include <vector>

namespace qvw {

struct SessionOptions {
  std::string script;                 // path of the session script
  std::vector<std::string> modules;   // libraries that must load, in look-up order
  std::vector<std::string> optional;  // libraries loaded when present
};

// Module names from QVW_MODULES (separated by ':' or ','), added to the
// ones that must load.
void session_modules_from_env(SessionOptions* options);

// Runs the session: 0 when every action was carried out, 1 when the run
// failed (the reason, naming the script line, goes to err), 2 when the
// script or a module could not be loaded.  The transcript goes to out.
int run_session(const SessionOptions& options, std::FILE* out, std::FILE* err);

}  // namespace qvw

#endif
