// The launch bridge's files made of the input: as a -QUE request file
// (taken from memory and through the file, copied into a queue, a refused
// line shown in the result message) and as a queue file that a run appends
// to, compacts, removes its entry from and polls.  A request file is taken
// whole or refused whole (through the file also when it is over the size
// bound, and the queue part runs on such input as on any), and every line
// taken can stand on a queue line and is never a header; after a compaction
// no entry marked done is left; the run's entry is found pending once
// appended.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "idmsys/sys/line_file.h"
#include "idmsys/sys/sys_clock.h"
#include "pdmlaunch/exit_codes.h"
#include "pdmlaunch/options.h"
#include "pdmlaunch/queue_file.h"
#include "pdmlaunch/result_file.h"

namespace {

int64_t fz_now(void*) { return 0; }
void fz_sleep(void*, int64_t) {}

bool setup() {
  setenv("TEMP", fuzzfile::dir().c_str(), 1);
  static const SysClockHooks clock = {fz_now, fz_sleep, nullptr};
  SYS_clock_set_hooks(&clock);
  return true;
}

// The lines of the queue file as the line files read them.
std::vector<std::string> queue_lines() {
  std::vector<std::string> lines;
  int handle = SYS_file_open(pdm::pdm_queue_path(1).c_str(), "r", 0);
  if (handle == 0) return lines;
  char line[pdm::kPdmLineMax + 2];
  while (SYS_file_getln(handle, line, sizeof line) == 0) lines.emplace_back(line);
  SYS_file_close(handle);
  return lines;
}

void check_request_lines(const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    if (!pdm::pdm_plain_text(l) || l.size() > pdm::kPdmLineMax || pdm::pdm_parse_header(l.c_str(), nullptr) ||
        !pdm::pdm_request_file_line(l.c_str()))
      __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = setup();
  (void)ready;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  // As a request file, from memory and through the file.
  std::vector<std::string> lines;
  std::string refused;
  int taken = pdm::pdm_request_file_lines(text, &lines, &refused);
  if (taken == pdm::PDM_QUEUE_OK) check_request_lines(lines);
  else if (!lines.empty()) __builtin_trap();
  // The refused line as the result file shows it: one line, no control
  // character before its line break.
  for (bool japanese : {false, true}) {
    std::string message = pdm::pdm_result_message(pdm::PDM_EXIT_BAD_VALUE, refused, japanese);
    if (message.empty()) __builtin_trap();
    for (size_t i = 0; i + 1 < message.size(); ++i)
      if (static_cast<unsigned char>(message[i]) < 0x20 || message[i] == 0x7F) __builtin_trap();
  }
  // The file reader refuses a file over the bound before it looks at its
  // lines; below the bound it takes what the lines give.
  const bool too_large = size > static_cast<size_t>(pdm::kPdmRequestFileMax);
  const int expected = too_large ? static_cast<int>(pdm::PDM_QUEUE_REQUEST) : taken;
  if (too_large) lines.clear();
  const std::string que = fuzzfile::path("REQUEST.QUE");
  fuzzfile::write(que, data, size);
  std::vector<std::string> read;
  if (pdm::pdm_read_request_file(que, &read) != expected || read != lines) __builtin_trap();

  // A run with that request file appends to an empty queue.
  const std::string queue = fuzzfile::path("PDMBASE.DAT");
  fuzzfile::write(queue, nullptr, 0);
  pdm::OptionStore store;
  store.que_given = true;
  store.que = que;
  pdm::PdmEntry entry;
  int appended = pdm::pdm_queue_append(store, &entry);
  if ((appended == pdm::PDM_QUEUE_OK) != (expected == pdm::PDM_QUEUE_OK) ||
      (too_large && appended != pdm::PDM_QUEUE_REQUEST))
    __builtin_trap();

  // The input as a queue that a run appends to and compacts.
  fuzzfile::write(queue, data, size);
  pdm::OptionStore run;
  run.files = {"HOST1:/fuzz/f.dwg"};
  if (pdm::pdm_queue_append(run, &entry) == pdm::PDM_QUEUE_OK) {
    if (entry.number < 0 || entry.number > 999) __builtin_trap();
    if (pdm::pdm_queue_entry_state(1, entry.number) != pdm::PDM_ENTRY_PENDING) __builtin_trap();
  }
  pdm::EntryNumbering numbering;
  for (const std::string& l : queue_lines()) numbering.see(l.c_str());
  int next = numbering.next();
  if (next < -1 || next > 999) __builtin_trap();
  if (pdm::pdm_queue_compact(1) == pdm::PDM_QUEUE_OK) {
    for (const std::string& l : queue_lines()) {
      pdm::EntryHeader h;
      if (pdm::pdm_parse_header(l.c_str(), &h) && h.done_char == '1') __builtin_trap();
    }
  }
  if (!entry.lines.empty()) pdm::pdm_queue_remove_entry(1, entry);
  return 0;
}
