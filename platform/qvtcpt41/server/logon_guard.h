// Failed logons of the drawing server: counted per account (of a registry,
// known or not) and per session, answered late after a few and then
// refused, and each written to the store's log with the account and the
// time, never the password.
//
// Numbers: from the 3rd failure in a row of an account or of a session
// on, the answer to each failed logon is held back 1 s (that connection
// waits; the others are served meanwhile).  After 10 failures of an
// account its logons are refused without a check until 5 minutes have
// passed since the last; after 5 failures of a session its further logons
// are refused for the session's life.  A success clears the account's
// count; an account's count is forgotten 15 minutes after its last failure.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_LOGON_GUARD_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_LOGON_GUARD_H

#include <cstdint>
#include <map>
#include <string>

namespace qvserver {

constexpr int kLogonDelayAfter = 3;
constexpr int64_t kLogonDelayMs = 1000;
constexpr int kAccountRefuseAfter = 10;
constexpr int64_t kAccountRefuseMs = 5 * 60 * 1000;
constexpr int kSessionRefuseAfter = 5;
constexpr int64_t kFailureMemoryMs = 15 * 60 * 1000;

// The log of a store, beside its bookkeeping.
constexpr const char kLogFile[] = "qvserverd.log";

// CLOCK_MONOTONIC in milliseconds.
int64_t monotonic_ms();

// A name as the store's log shows it: printable ASCII kept, every other
// byte as %XX, so that no name can forge a line of the log.
std::string log_printable(const std::string& text);
// Appends a line to the log: the time (UTC) and the text.
void log_line(int fd, const std::string& text);

class LogonGuard {
 public:
  LogonGuard() = default;
  ~LogonGuard();
  LogonGuard(const LogonGuard&) = delete;
  LogonGuard& operator=(const LogonGuard&) = delete;

  // Opens (or makes, mode 0600) the log for appending.
  bool open_log(const std::string& path, std::string& error);

  // Whether a logon of the account may be checked now; false refuses it
  // unchecked.
  bool admits(const std::string& registry, const std::string& id, int session_failures,
              int64_t now);
  // Counts and logs a failed (or refused) logon; the time until which its
  // answer is to be held back, 0 for none.
  int64_t failed(const std::string& host, const std::string& registry, const std::string& id,
                 int& session_failures, bool refused, int64_t now);
  void succeeded(const std::string& registry, const std::string& id);

 private:
  struct Count {
    int failures = 0;
    int64_t last_ms = 0;
  };
  Count& count_of(const std::string& registry, const std::string& id, int64_t now);
  void log(const std::string& host, const std::string& id, bool refused);

  std::map<std::string, Count> accounts_;
  int log_fd_ = -1;
};

}  // namespace qvserver

#endif
