// The numbered library items of a session script, which the placement
// along a path places:
//
//   numitem NAME DRAWN RX RY [follow]   the library's next item, named NAME
//                              (up to 10 characters), on the element drawn
//                              as DRAWN, with the reference vector (RX, RY);
//                              `follow` turns it along the path it is
//                              placed on
#ifndef TARVEX_HOSTS_QVW_PLACEMENT_ACTIONS_H
#define TARVEX_HOSTS_QVW_PLACEMENT_ACTIONS_H

#include <string>

#include "platform/dlgmgr/session_script.h"

namespace qvw {

// Carries out a numitem action: false with a reason when it is not
// understood.
bool numitem_host_action(const dlgmgr_host::Action& a, std::string* why);

}  // namespace qvw

#endif
