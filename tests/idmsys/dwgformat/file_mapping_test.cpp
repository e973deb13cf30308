/*
 * Maps files and shared memory segments through the port layer and checks the results from
 * outside, by reading the disk, /dev/shm and the process's own descriptor list. Files are named by
 * drive paths that an environment variable ties to a temporary directory, while segments are named
 * by a numeric key within a scope taken from the environment. Both kinds have five slots, which a
 * test must give back before it can map something else. Failures show as a null or an error
 * result, with code 31 recorded in the cases that look at it.
 */
#include "idmsys/dwgformat/file_mapping.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "idmsys/dwgformat/service_codes.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The directory iterator holds a descriptor of its own while it counts, so the total is one too
// high. Only the difference between two calls means anything.
size_t open_files() {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) (void)e, ++n;
  return n;
}

class FileMapping : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  // Must stay below dir: members are initialised in declaration order, and this one reads the
  // directory's path.
  testsupport::EnvGuard drive{"QVDRIVE_T", dir.path().c_str()};

  // Writes the file under its host path but returns the drive form, so make("F0", ...) gives
  // T:\F0. The tests then reach it only through the drive variable.
  std::string make(const std::string& name, const std::string& bytes) {
    testsupport::write_file(dir.file(name), bytes);
    return "T:\\" + name;
  }
};

TEST_F(FileMapping, FiveSlots) {
  std::vector<std::string> paths;
  for (int i = 0; i < 7; ++i) paths.push_back(make("F" + std::to_string(i), "file " + std::to_string(i)));

  std::vector<void*> views;
  for (int i = 0; i < 5; ++i) {
    void* v = dwg_os_map(nullptr, 6, DWG_MAP_READ_ONLY, paths[i].c_str());
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(std::string(static_cast<char*>(v), 6), "file " + std::to_string(i));
    EXPECT_EQ(dwg_errcode_get(), 0);
    views.push_back(v);
  }
  // Taken while five mappings are live. One is swapped for another later, so there are still five
  // at the end and unmapping them all must bring the count to before - 5.
  size_t before = open_files();
  void* second = nullptr;
  EXPECT_EQ(dwg_os_mapfile(DWG_MAP_READ_ONLY, 6, paths[5].c_str(), &second, nullptr), 56);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(dwg_errcode_get(), 31);
  EXPECT_EQ(open_files(), before);  // nothing left open for the sixth
  // Read-write mode would create the file, so its absence shows that a full table is noticed
  // before anything is made on disk.
  EXPECT_EQ(dwg_os_map(nullptr, 6, DWG_MAP_READ_WRITE, "T:\\SIXTH"), nullptr);
  EXPECT_FALSE(fs::exists(dir.file("SIXTH")));

  // Gives back one slot of the five. The next mapping takes it and puts its address in the same
  // element, so the closing loop still has five live views to unmap.
  EXPECT_EQ(dwg_os_unmapfile(views[2], 6, 0), 0);
  int32_t zero = -1;
  ASSERT_EQ(dwg_os_mapfile(DWG_MAP_READ_ONLY, 0, paths[6].c_str(), &views[2], &zero), 0);
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(std::string(static_cast<char*>(views[2]), 6), "file 6");  // size 0: the whole file

  for (void* v : views) EXPECT_EQ(dwg_os_unmap(v, 6), 0);
  EXPECT_EQ(open_files(), before - 5);
}

TEST_F(FileMapping, RefusalsLeaveNoTrace) {
  std::string path = make("SHORT", "abc");
  int dummy = 0;
  // The address was never mapped. dwg_os_unmap answers -1 and records 31, while dwg_os_unmapfile
  // returns the 31 itself.
  EXPECT_EQ(dwg_os_unmap(&dummy, 4), -1);
  EXPECT_EQ(dwg_errcode_get(), 31);
  EXPECT_EQ(dwg_os_unmapfile(&dummy, 4, 0), 31);

  // Starts out non-null so that the check below proves the failed call cleared it.
  void* view = &dummy;
  EXPECT_EQ(dwg_os_mapfile(DWG_MAP_READ_ONLY, 10, "T:\\NODIR\\A.DWG", &view, nullptr), 56);
  EXPECT_EQ(view, nullptr);
  // A read-only mapping neither creates a missing file nor maps past the
  // end of a short one.
  EXPECT_EQ(dwg_os_map(nullptr, 10, DWG_MAP_READ_ONLY, "T:\\MISSING.DWG"), nullptr);
  EXPECT_FALSE(fs::exists(dir.file("MISSING.DWG")));
  EXPECT_EQ(dwg_os_map(nullptr, 10, DWG_MAP_READ_ONLY, path.c_str()), nullptr);
  EXPECT_EQ(dwg_errcode_get(), 31);
  // Size 0 asks for the whole file, but here that is 0 bytes, which leaves nothing to map.
  EXPECT_EQ(dwg_os_map(nullptr, 0, DWG_MAP_READ_ONLY, make("EMPTY", "").c_str()), nullptr);
  // 3 + 260 = 263 characters, refused even in the mode that creates missing files.
  std::string long_path = "T:\\" + std::string(260, 'x');
  EXPECT_EQ(dwg_os_map(nullptr, 10, DWG_MAP_READ_WRITE, long_path.c_str()), nullptr);
}

TEST_F(FileMapping, ReadWriteMappingCreatesForTheOwnerAndWritesThrough) {
  void* v = dwg_os_map(nullptr, 16, DWG_MAP_READ_WRITE, "T:\\NEW.DWG");
  ASSERT_NE(v, nullptr);
  // Exactly 16 characters without the terminator, so the file must end up holding these bytes and
  // nothing after them.
  std::memcpy(v, "written through!", 16);
  EXPECT_EQ(dwg_os_unmap(v, 16), 0);
  EXPECT_EQ(testsupport::read_file(dir.file("NEW.DWG")), "written through!");
  EXPECT_EQ(fs::status(dir.file("NEW.DWG")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// Segments of this test's own scope, so that runs side by side do not meet.
class SharedSegment : public ::testing::Test {
 protected:
  // Worked out once, before any fork, so a child keeps the parent's scope and finds the same
  // segments. It must be declared before guard, which reads it.
  std::string scope = "tarvex-test-" + std::to_string(getpid());
  testsupport::EnvGuard guard{"TARVEX_IPC_SCOPE", scope.c_str()};

  // The key is padded with zeros to ten digits: 42 becomes SHM_0000000042 after the scope and a
  // dot.
  std::string shm_path(int32_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "SHM_%010ld", static_cast<long>(key));
    return "/dev/shm/" + scope + "." + name;
  }
};

// The header lies in the 48 bytes just before the data, so this holds only for a pointer that
// dwg_shm_attach returned and that is still attached.
DwgShmHeader* header_of(void* data) {
  return reinterpret_cast<DwgShmHeader*>(static_cast<char*>(data) - 48);
}

TEST_F(SharedSegment, AttachCountsAndReinitialises) {
  const int32_t key = 42;
  char* a = static_cast<char*>(dwg_shm_attach(key, 100));
  ASSERT_NE(a, nullptr);
  struct stat st;
  ASSERT_EQ(stat(shm_path(key).c_str(), &st), 0);
  // 48 bytes of header + 100 of data.
  EXPECT_EQ(st.st_size, 148);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  DwgShmHeader* h = header_of(a);
  EXPECT_EQ(h->state, 1);
  EXPECT_STREQ(h->tag, "SHM_0000000042");
  EXPECT_EQ(h->data_size, 100);
  EXPECT_EQ(h->creator_pid, getpid());
  EXPECT_EQ(h->attach_count, 1);
  std::memset(a, 'x', 100);  // the caller's 100 bytes

  // A second attach of the key shares the slot: four more keys fit, a
  // sixth does not.
  char* b = static_cast<char*>(dwg_shm_attach(key, 100));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(h->attach_count, 2);
  EXPECT_EQ(header_of(b)->attach_count, 2);
  EXPECT_EQ(b[99], 'x');
  std::vector<void*> others;
  // Keys 102 to 105 fill the four slots left beside key 42, so 106 is the sixth.
  for (int i = 2; i <= 5; ++i) others.push_back(dwg_shm_attach(100 + i, 8));
  for (void* o : others) EXPECT_NE(o, nullptr);
  EXPECT_EQ(dwg_shm_attach(106, 8), nullptr);
  EXPECT_EQ(dwg_errcode_get(), 31);
  EXPECT_FALSE(fs::exists(shm_path(106)));
  for (int i = 2; i <= 5; ++i) {
    EXPECT_EQ(dwg_shm_detach(100 + i, others[size_t(i - 2)]), 0);
    EXPECT_EQ(dwg_shm_remove(100 + i), 0);
    EXPECT_FALSE(fs::exists(shm_path(100 + i)));
  }

  // Another size initialises the header again and grows the segment.
  char* c = static_cast<char*>(dwg_shm_attach(key, 200));
  ASSERT_NE(c, nullptr);
  // The count had reached 2; starting the header afresh drops it to 1 although a and b have not
  // been detached.
  EXPECT_EQ(header_of(c)->attach_count, 1);
  EXPECT_EQ(header_of(c)->data_size, 200);
  c[199] = 'z';

  int32_t info[7];
  ASSERT_EQ(dwg_shm_info(key, 0, info), 0);
  EXPECT_EQ(info[0], 200);
  EXPECT_EQ(info[1], getpid());
  EXPECT_EQ(info[2], getpid());
  EXPECT_EQ(info[3], 1);

  // Three detaches from a count of 1: it stops at 0; state 9 returns to 0.
  header_of(c)->state = 9;
  // This detach takes the count from 1 to 0, and the one for b finds 0 and leaves it there. The
  // header can still be read through c, which is detached last.
  EXPECT_EQ(dwg_shm_detach(key, a), 0);
  EXPECT_EQ(dwg_shm_detach(key, b), 0);
  ASSERT_EQ(dwg_shm_info(key, 0, info), 0);
  EXPECT_EQ(info[3], 0);
  EXPECT_EQ(header_of(c)->state, 0);
  EXPECT_EQ(dwg_shm_detach(key, c), 0);
  // Nothing is attached here any more, yet the segment can still be queried by its key until it is
  // removed.
  ASSERT_EQ(dwg_shm_info(key, 0, info), 0);
  EXPECT_EQ(info[3], 0);
  EXPECT_EQ(dwg_shm_detach(key, c), -1);  // no longer mapped
  EXPECT_EQ(dwg_errcode_get(), 31);

  EXPECT_EQ(dwg_shm_remove(key), 0);
  EXPECT_FALSE(fs::exists(shm_path(key)));
  EXPECT_EQ(dwg_shm_remove(key), 0);  // nothing attached: still 0
  EXPECT_EQ(dwg_shm_info(key, 0, info), -1);
  EXPECT_EQ(dwg_errcode_get(), 31);
}

// Both processes attach the key on their own; each sees the other's data
// and the header counts both.
TEST_F(SharedSegment, SeenFromTwoProcesses) {
  const int32_t key = 7;
  // Holds the child back until the parent has attached and written, which makes the parent the
  // creator and the child's attach the second.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char go;
    if (read(ready[0], &go, 1) != 1) _exit(10);
    char* data = static_cast<char*>(dwg_shm_attach(key, 64));
    if (data == nullptr) _exit(11);
    // The child reports through its exit status, one bit for each failed check: 5 would mean wrong
    // data (1) and a wrong creator (4).
    int bad = 0;
    if (std::strcmp(data, "from the parent") != 0) bad |= 1;
    if (header_of(data)->attach_count != 2) bad |= 2;
    if (header_of(data)->creator_pid != getppid()) bad |= 4;
    // The parent's text takes 16 bytes with its terminator, so offset 32 leaves it intact.
    std::strcpy(data + 32, "from the child");
    if (dwg_shm_detach(key, data) != 0) bad |= 8;
    if (dwg_shm_remove(key) != 0) bad |= 16;  // the parent is still attached
    // _exit skips the fixture's destructors and the exit handlers, which belong to the parent's
    // run of the test.
    _exit(bad);
  }
  char* data = static_cast<char*>(dwg_shm_attach(key, 64));
  ASSERT_NE(data, nullptr);
  std::strcpy(data, "from the parent");
  ASSERT_EQ(write(ready[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_STREQ(data + 32, "from the child");
  // The child's remove answered 0, but the segment stays as long as the parent is attached.
  EXPECT_TRUE(fs::exists(shm_path(key)));

  int32_t info[7];
  ASSERT_EQ(dwg_shm_info(key, 0, info), 0);
  EXPECT_EQ(info[1], child);  // last to attach or detach
  EXPECT_EQ(info[2], getpid());
  EXPECT_EQ(info[3], 1);
  EXPECT_EQ(dwg_shm_detach(key, data), 0);
  EXPECT_EQ(dwg_shm_remove(key), 0);
  EXPECT_FALSE(fs::exists(shm_path(key)));
  close(ready[0]);
  close(ready[1]);
}

}  // namespace

// A segment that another user could reach (planted with mode 0666) is
// neither attached nor read, and what was planted stays as it was.
TEST_F(SharedSegment, PlantedSegmentIsRefused) {
  const int32_t key = 77;
  const std::string path = shm_path(key);
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("planted", f);
  std::fclose(f);
  // The umask may have narrowed the mode fopen gave the file, so it is set outright.
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);

  EXPECT_EQ(dwg_shm_attach(key, 16), nullptr);
  int32_t info[7] = {};
  EXPECT_EQ(dwg_shm_info(key, 0, info), -1);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Still the 7 bytes of the planted text; a successful attach would have needed 48 + 16 = 64.
  EXPECT_EQ(st.st_size, 7);
  std::filesystem::remove(path);
}
