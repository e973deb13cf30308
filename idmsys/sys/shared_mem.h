// The shared message area: a named memory area that several processes see,
// guarded by a named mutex, with an owner whose presence other processes
// can probe.  The three named objects ("SEM_NAME_EXEC" while an owner runs,
// the mutex "QVMSGBOX.SEM" and the area "QVMSGBOX.MEM") are host-wide
// POSIX objects made for the current user only (mode 0600); their host
// names carry a scope, "tarvex-<uid>" unless TARVEX_IPC_SCOPE names another
// (a separate set of objects, as tests use).
#ifndef TARVEX_IDMSYS_SYS_SHARED_MEM_H
#define TARVEX_IDMSYS_SYS_SHARED_MEM_H

#include <string>

extern "C" {

typedef struct SysSharedMem SysSharedMem;

// Opening modes.
enum {
  SYS_SMEM_CLIENT = 0,  // use the area when an owner runs
  SYS_SMEM_OWNER = 1,   // become the owner when none runs, else a client
  SYS_SMEM_PROBE = 2,   // only ask whether an owner runs
};

// Opens the area, holding the mutex on success.  *ctx and *state start as
// null and 0.  Answers the mapped view (at least size bytes), with *ctx set
// and *state 1 when the area existed or 2 when it was made; or null: with
// *state 1 for a probe while an owner runs, 0 otherwise.
void* SYS_mem_openSMem(SysSharedMem** ctx, int mode, int size, int* state);
// Takes the mutex again: 0, or 1 for no context or a failed wait.  A
// context that holds it already only counts one more hold.
int SYS_mem_waitSMem(SysSharedMem* ctx);
// Gives one hold of the mutex back: 0, or 1 for no context.
int SYS_mem_releaseSMem(SysSharedMem* ctx);
// Gives the mutex back, unmaps the view, closes the objects and frees the
// context; an owner leaves (its semaphore is removed).  0, or 1 for no
// context.  The area itself outlives its last context.
int SYS_mem_closeSMem(SysSharedMem* ctx);

}  // extern "C"

namespace sys {

// Host name of a named object of the shared area ("/<scope>.<name>").
std::string ipc_name(const char* name);

}  // namespace sys

#endif
