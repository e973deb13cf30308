#include "idmsys/sys/shared_mem.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/env_guard.h"

namespace {

// Every test gets its own set of named objects and removes them afterwards.
class SharedMem : public ::testing::Test {
 protected:
  SharedMem()
      : scope_("TARVEX_IPC_SCOPE",
               ("tarvex-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())
                   .c_str()) {}
  ~SharedMem() override {
    sem_unlink(sys::ipc_name("SEM_NAME_EXEC").c_str());
    sem_unlink(sys::ipc_name("QVMSGBOX.SEM").c_str());
    shm_unlink(sys::ipc_name("QVMSGBOX.MEM").c_str());
  }
  testsupport::EnvGuard scope_;
};

int wait_child(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(SharedMem, ProbesAndClientsNeedAnOwner) {
  SysSharedMem* ctx = nullptr;
  int state = -1;
  EXPECT_EQ(SYS_mem_openSMem(&ctx, SYS_SMEM_PROBE, 64, &state), nullptr);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(SYS_mem_openSMem(&ctx, SYS_SMEM_CLIENT, 64, &state), nullptr);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(ctx, nullptr);

  EXPECT_EQ(SYS_mem_waitSMem(nullptr), 1);
  EXPECT_EQ(SYS_mem_releaseSMem(nullptr), 1);
  EXPECT_EQ(SYS_mem_closeSMem(nullptr), 1);
}

TEST_F(SharedMem, AreaIsSharedWithAnotherProcessUnderTheMutex) {
  SysSharedMem* owner = nullptr;
  int state = 0;
  auto* view = static_cast<char*>(SYS_mem_openSMem(&owner, SYS_SMEM_OWNER, 64, &state));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(state, 2);  // made here
  strcpy(view, "hello");

  // A probe sees the owner running.
  SysSharedMem* probe = nullptr;
  EXPECT_EQ(SYS_mem_openSMem(&probe, SYS_SMEM_PROBE, 64, &state), nullptr);
  EXPECT_EQ(state, 1);

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The owner still holds the mutex: it cannot be taken now.
    sem_t* mutex = sem_open(sys::ipc_name("QVMSGBOX.SEM").c_str(), 0);
    if (mutex == SEM_FAILED) _exit(10);
    if (sem_trywait(mutex) == 0 || errno != EAGAIN) _exit(11);
    sem_close(mutex);
    if (write(ready[1], "x", 1) != 1) _exit(12);
    // Blocks until the owner releases, then sees the owner's text.
    SysSharedMem* ctx = nullptr;
    int st = 0;
    auto* v = static_cast<char*>(SYS_mem_openSMem(&ctx, SYS_SMEM_OWNER, 64, &st));
    if (v == nullptr || st != 1) _exit(13);
    if (strcmp(v, "hello") != 0) _exit(14);
    strcpy(v, "world");
    if (SYS_mem_closeSMem(ctx) != 0) _exit(15);
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(SYS_mem_releaseSMem(owner), 0);
  EXPECT_EQ(wait_child(pid), 0);

  EXPECT_EQ(SYS_mem_waitSMem(owner), 0);
  EXPECT_STREQ(view, "world");
  // The client that closed did not take the owner away.
  EXPECT_EQ(SYS_mem_openSMem(&probe, SYS_SMEM_PROBE, 64, &state), nullptr);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(SYS_mem_closeSMem(owner), 0);

  // The owner left, and the mutex was given back on close.
  EXPECT_EQ(SYS_mem_openSMem(&probe, SYS_SMEM_PROBE, 64, &state), nullptr);
  EXPECT_EQ(state, 0);
  sem_t* mutex = sem_open(sys::ipc_name("QVMSGBOX.SEM").c_str(), 0);
  ASSERT_NE(mutex, SEM_FAILED);
  EXPECT_EQ(sem_trywait(mutex), 0);
  EXPECT_NE(sem_trywait(mutex), 0) << "the mutex was given back twice";
  sem_post(mutex);
  sem_close(mutex);
}

TEST_F(SharedMem, RepeatedHoldsAndReleasesKeepOneHolder) {
  SysSharedMem* ctx = nullptr;
  int state = 0;
  ASSERT_NE(SYS_mem_openSMem(&ctx, SYS_SMEM_OWNER, 16, &state), nullptr);
  EXPECT_EQ(SYS_mem_waitSMem(ctx), 0);  // held twice now, no deadlock
  sem_t* mutex = sem_open(sys::ipc_name("QVMSGBOX.SEM").c_str(), 0);
  ASSERT_NE(mutex, SEM_FAILED);
  EXPECT_EQ(SYS_mem_releaseSMem(ctx), 0);
  EXPECT_NE(sem_trywait(mutex), 0) << "still held once";
  EXPECT_EQ(SYS_mem_releaseSMem(ctx), 0);
  EXPECT_EQ(SYS_mem_releaseSMem(ctx), 0);  // one release too many: ignored
  EXPECT_EQ(sem_trywait(mutex), 0);
  EXPECT_NE(sem_trywait(mutex), 0);
  sem_post(mutex);
  sem_close(mutex);
  EXPECT_EQ(SYS_mem_closeSMem(ctx), 0);
}

TEST_F(SharedMem, ObjectsAreForTheOwnerOnlyAndAreaGrowsToTheAskedSize) {
  SysSharedMem* small = nullptr;
  int state = 0;
  ASSERT_NE(SYS_mem_openSMem(&small, SYS_SMEM_OWNER, 16, &state), nullptr);
  SYS_mem_releaseSMem(small);
  SysSharedMem* big = nullptr;
  auto* view = static_cast<char*>(SYS_mem_openSMem(&big, SYS_SMEM_CLIENT, 8192, &state));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(state, 1);
  view[8191] = 'x';  // within the area, not past it

  int fd = shm_open(sys::ipc_name("QVMSGBOX.MEM").c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  struct stat st;
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_GE(st.st_size, 8192);
  close(fd);
  SYS_mem_closeSMem(big);
  SYS_mem_closeSMem(small);
}

}  // namespace
