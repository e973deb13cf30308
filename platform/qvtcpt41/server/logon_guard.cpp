/*
 * Throttles logon attempts and logs the failures. A caller asks admits before checking a password,
 * then reports the outcome to failed or succeeded; the account counts live here, while the
 * session's count belongs to the caller and is passed in. Every now must come from one clock, such
 * as monotonic_ms, because only differences are used.
 */
#include "platform/qvtcpt41/server/logon_guard.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qvserver {

namespace {

// Accounts counted at most; beyond, those whose failures are old go.
constexpr size_t kCountedMax = 10000;

}  // namespace

std::string log_printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // The blank and "%" are escaped too, so a name stays one word and the escapes are unambiguous:
    // "a b%" becomes "a%20b%25".
    if (c > 0x20 && c < 0x7F && c != '%') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out.empty() ? "(none)" : out;
}

// The text is written as it is, so names must go through log_printable first. Without an open log
// nothing happens, and a failed write is ignored.
void log_line(int fd, const std::string& text) {
  if (fd < 0) return;
  time_t t = time(nullptr);
  tm utc;
  gmtime_r(&t, &utc);
  char when[32];
  strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string line = std::string(when) + " " + text + "\n";
  (void)!write(fd, line.data(), line.size());
}

int64_t monotonic_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

LogonGuard::~LogonGuard() {
  if (log_fd_ >= 0) close(log_fd_);
}

bool LogonGuard::open_log(const std::string& path, std::string& error) {
  // A symbolic link as the last part of the path is refused; mode 0600 applies only when the file
  // is created.
  log_fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (log_fd_ < 0) error = "cannot open the log " + path + ": " + std::strerror(errno);
  return log_fd_ >= 0;
}

LogonGuard::Count& LogonGuard::count_of(const std::string& registry, const std::string& id,
                                        int64_t now) {
  if (accounts_.size() >= kCountedMax) {
    for (auto it = accounts_.begin(); it != accounts_.end();)
      it = now - it->second.last_ms > kFailureMemoryMs ? accounts_.erase(it) : std::next(it);
  }
  // The zero byte keeps registry and id apart: "a" with "bc" and "ab" with "c" are different keys.
  Count& c = accounts_[registry + '\0' + id];
  if (c.failures > 0 && now - c.last_ms > kFailureMemoryMs) c = Count{};
  return c;
}

bool LogonGuard::admits(const std::string& registry, const std::string& id, int session_failures,
                        int64_t now) {
  if (session_failures >= kSessionRefuseAfter) return false;
  auto it = accounts_.find(registry + '\0' + id);
  if (it == accounts_.end()) return true;
  const Count& c = it->second;
  // The tenth failure shuts the account for five minutes. After that an attempt is checked again,
  // but if it fails the count is 11 and the five minutes start anew.
  return c.failures < kAccountRefuseAfter || now - c.last_ms >= kAccountRefuseMs;
}

int64_t LogonGuard::failed(const std::string& host, const std::string& registry,
                           const std::string& id, int& session_failures, bool refused,
                           int64_t now) {
  Count& c = count_of(registry, id, now);
  // A refused attempt does not prolong the account's refusal: its owner's
  // own tries would otherwise keep it shut.
  if (!refused) {
    ++c.failures;
    c.last_ms = now;
  }
  // Refused attempts still count against the session, though not against the account.
  ++session_failures;
  log(host, id, refused);
  bool late = c.failures >= kLogonDelayAfter || session_failures >= kLogonDelayAfter;
  return late ? now + kLogonDelayMs : 0;
}

// Clears the account only; the session's count is left to the caller.
void LogonGuard::succeeded(const std::string& registry, const std::string& id) {
  accounts_.erase(registry + '\0' + id);
}

void LogonGuard::log(const std::string& host, const std::string& id, bool refused) {
  log_line(log_fd_, std::string(refused ? "refused logon" : "failed logon") + " host " + log_printable(host) +
                        " account " + log_printable(id) + (refused ? " (too many failures)" : ""));
}

}  // namespace qvserver
