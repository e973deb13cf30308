#include "idmsys/sys/shared_mem.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace sys {

std::string ipc_name(const char* name) {
  const char* scope = getenv("TARVEX_IPC_SCOPE");
  std::string out = "/";
  if (scope != nullptr && *scope != '\0' && strchr(scope, '/') == nullptr)
    out += scope;
  else
    out += "tarvex-" + std::to_string(getuid());
  return out + "." + name;
}

bool ipc_trusted(int fd, struct stat* st) {
  struct stat own;
  if (st == nullptr) st = &own;
  return fstat(fd, st) == 0 && S_ISREG(st->st_mode) && st->st_uid == geteuid() &&
         (st->st_mode & 077) == 0;
}

int ipc_open(const std::string& name, int flags, struct stat* st) {
  // Links are never followed (shm_open adds O_NOFOLLOW), and O_NONBLOCK
  // keeps a FIFO planted under the name from holding the open.
  int fd = shm_open(name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | (flags & (O_CREAT | O_EXCL)),
                    0600);
  if (fd < 0) return -1;
  if (!ipc_trusted(fd, st)) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

}  // namespace sys

namespace {

constexpr const char* kOwnerName = "SEM_NAME_EXEC";
constexpr const char* kMutexName = "QVMSGBOX.SEM";
constexpr const char* kAreaName = "QVMSGBOX.MEM";

// Whole-object lock requests.  An open-file-description lock belongs to the
// descriptor, not to the process, so two contexts of one process exclude
// each other too, and it goes when the descriptor is closed, by the kernel
// for a process that was killed.
struct flock whole_object(short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  return fl;
}

// Takes the write lock, waiting for it (wait) or not; false when it is
// held elsewhere (without waiting) or the request failed.
bool lock_object(int fd, bool wait) {
  struct flock fl = whole_object(F_WRLCK);
  int rc;
  do {
    rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

void unlock_object(int fd) {
  struct flock fl = whole_object(F_UNLCK);
  fcntl(fd, F_OFD_SETLK, &fl);
}

// True when another open description holds a lock on the object.
bool locked_elsewhere(int fd) {
  struct flock fl = whole_object(F_WRLCK);
  return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Opens the area, or makes it with size bytes; maps at least size bytes.
// *made tells which.  Null on failure.
void* map_area(int size, int* fd_out, size_t* mapped, bool* made) {
  std::string name = sys::ipc_name(kAreaName);
  struct stat st;
  *made = false;
  int fd = sys::ipc_open(name, 0, &st);
  if (fd < 0 && errno == ENOENT) {
    fd = sys::ipc_open(name, O_CREAT | O_EXCL, &st);
    *made = fd >= 0;
  }
  if (fd < 0) return nullptr;
  size_t want = size > 0 ? static_cast<size_t>(size) : 0;
  size_t have = static_cast<size_t>(st.st_size);
  // An area smaller than what this caller uses (made by a caller that asked
  // for less) grows, so that no caller reaches past its end.
  if (have < want) {
    if (ftruncate(fd, static_cast<off_t>(want)) != 0) {
      if (*made) shm_unlink(name.c_str());
      close(fd);
      return nullptr;
    }
    have = want;
  }
  void* view = have == 0 ? MAP_FAILED
                         : mmap(nullptr, have, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    if (*made) shm_unlink(name.c_str());
    close(fd);
    return nullptr;
  }
  *fd_out = fd;
  *mapped = have;
  return view;
}

}  // namespace

struct SysSharedMem {
  int mode = 0;
  int owner = -1;             // the owner object, locked while this context owns
  int mutex = -1;             // the mutex object, locked while holds > 0
  int holds = 0;              // holds of the mutex by this context
  int area_fd = -1;
  void* view = nullptr;
  size_t view_size = 0;
};

namespace {

// Closes the objects and frees the context.  Closing a descriptor gives
// its lock up: the mutex when held, and the owner's place.
void discard_context(SysSharedMem* ctx) {
  if (ctx->mutex >= 0) close(ctx->mutex);
  if (ctx->owner >= 0) close(ctx->owner);
  delete ctx;
}

}  // namespace

extern "C" {

void* SYS_mem_openSMem(SysSharedMem** ctx_out, int mode, int size, int* state) {
  if (ctx_out != nullptr) *ctx_out = nullptr;
  if (state != nullptr) *state = 0;
  if (ctx_out == nullptr) return nullptr;

  // An owner runs while its object exists and is locked; the object of an
  // owner that ended stays behind unlocked and counts as none.
  std::string owner_name = sys::ipc_name(kOwnerName);
  int owner = sys::ipc_open(owner_name, 0);
  if (owner < 0 && errno != ENOENT) return nullptr;
  if (owner >= 0 && locked_elsewhere(owner)) {
    close(owner);
    owner = -1;
    if (mode == SYS_SMEM_PROBE) {
      if (state != nullptr) *state = 1;
      return nullptr;
    }
  } else {
    if (mode != SYS_SMEM_OWNER) {
      if (owner >= 0) close(owner);
      return nullptr;
    }
    if (owner < 0) owner = sys::ipc_open(owner_name, O_CREAT);
    if (owner < 0) return nullptr;
    if (!lock_object(owner, false)) {
      // Another process that became the owner a moment ago makes this one
      // a client.
      bool taken = errno == EAGAIN || errno == EACCES;
      close(owner);
      owner = -1;
      if (!taken) return nullptr;
    }
  }

  auto* ctx = new (std::nothrow) SysSharedMem;
  if (ctx == nullptr) {
    if (owner >= 0) close(owner);
    return nullptr;
  }
  ctx->mode = mode;
  ctx->owner = owner;

  ctx->mutex = sys::ipc_open(sys::ipc_name(kMutexName), O_CREAT);
  if (ctx->mutex < 0 || !lock_object(ctx->mutex, true)) {
    discard_context(ctx);
    return nullptr;
  }
  ctx->holds = 1;

  bool made = false;
  ctx->view = map_area(size, &ctx->area_fd, &ctx->view_size, &made);
  if (ctx->view == nullptr) {
    discard_context(ctx);
    return nullptr;
  }
  if (state != nullptr) *state = made ? 2 : 1;
  *ctx_out = ctx;
  return ctx->view;
}

int SYS_mem_waitSMem(SysSharedMem* ctx) {
  if (ctx == nullptr) return 1;
  if (ctx->holds == 0 && !lock_object(ctx->mutex, true)) return 1;
  ++ctx->holds;
  return 0;
}

int SYS_mem_releaseSMem(SysSharedMem* ctx) {
  if (ctx == nullptr) return 1;
  // Giving back more than was taken would let two holders in at once.
  if (ctx->holds > 0 && --ctx->holds == 0) unlock_object(ctx->mutex);
  return 0;
}

int SYS_mem_closeSMem(SysSharedMem* ctx) {
  if (ctx == nullptr) return 1;
  if (ctx->view != nullptr) munmap(ctx->view, ctx->view_size);
  if (ctx->area_fd >= 0) close(ctx->area_fd);
  discard_context(ctx);
  return 0;
}

}  // extern "C"
