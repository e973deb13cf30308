// Kills and stalls at the drawing format's write, flush and rename seam,
// in a child process, for the tests of what a change leaves behind.
#ifndef TARVEX_TESTS_IDMSYS_DWGFORMAT_IO_FAULTS_H
#define TARVEX_TESTS_IDMSYS_DWGFORMAT_IO_FAULTS_H

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "idmsys/dwgformat/drawing_body.h"
#include "idmsys/dwgformat/port_files.h"

namespace dwgtest {

namespace detail {
inline int g_calls;
inline int g_kill_at;
constexpr int kKilled = 9;
inline void count_call() {
  if (++g_calls == g_kill_at) _exit(kKilled);  // the call does not happen: the process is gone
}
inline int kill_write(int fd, const void* buffer, int count) {
  count_call();
  return dwg_os_write(fd, buffer, count);
}
inline int kill_rename(const char* from, const char* to) {
  count_call();
  return dwg_os_rename(from, to);
}
inline int kill_fsync(int) {
  count_call();
  return 0;  // what is flushed does not matter to a process that dies
}
}  // namespace detail

// Flushes that do nothing, for the tests that make many changes only to
// look at what they leave: a test runs faster without waiting for a disk.
inline int skip_fsync(int) { return 0; }

// Runs `change` in a child process that dies at the n-th write, flush or
// rename (counted together, from 1) instead of making it.  True when it
// died there; false when the change made fewer calls and ended.
inline bool killed_at(int n, const std::function<void()>& change) {
  pid_t pid = fork();
  if (pid == 0) {
    detail::g_calls = 0;
    detail::g_kill_at = n;
    DwgIoHooks hooks{detail::kill_write, detail::kill_rename, detail::kill_fsync};
    dwg_io_hooks_set(&hooks);
    change();
    _exit(0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == detail::kKilled;
}

// A change in a child process that stops at its first write, when it has
// taken every lock it takes, until the test lets it go on.
class StalledChange {
 public:
  // `change` answers a service code; the child ends with 0 for 0.
  explicit StalledChange(const std::function<int()>& change) {
    if (pipe(started_) != 0 || pipe(go_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      g_self = this;
      DwgIoHooks hooks{&StalledChange::stall_write, nullptr, nullptr};
      dwg_io_hooks_set(&hooks);
      _exit(change() == 0 ? 0 : 1);
    }
    char c;
    if (read(started_[0], &c, 1) != 1) pid_ = -1;  // the child holds its locks now
  }
  ~StalledChange() { finish(); }
  StalledChange(const StalledChange&) = delete;
  StalledChange& operator=(const StalledChange&) = delete;

  bool started() const { return pid_ > 0; }
  // Lets the change go on and waits for its end; true when it answered 0.
  bool finish() {
    if (pid_ <= 0) return false;
    char c = 1;
    bool ok = write(go_[1], &c, 1) == 1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
    }
    pid_ = -1;
    for (int fd : {started_[0], started_[1], go_[0], go_[1]}) close(fd);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  static inline StalledChange* g_self;
  static int stall_write(int fd, const void* buffer, int count) {
    if (g_self) {
      char c = 1;
      if (write(g_self->started_[1], &c, 1) != 1 || read(g_self->go_[0], &c, 1) != 1) _exit(3);
      g_self = nullptr;
    }
    return dwg_os_write(fd, buffer, count);
  }

  int started_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
};

}  // namespace dwgtest

#endif
