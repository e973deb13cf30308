// What the launch bridge's tests share: a temporary directory as TEMP, a
// window table of the test's own, and helpers for queue files and for
// running the programs.
#ifndef TARVEX_TESTS_PDMLAUNCH_PDM_TEST_ENV_H
#define TARVEX_TESTS_PDMLAUNCH_PDM_TEST_ENV_H

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "pdmlaunch/replace_file.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

extern char** environ;

namespace pdmtest {

inline std::string unique_table_name() {
  static std::atomic<int> serial{0};
  return "/tarvex-test-win-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
}

// TEMP, the window table and the language of one test.
class PdmEnv {
 public:
  PdmEnv()
      : table_(unique_table_name()),
        temp_env_("TEMP", temp_.path().c_str()),
        table_env_("TARVEX_WINDOW_TABLE", table_.c_str()),
        lang_env_("LC_ALL", "C"),
        target_env_("PDM_TARGET_DIR", nullptr) {}
  ~PdmEnv() { shm_unlink(table_.c_str()); }
  PdmEnv(const PdmEnv&) = delete;
  PdmEnv& operator=(const PdmEnv&) = delete;

  std::string file(const std::string& name) const { return temp_.file(name); }
  const std::string& dir() const { return temp_.path(); }

 private:
  testsupport::TempDir temp_;
  std::string table_;
  testsupport::EnvGuard temp_env_, table_env_, lang_env_, target_env_;
};

inline std::string fixture(const std::string& name) {
  return std::string(TARVEX_SOURCE_DIR) + "/tests/fixtures/pdmlaunch/" + name;
}

inline std::string program(const std::string& name) {
  return std::string(TARVEX_BIN_DIR) + "/" + name;
}

// Starts a program with the test's environment, its output thrown away:
// its process id, or -1.
inline pid_t spawn_program(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// Waits for a started program: its exit status, or -1 when it did not end
// normally.
inline int wait_program(pid_t pid) {
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program and waits for it.
inline int run_program(const std::string& path, const std::vector<std::string>& args) {
  return wait_program(spawn_program(path, args));
}

// Runs fn() in a child process: fn's result as the child's exit status, or
// -1 when the child did not end normally.
template <typename Fn>
int in_child(Fn fn) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(fn());
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exit status of a process that io_kill_at() ended.
constexpr int kKilled = 137;

// Makes pdm_replace_file end the process, as a kill would, at its n-th
// write, sync or rename (counted from 1): a write puts half of its bytes
// first.  For a child process only.
inline void io_kill_at(int n) {
  static int countdown;
  countdown = n;
  struct Hooks {
    static void step() {
      if (--countdown == 0) _exit(kKilled);
    }
    static ssize_t write(int fd, const void* buf, size_t count) {
      if (countdown == 1 && count > 1) ::write(fd, buf, count / 2);
      step();
      return ::write(fd, buf, count);
    }
    static int fsync(int fd) {
      step();
      return ::fsync(fd);
    }
    static int rename(const char* from, const char* to) {
      step();
      return ::rename(from, to);
    }
  };
  pdm::PdmIoHooks hooks{&Hooks::write, &Hooks::fsync, &Hooks::rename};
  pdm::pdm_io_hooks_set(&hooks);
}

}  // namespace pdmtest

#endif
