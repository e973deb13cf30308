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

// Runs a program with the test's environment, its output thrown away, and
// waits for it: its exit status, or -1 when it did not end normally.
inline int run_program(const std::string& path, const std::vector<std::string>& args) {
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
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace pdmtest

#endif
