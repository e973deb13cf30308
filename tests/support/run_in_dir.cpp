/*
 * Starts the program with posix_spawn, its output going straight to two files in dir, and reads
 * them back once it has ended, so no pipe can fill up and block it.
 */
#include "support/run_in_dir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "support/temp_dir.h"

extern char** environ;

namespace testsupport {

int run_in_dir(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
               std::string* out, std::string* err) {
  std::string path = std::string(TARVEX_BIN_DIR) + "/" + program;
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::string out_file = dir + "/.stdout", err_file = dir + "/.stderr";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child changes directory before it executes the program, so a relative program path would
  // be looked up from dir.
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  posix_spawn_file_actions_addopen(&fa, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // After a failed start, out and err keep what they held.
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  *out = read_file(out_file);
  *err = read_file(err_file);
  // An exit code of 3 returns 3; death by a signal returns -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
