#include "idmsys/sys/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "common/drive_table.h"
#include "idmsys/sys/sys_clock.h"
#include "idmsys/sys/sys_error.h"

extern char** environ;

namespace {

constexpr int kNoExitCode = -999;
constexpr int64_t kPollMs = 100;

// Running children, in the order they were started.  Only children that
// were really started are entered, so every entry is a live process id.
struct ProcessTable {
  int count = 0;
  pid_t pid[SYS_PROC_MAX];
  ProcessTable() {
    for (pid_t& p : pid) p = -1;
  }
  void reset() {
    for (pid_t& p : pid) p = -1;
    count = 0;
  }
};
ProcessTable g_table;

enum class ChildState { kRunning, kEnded, kUnreadable };

// Looks at a child without waiting for it; an ended child is reaped and its
// exit code stored in *code.
ChildState poll_child(pid_t pid, int* code) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return ChildState::kRunning;
  if (got != pid) return ChildState::kUnreadable;
  if (WIFEXITED(status)) *code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) *code = 128 + WTERMSIG(status);
  else return ChildState::kRunning;  // stopped or continued: not ended
  return ChildState::kEnded;
}

}  // namespace

extern "C" {

int SYS_proc_invoke(const char* program, const char* const* argv) {
  sys::clear_error();
  if (g_table.count >= SYS_PROC_MAX) {
    sys::set_error(SYS_ERR_BADARG);
    return -1;
  }
  std::string host;
  if (program == nullptr || argv == nullptr || !sys::path_to_host(program, host)) {
    sys::set_error(program == nullptr || argv == nullptr ? SYS_ERR_BADARG : SYS_ERR_NOTFOUND);
    return -1;
  }
  // The host hands every argument over as it is, so none needs the quoting
  // that a single command line would.
  std::vector<char*> args;
  try {
    for (const char* const* a = argv; *a != nullptr; ++a) args.push_back(const_cast<char*>(*a));
    args.push_back(nullptr);
  } catch (const std::bad_alloc&) {
    sys::set_error(SYS_ERR_NOMEM);
    return -1;
  }
  pid_t pid = -1;
  int rc = posix_spawn(&pid, host.c_str(), nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    sys::set_error(rc == ENOMEM ? SYS_ERR_NOMEM : sys::map_errno(rc));
    return -1;
  }
  g_table.pid[g_table.count++] = pid;
  return static_cast<int>(pid);
}

int SYS_proc_wait(void) {
  int last = kNoExitCode;
  bool running;
  do {
    running = false;
    for (int i = 0; i < g_table.count; ++i) {
      if (g_table.pid[i] == -1) continue;
      int code = 0;
      switch (poll_child(g_table.pid[i], &code)) {
        case ChildState::kRunning:
          running = true;
          break;
        case ChildState::kEnded:
          g_table.pid[i] = -1;
          last = code;
          break;
        case ChildState::kUnreadable:
          g_table.reset();
          return kNoExitCode;
      }
    }
    SYS_clock_sleep_ms(kPollMs);
  } while (running);
  g_table.reset();
  return last;
}

int SYS_proc_1wait(int* handle) {
  for (;;) {
    bool running = false;
    for (int i = 0; i < g_table.count; ++i) {
      pid_t pid = g_table.pid[i];
      if (pid == -1) continue;
      int code = 0;
      switch (poll_child(pid, &code)) {
        case ChildState::kRunning:
          running = true;
          break;
        case ChildState::kEnded:
          for (int j = i; j + 1 < g_table.count; ++j) g_table.pid[j] = g_table.pid[j + 1];
          g_table.pid[--g_table.count] = -1;
          if (handle != nullptr) *handle = static_cast<int>(pid);
          return code;
        case ChildState::kUnreadable:
          g_table.reset();
          return kNoExitCode;
      }
    }
    if (!running) {
      g_table.reset();
      return kNoExitCode;
    }
    SYS_clock_sleep_ms(kPollMs);
  }
}

int SYS_proc_getpid(void) { return static_cast<int>(getpid()); }

}  // extern "C"
