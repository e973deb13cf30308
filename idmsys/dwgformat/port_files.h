// The port layer's wrappers around files, streams, directories, file
// status, disk space, whole-file locks and the process.  Paths are in the
// system's form (drive letter, backslashes) or host paths; each is copied
// into a buffer of kDwgPortPathMax bytes first, and a longer path is
// refused with the code 55.  Wrappers that say so record a DwgServiceCode
// as the last service code (service_codes.h).
#ifndef TARVEX_IDMSYS_DWGCLIENT_PORT_FILES_H
#define TARVEX_IDMSYS_DWGCLIENT_PORT_FILES_H

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

constexpr int kDwgPortPathMax = 512;

// File status: seven 32-bit words.
struct DwgFileStatus {
  int32_t mode;    // permission-mode word (dwg_os_attrmode)
  int32_t zero1;
  int32_t zero2;
  int32_t size;    // bytes, low 32 bits
  int32_t atime;   // local calendar times in seconds (dwg_os_filetime)
  int32_t mtime;
  int32_t ctime;
};
static_assert(sizeof(DwgFileStatus) == 28);

// Disk space: five 32-bit words (counts beyond 32 bits are capped).
struct DwgDiskSpace {
  uint32_t bytes_per_sector;
  uint32_t zero;
  uint32_t total_sectors;
  uint32_t free_sectors;
  uint32_t free_sectors2;
};
static_assert(sizeof(DwgDiskSpace) == 20);

// File attributes, as the permission-mode word is made from them.
enum DwgFileAttribute : uint32_t {
  DWG_ATTR_READONLY = 0x01,
  DWG_ATTR_HIDDEN = 0x02,
  DWG_ATTR_DIRECTORY = 0x10,
  DWG_ATTR_ARCHIVE = 0x20,
};
// Permission-mode word of a set of attributes: 0x4049 for a directory,
// 0x8000 when the attributes are exactly the archive bit, then 0x124 when
// they are exactly the read-only bit, else 0x1B6.
int32_t dwg_os_attrmode(uint32_t attributes);
// Attributes of a host file: a directory; a regular file with a write
// permission bit is "archive", one without any is "read-only"; anything
// else has none.
uint32_t dwg_os_attributes(const char* host_path);

// Files (file numbers) and streams.
int dwg_os_open(const char* path, int flags, int mode);  // code 0, 2, 65 or 31
int dwg_os_read(int fd, void* buffer, int count);
int dwg_os_write(int fd, const void* buffer, int count);
long dwg_os_lseek(int fd, long offset, int origin);
int dwg_os_close(int fd);
FILE* dwg_os_fopen(const char* path, const char* mode);
size_t dwg_os_fread(void* buffer, size_t size, size_t n, FILE* stream);
size_t dwg_os_fwrite(const void* buffer, size_t size, size_t n, FILE* stream);
char* dwg_os_fgets(char* buffer, int size, FILE* stream);
int dwg_os_fseek(FILE* stream, long offset, int origin);
long dwg_os_ftell(FILE* stream);
int dwg_os_fclose(FILE* stream);
int dwg_os_feof(FILE* stream);

// Status and directories.
int dwg_os_stat(const char* path, DwgFileStatus* status);
int dwg_os_fstat(int fd, DwgFileStatus* status);
int dwg_os_statfs(const char* path, DwgDiskSpace* space);
int dwg_os_chdir(const char* path);
int dwg_os_mkdir(const char* path);
int dwg_os_rmdir(const char* path);
int dwg_os_rename(const char* old_path, const char* new_path);
int dwg_os_access(const char* path, int mode);  // mode: 0 exists, 2 write, 4 read
int dwg_os_utime(const char* path, const int32_t times[2]);
int dwg_os_chmod(const char* path, int mode);
int dwg_os_remove(const char* path);
int dwg_os_nop();

// What tells one file from another: device and inode (so that a hard link
// is the same file), with its length and whether it is a regular file.
struct DwgFileId {
  uint64_t device;
  uint64_t inode;
  int64_t size;
  bool regular;
};
// 0 with the identity of the file a path names (links followed) or of an
// open file; -1 when it cannot be examined (code as dwg_os_stat).
int dwg_os_file_id(const char* path, DwgFileId* id);
int dwg_os_fd_id(int fd, DwgFileId* id);
inline bool dwg_os_same_file(const DwgFileId& a, const DwgFileId& b) {
  return a.device == b.device && a.inode == b.inode;
}
// Flushes a file's data to the disk: 0, or -1.
int dwg_os_fsync(int fd);
// The names in a directory that begin with `prefix`, in the host's order:
// 0, or -1 when the directory cannot be read.
int dwg_os_list(const char* dir, const char* prefix, std::vector<std::string>* names);

// Whole-file locks, kept until unlocked or the file is closed; the file
// position is kept.
int dwg_os_lock(int fd);
int dwg_os_unlock(int fd);
int dwg_os_testlock(int fd, int* state);  // state 0 free, 1 held elsewhere, -1 error

// Process and time.
int dwg_os_getpid();
int dwg_os_umask(int mask);
void dwg_os_sleep(int seconds);
void dwg_os_usleep(long microseconds);
int dwg_os_getcwd(char* buffer, int size);
int32_t dwg_os_filetime(time_t file_time);
int32_t dwg_os_pathmode(const char* path);

#endif
