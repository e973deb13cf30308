#include "platform/qvtcpt41/server_link.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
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
// refused when it is not a directory of this user with mode 0700.
bool private_dir(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 0777) == 0700;
}

std::string socket_path() {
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
  return private_dir(dir) ? dir + "/qvserver.sock" : "";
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

// Starts the server detached from this process: its own session, standard
// input on /dev/null and no descriptor of ours; its standard output and
// error go to a pipe whose read end (non-blocking) is returned, so that a
// server that refuses to start can say why.  -1 when it cannot be started.
int start_server(const std::string& socket) {
  std::string program = server_program(), root = store_root();
  if (program.empty() || root.empty() || access(program.c_str(), X_OK) != 0) return -1;
  // The library's store is this user's own: made (single-user) on first use.
  std::vector<std::string> args = {program, "--root", root, "--socket", socket, "--create"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string not_run = "qvserverd: " + program + " cannot be run\n";
  int said[2];
  if (pipe2(said, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  pid_t child = fork();
  if (child < 0) {
    close(said[0]);
    close(said[1]);
    return -1;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    setsid();
    if (fork() != 0) _exit(0);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) dup2(null, 0);
    dup2(said[1], 1);
    dup2(said[1], 2);
    fcntl(1, F_SETFL, 0);  // the daemon writes as to any stream
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execv(argv[0], argv.data());
    if (write(2, not_run.data(), not_run.size()) < 0) _exit(127);
    _exit(127);
  }
  close(said[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return said[0];
}

// Reads what a started server said so far into `said`; true once it has
// closed its end: it ended (or it is ready and keeps its streams).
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

// A connection to the server of the setting; when none answers and `start`
// is set, the server is started and waited for.  -1 when there is none (in
// time).
// The program says on standard error that it starts a server, that it
// waits for it and how that ended: the server outlives it.  A server that
// refuses to start is not waited for: its own words are passed on.
int open_link(const std::string& socket, bool start) {
  int fd = connect_to(socket);
  if (fd >= 0 || !start || (errno != ENOENT && errno != ECONNREFUSED)) return fd;
  const std::string root = store_root();
  std::fprintf(stderr, "no drawing server answers on %s: starting qvserverd in the background (store %s)\n",
               socket.c_str(), root.c_str());
  int report = start_server(socket);
  if (report < 0) {
    std::fprintf(stderr, "the drawing server cannot be started (set QVSERVERD to the path of qvserverd)\n");
    return -1;
  }
  std::fprintf(stderr, "waiting up to %d s for the drawing server to answer on %s\n",
               static_cast<int>(kStartWaitMs / 1000), socket.c_str());
  NowFn now;
  SleepFn sleep;
  clock_seam(now, sleep);
  std::string said;
  bool closed = false;
  for (int64_t deadline = now() + kStartWaitMs; now() < deadline;) {
    sleep(kStartPollMs);
    fd = connect_to(socket);
    if (fd >= 0) {
      close(report);
      std::fprintf(stderr, "the drawing server answers on %s; it keeps running after this program ends\n",
                   socket.c_str());
      return fd;
    }
    closed = closed || read_said(report, said);
    // Ended without a word, it found another server of the store starting:
    // that one is waited for.
    if (closed && said.find("qvserverd: ") != std::string::npos) {
      close(report);
      while (!said.empty() && said.back() == '\n') said.pop_back();
      std::fprintf(stderr, "the drawing server did not start:\n%s\n", said.c_str());
      return -1;
    }
  }
  close(report);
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
  std::string socket = socket_path();
  if (socket.empty()) return DWG_ERR_SOCKET;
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
