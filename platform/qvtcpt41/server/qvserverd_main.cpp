// qvserverd --root DIR --socket PATH [--create]: the drawing server.
#include <malloc.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/program_args.h"
#include "platform/qvtcpt41/server/daemon_loop.h"

namespace {

constexpr const char kUsage[] = "usage: qvserverd --root DIR --socket PATH [--create]\n";

constexpr const char kHelp[] =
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
    "A folder that holds no store is refused, and so is a qvserver.db that is\n"
    "not a store's bookkeeping (such a file is never changed): make a store\n"
    "for several people with \"qvserveradm --root DIR init\", or give --create\n"
    "to make a single-user store there.\n"
    "\n"
    "A single-user store requires no logon: every client acts for its one\n"
    "account, QVADMIN of class A, whose password is a token that the server\n"
    "makes anew at each start and hands out as the default logon of a host\n"
    "that requires none.  The transport library starts the server so, with\n"
    "--create, when none answers; \"qvclient --user QVADMIN\" logs on there\n"
    "without a password.\n"
    "\n"
    "The directory of PATH is made with mode 0700; one that is there must be\n"
    "this user's own with mode 0700, else the server does not start (and makes\n"
    "no store).\n"
    "\n"
    "  --create     make a single-user store when DIR holds none\n"
    "  -h, --help   this text\n";

int usage(const std::string& message) { return program_args::usage_error("qvserverd", message, kUsage); }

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
  if (program_args::asks_help(argc, argv)) return program_args::help(kUsage, kHelp);
  for (int i = 1; i < argc; ++i) {
    bool valued = std::strcmp(argv[i], "--root") == 0 || std::strcmp(argv[i], "--socket") == 0;
    if (valued && i + 1 >= argc) return usage(std::string(argv[i]) + " lacks its value");
    if (std::strcmp(argv[i], "--root") == 0) {
      options.root = argv[++i];
    } else if (std::strcmp(argv[i], "--socket") == 0) {
      options.socket = argv[++i];
    } else if (std::strcmp(argv[i], "--create") == 0) {
      options.create = true;
    } else {
      return usage((argv[i][0] == '-' ? "unknown option " : "unexpected argument ") + std::string(argv[i]));
    }
  }
  if (options.root.empty() || options.socket.empty()) return usage("--root and --socket are needed");
  return qvserver::run_daemon(options);
}
