// The target CAD programs: finding their main window, bringing it to the
// front, starting a program that is not running, and waiting until it has
// marked the run's entry done.
#ifndef TARVEX_PDMLAUNCH_TARGET_H
#define TARVEX_PDMLAUNCH_TARGET_H

#include <string>
#include <vector>

namespace pdm {

struct OptionStore;

// Results of pdm_start_target and pdm_target_args.
enum StartResult : int {
  PDM_START_OK = 0,
  PDM_START_NOMEM = 3,
  PDM_START_FAILED = 8,
  PDM_START_NOT_FOUND = 9,
};

// Interval between two looks at the queue file while waiting.
constexpr int kPdmPollMs = 30000;
// How long a started program may take to open its window, and how long a
// run waits for another run that holds the start lock (found and started,
// or gave up waiting for the window).  The pause between two looks is
// kPdmOpenPauseMs.
constexpr int kPdmWindowWaitMs = 60000;
constexpr int kPdmStartLockWaitMs = 2 * kPdmWindowWaitMs;

// The title a kind's main window begins with, and its program file.
const char* pdm_target_title(int kind);
const char* pdm_target_program(int kind);

// The directory the target programs are installed in: the setting
// PDM_TARGET_DIR, else the directory that holds this program.
std::string pdm_install_dir();

// 1 when a top-level window whose title begins with the kind's title
// exists, else 0.
int pdm_target_open(int kind);
// Brings the kind's window to the front, restoring a minimised one when no
// other is shown.
void pdm_activate_target(int kind);

// The full path of the kind's program (install directory, then the
// absolute directories of PATH; never the current directory) and its
// argument vector: the path, then -ID and -DWG with their values when
// given.  0, 3 or 9.
int pdm_target_args(const OptionStore& store, int kind, std::string* path,
                    std::vector<std::string>* args);

// Starts the target program without waiting; *child gets its process
// handle.  0, 3, 8 or 9.
int pdm_start_target(const OptionStore& store, int kind, int* child);

// Finding the kind's window and starting its program when none is open
// happen under this lock, so that runs started at once start the program
// once and the others find its window.  Taking it waits through the
// clock while another run holds it, up to kPdmStartLockWaitMs; a run that
// cannot have it goes on without it.  A run that ends in any way gives it
// back.
class PdmStartLock {
 public:
  explicit PdmStartLock(int kind);
  ~PdmStartLock();
  PdmStartLock(const PdmStartLock&) = delete;
  PdmStartLock& operator=(const PdmStartLock&) = delete;
  bool held() const { return held_; }

 private:
  int kind_;
  bool held_ = false;
};

// After a start: waits until the kind's window is open (true), or until
// the started program has ended or kPdmWindowWaitMs have passed (false).
bool pdm_wait_window(int kind, int child);

// Waits until the entry is no longer pending, looking at the queue file
// every interval.  `written` tells whether the run wrote an entry (without
// one the wait is one interval); `child` is the program this run started,
// or 0 when it found the program's window open.  Returns 0 (also when the
// queue file has gone: its entries went with it), 10005 when the queue
// file is there but cannot be read, or 10008 when the program ended
// without marking the entry: the started program, or, for one this run
// did not start, every process that owned a window of the kind.
int pdm_wait_done(int kind, int number, bool written, int child);

}  // namespace pdm

#endif
