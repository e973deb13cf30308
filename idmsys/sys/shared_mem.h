// The shared message area: a named memory area that several processes see,
// guarded by a named mutex, with an owner whose presence other processes
// can probe.  The three named objects ("SEM_NAME_EXEC" while an owner runs,
// the mutex "QVMSGBOX.SEM" and the area "QVMSGBOX.MEM") are host-wide POSIX
// shared memory objects made for the current user only (mode 0600); their
// host names carry a scope, "tarvex-<uid>" unless TARVEX_IPC_SCOPE names
// another (a separate set of objects, as tests use).
//
// The owner and the mutex are open-file-description locks on their
// objects, so the kernel gives them up when the process holding them ends
// in any way: an owner that was killed no longer counts as running, and a
// holder of the mutex that was killed does not keep later openers waiting.
// An object of the scope that is not this user's alone (another owner, or
// any access for group or others) is never used.
#ifndef TARVEX_IDMSYS_SYS_SHARED_MEM_H
#define TARVEX_IDMSYS_SYS_SHARED_MEM_H

#include <sys/stat.h>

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
// *state 1 for a probe while an owner runs, 0 otherwise (also when one of
// the named objects is not this user's alone).
void* SYS_mem_openSMem(SysSharedMem** ctx, int mode, int size, int* state);
// Takes the mutex again: 0, or 1 for no context or a failed wait.  A
// context that holds it already only counts one more hold.
int SYS_mem_waitSMem(SysSharedMem* ctx);
// Gives one hold of the mutex back: 0, or 1 for no context.
int SYS_mem_releaseSMem(SysSharedMem* ctx);
// Gives the mutex back, unmaps the view, closes the objects and frees the
// context; an owner leaves.  0, or 1 for no context.  The area itself
// outlives its last context.
int SYS_mem_closeSMem(SysSharedMem* ctx);

}  // extern "C"

namespace sys {

// Host name of a named object of the shared area ("/<scope>.<name>").
std::string ipc_name(const char* name);

// True when the open object is a regular one of this (effective) user that
// no one else may reach (no group or other access bits); *st, when given,
// receives its status.  Another user can make an object under any name in
// the shared directory and read or change what is put into it, so every
// named object is checked before it is used.
bool ipc_trusted(int fd, struct stat* st = nullptr);

// Opens the named shared memory object (a host name "/...") for reading
// and writing; flags may add O_CREAT and O_EXCL, and an object made here is
// for this user only.  Answers the descriptor (close-on-exec), or -1 with
// errno set: ENOENT when it does not exist, EACCES when it is not trusted
// (ipc_trusted), which is then never used.
int ipc_open(const std::string& name, int flags, struct stat* st = nullptr);

}  // namespace sys

#endif
