// qvserverd --root DIR --socket PATH [--create]: the drawing server.
#include <malloc.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/qvtcpt41/server/daemon_loop.h"

namespace {

constexpr const char* kUsage =
    "usage: qvserverd --root DIR --socket PATH [--create]\n"
    "\n"
    "The drawing server: serves the drawings, drawing files and logons of\n"
    "the store DIR to the transport library of this user's processes on the\n"
    "Unix socket PATH, until SIGTERM.\n"
    "\n"
    "The store DIR holds:\n"
    "  qvserver.db        the bookkeeping (SQLite): hosts, volumes, groups and\n"
    "                     users, accounts with password hashes, rights, each\n"
    "                     model's read status and lock, the parts registries\n"
    "  HOST/volumes/...   the drawings, VOLUME/GROUP/USER/MODEL.dwg\n"
    "  HOST/files/...     drawing files of directories and general files\n"
    "  qvserverd.log      failed logons (account and time, never a password)\n"
    "  qvserverd.lock     the running daemon's process id and socket\n"
    "\n"
    "A folder that holds no store is refused: make a store for several people\n"
    "with \"qvserveradm --root DIR init\", or give --create to make a\n"
    "single-user store there (no logon, one account of class A).\n"
    "\n"
    "  --create     make a single-user store when DIR holds none\n"
    "  -h, --help   this text\n";

}  // namespace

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
  bool wrong = false;
  for (int i = 1; i < argc && !wrong; ++i) {
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
      options.root = argv[++i];
    } else if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc) {
      options.socket = argv[++i];
    } else if (std::strcmp(argv[i], "--create") == 0) {
      options.create = true;
    } else {
      wrong = true;
    }
  }
  if (wrong || options.root.empty() || options.socket.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return qvserver::run_daemon(options);
}
