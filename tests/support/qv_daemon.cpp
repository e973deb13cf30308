#include "support/qv_daemon.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace testsupport {

namespace {

const std::string kBin = TARVEX_BIN_DIR;

// The stores of the tests (in this process and in the daemons and admin
// runs it starts) hash passwords at the lowest cost: at the default one,
// the hashes took most of the time of the server tests.
[[maybe_unused]] const bool kCheapHashes = setenv("QVSERVER_HASH_COST", "1", 0) == 0;

// Forks a program of the bin folder with its output on a pipe (returned
// in *out) and, when in_fd >= 0, its input from in_fd.  The child dies
// with this process.
pid_t spawn(const std::string& name, const std::vector<std::string>& args, const EnvList& env,
            int in_fd, int* out) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  std::vector<std::string> argv_text{kBin + "/" + name};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    if (in_fd >= 0) dup2(in_fd, 0);
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  if (pid < 0) {
    close(pipe_fds[0]);
    return -1;
  }
  *out = pipe_fds[0];
  return pid;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

std::string read_all(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace

ProgramRun run_program(const std::string& name, const std::vector<std::string>& args,
                       const EnvList& env, const std::string& input) {
  ProgramRun run;
  int in_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0) return run;
  int out = -1;
  pid_t pid = spawn(name, args, env, in_pipe[0], &out);
  close(in_pipe[0]);
  if (pid < 0) {
    close(in_pipe[1]);
    return run;
  }
  // Inputs of these tests are small: the pipe takes them whole.
  if (!input.empty() && write(in_pipe[1], input.data(), input.size()) < 0) {
  }
  close(in_pipe[1]);
  run.output = read_all(out);
  close(out);
  int status = wait_for(pid);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

QvDaemon::QvDaemon(bool start_now)
    : root_(dir_.file("store")),
      socket_(dir_.file("run/qvserver.sock")),
      socket_setting_("QVSERVERSOCKET", socket_.c_str()),
      root_setting_("QVSERVERROOT", root_.c_str()) {
  if (start_now) start();
}

QvDaemon::~QvDaemon() {
  if (pid_ > 0) stop();
  end_other();
}

void QvDaemon::end_other() {
  // The lock file names the daemon that holds the store; it is ended only
  // when that process is still a qvserverd of this store.
  std::string held = read_file(root_ + "/qvserverd.lock");
  pid_t pid = held.empty() ? 0 : static_cast<pid_t>(std::atol(held.c_str()));
  if (pid <= 0) return;
  std::string cmdline = read_file("/proc/" + std::to_string(pid) + "/cmdline");
  if (cmdline.find("qvserverd") == std::string::npos || cmdline.find(root_) == std::string::npos)
    return;
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return;
  kill(pid, SIGTERM);
  pollfd p{pidfd, POLLIN, 0};
  poll(&p, 1, 10000);  // not our child: its end is waited for through a pidfd
  close(pidfd);
}

bool QvDaemon::start(const EnvList& env) {
  if (pid_ > 0) return true;
  pid_ = spawn("qvserverd", {"--root", root_, "--socket", socket_, "--create"}, env, -1, &out_fd_);
  if (pid_ < 0) return false;
  // The ready line comes once it listens; a daemon that ends first closes
  // the pipe.
  std::string line;
  char c;
  for (;;) {
    ssize_t n = read(out_fd_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output_.push_back(c);
    if (c == '\n') {
      if (output_.find("qvserverd ready ") != std::string::npos) return true;
    }
  }
  wait_exit();
  return false;
}

void QvDaemon::drain(bool to_end) {
  if (out_fd_ < 0) return;
  if (to_end) {
    output_ += read_all(out_fd_);
    close(out_fd_);
    out_fd_ = -1;
    return;
  }
  pollfd p{out_fd_, POLLIN, 0};
  char buf[4096];
  while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    ssize_t n = read(out_fd_, buf, sizeof buf);
    if (n <= 0) break;
    output_.append(buf, static_cast<size_t>(n));
  }
}

int QvDaemon::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  return wait_exit();
}

void QvDaemon::crash() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  wait_exit();
}

int QvDaemon::wait_exit() {
  if (pid_ <= 0) return -1;
  int status = wait_for(pid_);
  pid_ = -1;
  drain(true);
  return status;
}

ProgramRun QvDaemon::admin(const std::vector<std::string>& args, const std::string& input) {
  // The first step on a folder without a store makes the store first.
  if (args != std::vector<std::string>{"init"} && !std::filesystem::exists(root_ + "/qvserver.db")) {
    ProgramRun made = run_program("qvserveradm", {"--root", root_, "init"});
    if (made.status != 0) return made;
  }
  std::vector<std::string> all{"--root", root_};
  all.insert(all.end(), args.begin(), args.end());
  return run_program("qvserveradm", all, {}, input);
}

ProgramRun QvDaemon::prepare_store(const std::vector<AdminStep>& steps) {
  // The made stores live until the test program ends.
  static std::map<std::string, std::unique_ptr<TempDir>> made;
  std::string key;
  for (const AdminStep& step : steps) {
    for (const std::string& a : step.args) key += a + '\x1f';
    key += step.input + '\x1e';
  }
  auto it = made.find(key);
  if (it == made.end()) {
    auto dir = std::make_unique<TempDir>();
    std::string root = dir->file("store");
    ProgramRun init = run_program("qvserveradm", {"--root", root, "init"});
    if (init.status != 0) return init;
    for (const AdminStep& step : steps) {
      std::vector<std::string> all{"--root", root};
      all.insert(all.end(), step.args.begin(), step.args.end());
      ProgramRun run = run_program("qvserveradm", all, {}, step.input);
      if (run.status != 0) return run;
    }
    it = made.emplace(key, std::move(dir)).first;
  }
  ProgramRun done;
  std::error_code ec;
  std::filesystem::copy(it->second->file("store"), root_, std::filesystem::copy_options::recursive, ec);
  done.status = ec ? -1 : 0;
  if (ec) done.output = "copying the prepared store: " + ec.message();
  return done;
}

const std::string& QvDaemon::output() {
  drain(false);
  return output_;
}

}  // namespace testsupport
