// The translator driver in the stand-in main program: the host actions of
// a session script that hand managed drawings to the outside translator
// and take them back.
//
//   translate check              the program check and the socket library
//   translate version            the translator's version (4100)
//   translate defaults           the defaults into the session's record
//   translate qvgx LOCATION...   QV to GX of the managed drawings
//                                V:GROUP,USER/MODEL
//   translate gxqv LOCATION POSITION...   GX to QV of the drawings at the
//                                places of the transfer file (0: all) into
//                                the volume, group and user V:GROUP,USER
//   translate list               one line per drawing of the transfer file
//   translate free               frees the socket library (and the
//                                transfer file)
//   translate end                asks the translator program to end
//
// Each records one line with its result and the driver's error, which
// expect idm then checks; translate list counts for expect listed.
#ifndef TARVEX_HOSTS_QVW_TRANSLATE_ACTIONS_H
#define TARVEX_HOSTS_QVW_TRANSLATE_ACTIONS_H

#include <string>

#include "platform/dlgmgr/session_script.h"

namespace qvw {

// Carries out a translate action; *handled tells whether it was one.
bool translate_host_action(const dlgmgr_host::Action& a, bool* handled, std::string* why);

}  // namespace qvw

#endif
