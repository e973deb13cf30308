// qvserverd --root DIR --socket PATH: the drawing server.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/qvtcpt41/server/daemon_loop.h"

int main(int argc, char** argv) {
  umask(077);  // the store and the socket are the user's alone
  qvserver::DaemonOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
      options.root = argv[++i];
    } else if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc) {
      options.socket = argv[++i];
    } else {
      options.root.clear();
      break;
    }
  }
  if (options.root.empty() || options.socket.empty()) {
    std::fprintf(stderr, "usage: qvserverd --root DIR --socket PATH\n");
    return 2;
  }
  return qvserver::run_daemon(options);
}
