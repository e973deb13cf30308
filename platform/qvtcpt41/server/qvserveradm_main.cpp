// qvserveradm --root DIR COMMAND: sets up the drawing server's store.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qvtcpt41/server/admin_commands.h"

int main(int argc, char** argv) {
  umask(077);
  if (qvserver::admin_asks_help(std::vector<std::string>(argv + 1, argv + argc))) {
    qvserver::admin_usage(stdout);
    return 0;
  }
  std::string root;
  int at = 1;
  if (argc >= 2 && std::strcmp(argv[1], "--root") == 0) {
    // An empty folder name or an option where the folder belongs is no
    // folder: it would be taken for one below the current folder.
    if (argc == 2 || argv[2][0] == '\0' || (argv[2][0] == '-' && argv[2][1] == '-'))
      return qvserver::admin_usage_error("--root lacks its value", stderr);
    root = argv[2];
    at = 3;
    if (at < argc && std::strcmp(argv[at], "--root") == 0)
      return qvserver::admin_usage_error("--root is given twice", stderr);
  }
  std::vector<std::string> args(argv + at, argv + argc);
  return qvserver::run_admin(root, args, stdin, stderr);
}
