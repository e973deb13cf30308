// How the qvparts commands refuse: a message on standard error, and the
// exit status 2 for a wrong use (a message that gives the usage), 1 for
// anything else.
#ifndef TARVEX_TOOLS_QVPARTS_MESSAGES_H
#define TARVEX_TOOLS_QVPARTS_MESSAGES_H

#include <cstdio>
#include <string>

namespace qvparts {

inline int refuse(const std::string& message) {
  std::fprintf(stderr, "qvparts: %s\n", message.c_str());
  return message.rfind("usage: ", 0) == 0 ? 2 : 1;
}

}  // namespace qvparts

#endif
