/*
 * Finds, starts, brings forward and waits for the CAD program of a target kind. The kind selects a
 * title, by which windows are recognised, and a program name, which is searched for on disk. The
 * child that pdm_start_target gives back lets pdm_wait_window and pdm_wait_done notice that the
 * program has ended; given 0 instead, pdm_wait_done goes by the windows.
 */
#include "pdmlaunch/target.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "idmsys/sys/line_file.h"
#include "idmsys/sys/process.h"
#include "idmsys/sys/sys_clock.h"
#include "idmsys/sys/window_table.h"
#include "pdmlaunch/exit_codes.h"
#include "pdmlaunch/options.h"
#include "pdmlaunch/queue_file.h"

namespace pdm {

namespace {

struct Target {
  const char* title;
  const char* program;
};

constexpr Target kTargets[] = {
    {"QV Velta Design & Drafting", "qvw"},
    {"TARVEX V4", "qvviewer"},
    {"QV Velta Design & Modeling", "solid"},
};

// Kinds 1 to 3 map to entries 0 to 2; a kind outside that range gets the first entry, so the index
// stays inside the table.
const Target& target(int kind) { return kTargets[(kind >= 1 && kind <= 3) ? kind - 1 : 0]; }

bool title_matches(uint32_t window, const char* prefix) {
  char title[1025];
  if (SYS_win_gettitle(window, title, sizeof title) < 0) return false;
  return std::strncmp(title, prefix, std::strlen(prefix)) == 0;
}

bool runnable(const std::string& path) {
  struct stat st;
  // The regular-file test is needed because a directory usually passes the X_OK check too.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string join(const std::string& dir, const char* file) {
  if (!dir.empty() && dir.back() == '/') return dir + file;
  return dir + "/" + file;
}

// The install directory, then every absolute directory of PATH.  Relative
// and empty entries would mean the current directory, which is never
// searched.
bool find_program(const char* file, std::string* full) {
  std::string dir = pdm_install_dir();
  if (!dir.empty() && runnable(join(dir, file))) {
    *full = join(dir, file);
    return true;
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  const char* p = path;
  for (;;) {
    // With PATH "/usr/bin::bin" the entries are "/usr/bin", which is tried, then "" and "bin",
    // which are skipped; the entry with no colon after it is the last.
    const char* end = std::strchr(p, ':');
    std::string entry = end ? std::string(p, end) : std::string(p);
    if (!entry.empty() && entry[0] == '/' && runnable(join(entry, file))) {
      *full = join(entry, file);
      return true;
    }
    if (end == nullptr) return false;
    p = end + 1;
  }
}

// True when the program this run started has ended (and is reaped).
bool child_ended(int child) {
  int status;
  pid_t got;
  do {
    got = waitpid(child, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  // A result of 0 means still running. ECHILD counts as ended because an earlier call, for example
  // from pdm_wait_window, may have reaped the child already.
  return got == child || (got < 0 && errno == ECHILD);
}

}  // namespace

const char* pdm_target_title(int kind) { return target(kind).title; }
const char* pdm_target_program(int kind) { return target(kind).program; }

std::string pdm_install_dir() {
  const char* dir = std::getenv("PDM_TARGET_DIR");
  if (dir != nullptr && dir[0] != '\0') return dir;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  // readlink writes no NUL, so the length comes from its result.
  std::string exe(self, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  // "/opt/pdm/x" gives "/opt/pdm"; a program directly under the root gives "/" rather than an
  // empty text, which would mean no directory.
  return slash == std::string::npos ? std::string() : exe.substr(0, slash == 0 ? 1 : slash);
}

int pdm_target_open(int kind) {
  uint32_t windows[SYS_WIN_CAPACITY];
  int n = SYS_win_list(windows, SYS_WIN_CAPACITY);
  for (int i = 0; i < n; ++i)
    if (title_matches(windows[i], pdm_target_title(kind))) return 1;
  return 0;
}

// The first matching window that isn't minimised wins and ends the search; the first minimised one
// is remembered and restored only when no other kind of match turns up.
void pdm_activate_target(int kind) {
  uint32_t windows[SYS_WIN_CAPACITY];
  int n = SYS_win_list(windows, SYS_WIN_CAPACITY);
  uint32_t minimised = 0;
  for (int i = 0; i < n; ++i) {
    if (!title_matches(windows[i], pdm_target_title(kind))) continue;
    if (!SYS_win_isiconic(windows[i])) {
      SYS_win_setforeground(windows[i]);
      return;
    }
    if (minimised == 0) minimised = windows[i];
  }
  if (minimised == 0) return;
  SysWindowPlacement placement;
  if (SYS_win_getplacement(minimised, &placement)) {
    placement.show_state = SYS_SW_RESTORE;
    SYS_win_setplacement(minimised, &placement);
  }
  SYS_win_setforeground(minimised);
}

int pdm_target_args(const OptionStore& store, int kind, std::string* path,
                    std::vector<std::string>* args) {
  if (!find_program(pdm_target_program(kind), path)) return PDM_START_NOT_FOUND;
  try {
    args->assign(1, *path);
    if (store.id_given) {
      args->push_back("-ID");
      args->push_back(store.id);
    }
    if (store.dwg_given) {
      args->push_back("-DWG");
      args->push_back(store.dwg);
    }
  } catch (const std::bad_alloc&) {
    args->clear();
    return PDM_START_NOMEM;
  }
  return PDM_START_OK;
}

int pdm_start_target(const OptionStore& store, int kind, int* child) {
  *child = 0;
  std::string path;
  std::vector<std::string> args;
  int result = pdm_target_args(store, kind, &path, &args);
  if (result != PDM_START_OK) return result;
  // The last element stays null as the end mark, and the pointers stay valid because args outlives
  // the call.
  const char* argv[6] = {};  // at most the path, two pairs and the end
  for (size_t i = 0; i < args.size() && i < 5; ++i) argv[i] = args[i].c_str();
  int handle = SYS_proc_invoke(path.c_str(), argv);
  if (handle == -1) return SYS_file_error() == SYS_ERR_NOMEM ? PDM_START_NOMEM : PDM_START_FAILED;
  *child = handle;
  return PDM_START_OK;
}

PdmStartLock::PdmStartLock(int kind) : kind_(kind) {
  const int64_t start = SYS_clock_now_ms();
  for (;;) {
    int got = SYS_win_trylock(kind);
    // 1 means the lock was taken; 0 is tried again until the wait is over, and any other result
    // ends the tries without the lock.
    if (got != 0) {
      held_ = got == 1;
      return;
    }
    if (SYS_clock_now_ms() - start >= kPdmStartLockWaitMs) return;
    SYS_clock_sleep_ms(kPdmOpenPauseMs);
  }
}

PdmStartLock::~PdmStartLock() {
  if (held_) SYS_win_unlock(kind_);
}

bool pdm_wait_window(int kind, int child) {
  const int64_t start = SYS_clock_now_ms();
  for (;;) {
    // Windows are checked before the child, so a program whose first process ended after its
    // window appeared still counts as open.
    if (pdm_target_open(kind)) return true;
    if ((child > 0 && child_ended(child)) || SYS_clock_now_ms() - start >= kPdmWindowWaitMs)
      return false;
    SYS_clock_sleep_ms(kPdmOpenPauseMs);
  }
}

// Sleeps first in each round and has no time limit: with an entry written, it returns when that
// entry is finished or unreadable, or is still pending after the program has ended.
int pdm_wait_done(int kind, int number, bool written, int child) {
  bool ended = false;
  for (;;) {
    SYS_clock_sleep_ms(kPdmPollMs);
    if (!written) return PDM_EXIT_OK;  // nothing queued: one interval
    // Asked before the file is read, so that whatever the program marked
    // before it ended is seen.  A program this run did not start is
    // looked for through its windows: the table drops a window whose
    // process has ended (a zombie included).
    if (child > 0) {
      // Once seen, the end is kept, so a round that found the file locked doesn't lead to asking
      // about the reaped child again.
      if (!ended) ended = child_ended(child);
    } else {
      ended = !pdm_target_open(kind);
    }
    switch (pdm_queue_entry_state(kind, number)) {
      case PDM_ENTRY_FINISHED:
        return PDM_EXIT_OK;
      case PDM_ENTRY_UNREADABLE:
        return PDM_EXIT_OPEN;
      case PDM_ENTRY_PENDING:
        if (ended) return PDM_EXIT_START;
        break;
      default:
        break;  // held by another side just now: look again later
    }
  }
}

}  // namespace pdm
