// The translator bridge's trace: the kind's trace variable read once;
// "stdout", a file name of fewer than 13 characters opened for each line,
// or nothing.
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "idmsys/idm/translator/dfif_module.h"

namespace dfif {

namespace {

bool g_trace_chosen = false;
std::string g_trace_target;  // empty: no trace

const char* const kTraceVariables[4] = {"DFBAS_TRACE", "DFIDM_TRACE", "DFBAT_TRACE", "DFSRV_TRACE"};

// The trace target, chosen on the first call that finds a recorded kind.
bool trace_target(std::string& target) {
  if (!g_trace_chosen) {
    int type = 0, kind = -1;
    if (DFIF_dfif_kindofmodule(1, 0, &type, &kind) != 0 || kind < 0 || kind > 3) return false;
    g_trace_chosen = true;
    const char* value = std::getenv(kTraceVariables[kind]);
    if (value) g_trace_target = value;
  }
  target = g_trace_target;
  return !target.empty();
}

void write_line(const std::string& target, const std::string& line) {
  if (target == "stdout") {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return;
  }
  if (target.size() >= 13) return;
  // Appended, never through a link, readable by this user only.
  int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = write(fd, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
}

void trace_text(const std::string& text) {
  std::string target;
  if (trace_target(target)) write_line(target, text + "\n");
}

}  // namespace

void banner_start(const char* op, char rule) {
  std::string text = std::string(op) + " : ";
  if (rule == '>') text += std::string(31, '>') + "Start";
  else text += std::string(30, rule) + ">Start";
  trace_text(text);
}

void banner_end(const char* op, char rule) {
  std::string text = std::string(op) + " : ";
  if (rule == '<') text += std::string(30, '<') + "End";
  else text += "<" + std::string(30, rule) + "End";
  trace_text(text);
}

void reset_trace_state() {
  g_trace_chosen = false;
  g_trace_target.clear();
}

}  // namespace dfif

extern "C" void dfif_trace(const char* format, ...) {
  std::string target;
  if (!dfif::trace_target(target)) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  dfif::write_line(target, std::string(line) + "\n");
}
