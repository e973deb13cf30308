// Child processes, with a table of at most 30 running children that the
// waits walk.  A child's handle is its process id.
#ifndef TARVEX_IDMSYS_SYS_PROCESS_H
#define TARVEX_IDMSYS_SYS_PROCESS_H

extern "C" {

enum { SYS_PROC_MAX = 30 };

// Starts a program without waiting: program is a system or host path (no
// search along PATH), argv the null-terminated argument vector, argv[0]
// first.  The arguments reach the child exactly as given, blanks and double
// quotes included.  Result: the child's handle, entered in the table; or -1
// with the error (SYS_file_error) -5 when the table is full, -3 when no
// memory is left, or the host's reason when the program could not be
// started.  A failed start takes no place in the table.
int SYS_proc_invoke(const char* program, const char* const* argv);

// Waits until every child of the table has ended, polling every 100 ms
// (through the clock seam; at least one pause).  The last exit code read,
// or -999 when none was read or a child's state could not be read.  The
// table is empty afterwards.
int SYS_proc_wait(void);

// Waits until one child of the table ends: its exit code, and its handle in
// *handle (may be null).  -999 when the table holds no child, or, with the
// table emptied, when a child's state could not be read.
int SYS_proc_1wait(int* handle);

// The id of the current process.
int SYS_proc_getpid(void);

}  // extern "C"

// A child that ends by a signal has the exit code 128 + the signal number.

#endif
