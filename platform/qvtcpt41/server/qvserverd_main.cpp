// qvserverd --root DIR --socket PATH: the drawing server.
#include <malloc.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/qvtcpt41/server/daemon_loop.h"

int main(int argc, char** argv) {
  umask(077);  // the store and the socket are the user's alone
  // Every request and answer of a drawing's transfer passes through a
  // buffer of a quarter megabyte or more.  Left to its defaults, malloc
  // maps each such buffer fresh and gives it back at once, and the first
  // touch of its pages costs more than the transfer itself: keep buffers
  // below 32 MB in the heap and up to 64 MB of freed heap for the next one.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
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
