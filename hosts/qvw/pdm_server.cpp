/*
 * Serves a queue file in which a header line, with '0' as its done character while pending, is
 * followed by its request line. pdm_serve shows a window and calls pdm_serve_once at intervals
 * until enough looks in a row have marked nothing, or the outcome is to exit.
 */
#include "hosts/qvw/pdm_server.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "idmsys/sys/line_file.h"
#include "idmsys/sys/sys_clock.h"
#include "idmsys/sys/window_table.h"
#include "pdmlaunch/queue_file.h"
#include "pdmlaunch/target.h"

namespace qvw {

// An unset or empty variable leaves its option as it was. The outcome may already be changed when
// a bad idle count returns false.
bool pdm_serve_settings(PdmServeOptions* options) {
  if (const char* v = std::getenv("QVW_PDM_OUTCOME"); v != nullptr && v[0] != '\0') {
    if (std::strcmp(v, "done") == 0) options->outcome = PdmOutcome::kDone;
    else if (std::strcmp(v, "keep") == 0) options->outcome = PdmOutcome::kKeep;
    else if (std::strcmp(v, "exit") == 0) options->outcome = PdmOutcome::kExit;
    else return false;
  }
  if (const char* v = std::getenv("QVW_IDLE_POLLS"); v != nullptr && v[0] != '\0') {
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    // "12x" fails on the leftover character; an overflowing number is clamped by strtol and fails
    // the range.
    if (*end != '\0' || n < 1 || n > 1000000) return false;
    options->idle_polls = static_cast<int>(n);
  }
  return true;
}

int pdm_serve_once(const PdmServeOptions& options, std::FILE* log) {
  std::string path = pdm::pdm_queue_path(options.kind);
  int handle = pdm::pdm_open_retry(path.c_str(), "r+s");
  if (handle == 0) return -2;

  // The whole file is read before anything is rewritten, so index i is also the line
  // SYS_file_setln goes to.
  std::vector<std::string> lines;
  char line[pdm::kPdmLineMax + 2];
  while (SYS_file_getln(handle, line, sizeof line) == 0) lines.emplace_back(line);

  int marked = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    pdm::EntryHeader h;
    if (!pdm::pdm_parse_header(lines[i].c_str(), &h) || h.done_char != '0') continue;
    if (options.outcome == PdmOutcome::kExit) {
      SYS_file_close(handle);
      return -1;
    }
    if (options.outcome == PdmOutcome::kKeep) continue;
    std::string done = lines[i];
    // One character is replaced by another, so the line keeps its length and the lines after it
    // stay in place.
    done[5] = '1';
    if (SYS_file_setln(handle, static_cast<int>(i)) != 0 || SYS_file_putln(handle, done.c_str()) != 0)
      break;
    ++marked;
    if (log != nullptr) {
      const char* request = i + 1 < lines.size() ? lines[i + 1].c_str() : "";
      std::fprintf(log, "qvw: entry %03d done: %s\n", h.number, request);
    }
  }
  SYS_file_close(handle);
  return marked;
}

int pdm_serve(const PdmServeOptions& options, std::FILE* log) {
  std::string title = pdm::pdm_target_title(options.kind);
  title += " - ";
  title += options.dwg.empty() ? "Untitled" : options.dwg;
  uint32_t window = SYS_win_open(title.c_str(), SYS_SW_SHOWNORMAL);
  if (window == 0 && log != nullptr) std::fprintf(log, "qvw: the window table cannot be reached\n");

  int status = 0;
  for (int idle = 0; idle < options.idle_polls;) {
    int marked = pdm_serve_once(options, log);
    if (marked == -1) {
      status = 3;
      break;
    }
    // A look that leaves entries pending or cannot open the file counts as idle too. With the
    // defaults, 120 looks 500 ms apart end the run after about a minute.
    idle = marked > 0 ? 0 : idle + 1;
    if (log != nullptr) std::fflush(log);
    SYS_clock_sleep_ms(options.poll_ms);
  }
  if (window != 0) SYS_win_close(window);
  return status;
}

}  // namespace qvw
