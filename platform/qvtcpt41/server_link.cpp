#include "platform/qvtcpt41/server_link.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "common/result_codes.h"
#include "common/sjis.h"
#include "platform/envlib/envlib.h"
#include "platform/qvtcpt41/socket_dir.h"

namespace qvlink {

namespace {

// How long a server started here may take to answer, and the poll step.
constexpr int64_t kStartWaitMs = 10000;
constexpr int64_t kStartPollMs = 20;
// An answer that takes longer than this breaks the connection.
constexpr int kAnswerTimeoutSeconds = 120;

struct Link {
  int fd = -1;
  pid_t pid = 0;       // the process that made it (a forked child makes its own)
  std::string socket;  // the server it speaks to
};

std::map<std::string, Link> g_links;

// --- The clock -------------------------------------------------------------

using NowFn = int64_t (*)();
using SleepFn = void (*)(int64_t);

int64_t real_now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

void real_sleep_ms(int64_t ms) {
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// The service layer's seam when the process has it, else the real clock.
void clock_seam(NowFn& now, SleepFn& sleep) {
  now = reinterpret_cast<NowFn>(dlsym(RTLD_DEFAULT, "SYS_clock_now_ms"));
  sleep = reinterpret_cast<SleepFn>(dlsym(RTLD_DEFAULT, "SYS_clock_sleep_ms"));
  if (!now || !sleep) {
    now = real_now_ms;
    sleep = real_sleep_ms;
  }
}

// --- Settings --------------------------------------------------------------

std::string setting(const char* name) {
  C_regist_SetupSuite("OstrandSystems\\TARVEX");
  const char* v = C_regist_GetModuleKey("QVSERVER", name);
  return v ? v : "";
}

std::string absolute_env(const char* name) {
  const char* v = std::getenv(name);
  return v && v[0] == '/' ? v : "";
}

std::string home_dir() {
  std::string home = absolute_env("HOME");
  if (!home.empty()) return home;
  passwd pw, *found = nullptr;
  std::vector<char> buf(16384);
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "";
}

// A directory that only this user may use: made 0700 when missing, and
// refused when it is not a directory of this user with mode 0700.  ""
// when it may be used, else why not, in the words the server uses for the
// same refusal.
std::string private_dir_refusal(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return "cannot make the socket's directory " + dir + ": " + std::strerror(errno);
  return qvsocket::socket_dir_fault(dir);
}

// The server's socket, "" when it cannot be had; then `why` says why.
std::string socket_path(std::string& why) {
  why.clear();
  std::string path = setting("QVSERVERSOCKET");
  if (!path.empty()) return path;
  std::string dir = absolute_env("XDG_RUNTIME_DIR");
  if (!dir.empty()) {
    dir += "/tarvex";
  } else {
    dir = absolute_env("TMPDIR");
    if (dir.empty()) dir = "/tmp";
    dir += "/tarvex-" + std::to_string(geteuid());
  }
  why = private_dir_refusal(dir);
  return why.empty() ? dir + "/qvserver.sock" : "";
}

std::string server_program() {
  std::string path = setting("QVSERVERD");
  if (!path.empty()) return path[0] == '/' ? path : "";
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&ensure_server), &info) || !info.dli_fname) return "";
  std::string lib = info.dli_fname;
  size_t slash = lib.find_last_of('/');
  if (slash == std::string::npos) return "";
  std::string lib_dir = lib.substr(0, slash);
  slash = lib_dir.find_last_of('/');
  if (slash == std::string::npos) return "";
  std::string program = lib_dir.substr(0, slash) + "/bin/qvserverd";
  return program[0] == '/' ? program : "";
}

// Why the server program cannot be started, "" when it can: the setting
// that names it is named with its fault.
std::string program_refusal(const std::string& program) {
  std::string given = setting("QVSERVERD");
  std::string named = given.empty() ? "qvserverd" : "QVSERVERD=" + given;
  if (!given.empty() && given[0] != '/')
    return named + " is not a path: set QVSERVERD to the path of qvserverd";
  if (program.empty()) return "qvserverd is not found beside this library: set QVSERVERD to the path of qvserverd";
  struct stat st;
  if (stat(program.c_str(), &st) != 0)
    return named + (given.empty() ? " (" + program + ")" : "") + ": " + std::strerror(errno) +
           ": set QVSERVERD to the path of qvserverd";
  if (!S_ISREG(st.st_mode) || access(program.c_str(), X_OK) != 0)
    return named + (given.empty() ? " (" + program + ")" : "") +
           (S_ISDIR(st.st_mode) ? " is a folder" : " is not executable") +
           ": set QVSERVERD to the path of qvserverd";
  return "";
}

std::string store_root() {
  std::string root = setting("QVSERVERROOT");
  if (!root.empty()) return root;
  std::string data = absolute_env("XDG_DATA_HOME");
  if (data.empty()) {
    std::string home = home_dir();
    if (home.empty()) return "";
    data = home + "/.local/share";
  }
  return data + "/tarvex/qvserver";
}

// --- Connections -----------------------------------------------------------

std::string key_of(const char* host) {
  std::string key = host ? host : "";
  while (!key.empty() && key.back() == ' ') key.pop_back();
  sys::sjis_upper(key.data());
  return key;
}

int connect_to(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  timeval tv{kAnswerTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

// A server being started: the pipe of what it says and the process that
// watches it.
struct Starting {
  int said = -1;   // read end, non-blocking
  pid_t watcher = 0;
};

// The line the watcher adds when the server ends: kEnded, then the status.
constexpr char kEnded[] = "\001ended ";

// Appends the decimal digits of n (async-signal-safe).
size_t put_number(char* at, unsigned n) {
  char digits[12];
  size_t k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (size_t i = 0; i < k; ++i) at[i] = digits[k - 1 - i];
  return k;
}

// Starts the server detached from this process: a watcher in its own
// session starts it (so that the server is no session leader and is never
// this process's child), with standard input on /dev/null and no
// descriptor of ours; its standard output and error go to a pipe whose read
// end (non-blocking) is kept, so that a server that refuses to start can
// say why.  The watcher waits for the server and, should it end, adds its
// status to the pipe; once the server answers, the watcher is ended here
// and the server lives on alone.  False when it cannot be started; then
// `why` says why.
bool start_server(const std::string& socket, Starting& started, std::string& why) {
  std::string program = server_program(), root = store_root();
  why = program_refusal(program);
  if (why.empty() && root.empty()) why = "no folder for the store (set QVSERVERROOT, or HOME)";
  if (!why.empty()) return false;
  // The library's store is this user's own: made (single-user) on first use.
  std::vector<std::string> args = {program, "--root", root, "--socket", socket, "--create"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string not_run = "qvserverd: " + program + " cannot be run\n";
  int said[2];
  if (pipe2(said, O_CLOEXEC | O_NONBLOCK) != 0) {
    why = std::strerror(errno);
    return false;
  }
  pid_t child = fork();
  if (child < 0) {
    why = std::strerror(errno);
    close(said[0]);
    close(said[1]);
    return false;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    setsid();
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) dup2(null, 0);
    dup2(said[1], 1);
    dup2(said[1], 2);
    fcntl(1, F_SETFL, 0);  // the daemon writes as to any stream
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    signal(SIGTERM, SIG_DFL);
    signal(SIGCHLD, SIG_DFL);
    pid_t server = fork();
    if (server < 0) _exit(127);
    if (server == 0) {
      execv(argv[0], argv.data());
      if (write(2, not_run.data(), not_run.size()) < 0) _exit(127);
      _exit(127);
    }
    // The watcher keeps no stream of the server's but the pipe.
    close(0);
    close(2);
    int status = 0;
    while (waitpid(server, &status, 0) < 0 && errno == EINTR) {
    }
    char line[32];
    size_t n = sizeof kEnded - 1;
    std::memcpy(line, kEnded, n);
    bool signalled = WIFSIGNALED(status);
    line[n++] = signalled ? 's' : 'x';
    n += put_number(line + n, static_cast<unsigned>(signalled ? WTERMSIG(status) : WEXITSTATUS(status)));
    line[n++] = '\n';
    if (write(1, line, n) < 0) _exit(1);
    _exit(0);
  }
  close(said[1]);
  started.said = said[0];
  started.watcher = child;
  return true;
}

// Ends the watcher of a started server (the server keeps running) and the
// pipe.
void stop_watching(Starting& started) {
  if (started.watcher > 0) {
    kill(started.watcher, SIGKILL);
    while (waitpid(started.watcher, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (started.said >= 0) close(started.said);
  started = Starting{};
}

// Reads what a started server said so far into `said`; true once the pipe
// is closed: the server and its watcher have ended.
bool read_said(int fd, std::string& said) {
  char buf[512];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0 && said.size() < 4096) said.append(buf, static_cast<size_t>(n));
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    return n == 0;
  }
}

// Why a started server ended, from what it said and the watcher's line; ""
// while it runs.
std::string ending_of(const std::string& said, const std::string& program) {
  size_t at = said.find(kEnded);
  if (at == std::string::npos) return "";
  std::string words = said.substr(0, at);
  while (!words.empty() && words.back() == '\n') words.pop_back();
  if (words.find("qvserverd: ") != std::string::npos) return words;
  const char* how = said.c_str() + at + sizeof kEnded - 1;
  std::string status = how[0] == 's' ? std::string("was ended by signal ") + std::to_string(std::atoi(how + 1))
                                     : std::string("exited with status ") + std::to_string(std::atoi(how + 1));
  if (words.empty()) return program + " " + status + " and did not say why";
  return program + " " + status + "; it said:\n" + words;
}

// Why no connection could be made to the socket, for an error of connect
// that starting a server would not mend.
std::string unreachable(const std::string& socket, int err) {
  if (err == ENAMETOOLONG)
    return "the socket's path " + socket + " is too long (a Unix socket's path has at most " +
           std::to_string(sizeof(sockaddr_un{}.sun_path) - 1) + " bytes)";
  if (err == ENOTDIR) return "the socket's path " + socket + " passes through a file, not a folder";
  return "no drawing server answers on " + socket + ": " + std::strerror(err);
}

// A connection to the server of the setting; when none answers and `start`
// is set, the server is started and waited for.  -1 when there is none (in
// time).
// The program says on standard error that it starts a server, that it
// waits for it and how that ended: the server outlives it.  A server that
// refuses to start, or ends at once, is not waited for: its own words, or
// its exit status, are passed on.
int open_link(const std::string& socket, bool start) {
  int fd = connect_to(socket);
  if (fd >= 0 || !start) return fd;
  if (errno != ENOENT && errno != ECONNREFUSED) {
    std::fprintf(stderr, "the drawing server cannot be reached: %s\n", unreachable(socket, errno).c_str());
    return -1;
  }
  const std::string root = store_root(), program = server_program();
  std::fprintf(stderr, "no drawing server answers on %s: starting qvserverd in the background (store %s)\n",
               socket.c_str(), root.c_str());
  Starting started;
  std::string why;
  if (!start_server(socket, started, why)) {
    std::fprintf(stderr, "the drawing server cannot be started: %s\n", why.c_str());
    return -1;
  }
  std::fprintf(stderr, "waiting up to %d s for the drawing server to answer on %s\n",
               static_cast<int>(kStartWaitMs / 1000), socket.c_str());
  NowFn now;
  SleepFn sleep;
  clock_seam(now, sleep);
  std::string said;
  for (int64_t deadline = now() + kStartWaitMs; now() < deadline;) {
    sleep(kStartPollMs);
    read_said(started.said, said);
    std::string ended = ending_of(said, program);
    fd = connect_to(socket);
    if (fd >= 0) {
      stop_watching(started);
      std::fprintf(stderr, "the drawing server answers on %s; it keeps running after this program ends\n",
                   socket.c_str());
      return fd;
    }
    // One that ended without a word found another server of the store
    // answering on the socket: the connection above found it too, unless
    // that one has ended since.
    if (!ended.empty()) {
      stop_watching(started);
      std::fprintf(stderr, "the drawing server did not start:\n%s\n", ended.c_str());
      return -1;
    }
  }
  stop_watching(started);
  std::fprintf(stderr, "the drawing server did not answer on %s (is the store %s set up? see qvserveradm --help)\n",
               socket.c_str(), root.c_str());
  return -1;
}

bool send_all(int fd, const std::string& data) {
  size_t at = 0;
  while (at < data.size()) {
    ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

bool recv_all(int fd, void* out, size_t n) {
  auto* p = static_cast<char*>(out);
  while (n > 0) {
    ssize_t got = recv(fd, p, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool read_answer(int fd, qvwire::Message& answer) {
  uint8_t head[4];
  uint32_t body = 0;
  if (!recv_all(fd, head, 4) || qvwire::frame_ready(head, 4, body) < 0) return false;
  // The answers of a drawing's transfer come a quarter megabyte at a time:
  // one buffer per thread, kept at the largest answer, spares each of them
  // a fresh allocation whose pages are touched for the first time.
  thread_local std::vector<uint8_t> data;
  if (data.size() < body) data.resize(body);
  return recv_all(fd, data.data(), body) && qvwire::decode_answer(data.data(), body, answer);
}

void close_link(Link& link) {
  // A forked child leaves its parent's connection alone.
  if (link.fd >= 0 && link.pid == getpid()) shutdown(link.fd, SHUT_RDWR);
  if (link.fd >= 0) close(link.fd);
  link.fd = -1;
}

// Sends the request on the host's connection (made now, the server started
// when `start` is set and none answers) and reads the answer.
int exchange(const char* host, const qvwire::Builder& request, qvwire::Message& answer,
             bool start) {
  std::string why;
  std::string socket = socket_path(why);
  if (socket.empty()) {
    // Said once, where the server would be started.
    if (start) std::fprintf(stderr, "the drawing server cannot be used: %s\n", why.c_str());
    return DWG_ERR_SOCKET;
  }
  Link& link = g_links[key_of(host)];
  bool reused = link.fd >= 0 && link.pid == getpid() && link.socket == socket;
  if (!reused) {
    close_link(link);
    link.fd = open_link(socket, start);
    link.pid = getpid();
    link.socket = socket;
    if (link.fd < 0) return DWG_ERR_SOCKET;
  }
  std::string frame = request.frame();
  if (!send_all(link.fd, frame)) {
    // A connection kept from before may have lost its server, which then
    // never saw the request: one new connection may take it.
    close_link(link);
    if (!reused) return DWG_ERR_SOCKET;
    link.fd = open_link(socket, false);
    if (link.fd < 0 || !send_all(link.fd, frame)) {
      close_link(link);
      return DWG_ERR_SOCKET;
    }
  }
  if (!read_answer(link.fd, answer)) {
    close_link(link);
    return DWG_ERR_SOCKET;
  }
  return DWG_OK;
}

}  // namespace

bool is_local_host(const char* host) { return key_of(host) == "QVLOCAL"; }

int call(const char* host, const qvwire::Builder& request, qvwire::Message& answer) {
  return exchange(host, request, answer, false);
}

int ensure_server() {
  qvwire::Message answer;
  int code = exchange("", qvwire::Builder::request(qvwire::kHello), answer, true);
  return code == DWG_OK && answer.result == DWG_OK ? DWG_OK : DWG_ERR_SOCKET;
}

void drop(const char* host) {
  auto it = g_links.find(key_of(host));
  if (it == g_links.end()) return;
  close_link(it->second);
  g_links.erase(it);
}

}  // namespace qvlink
