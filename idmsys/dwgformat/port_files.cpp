/*
 * Carries out the library's file, directory, lock and process calls on a POSIX host. A path given
 * in the system's form passes through to_host before the host call, and many of the path calls
 * then run through coded, which turns errno into a service code with failure_code. Two pieces of
 * state tie the steps together: the last service code, which callers read after a failure, and
 * errno, which tells a path that was too long from one that could not be converted. Status calls
 * pass through attributes_of, dwg_os_attrmode and dwg_os_filetime to build the mode word and
 * times. The lock calls share whole_file_lock, which never waits, so waiting is left to the
 * caller.
 */
#include "idmsys/dwgformat/port_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "idmsys/dwgformat/service_codes.h"
#include "common/drive_table.h"
#include "idmsys/sys/sys_clock.h"

namespace {

// The wrappers that map a failure to a code, each with its own table.
enum class Op { Open, Mkdir, Rmdir, Rename, Access, Utime, Chmod };

// The same errno can give different codes by operation. ENOENT, for example, is a path error for
// Mkdir and Rmdir, an I/O error for Rename and a missing file for the rest. An errno without a
// case of its own becomes DWG_ERR_IO.
int failure_code(Op op, int err) {
  switch (err) {
    case ENOENT:
      return op == Op::Mkdir || op == Op::Rmdir ? DWG_ERR_PATH
             : op == Op::Rename               ? DWG_ERR_IO
                                              : DWG_ERR_FILE_NOT_FOUND;
    case EACCES: return DWG_ERR_ACCESS;
    case EBUSY: return op == Op::Rmdir || op == Op::Rename ? DWG_ERR_BUSY : DWG_ERR_IO;
    case EEXIST: return op == Op::Mkdir || op == Op::Rmdir ? DWG_ERR_EXISTS : DWG_ERR_IO;
    case ENOTEMPTY: return op == Op::Rmdir ? DWG_ERR_EXISTS : DWG_ERR_IO;
    case EPERM:
    case EINVAL: return op == Op::Chmod ? DWG_ERR_ACCESS : DWG_ERR_IO;
    default: return DWG_ERR_IO;
  }
}

// Copies a path into the port layer's buffer and converts it to a host
// path.  A path that does not fit is refused with code 55; a drive that
// does not exist reads as a missing file (errno ENOENT).
bool to_host(const char* path, std::string& host) {
  // The scan stops at 512 bytes, so the longest path accepted has 511 and its NUL still fits in
  // the copy below. A null path is refused in the same way.
  if (!path || strnlen(path, kDwgPortPathMax) >= static_cast<size_t>(kDwgPortPathMax)) {
    dwg_errcode_set(DWG_ERR_PARAM);
    // Callers test for this errno to know that the code is already recorded and must not be
    // overwritten; the other failure leaves the code to them.
    errno = ENAMETOOLONG;
    return false;
  }
  char copy[kDwgPortPathMax];
  std::strcpy(copy, path);
  if (!sys::path_to_host(copy, host)) {
    errno = ENOENT;
    return false;
  }
  return true;
}

// Runs a path call and records its code: 0 on success, else the table's.
template <class Call>
int coded(Op op, const char* path, Call call) {
  std::string host;
  if (!to_host(path, host)) {
    if (errno == ENAMETOOLONG) return -1;
    dwg_errcode_set(failure_code(op, ENOENT));
    return -1;
  }
  if (call(host.c_str()) == 0) {
    dwg_errcode_set(DWG_OK);
    return 0;
  }
  dwg_errcode_set(failure_code(op, errno));
  return -1;
}

void fill_status(const struct stat& st, uint32_t attributes, DwgFileStatus* status) {
  *status = DwgFileStatus{};
  status->mode = dwg_os_attrmode(attributes);
  // Goes through the unsigned type to keep the low 32 bits: a file of 3221225472 bytes reads as
  // -1073741824, and one of 5368709120 as 1073741824.
  status->size = static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
  status->atime = dwg_os_filetime(st.st_atime);
  status->mtime = dwg_os_filetime(st.st_mtime);
  status->ctime = dwg_os_filetime(st.st_ctime);
}

// A regular file is read-only when no write permission bit is set (as the
// read-only attribute, this holds for every user, the superuser too).
uint32_t attributes_of(const struct stat& st) {
  bool writable = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  // Tested before the permission bits count, so a directory without write permission is still only
  // a directory.
  if (S_ISDIR(st.st_mode)) return DWG_ATTR_DIRECTORY;
  if (S_ISREG(st.st_mode)) return writable ? DWG_ATTR_ARCHIVE : DWG_ATTR_READONLY;
  return 0;
}

// Saturates instead of wrapping, so a huge disk never looks nearly full. With 4096-byte units the
// cap is reached at about 16 TiB.
uint32_t cap32(unsigned long long v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

// Applies a whole-file lock request from offset 0 to the file's length,
// keeping the file position.
int whole_file_lock(int fd, short type, int* err) {
  off_t pos = lseek(fd, 0, SEEK_CUR);
  struct stat st;
  int rc = -1;
  *err = 0;
  if (fstat(fd, &st) == 0) {
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // The length is read afresh at each call. For an empty file it is 0, which fcntl takes as "to
    // the end, however far the file grows".
    fl.l_len = st.st_size;
    // The lock belongs to the open file description: two separate opens conflict even within one
    // process, and closing another descriptor of the file does not drop it. The request returns at
    // once when the lock is held elsewhere. It needs l_pid to be 0, which the empty initialiser
    // provides.
    rc = fcntl(fd, F_OFD_SETLK, &fl);
  }
  // Saved before the lseek below, which could overwrite errno.
  if (rc != 0) *err = errno;
  if (pos >= 0) lseek(fd, pos, SEEK_SET);
  return rc == 0 ? 0 : -1;
}

}  // namespace

int32_t dwg_os_attrmode(uint32_t attributes) {
  // An archive file gives 0x8000 + 0x1B6 = 0x81B6, a directory 0x4049 + 0x1B6 = 0x41FF, a
  // read-only file 0x124. The archive and read-only tests compare the whole set, so archive with
  // hidden (0x22) gives plain 0x1B6.
  int32_t mode = 0;
  if (attributes & DWG_ATTR_DIRECTORY) mode += 0x4049;
  if (attributes == DWG_ATTR_ARCHIVE) mode += 0x8000;
  mode += attributes == DWG_ATTR_READONLY ? 0x124 : 0x1B6;
  return mode;
}

uint32_t dwg_os_attributes(const char* host_path) {
  struct stat st;
  if (stat(host_path, &st) != 0) return 0;
  return attributes_of(st);
}

int dwg_os_open(const char* path, int flags, int mode) {
  std::string host;
  if (!to_host(path, host)) {
    if (errno != ENAMETOOLONG) dwg_errcode_set(DWG_ERR_FILE_NOT_FOUND);
    return -1;
  }
  int fd = open(host.c_str(), flags | O_CLOEXEC, mode);
  // An existing file under O_EXCL is recorded as DWG_ERR_IO, so Replacement::create looks at errno
  // after this call to recognise EEXIST and try the next name.
  dwg_errcode_set(fd >= 0 ? DWG_OK : failure_code(Op::Open, errno));
  return fd;
}

int dwg_os_read(int fd, void* buffer, int count) {
  // A negative count is refused here because the cast would make it an enormous size. A short read
  // is returned as it is, and no code is recorded.
  return count < 0 ? -1 : static_cast<int>(read(fd, buffer, static_cast<size_t>(count)));
}

int dwg_os_write(int fd, const void* buffer, int count) {
  return count < 0 ? -1 : static_cast<int>(write(fd, buffer, static_cast<size_t>(count)));
}

long dwg_os_lseek(int fd, long offset, int origin) { return lseek(fd, offset, origin); }
int dwg_os_close(int fd) { return close(fd); }

FILE* dwg_os_fopen(const char* path, const char* mode) {
  int saved = dwg_errcode_get();  // this wrapper records no code
  std::string host;
  bool ok = to_host(path, host);
  dwg_errcode_set(saved);
  return ok ? std::fopen(host.c_str(), mode) : nullptr;
}

size_t dwg_os_fread(void* buffer, size_t size, size_t n, FILE* stream) {
  return std::fread(buffer, size, n, stream);
}
size_t dwg_os_fwrite(const void* buffer, size_t size, size_t n, FILE* stream) {
  return std::fwrite(buffer, size, n, stream);
}
char* dwg_os_fgets(char* buffer, int size, FILE* stream) { return std::fgets(buffer, size, stream); }
int dwg_os_fseek(FILE* stream, long offset, int origin) { return std::fseek(stream, offset, origin); }
long dwg_os_ftell(FILE* stream) { return std::ftell(stream); }
int dwg_os_fclose(FILE* stream) { return std::fclose(stream); }
int dwg_os_feof(FILE* stream) { return std::feof(stream); }

int dwg_os_stat(const char* path, DwgFileStatus* status) {
  std::string host;
  if (!to_host(path, host)) {
    if (errno != ENAMETOOLONG) dwg_errcode_set(DWG_ERR_FILE_NOT_FOUND);
    return -1;
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    dwg_os_access(path, 4);  // leaves the code of the read test
    return -1;
  }
  fill_status(st, attributes_of(st), status);
  return 0;
}

int dwg_os_fstat(int fd, DwgFileStatus* status) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    dwg_errcode_set(errno == EACCES ? DWG_ERR_ACCESS : DWG_ERR_IO);
    return -1;
  }
  fill_status(st, attributes_of(st), status);
  return 0;
}

int dwg_os_statfs(const char* path, DwgDiskSpace* space) {
  // The root of the path's drive when it names one, else the path itself.
  std::string root;
  // "T:\a\b.dwg" is measured as "T:\", so the file itself need not exist. The test for an empty
  // path comes first so that path[1] is within the string.
  if (path && path[0] != '\0' && path[1] == ':') {
    char drive[4] = {path[0], ':', '\\', '\0'};
    root = drive;
  } else if (path) {
    root = path;
  }
  std::string host;
  struct statvfs vfs;
  if (!to_host(root.c_str(), host) || statvfs(host.c_str(), &vfs) != 0) {
    dwg_errcode_set(DWG_ERR_IO);
    return -1;
  }
  *space = DwgDiskSpace{};
  // The block counts below are in units of f_frsize, so this is the size they must be multiplied
  // by. The free count is f_bavail, which leaves out blocks reserved for the superuser.
  space->bytes_per_sector = cap32(vfs.f_frsize);
  space->total_sectors = cap32(vfs.f_blocks);
  space->free_sectors = cap32(vfs.f_bavail);
  space->free_sectors2 = space->free_sectors;
  dwg_errcode_set(DWG_OK);
  return 0;
}

int dwg_os_chdir(const char* path) {
  int saved = dwg_errcode_get();
  std::string host;
  bool ok = to_host(path, host);
  dwg_errcode_set(saved);
  return ok && chdir(host.c_str()) == 0 ? 0 : -1;
}

int dwg_os_mkdir(const char* path) {
  // With the mask cleared the directory gets exactly mode 0777. The mask belongs to the whole
  // process, so it is put back whether or not the call succeeds.
  mode_t old = umask(0);
  int rc = coded(Op::Mkdir, path, [](const char* p) { return mkdir(p, 0777); });
  umask(old);
  return rc;
}

int dwg_os_rmdir(const char* path) {
  return coded(Op::Rmdir, path, [](const char* p) { return rmdir(p); });
}

int dwg_os_rename(const char* old_path, const char* new_path) {
  // The new path is converted first, so a target that cannot be converted fails before the old
  // file is touched.
  std::string to;
  if (!to_host(new_path, to)) {
    if (errno != ENAMETOOLONG) dwg_errcode_set(DWG_ERR_IO);
    return -1;
  }
  return coded(Op::Rename, old_path, [&](const char* p) { return rename(p, to.c_str()); });
}

int dwg_os_access(const char* path, int mode) {
  // Only bits 4 and 2 count. With neither set, as for mode 0 or 1, the test is for existence
  // alone.
  int how = (mode & 4 ? R_OK : 0) | (mode & 2 ? W_OK : 0);
  return coded(Op::Access, path, [how](const char* p) { return access(p, how ? how : F_OK); });
}

int dwg_os_utime(const char* path, const int32_t times[2]) {
  return coded(Op::Utime, path, [times](const char* p) {
    // The first time is the access time, the second the modification time. Both are passed on
    // unchanged, without the local-time adjustment that dwg_os_filetime makes when status is read.
    struct utimbuf t{times[0], times[1]};
    return utime(p, &t);
  });
}

int dwg_os_chmod(const char* path, int mode) {
  return coded(Op::Chmod, path,
               [mode](const char* p) { return chmod(p, static_cast<mode_t>(mode)); });
}

int dwg_os_remove(const char* path) {
  std::string host;
  if (to_host(path, host) && unlink(host.c_str()) == 0) {
    dwg_errcode_set(DWG_OK);
    return 0;
  }
  if (errno != ENAMETOOLONG) dwg_os_access(path, 2);  // leaves the code of the write test
  return -1;
}

int dwg_os_nop() {
  dwg_errcode_set(DWG_OK);
  return 0;
}

namespace {
void fill_id(const struct stat& st, DwgFileId* id) {
  *id = DwgFileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                  static_cast<int64_t>(st.st_size), S_ISREG(st.st_mode)};
}
}  // namespace

int dwg_os_file_id(const char* path, DwgFileId* id) {
  std::string host;
  struct stat st;
  if (to_host(path, host) && stat(host.c_str(), &st) == 0) {
    fill_id(st, id);
    dwg_errcode_set(DWG_OK);
    return 0;
  }
  if (errno != ENAMETOOLONG) dwg_errcode_set(errno == EACCES ? DWG_ERR_ACCESS : DWG_ERR_FILE_NOT_FOUND);
  return -1;
}

int dwg_os_fd_id(int fd, DwgFileId* id) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    dwg_errcode_set(DWG_ERR_IO);
    return -1;
  }
  // Success leaves the last service code as it was, whereas dwg_os_file_id sets it to DWG_OK.
  fill_id(st, id);
  return 0;
}

int dwg_os_fsync(int fd) { return fsync(fd); }

int dwg_os_list(const char* dir, const char* prefix, std::vector<std::string>* names) {
  std::string host;
  if (!to_host(dir, host)) return -1;
  DIR* d = opendir(host.c_str());
  if (d == nullptr) return -1;
  size_t n = std::strlen(prefix);
  // Bare names are appended without the directory, and what the vector already holds is kept. The
  // caller joins each name to the directory, as remove_stale does.
  while (const struct dirent* e = readdir(d))
    if (std::strncmp(e->d_name, prefix, n) == 0) names->push_back(e->d_name);
  closedir(d);
  return 0;
}

int dwg_os_lock(int fd) {
  int err;
  // A write lock needs a descriptor open for writing. Failure may just mean that another holder
  // has it; dwg_os_testlock tells the two cases apart.
  return whole_file_lock(fd, F_WRLCK, &err);
}

int dwg_os_unlock(int fd) {
  int err;
  return whole_file_lock(fd, F_UNLCK, &err);
}

int dwg_os_testlock(int fd, int* state) {
  int err;
  // Tests by taking the lock and letting it go again. Call it only on a descriptor that does not
  // hold the lock: there the request would succeed and the release would drop the caller's own
  // lock.
  if (whole_file_lock(fd, F_WRLCK, &err) == 0) {
    whole_file_lock(fd, F_UNLCK, &err);
    *state = 0;
    return 0;
  }
  if (err == EACCES || err == EAGAIN || err == EROFS) {
    *state = 1;
    return 0;
  }
  *state = -1;
  return -1;
}

int dwg_os_getpid() { return static_cast<int>(getpid()); }
int dwg_os_umask(int mask) { return static_cast<int>(umask(static_cast<mode_t>(mask))); }
// Widened before the multiplication, since 3000000 seconds in milliseconds no longer fits an int.
void dwg_os_sleep(int seconds) { SYS_clock_sleep_ms(static_cast<int64_t>(seconds) * 1000); }
// Rounds down to whole milliseconds: 1500 sleeps for 1 ms, and 999 asks for 0.
void dwg_os_usleep(long microseconds) { SYS_clock_sleep_ms(microseconds / 1000); }

int dwg_os_getcwd(char* buffer, int size) {
  char host[4096];
  if (!buffer || size < 1 || !getcwd(host, sizeof host)) return 0;
  std::string path = sys::path_from_host(host);
  // The NUL must fit too: a path of 7 characters needs a size of 8. A path that does not fit
  // returns 0 and leaves the buffer untouched.
  if (path.size() + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<int>(path.size());
}

int32_t dwg_os_filetime(time_t file_time) {
  struct tm local{};
  if (!localtime_r(&file_time, &local)) return 0;
  local.tm_yday = 0;
  // Reads the local clock time as standard time. Where summer time adds an hour, a summer file
  // time comes out 3600 seconds later than the host's value, and a winter one is unchanged.
  local.tm_isdst = 0;
  return static_cast<int32_t>(mktime(&local));
}

int32_t dwg_os_pathmode(const char* path) {
  std::string host;
  int saved = dwg_errcode_get();
  bool ok = to_host(path, host);
  dwg_errcode_set(saved);
  // A path that cannot be converted and a file that cannot be examined both end with no
  // attributes, which gives 0x1B6.
  return ok ? dwg_os_attrmode(dwg_os_attributes(host.c_str())) : dwg_os_attrmode(0);
}
