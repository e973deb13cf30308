// The stand-in main program's side of the launch bridge: it keeps its main
// window in the desktop's window table and serves its PDM queue file,
// marking each pending entry with the outcome it is set to give.
#ifndef TARVEX_HOSTS_QVW_PDM_SERVER_H
#define TARVEX_HOSTS_QVW_PDM_SERVER_H

#include <cstdio>
#include <string>

namespace qvw {

// What the program does with a pending entry.
enum class PdmOutcome {
  kDone,  // carries it out: marks it done
  kKeep,  // leaves it pending
  kExit,  // ends at once without marking it (as a program that failed)
};

struct PdmServeOptions {
  int kind = 1;                  // 1 base program, 2 viewer, 3 solid modeller
  std::string dwg;               // drawing named on the command line, if any
  PdmOutcome outcome = PdmOutcome::kDone;
  int poll_ms = 500;             // pause between two looks at the queue
  int idle_polls = 120;          // looks without a pending entry before ending
};

// Reads the outcome and idle settings from the environment:
// QVW_PDM_OUTCOME ("done", "keep" or "exit") and QVW_IDLE_POLLS.
// False for a value that is not understood.
bool pdm_serve_settings(PdmServeOptions* options);

// One look at the queue file: pending entries get their outcome.  The
// number of entries marked done, -1 when the outcome is to end, or -2 when
// the file could not be opened (it may not exist yet).
int pdm_serve_once(const PdmServeOptions& options, std::FILE* log);

// The program's run: opens the main window, serves the queue until it has
// been idle for the set number of looks, closes the window.  The exit
// status of the program.
int pdm_serve(const PdmServeOptions& options, std::FILE* log);

}  // namespace qvw

#endif
