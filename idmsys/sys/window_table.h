// The top-level windows of this user's desktop, shared by every program of
// the system that runs on this machine.
//
// A program that opens a top-level window registers it here for as long as
// it runs; other programs walk the windows in z-order (top first), read
// their titles and placement, and bring one to the front.  The table lives
// in POSIX shared memory (mode 0600, owned by the user) and is guarded by a
// lock on it; windows whose process has ended (or is a zombie not yet
// reaped) are dropped at the next access.
//
// The shared memory object is named by the environment variable
// TARVEX_WINDOW_TABLE (a name beginning with "/"), by default
// "/tarvex-windows-<uid>".  Tests give each case a table of its own.
//
// Window handles are serial numbers given at registration and never reused
// while the table exists; 0 is no window.
#ifndef TARVEX_IDMSYS_SYS_WINDOW_TABLE_H
#define TARVEX_IDMSYS_SYS_WINDOW_TABLE_H

#include <cstdint>

extern "C" {

// Show states of a window placement (the values the desktop uses).
enum SysShowState : int32_t {
  SYS_SW_HIDE = 0,
  SYS_SW_SHOWNORMAL = 1,
  SYS_SW_SHOWMINIMIZED = 2,
  SYS_SW_SHOWMAXIMIZED = 3,
  SYS_SW_MINIMIZE = 6,
  SYS_SW_SHOWMINNOACTIVE = 7,
  SYS_SW_RESTORE = 9,
};

// Placement of a window: its show state and its normal rectangle.
struct SysWindowPlacement {
  int32_t show_state;
  int32_t left, top, right, bottom;
};

// Longest title kept (longer titles are cut).
enum { SYS_WIN_TITLE_MAX = 1023 };
// Windows the table holds at once.
enum { SYS_WIN_CAPACITY = 64 };

// Registers a top-level window of this process, at the top of the z-order,
// with the given show state (minimised states keep it minimised).  Its
// handle, or 0 when the table cannot be reached or is full.
uint32_t SYS_win_open(const char* title, int32_t show_state);
// Removes a window of this process.  0 ok, 1 no such window of this
// process.
int SYS_win_close(uint32_t window);

// The windows, top of the z-order first, into windows[0..max-1]: the number
// stored (0 when there are none or the table does not exist).
int SYS_win_list(uint32_t* windows, int max);

// The title, cut to n-1 characters: its length, or -1 when the window is
// gone.
int SYS_win_gettitle(uint32_t window, char* buf, int n);
// Changes the title of a window of this process.  0 ok, 1 failure.
int SYS_win_settitle(uint32_t window, const char* title);
// 1 when the window is minimised, 0 when not or gone.
int SYS_win_isiconic(uint32_t window);
// Moves the window to the top of the z-order.  1 done, 0 gone.
int SYS_win_setforeground(uint32_t window);
// Reads or writes the placement.  1 done, 0 gone.  Writing the show state
// restore (9) or normal makes the window no longer minimised; a minimise
// state minimises it.
int SYS_win_getplacement(uint32_t window, SysWindowPlacement* placement);
int SYS_win_setplacement(uint32_t window, const SysWindowPlacement* placement);
// The process that registered the window, or 0 when it is gone.
int32_t SYS_win_pid(uint32_t window);

// Start locks beside the table, one per key from 0 to SYS_WIN_LOCK_KEYS-1:
// a program that looks for another program's window and starts that
// program when none is open holds one around both, so that runs started
// at once start the program once and the others then find its window.  A
// lock is held by this process until it is released or the process ends
// in any way.  SYS_win_trylock does not wait: 1 taken (or already held
// here), 0 held by another process, -1 the table cannot be reached.
enum { SYS_WIN_LOCK_KEYS = 16 };
int SYS_win_trylock(int key);
void SYS_win_unlock(int key);

}  // extern "C"

#endif
