#include "idmsys/sys/shared_mem.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/env_guard.h"

namespace {

constexpr const char* kObjects[] = {"SEM_NAME_EXEC", "QVMSGBOX.SEM", "QVMSGBOX.MEM"};

// Every test gets its own set of named objects and removes them afterwards.
class SharedMem : public ::testing::Test {
 protected:
  SharedMem()
      : scope_("TARVEX_IPC_SCOPE",
               ("tarvex-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())
                   .c_str()) {}
  ~SharedMem() override {
    for (const char* name : kObjects) shm_unlink(sys::ipc_name(name).c_str());
  }
  testsupport::EnvGuard scope_;
};

// Whether some open description holds a lock on the named object, asked
// from a description of its own.
bool object_locked(const char* name) {
  int fd = shm_open(sys::ipc_name(name).c_str(), O_RDWR, 0);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  close(fd);
  return held;
}

int exit_code_of(pid_t pid) {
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
    close(ready[0]);
    // The owner still holds the mutex.
    if (!object_locked("QVMSGBOX.SEM")) _exit(11);
    if (write(ready[1], "x", 1) != 1) _exit(12);
    // Blocks until the owner releases, then sees the owner's text; an
    // owner runs, so this one becomes a client.
    SysSharedMem* ctx = nullptr;
    int st = 0;
    auto* v = static_cast<char*>(SYS_mem_openSMem(&ctx, SYS_SMEM_OWNER, 64, &st));
    if (v == nullptr || st != 1) _exit(13);
    if (strcmp(v, "hello") != 0) _exit(14);
    strcpy(v, "world");
    if (SYS_mem_closeSMem(ctx) != 0) _exit(15);
    _exit(0);
  }
  close(ready[1]);
  char byte;
  EXPECT_EQ(read(ready[0], &byte, 1), 1);  // 0: the child ended early
  close(ready[0]);
  EXPECT_EQ(SYS_mem_releaseSMem(owner), 0);
  EXPECT_EQ(exit_code_of(pid), 0);

  EXPECT_EQ(SYS_mem_waitSMem(owner), 0);
  EXPECT_STREQ(view, "world");
  // The client that closed did not take the owner away.
  EXPECT_EQ(SYS_mem_openSMem(&probe, SYS_SMEM_PROBE, 64, &state), nullptr);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(SYS_mem_closeSMem(owner), 0);

  // The owner left, and the mutex was given back on close.
  EXPECT_EQ(SYS_mem_openSMem(&probe, SYS_SMEM_PROBE, 64, &state), nullptr);
  EXPECT_EQ(state, 0);
  EXPECT_FALSE(object_locked("QVMSGBOX.SEM"));
}

TEST_F(SharedMem, RepeatedHoldsAndReleasesKeepOneHolder) {
  SysSharedMem* ctx = nullptr;
  int state = 0;
  ASSERT_NE(SYS_mem_openSMem(&ctx, SYS_SMEM_OWNER, 16, &state), nullptr);
  EXPECT_EQ(SYS_mem_waitSMem(ctx), 0);  // held twice now, no deadlock
  EXPECT_EQ(SYS_mem_releaseSMem(ctx), 0);
  EXPECT_TRUE(object_locked("QVMSGBOX.SEM")) << "still held once";
  EXPECT_EQ(SYS_mem_releaseSMem(ctx), 0);
  EXPECT_FALSE(object_locked("QVMSGBOX.SEM"));
  EXPECT_EQ(SYS_mem_releaseSMem(ctx), 0);  // one release too many: ignored
  EXPECT_EQ(SYS_mem_waitSMem(ctx), 0);
  EXPECT_TRUE(object_locked("QVMSGBOX.SEM"));
  EXPECT_EQ(SYS_mem_closeSMem(ctx), 0);
  EXPECT_FALSE(object_locked("QVMSGBOX.SEM"));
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

  for (const char* name : kObjects) {
    int fd = shm_open(sys::ipc_name(name).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0) << name;
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    if (strcmp(name, "QVMSGBOX.MEM") == 0) {
      EXPECT_GE(st.st_size, 8192);
    }
    close(fd);
  }
  SYS_mem_closeSMem(big);
  SYS_mem_closeSMem(small);
}

// An owner killed while it holds the mutex: the next opener is let in at
// once, finds what the dead one wrote, and becomes the owner.
TEST_F(SharedMem, OwnerKilledHoldingTheMutexBlocksNoLaterOpener) {
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    SysSharedMem* ctx = nullptr;
    int st = 0;
    auto* v = static_cast<char*>(SYS_mem_openSMem(&ctx, SYS_SMEM_OWNER, 64, &st));
    if (v == nullptr || st != 2) _exit(1);
    strcpy(v, "left behind");
    _exit(0);  // never released nor closed
  }
  ASSERT_EQ(exit_code_of(holder), 0);

  // The next opener runs in a child, with a watchdog, so that a mutex that
  // is still held fails the test instead of hanging it.
  pid_t next = fork();
  ASSERT_GE(next, 0);
  if (next == 0) {
    alarm(20);
    SysSharedMem* ctx = nullptr;
    int st = -1;
    if (SYS_mem_openSMem(&ctx, SYS_SMEM_PROBE, 64, &st) != nullptr || st != 0) _exit(1);
    auto* v = static_cast<char*>(SYS_mem_openSMem(&ctx, SYS_SMEM_OWNER, 64, &st));
    if (v == nullptr || st != 1) _exit(2);
    if (strcmp(v, "left behind") != 0) _exit(3);
    if (!object_locked("SEM_NAME_EXEC")) _exit(4);  // the owner now
    SYS_mem_closeSMem(ctx);
    _exit(0);
  }
  EXPECT_EQ(exit_code_of(next), 0);
}

// Objects under the area's names that are not this user's alone (planted
// by another user, or open to others) are never used, and what they hold
// is neither read nor changed.
TEST_F(SharedMem, PlantedObjectsAreRefused) {
  struct Plant {
    mode_t mode;
    uid_t uid;
  };
  std::vector<Plant> plants = {{0666, geteuid()}};
  if (geteuid() == 0) plants.push_back({0600, 65534});  // another user's own
  for (const char* name : kObjects) {
    for (const Plant& p : plants) {
      SCOPED_TRACE(std::string(name) + " mode " + std::to_string(p.mode) + " uid " +
                   std::to_string(p.uid));
      std::string host = sys::ipc_name(name);
      int fd = shm_open(host.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(write(fd, "planted", 8), 8);
      ASSERT_EQ(fchmod(fd, p.mode), 0);
      ASSERT_EQ(fchown(fd, p.uid, static_cast<gid_t>(-1)), 0);
      // A planted mutex that its maker holds would otherwise keep every
      // opener waiting.
      struct flock fl {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);

      SysSharedMem* ctx = nullptr;
      int state = -1;
      EXPECT_EQ(SYS_mem_openSMem(&ctx, SYS_SMEM_OWNER, 64, &state), nullptr);
      EXPECT_EQ(state, 0);
      EXPECT_EQ(ctx, nullptr);
      EXPECT_EQ(SYS_mem_openSMem(&ctx, SYS_SMEM_PROBE, 64, &state), nullptr);
      EXPECT_EQ(state, 0);

      char back[8] = {};
      EXPECT_EQ(pread(fd, back, sizeof back, 0), 8);
      EXPECT_STREQ(back, "planted");
      close(fd);
      for (const char* n : kObjects) shm_unlink(sys::ipc_name(n).c_str());
    }
  }
}

}  // namespace
