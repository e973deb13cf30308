// A drawing server for one test: qvserverd on a store and a socket in a
// fresh temporary directory, which the transport library of this process
// finds through QVSERVERSOCKET (and would start on, through QVSERVERROOT)
// while the object lives.  No daemon of the store outlives the object: its
// own is ended (and one that the library started there too), and its own
// ends with the test process.  Everything its own printed is kept for the
// test to look at.
#ifndef TARVEX_TESTS_SUPPORT_QV_DAEMON_H
#define TARVEX_TESTS_SUPPORT_QV_DAEMON_H

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace testsupport {

using EnvList = std::vector<std::pair<std::string, std::string>>;

// What a program printed (standard output and error together) and its exit
// status (-1 when it did not end normally).
struct ProgramRun {
  int status = -1;
  std::string output;
};

// One qvserveradm call: its arguments after "--root DIR" and its input.
struct AdminStep {
  std::vector<std::string> args;
  std::string input;
};

// Runs a program of the build's bin folder with extra environment and the
// given standard input, and waits for it.
ProgramRun run_program(const std::string& name, const std::vector<std::string>& args,
                       const EnvList& env = {}, const std::string& input = "");

class QvDaemon {
 public:
  // Starts at once unless told not to.
  explicit QvDaemon(bool start_now = true);
  ~QvDaemon();
  QvDaemon(const QvDaemon&) = delete;
  QvDaemon& operator=(const QvDaemon&) = delete;

  // Starts the daemon and waits for its ready line; false when it ended
  // first.
  bool start(const EnvList& env = {});
  // Ends it as an operator would (SIGTERM) and waits for it.
  int stop();
  // Ends it as a crash would (SIGKILL) and waits for it.
  void crash();
  // Waits for a daemon that ends by itself; its wait status.
  int wait_exit();
  bool running() const { return pid_ > 0; }

  // qvserveradm on this store (made first by "init" when the folder holds
  // none yet).
  ProgramRun admin(const std::vector<std::string>& args, const std::string& input = "");
  // Gives this (not yet started) daemon the store that "init" and the steps
  // make from nothing.  Each distinct list of steps runs once per test program, on a
  // store of its own, which is then copied: a test program of many cases
  // would otherwise start qvserveradm a dozen times for each.  The output
  // of the failing step when one fails.
  ProgramRun prepare_store(const std::vector<AdminStep>& steps);

  const std::string& root() const { return root_; }
  const std::string& socket() const { return socket_; }
  const std::string& dir() const { return dir_.path(); }
  // Everything the daemons of this object printed so far.
  const std::string& output();

 private:
  void drain(bool to_end);
  // Ends a daemon that holds the store and is not this object's child.
  void end_other();

  TempDir dir_;
  std::string root_, socket_;
  EnvGuard socket_setting_, root_setting_;
  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string output_;
};

}  // namespace testsupport

#endif
