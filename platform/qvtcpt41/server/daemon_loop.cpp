#include "platform/qvtcpt41/server/daemon_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <list>
#include <map>
#include <vector>

#include "platform/qvtcpt41/server/drawing_files.h"
#include "platform/qvtcpt41/server/hash_workers.h"
#include "platform/qvtcpt41/server/logon_guard.h"
#include "platform/qvtcpt41/server/server_core.h"
#include "platform/qvtcpt41/socket_dir.h"
#include "platform/qvtcpt41/wire.h"

namespace qvserver {

namespace {

volatile sig_atomic_t g_stop = 0;

void on_stop(int) { g_stop = 1; }

// Output waiting for a slow reader beyond this stops reading its requests.
constexpr size_t kOutputHigh = 4 * qvwire::kMaxFrame;

// Threads that compare passwords with their hashes and make the hashes of
// drawing passwords: two, so that a burst of logons leaves the machine's
// other cores to the loop and others.
constexpr unsigned kHashThreads = 2;

// After the descriptor limit is met with no spare to spend, the listening
// socket rests this long.
constexpr int64_t kAcceptRestMs = 100;

struct Connection {
  int fd = -1;
  uint32_t session = 0;
  std::string in;
  std::string out;
  size_t out_at = 0;
  bool dead = false;
  bool hashing = false;     // a logon waits for its hash: nothing more is served
  int64_t held_until = 0;   // a failed logon's answer is held back until then
};

bool fill_address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void pause_ms(long ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

int fail(const std::string& what) {
  std::fprintf(stderr, "qvserverd: %s\n", what.c_str());
  return 1;
}

// Serves the whole requests that arrived, in order, and queues their
// answers; stops at a logon that waits for its hash (handed to the
// workers; the request is served again with the outcome) and after a
// failed logon whose answer is held back.
void serve_input(qvserver::Server& server, HashWorkers& workers, Connection& c) {
  size_t at = 0;
  while (!c.dead && !c.hashing && c.held_until == 0 && c.out.size() - c.out_at < kOutputHigh) {
    uint32_t body = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(c.in.data()) + at;
    int ready = qvwire::frame_ready(p, c.in.size() - at, body);
    if (ready < 0) {
      c.dead = true;
      break;
    }
    if (ready == 0) break;
    if (!server.serve(c.session, p + 4, body, c.out)) c.dead = true;
    std::string password, hash;
    if (server.hash_wanted(c.session, password, hash)) {
      c.hashing = true;
      workers.submit(c.session, std::move(password), std::move(hash));
      break;
    }
    at += 4 + body;
    c.held_until = server.held_until(c.session);
  }
  c.in.erase(0, at);
}

// Reads what a session's requests give and serves them.
void take_input(qvserver::Server& server, HashWorkers& workers, Connection& c) {
  char buf[65536];
  for (;;) {
    ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      c.in.append(buf, static_cast<size_t>(n));
      if (c.in.size() > 2 * qvwire::kMaxFrame) break;  // serve what is there first
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) c.dead = true;
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  serve_input(server, workers, c);
}

void give_output(Connection& c) {
  while (c.out_at < c.out.size()) {
    ssize_t n = send(c.fd, c.out.data() + c.out_at, c.out.size() - c.out_at,
                     MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      c.out_at += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) c.dead = true;
    break;
  }
  if (c.out_at == c.out.size()) {
    c.out.clear();
    c.out_at = 0;
  }
}

// The peer's process id when it runs as this user, else 0.
pid_t same_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  bool ok = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
  return ok ? std::max<pid_t>(cred.pid, 1) : 0;
}

// The directory of the socket: made 0700 when it is missing; one that is
// there must be the user's own with mode 0700 (a shared directory such as
// /tmp is refused, never changed).
bool own_socket_dir(const std::string& dir, std::string& error) {
  if (!make_dirs(dir)) {
    // Something there that is no folder is named for what it is.
    int err = errno;
    struct stat st;
    error = lstat(dir.c_str(), &st) == 0 ? qvsocket::socket_dir_fault(dir)
                                         : "cannot make the socket's directory " + dir + ": " + std::strerror(err);
    if (!error.empty()) return false;
  }
  error = qvsocket::socket_dir_fault(dir);
  return error.empty();
}

}  // namespace

bool server_answers(const std::string& socket_path) {
  sockaddr_un addr;
  if (!fill_address(socket_path, addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  timeval tv{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  bool ok = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    std::string hello = qvwire::Builder::request(qvwire::kHello).frame();
    uint8_t answer[64];
    if (send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size())) {
      size_t got = 0;
      uint32_t body = 0;
      while (got < sizeof answer) {
        ssize_t n = recv(fd, answer + got, sizeof answer - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
        if (qvwire::frame_ready(answer, got, body) != 0) break;
      }
      qvwire::Message m;
      ok = qvwire::frame_ready(answer, got, body) == 1 &&
           qvwire::decode_answer(answer + 4, body, m) && m.result == 0;
    }
  }
  close(fd);
  return ok;
}

int run_daemon(const DaemonOptions& options) {
  signal(SIGPIPE, SIG_IGN);
  struct sigaction sa{};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // The stop signals arrive only inside ppoll, so none is lost between a
  // check of the flag and the wait.
  sigset_t stops, during_wait;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigprocmask(SIG_BLOCK, &stops, &during_wait);
  sigdelset(&during_wait, SIGTERM);
  sigdelset(&during_wait, SIGINT);

  std::string error = store_refusal(options.root, options.create);
  if (!error.empty()) return fail(error);
  // Where the socket goes is settled before anything is made: a server
  // that cannot listen there makes no store.
  sockaddr_un addr;
  if (!fill_address(options.socket, addr))
    return fail("the socket's path " + options.socket + " is too long (a Unix socket's path has at most " +
                std::to_string(sizeof addr.sun_path - 1) + " bytes)");
  size_t slash = options.socket.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : options.socket.substr(0, slash);
  if (!own_socket_dir(dir, error)) return fail(error);
  struct stat st;
  if (lstat(options.socket.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode))
    return fail(options.socket + " is not a socket");
  if (!make_dirs(options.root)) return fail("cannot make the store " + options.root);
  std::string lock_path = options.root + "/qvserverd.lock";
  int lock_fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return fail("cannot open " + lock_path);
  if (flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    // Another daemon holds the store.  One that came up on the same
    // socket meanwhile (a racing starter) does this one's work: done once
    // it answers.  One on another socket is named: this one cannot serve.
    std::string other;
    for (int i = 0; i < 100; ++i) {
      char held[4096] = {};
      ssize_t n = pread(lock_fd, held, sizeof held - 1, 0);
      const char* line = n > 0 ? std::strchr(held, '\n') : nullptr;
      if (line) {
        std::string path(line + 1);
        if (!path.empty() && path.back() == '\n') path.pop_back();
        if (server_answers(path)) {
          if (path == options.socket) return 0;
          return fail("the store " + options.root + " is served by another server, on " + path +
                      ": point QVSERVERSOCKET there, or stop that server first");
        }
        other = path;
      }
      pause_ms(100);
    }
    return fail("the store " + options.root + " is held by a server that does not answer" +
                (other.empty() ? "" : " on " + other));
  }

  qvserver::Server server;
  ServerOptions server_options;
  server_options.root = options.root;
  server_options.die_at_block = die_at_from_env();
  server_options.gx_fault = gx_fault_from_env();
  server_options.die_after_rename = die_after_rename_from_env();
  server_options.create = options.create;
  server_options.defer_hashes = true;
  // A daemon of another store on the socket: this one stops before it
  // makes its store.
  if (lstat(options.socket.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return fail(options.socket + " is not a socket");
    if (server_answers(options.socket)) return fail("another daemon serves " + options.socket);
    unlink(options.socket.c_str());
  }
  if (!server.open(server_options, error)) return fail(error);
  int listen_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd < 0) return fail("no socket");
  mode_t old_mask = umask(077);
  int bound = bind(listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  umask(old_mask);
  if (bound != 0 || chmod(options.socket.c_str(), 0600) != 0 || listen(listen_fd, 64) != 0)
    return fail("cannot listen on " + options.socket + ": " + std::strerror(errno));
  struct stat mine;
  lstat(options.socket.c_str(), &mine);

  std::string held = std::to_string(getpid()) + "\n" + options.socket + "\n";
  if (ftruncate(lock_fd, 0) != 0 || pwrite(lock_fd, held.data(), held.size(), 0) < 0)
    return fail("cannot write " + lock_path);

  std::printf("qvserverd ready %s\n", options.socket.c_str());
  std::fflush(stdout);

  HashWorkers workers(kHashThreads, server_options.hash_cost);
  if (workers.wake_fd() < 0) return fail("cannot start the hash workers");
  // Spent to take and close a connection when the descriptors run out.
  int spare_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int64_t accept_rest_until = 0;

  std::list<Connection> connections;
  std::map<uint32_t, Connection*> by_session;
  std::vector<pollfd> fds;
  std::vector<Connection*> by_slot;
  while (!g_stop) {
    int64_t now = monotonic_ms();
    // Held answers whose time has come go out, and what waited behind
    // them is served.
    for (Connection& c : connections)
      if (c.held_until != 0 && c.held_until <= now) {
        c.held_until = 0;
        serve_input(server, workers, c);
      }
    int64_t wake_at = accept_rest_until > now ? accept_rest_until : 0;
    fds.clear();
    by_slot.clear();
    fds.push_back(pollfd{accept_rest_until > now ? -1 : listen_fd, POLLIN, 0});
    fds.push_back(pollfd{workers.wake_fd(), POLLIN, 0});
    by_slot.push_back(nullptr);
    by_slot.push_back(nullptr);
    for (Connection& c : connections) {
      short events = 0;
      bool paused = c.hashing || c.held_until != 0;
      if (c.held_until != 0) wake_at = wake_at == 0 ? c.held_until : std::min(wake_at, c.held_until);
      if (!paused && c.out.size() - c.out_at < kOutputHigh) events |= POLLIN;
      if (c.held_until == 0 && c.out_at < c.out.size()) events |= POLLOUT;
      fds.push_back(pollfd{c.fd, events, 0});
      by_slot.push_back(&c);
    }
    timespec wait{};
    if (wake_at != 0) {
      int64_t ms = std::max<int64_t>(wake_at - now, 0);
      wait = timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
    }
    int n = ppoll(fds.data(), fds.size(), wake_at != 0 ? &wait : nullptr, &during_wait);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) {
      for (HashWorkers::Done& d : workers.take_done()) {
        server.hash_done(d.session, d.matches, std::move(d.made));
        auto it = by_session.find(d.session);
        if (it == by_session.end()) continue;  // its connection ended meanwhile
        it->second->hashing = false;
        serve_input(server, workers, *it->second);
        if (!it->second->out.empty() && it->second->held_until == 0) give_output(*it->second);
      }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      Connection& c = *by_slot[i];
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) take_input(server, workers, c);
      if (!c.out.empty() && c.held_until == 0) give_output(c);
    }
    if (fds[0].revents & POLLIN) {
      for (;;) {
        int fd = accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
          if (errno != EMFILE && errno != ENFILE) break;
          // Out of descriptors: the waiting connection would keep ppoll
          // returning at once.  The spare takes it and closes it; without
          // one the listening socket rests a while.
          if (spare_fd >= 0) {
            close(spare_fd);
            fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) close(fd);
            spare_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
          }
          if (spare_fd < 0) accept_rest_until = monotonic_ms() + kAcceptRestMs;
          break;
        }
        pid_t client = same_user(fd);
        if (client == 0) {
          close(fd);
          continue;
        }
        Connection c;
        c.fd = fd;
        c.session = server.open_session(static_cast<uint64_t>(client));
        connections.push_back(std::move(c));
        by_session[connections.back().session] = &connections.back();
      }
    }
    for (auto it = connections.begin(); it != connections.end();) {
      if (it->dead) {
        by_session.erase(it->session);
        server.close_session(it->session);
        close(it->fd);
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }

  for (Connection& c : connections) {
    server.close_session(c.session);
    close(c.fd);
  }
  close(listen_fd);
  if (spare_fd >= 0) close(spare_fd);
  // The socket goes unless another daemon has taken its name meanwhile.
  if (lstat(options.socket.c_str(), &st) == 0 && st.st_ino == mine.st_ino && st.st_dev == mine.st_dev)
    unlink(options.socket.c_str());
  (void)!ftruncate(lock_fd, 0);
  close(lock_fd);
  return 0;
}

}  // namespace qvserver
