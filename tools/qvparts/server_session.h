// The configuration start-up and logon of the stand-in main program for
// the qvparts commands that work against a drawing server, and the model
// locations they name.
#ifndef TARVEX_TOOLS_QVPARTS_SERVER_SESSION_H
#define TARVEX_TOOLS_QVPARTS_SERVER_SESSION_H

#include <string>

namespace qvparts {

// A stored drawing: its volume of the volume table, group, user and model
// name.
struct Location {
  int volume = 0;
  std::string group, user, name;
};

// "V:GROUP,USER/MODEL" (a model name of at most 20 characters).
bool parse_location(const std::string& text, Location& out);
// The host and the volume directory of a volume.
bool volume_place(int volume, std::string& host, std::string& dir);
// The configuration start-up, the data manager's volumes and application
// data handed to coreutil, and the logon of the user id with the password
// from TARVEX_PASSWORD.  0, or 1 after a message.
int start_session(const char* user_id);

}  // namespace qvparts

#endif
