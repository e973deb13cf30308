// qvclient --host HOST --user USERID COMMAND: drawings of a drawing server
// from a shell, through idmsys's drawing-file services.
//
//   put VOLDIR GROUP USER MODEL FILE    writes the file as the model
//   get VOLDIR GROUP USER MODEL FILE    writes the model into the file
//   lock VOLDIR GROUP USER MODEL        checks the model out
//   unlock VOLDIR GROUP USER MODEL      checks it in
//
// The password comes from the environment variable TARVEX_PASSWORD or,
// when that is unset, from one line of standard input; never from the
// command line.  A host that requires no logon hands out its default
// account's password: that account (QVADMIN of a single-user store) needs
// none.  The exit status is 0, the service code that refused, 61 when
// the logon is refused, 62 when the store has no such host (2 for a wrong
// use).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/program_args.h"
#include "idmsys/dwgclient/dwgclient.h"

namespace {

constexpr int kBlock = 262144;  // as the data manager reads and writes
constexpr int kNoConnection = 60;
constexpr int kLogonRefused = 61;
constexpr int kUnknownHost = 62;

const char kUsage[] =
    "usage: qvclient --host HOST --user USERID COMMAND\n"
    "  put VOLDIR GROUP USER MODEL FILE\n"
    "  get VOLDIR GROUP USER MODEL FILE\n"
    "  lock VOLDIR GROUP USER MODEL\n"
    "  unlock VOLDIR GROUP USER MODEL\n";

const char kHelp[] =
    "\n"
    "Puts, gets, locks and unlocks drawings on a drawing server from a shell,\n"
    "through idmsys's drawing-file services, after the logon of USERID on\n"
    "HOST (a host of the server's store, as qvserveradm set it up).\n"
    "\n"
    "  put     writes the drawing file FILE as the model MODEL of GROUP,USER\n"
    "          on the volume directory VOLDIR\n"
    "  get     writes the model into the drawing file FILE\n"
    "  lock    checks the model out; unlock checks it in\n"
    "\n"
    "The password: TARVEX_PASSWORD, else one line of standard input (never the\n"
    "command line).  The server is the one on QVSERVERSOCKET, else the one on\n"
    "the user's own socket; when none answers there, a qvserverd is started in\n"
    "the background with its store under ~/.local/share/tarvex/qvserver\n"
    "(QVSERVERROOT), which says so on standard error and keeps running.  That\n"
    "store is a single-user store: every host of it requires no logon, and its\n"
    "one account is QVADMIN, whose password the server hands out itself, so\n"
    "--user QVADMIN logs on there with no password asked.  On any host that\n"
    "requires no logon, --user naming its default account logs on so.  The\n"
    "socket's directory must be this user's own with mode 0700; a server that\n"
    "refuses to start says why here.\n"
    "\n"
    "Exit status: 0; the service code that refused; 61 when the logon is\n"
    "refused; 62 when the server's store has no host HOST; 1 when FILE cannot\n"
    "be read or written; 2 for a wrong use.\n";

int usage(const std::string& message) { return program_args::usage_error("qvclient", message, kUsage); }

std::string password() {
  if (const char* p = std::getenv("TARVEX_PASSWORD")) return p;
  std::string line;
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int refused(const char* what, int code) {
  std::fprintf(stderr, "qvclient: %s: %d\n", what, code);
  return code > 0 && code < 256 ? code : 1;
}

// The password that the host hands out for USERID when it requires no
// logon and USERID is its registry's default account (as the data manager
// takes the default logon); "" otherwise.
std::string handed_out(const char* host, const std::string& user) {
  char flag[2] = {}, id[9] = {}, token[9] = {};
  if (C_rpr_ckhed(host, "", flag, nullptr, nullptr) != 0 || flag[0] != '1' ||
      C_rpr_gtuid(host, "", 0, id, token, nullptr) != 0)
    return "";
  std::string account(id, strnlen(id, sizeof id - 1));
  account.erase(account.find_last_not_of(' ') + 1);
  return account == user ? std::string(token, strnlen(token, sizeof token - 1)) : "";
}

// The connection and logon, as the data manager makes them.
int log_on(const char* host, const std::string& user) {
  if (int code = C_dwg_socket(1)) return refused("no drawing server answers", code);
  // The server answered above: a 60 while it still answers is its answer
  // for a host that its store does not have (a store for several people
  // makes no host itself).
  int code = C_dwg_cltver(host, 4, 10);
  if (code == kNoConnection && C_dwg_socket(1) == 0) {
    std::fprintf(stderr, "qvclient: the drawing server's store has no host %s (qvserveradm host add makes one)\n", host);
    return kUnknownHost;
  }
  if (code) return refused("client version", code);
  if (int code = C_dwg_idchg_r(host, "01h")) return refused("client id", code);
  std::string pw = handed_out(host, user);
  if (pw.empty()) pw = password();
  if (int code = C_rpr_infuid(host, user.c_str(), pw.c_str())) return refused("logon", code);
  if (int code = C_dwg_idset(host, -1, -1, -1)) return refused("system mask", code);
  int type = 0, major = 0, minor = 0;
  if (int code = C_dwg_getsvtp2(host, &type, &major, &minor)) return refused("server type", code);
  int user_class = 0;
  if (C_rpr_fnuid(host, "", user.c_str(), pw.c_str(), &user_class) != 0) {
    std::fprintf(stderr, "qvclient: the logon of %s on %s is refused (no such account there, or a wrong password)\n",
                 user.c_str(), host);
    return kLogonRefused;
  }
  return 0;
}

int put(const char* host, char** a) {
  FILE* in = std::fopen(a[4], "rb");
  if (!in) {
    std::fprintf(stderr, "qvclient: cannot read %s\n", a[4]);
    return 1;
  }
  std::string data;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) data.append(buf, n);
  std::fclose(in);
  int handle = 0;
  int code = C_dwg_open(host, a[0], a[1], a[2], a[3], 1, "0000......", 1,
                        static_cast<int>(data.size()), &handle);
  if (code) return refused("open for writing", code);
  for (size_t at = 0; at < data.size();) {
    int len = static_cast<int>(std::min<size_t>(kBlock, data.size() - at)), count = 0;
    code = C_dwg_write(handle, data.data() + at, len, &count);
    if (code) return refused("write", code);
    at += static_cast<size_t>(len);
  }
  code = C_dwg_close(handle);
  return code ? refused("close", code) : 0;
}

int get(const char* host, char** a) {
  int handle = 0;
  int code = C_dwg_open(host, a[0], a[1], a[2], a[3], 2, "0000......", 1, 0, &handle);
  if (code) return refused("open for reading", code);
  std::string data;
  std::vector<char> block(kBlock);
  for (;;) {
    int count = 0;
    code = C_dwg_read(handle, block.data(), kBlock, &count);
    if (code >= 1 && code <= 99) return refused("read", code);
    data.append(block.data(), static_cast<size_t>(count));
    if (count < kBlock) break;
  }
  C_dwg_close(handle);
  FILE* out = std::fopen(a[4], "wb");
  if (!out || std::fwrite(data.data(), 1, data.size(), out) != data.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "qvclient: cannot write %s\n", a[4]);
    return 1;
  }
  return 0;
}

int status(const char* host, char** a, int operation) {
  char record[16] = {}, record2[16] = {};
  int code = C_dwg_attr(host, a[0], a[1], a[2], a[3], operation, record, record2);
  return code ? refused(operation == 41 ? "lock" : "unlock", code) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (program_args::asks_help(argc, argv)) return program_args::help(kUsage, kHelp);
  const char* host = nullptr;
  const char* user = nullptr;
  int at = 1;
  while (at < argc && argv[at][0] == '-') {
    if (std::strcmp(argv[at], "--host") != 0 && std::strcmp(argv[at], "--user") != 0)
      return usage(std::string("unknown option ") + argv[at]);
    if (at + 1 >= argc) return usage(std::string(argv[at]) + " lacks its value");
    (argv[at][2] == 'h' ? host : user) = argv[at + 1];
    at += 2;
  }
  if (!host || !user) return usage("--host and --user are needed");
  if (at >= argc) return usage("no command");
  std::string command = argv[at];
  char** args = argv + at + 1;
  int nargs = argc - at - 1;
  bool file_command = command == "put" || command == "get";
  bool status_command = command == "lock" || command == "unlock";
  if (!file_command && !status_command) return usage("unknown command " + command);
  for (int i = 0; i < nargs; ++i)
    if (args[i][0] == '-' && args[i][1] == '-') return usage("unknown option " + std::string(args[i]));
  const int wanted = file_command ? 5 : 4;
  const std::string takes =
      command + " takes " + (file_command ? "VOLDIR GROUP USER MODEL FILE" : "VOLDIR GROUP USER MODEL");
  if (nargs > wanted) return usage(takes + ": " + args[wanted] + " is one word too many");
  if (nargs < wanted) return usage(takes + ": " + std::to_string(nargs) + " given");
  if (command == "put") {
    if (std::string why = program_args::unreadable(args[4]); !why.empty()) {
      std::fprintf(stderr, "qvclient: %s: %s\n", args[4], why.c_str());
      return 1;
    }
  }

  int code = log_on(host, user);
  if (code) return code;
  if (command == "put") return put(host, args);
  if (command == "get") return get(host, args);
  return status(host, args, command == "lock" ? 41 : 42);
}
