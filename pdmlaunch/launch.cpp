#include "pdmlaunch/launch.h"

#include <cstdio>

#include "pdmlaunch/exit_codes.h"
#include "pdmlaunch/options.h"
#include "pdmlaunch/queue_file.h"
#include "pdmlaunch/result_file.h"
#include "pdmlaunch/target.h"

namespace pdm {

namespace {

// Exit code of a failed queue operation.
int queue_exit(int result) {
  switch (result) {
    case PDM_QUEUE_NOMEM: return PDM_EXIT_NO_MEMORY;
    case PDM_QUEUE_OPEN: return PDM_EXIT_OPEN;
    case PDM_QUEUE_CLOSE: return PDM_EXIT_CLOSE;
    case PDM_QUEUE_REQUEST: return PDM_EXIT_BAD_VALUE;
    default: return PDM_EXIT_WRITE;
  }
}

int start_exit(int result) {
  switch (result) {
    case PDM_START_NOMEM: return PDM_EXIT_NO_MEMORY;
    case PDM_START_NOT_FOUND: return PDM_EXIT_NOT_FOUND;
    default: return PDM_EXIT_START;
  }
}

// Every ending of a run passes here.
int finish(const OptionStore& store, int code, std::string_view text) {
  pdm_write_result(store, code, text);
  return code;
}

}  // namespace

int pdm_main(int argc, const char* const* argv) {
  OptionStore store;
  ParseOutcome parsed = pdm_parse_options(argc, argv, store);
  // An earlier run's outcome goes now, so that this run, if it never
  // ends, is not reported as that outcome.
  pdm_clear_result(store);
  if (parsed.code != PDM_EXIT_OK) return finish(store, parsed.code, parsed.text);
  const int kind = store.target_kind();

  // A running program may have finished earlier entries: drop them first.
  if (pdm_target_open(kind)) {
    int result = pdm_queue_compact(kind);
    if (result != PDM_QUEUE_OK) return finish(store, queue_exit(result), "");
  }

  PdmEntry entry;
  std::string refused;
  int result = pdm_queue_append(store, &entry, &refused);
  if (result != PDM_QUEUE_OK) return finish(store, queue_exit(result), result == PDM_QUEUE_REQUEST ? refused : "");

  int child = 0;
  {
    // One run at a time finds the window or starts the program and waits
    // for its window; the others then find it.
    PdmStartLock lock(kind);
    if (pdm_target_open(kind)) {
      pdm_activate_target(kind);
    } else {
      result = pdm_start_target(store, kind, &child);
      if (result != PDM_START_OK) {
        // Only this run's entry goes: other runs' pending entries stay.
        pdm_queue_remove_entry(kind, entry);
        return finish(store, start_exit(result), "");
      }
      pdm_wait_window(kind, child);
    }
  }
  // The wait has no time limit: it says what it waits for.
  if (!entry.lines.empty())
    std::fprintf(stderr, "pdmlaunch: waiting until %s marks entry %03d of %s done\n", pdm_target_title(kind),
                 entry.number, pdm_queue_path(kind).c_str());
  return finish(store, pdm_wait_done(kind, entry.number, !entry.lines.empty(), child), "");
}

}  // namespace pdm
