#include "pdmlaunch/launch.h"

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
int finish(const OptionStore& store, int code, const char* text) {
  pdm_write_result(store, code, text);
  return code;
}

}  // namespace

int pdm_main(int argc, const char* const* argv) {
  OptionStore store;
  ParseOutcome parsed = pdm_parse_options(argc, argv, store);
  if (parsed.code != PDM_EXIT_OK) return finish(store, parsed.code, parsed.text.c_str());
  const int kind = store.target_kind();

  // A running program may have finished earlier entries: drop them first.
  if (pdm_target_open(kind)) {
    int result = pdm_queue_compact(kind);
    if (result != PDM_QUEUE_OK) return finish(store, queue_exit(result), "");
  }

  int number = 0;
  bool written = false;
  int result = pdm_queue_append(store, &number, &written);
  if (result != PDM_QUEUE_OK) return finish(store, queue_exit(result), "");

  int child = 0;
  if (pdm_target_open(kind)) {
    pdm_activate_target(kind);
  } else {
    result = pdm_start_target(store, kind, &child);
    if (result != PDM_START_OK) {
      // Only this run's entry goes: other runs' pending entries stay.
      if (written) pdm_queue_remove_entry(kind, number);
      return finish(store, start_exit(result), "");
    }
  }
  return finish(store, pdm_wait_done(kind, number, written, child), "");
}

}  // namespace pdm
