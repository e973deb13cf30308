#include "idmsys/sys/shared_mem.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr const char* kOwnerName = "SEM_NAME_EXEC";
constexpr const char* kMutexName = "QVMSGBOX.SEM";
constexpr const char* kAreaName = "QVMSGBOX.MEM";
constexpr mode_t kOwnerOnly = 0600;

// sem_wait that goes on after a signal.
bool wait_sem(sem_t* sem) {
  int rc;
  do {
    rc = sem_wait(sem);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// Opens the area, or makes it with size bytes; maps at least size bytes.
// *made tells which.  Null on failure.
void* map_area(int size, int* fd_out, size_t* mapped, bool* made) {
  std::string name = sys::ipc_name(kAreaName);
  *made = false;
  int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0 && errno == ENOENT) {
    fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
    *made = fd >= 0;
  }
  if (fd < 0) return nullptr;
  struct stat st;
  size_t want = size > 0 ? static_cast<size_t>(size) : 0;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return nullptr;
  }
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
  sem_t* owner = SEM_FAILED;  // only when this context made it
  sem_t* mutex = SEM_FAILED;
  int holds = 0;              // holds of the mutex by this context
  int area_fd = -1;
  void* view = nullptr;
  size_t view_size = 0;
};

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

}  // namespace sys

namespace {

// Gives back the mutex when held, closes it and frees the context; the owner
// semaphore that the context made is removed (the owner leaves).
void discard(SysSharedMem* ctx) {
  if (ctx->mutex != SEM_FAILED) {
    if (ctx->holds > 0) sem_post(ctx->mutex);
    sem_close(ctx->mutex);
  }
  if (ctx->owner != SEM_FAILED) {
    sem_close(ctx->owner);
    sem_unlink(sys::ipc_name(kOwnerName).c_str());
  }
  delete ctx;
}

}  // namespace

extern "C" {

void* SYS_mem_openSMem(SysSharedMem** ctx_out, int mode, int size, int* state) {
  if (ctx_out != nullptr) *ctx_out = nullptr;
  if (state != nullptr) *state = 0;
  if (ctx_out == nullptr) return nullptr;

  std::string owner_name = sys::ipc_name(kOwnerName);
  sem_t* owner = SEM_FAILED;
  if (sem_t* running = sem_open(owner_name.c_str(), 0); running != SEM_FAILED) {
    sem_close(running);
    if (mode == SYS_SMEM_PROBE) {
      if (state != nullptr) *state = 1;
      return nullptr;
    }
  } else {
    if (mode != SYS_SMEM_OWNER) return nullptr;
    owner = sem_open(owner_name.c_str(), O_CREAT | O_EXCL, kOwnerOnly, 1);
    // Another process that became the owner a moment ago makes this one a
    // client.
    if (owner == SEM_FAILED && errno != EEXIST) return nullptr;
  }

  auto* ctx = new (std::nothrow) SysSharedMem;
  if (ctx == nullptr) {
    if (owner != SEM_FAILED) {
      sem_close(owner);
      sem_unlink(owner_name.c_str());
    }
    return nullptr;
  }
  ctx->mode = mode;
  ctx->owner = owner;

  ctx->mutex = sem_open(sys::ipc_name(kMutexName).c_str(), O_CREAT, kOwnerOnly, 1);
  if (ctx->mutex == SEM_FAILED || !wait_sem(ctx->mutex)) {
    discard(ctx);
    return nullptr;
  }
  ctx->holds = 1;

  bool made = false;
  ctx->view = map_area(size, &ctx->area_fd, &ctx->view_size, &made);
  if (ctx->view == nullptr) {
    discard(ctx);
    return nullptr;
  }
  if (state != nullptr) *state = made ? 2 : 1;
  *ctx_out = ctx;
  return ctx->view;
}

int SYS_mem_waitSMem(SysSharedMem* ctx) {
  if (ctx == nullptr) return 1;
  if (ctx->holds == 0 && !wait_sem(ctx->mutex)) return 1;
  ++ctx->holds;
  return 0;
}

int SYS_mem_releaseSMem(SysSharedMem* ctx) {
  if (ctx == nullptr) return 1;
  // Giving back more than was taken would let two holders in at once.
  if (ctx->holds > 0 && --ctx->holds == 0) sem_post(ctx->mutex);
  return 0;
}

int SYS_mem_closeSMem(SysSharedMem* ctx) {
  if (ctx == nullptr) return 1;
  if (ctx->view != nullptr) munmap(ctx->view, ctx->view_size);
  if (ctx->area_fd >= 0) close(ctx->area_fd);
  discard(ctx);
  return 0;
}

}  // extern "C"
