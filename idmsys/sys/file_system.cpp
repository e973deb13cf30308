/*
 * Serves directory listings, file properties, drive tests and work-file names with POSIX calls on
 * host paths. A path argument is first turned into its host form through the drive table, and
 * paths handed back to the caller are cut or checked to fit SYS_PATH_SIZE bytes. Failures are left
 * in the module-wide error, which the path operations clear on entry, so a caller has to read it
 * before the next such call. A listing runs from opendir through readdir to closedir, which frees
 * the handle. The work-file counter is the one piece of state that this code itself keeps between
 * calls.
 */
#include "idmsys/sys/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "common/drive_table.h"
#include "idmsys/sys/sys_error.h"

// Wraps the host's directory stream so that callers hold only an opaque handle. In a handle that a
// caller receives, dir is an open stream, because a failed open deletes the record first.
struct SysDir {
  DIR* dir;
};

namespace {

// The work-file counter: 0 to 17,575, one three-letter prefix per value.
int g_wfname_counter = 0;
constexpr int kWorkNames = 26 * 26 * 26;

// Host form of a system path; a null path or one on a drive that does not
// exist sets the error and fails.
bool to_host(const char* path, std::string& out) {
  if (path == nullptr) {
    sys::set_error(SYS_ERR_BADARG);
    return false;
  }
  if (!sys::path_to_host(path, out)) {
    sys::set_error(SYS_ERR_NOTFOUND);
    return false;
  }
  return true;
}

// Copies text into a buffer of SYS_PATH_SIZE bytes, cut to 259 characters.
char* copy_path(char* buf, const std::string& text) {
  // The text may be longer than the buffer: 300 characters give n = 259, which leaves the last of
  // the 260 bytes for the NUL.
  size_t n = text.size() < SYS_PATH_SIZE - 1 ? text.size() : SYS_PATH_SIZE - 1;
  memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return buf;
}

// System form of a host directory, with the drive letter upper-cased.
std::string system_dir(const std::string& host) {
  std::string out = sys::path_from_host(host);
  if (out.size() >= 2 && out[1] == ':')
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// Joins a system directory and a name with the separator of its form.
std::string join_name(const std::string& dir, const char* name) {
  // An empty directory adds no separator, since one would turn a relative name into a path from
  // the root.
  if (dir.empty()) return name;
  char last = dir.back();
  if (last == '\\' || last == '/') return dir + name;
  return dir + (dir[0] == '/' ? "/" : "\\") + name;
}

// Tells whether a path names anything at all, a directory included. It leaves the module error
// alone, so a search can try many places without a miss being reported.
bool exists(const std::string& system_path) {
  std::string host;
  struct stat st;
  return sys::path_to_host(system_path.c_str(), host) && stat(host.c_str(), &st) == 0;
}

// 0 when the host path is of the wanted kind; else 1 with the error set.
int check_kind(const char* path, bool want_dir) {
  sys::clear_error();
  std::string host;
  if (!to_host(path, host)) return 1;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    sys::set_errno_error(errno);
    return 1;
  }
  if (want_dir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) return 0;
  // The same code serves both checks: here it also means a directory, or another non-regular file,
  // where a regular file was wanted.
  sys::set_error(SYS_ERR_NOTDIR);
  return 1;
}

bool is_hidden_name(const std::string& host) {
  size_t slash = host.find_last_of('/');
  std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
  // The size test keeps "." from counting as hidden and the last comparison does so for "..",
  // while ".profile" counts.
  return base.size() > 1 && base[0] == '.' && base != "..";
}

}  // namespace

namespace sys {

// For 1 March 2024 the sum is 1 + 31 + 28 = 60, and the leap day makes it 61. 2000 is a leap year
// and 1900 is not. The day itself is not checked against the month.
int day_of_year(int year, int month, int day) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int total = day;
  for (int m = 1; m < month && m <= 12; ++m) total += kDays[m - 1];
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (leap && month >= 3) ++total;
  return total;
}

}  // namespace sys

extern "C" {

SysDir* SYS_file_opendir(const char* path, int) {
  if (SYS_file_chkdir(path) != 0) return nullptr;
  std::string host;
  // The result needs no test: the check above has just converted the same path and would have
  // failed otherwise.
  sys::path_to_host(path, host);
  auto* handle = new (std::nothrow) SysDir{nullptr};
  if (handle == nullptr) {
    sys::set_error(SYS_ERR_NOMEM);
    return nullptr;
  }
  handle->dir = opendir(host.c_str());
  if (handle->dir == nullptr) {
    sys::set_errno_error(errno);
    delete handle;
    return nullptr;
  }
  return handle;
}

int SYS_file_readdir(SysDir* dir, char* name) {
  sys::clear_error();
  if (dir == nullptr || name == nullptr) {
    sys::set_error(SYS_ERR_BADARG);
    return 1;
  }
  // readdir returns null both at the end and on an error, and leaves errno alone at the end.
  // Without this reset an old errno would make a normal end look like a failure.
  errno = 0;
  struct dirent* entry = readdir(dir->dir);
  if (entry == nullptr) {
    sys::set_error(errno == 0 ? SYS_ERR_OTHER : sys::map_errno(errno));
    return 1;
  }
  copy_path(name, entry->d_name);
  return 0;
}

void SYS_file_closedir(SysDir* dir) {
  if (dir == nullptr) return;
  closedir(dir->dir);
  delete dir;
}

int SYS_file_mkdir(const char* path) {
  sys::clear_error();
  std::string host;
  if (!to_host(path, host)) return 1;
  if (mkdir(host.c_str(), 0777) != 0) {
    sys::set_errno_error(errno);
    return 1;
  }
  return 0;
}

int SYS_file_rmdir(const char* path) {
  sys::clear_error();
  std::string host;
  if (!to_host(path, host)) return 1;
  if (rmdir(host.c_str()) != 0) {
    sys::set_errno_error(errno);
    return 1;
  }
  return 0;
}

int SYS_file_chkdir(const char* path) { return check_kind(path, true); }
int SYS_file_chkfile(const char* path) { return check_kind(path, false); }

int SYS_file_stat(const char* path, int, int flags[4]) {
  sys::clear_error();
  // Cleared before anything can fail, so the caller never reads old flags beside a result of 0.
  if (flags != nullptr) flags[0] = flags[1] = flags[2] = flags[3] = 0;
  std::string host;
  if (!to_host(path, host)) return 0;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    sys::set_errno_error(errno);
    return 0;
  }
  if (flags != nullptr) {
    // access asks the host for the process's real user and group instead of reading the mode bits.
    // The flags are also filled for devices and other kinds whose result is 0.
    flags[0] = access(host.c_str(), R_OK) == 0;
    flags[1] = access(host.c_str(), W_OK) == 0;
    flags[2] = access(host.c_str(), X_OK) == 0;
    flags[3] = is_hidden_name(host);
  }
  if (S_ISREG(st.st_mode)) return 1;
  if (S_ISDIR(st.st_mode)) return 2;
  return 0;
}

int SYS_file_cdate(const char* path, int, int mode, int fields[6]) {
  sys::clear_error();
  if (fields == nullptr) return 0;
  // The zeros stand until the status has been read, so a year of 0 tells the caller that the call
  // failed.
  for (int i = 0; i < 6; ++i) fields[i] = 0;
  std::string host;
  if (!to_host(path, host)) return 0;
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    sys::set_errno_error(errno);
    return 0;
  }
  struct stat st;
  int rc = fstat(fd, &st);
  // Kept before close, which may change errno.
  int err = errno;
  close(fd);
  struct tm local;
  if (rc != 0 || localtime_r(&st.st_mtime, &local) == nullptr) {
    sys::set_errno_error(rc != 0 ? err : EINVAL);
    return 0;
  }
  fields[0] = local.tm_year + 1900;
  fields[1] = local.tm_mon + 1;
  fields[2] = mode == 1 ? sys::day_of_year(fields[0], fields[1], local.tm_mday)
                        : local.tm_mday;
  fields[3] = local.tm_hour;
  fields[4] = local.tm_min;
  fields[5] = local.tm_sec / 2 * 2;  // file times are kept in two-second steps
  return 0;
}

char* SYS_file_getcwd(char* buf) {
  sys::clear_error();
  if (buf == nullptr) return nullptr;
  char host[4096];
  if (getcwd(host, sizeof host) == nullptr) {
    sys::set_errno_error(errno);
    buf[0] = '\0';
    return buf;
  }
  return copy_path(buf, system_dir(host));
}

char* SYS_file_getsyswd(char* buf) {
  sys::clear_error();
  if (buf == nullptr) return nullptr;
  std::string dir = system_dir("/etc");
  // A directory on a drive takes a backslash, while one that kept its host form takes a slash.
  char sep = dir.size() >= 2 && dir[1] == ':' ? '\\' : '/';
  if (dir.back() != sep) dir += sep;
  return copy_path(buf, dir);
}

int SYS_file_getpath(const char* file, char* dir) {
  sys::clear_error();
  if (file == nullptr || dir == nullptr) {
    sys::set_error(SYS_ERR_BADARG);
    return 1;
  }
  std::string found;
  char cwd[SYS_PATH_SIZE];
  SYS_file_getcwd(cwd);
  if (cwd[0] != '\0' && exists(join_name(cwd, file))) {
    found = cwd;
  } else if (const char* path = getenv("PATH")) {
    // Entries end at ";" or at a ":" that is not the colon of a drive.
    std::string entry;
    // The loop has no end test because the NUL acts as one more separator: the last entry is tried
    // before the break. In "C:\bin:/usr/bin" the first colon follows a single letter and stays in
    // the entry, and the second ends it.
    for (const char* p = path;; ++p) {
      bool drive_colon = *p == ':' && entry.size() == 1 &&
                         std::isalpha(static_cast<unsigned char>(entry[0]));
      if (*p != '\0' && *p != ';' && (*p != ':' || drive_colon)) {
        entry += *p;
        continue;
      }
      // An empty entry, as in "a;;b", is skipped and does not stand for the current directory.
      if (!entry.empty() && exists(join_name(entry, file))) {
        std::string host;
        sys::path_to_host(entry.c_str(), host);
        // Going to the host form and back gives the system form with an upper-case drive letter,
        // however the entry was written in PATH.
        found = system_dir(host);
        break;
      }
      entry.clear();
      if (*p == '\0') break;
    }
  }
  if (found.empty()) {
    sys::set_error(SYS_ERR_NOTFOUND);
    return 1;
  }
  // Refused here because copy_path would cut the text and hand back a different directory.
  if (found.size() >= SYS_PATH_SIZE) {
    sys::set_error(SYS_ERR_BADARG);
    return 1;
  }
  copy_path(dir, found);
  return 0;
}

int SYS_file_mask(void) { return 0; }

double SYS_file_dspace(const char* drive) {
  sys::clear_error();
  if (drive == nullptr || !sys::drive_exists(drive[0])) {
    sys::set_error(SYS_ERR_NOTFOUND);
    return -1.0;
  }
  struct statvfs vfs;
  if (statvfs(sys::drive_root(drive[0]).c_str(), &vfs) != 0) {
    sys::set_errno_error(errno);
    return -1.0;
  }
  // Counts the blocks open to ordinary users. The product is formed in doubles so that a large
  // disk cannot overflow an integer: 1000 blocks of 4096 bytes give 4000.0.
  return static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize) / 1024.0;
}

int SYS_file_isrmvbl(int letter) {
  switch (sys::drive_type(static_cast<char>(letter))) {
    case sys::kDriveRemovable:
    case sys::kDriveCdrom: return 1;
    case sys::kDriveFixed:
    case sys::kDriveRemote: return 0;
    default: return -1;
  }
}

int SYS_file_isremote(int letter) {
  return sys::drive_type(static_cast<char>(letter)) == sys::kDriveRemote;
}

// An unknown or missing drive also counts as not ready, as does a removable one with a medium in
// it.
int SYS_file_isnrdy(int letter) {
  int type = sys::drive_type(static_cast<char>(letter));
  return type != sys::kDriveFixed && type != sys::kDriveRemote;
}

int SYS_file_isexist(int letter) {
  int type = sys::drive_type(static_cast<char>(letter));
  return type != sys::kDriveUnknown && type != sys::kDriveNoRoot;
}

// Remote and removable drives are answered from the drive type alone. Only a fixed drive has its
// file system queried, and a failure there gives 0.
int SYS_file_fstype(int letter) {
  switch (sys::drive_type(static_cast<char>(letter))) {
    case sys::kDriveRemote: return 1;
    case sys::kDriveRemovable:
    case sys::kDriveCdrom: return 2;
    case sys::kDriveFixed: break;
    default: return 0;
  }
  struct statfs fs;
  if (statfs(sys::drive_root(static_cast<char>(letter)).c_str(), &fs) != 0) return 0;
  return fs.f_type == MSDOS_SUPER_MAGIC ? 3 : 4;
}

int SYS_file_chkfloppy(int letter) {
  sys::clear_error();
  std::string root = sys::drive_root(static_cast<char>(letter));
  if (root.empty()) {
    sys::set_error(SYS_ERR_NOTFOUND);
    return 1;
  }
  // A medium that the drive table says is not ready, not formatted or
  // write-protected answers as the system would report it.
  switch (sys::drive_medium(static_cast<char>(letter))) {
    case sys::kMediumNotReady:
      sys::set_error(SYS_ERR_ACCESS);
      return 1;
    case sys::kMediumUnformatted:
      sys::set_error(SYS_ERR_IO);
      return 3;
    case sys::kMediumProtected:
      sys::set_error(SYS_ERR_ACCESS);
      return 2;
    default:
      break;
  }
  // An unnamed file in the root shows that the drive takes files without
  // touching any name in it; a file system that cannot make one is probed
  // with a named scratch file, removed only when the probe made it.
  int fd = open(root.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // These two errors mean that the file system or the kernel does not support unnamed files.
  // Others, such as a read-only file system, are final and go to the result below.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
    // The root "/" is dropped here so that the path does not begin with two slashes.
    std::string probe = (root == "/" ? "" : root) + "/qvchkfp.tmp";
    fd = open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) unlink(probe.c_str());
    else if (errno == EEXIST) fd = open(probe.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd >= 0) {
    close(fd);
    return 0;
  }
  // Saved at once, so that the switch below judges the failed open whatever the call in between
  // does to errno.
  int err = errno;
  sys::set_errno_error(err);
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EROFS: return 2;
    case EUCLEAN:
    case EMEDIUMTYPE: return 3;
    default: return 1;
  }
}

int SYS_file_wfname(const char* dir, const char* ext, int, char* name) {
  sys::clear_error();
  if (dir == nullptr || ext == nullptr || name == nullptr) {
    sys::set_error(SYS_ERR_BADARG);
    return 1;
  }
  // With a directory of 246 characters the sum is 246 + 1 + 8 = 255, so an extension of four
  // characters still fits (259) and one of five is refused.
  size_t dir_len = strlen(dir);
  // directory, backslash, three letters, five digits and the extension
  if (dir_len >= 247 || dir_len + 1 + 8 + strlen(ext) >= SYS_PATH_SIZE) {
    sys::set_error(SYS_ERR_BADARG);
    return 1;
  }
  char digits[16];
  // Process 1234567 gives "34567" and process 42 gives "00042", so the name always has five digits
  // here.
  snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(getpid()) % 100000u);
  for (int tries = 0; tries < kWorkNames; ++tries) {
    // Stepped before use and kept between calls, so the first name of a process starts with "aab"
    // and "aaa" comes only after the wrap. The loop makes one full turn at most, which tries each
    // prefix once.
    g_wfname_counter = (g_wfname_counter + 1) % kWorkNames;
    // The counter written in base 26, highest place first: 703 is 1 * 676 + 1 * 26 + 1 and gives
    // "bbb".
    char letters[4] = {static_cast<char>('a' + g_wfname_counter / 676),
                       static_cast<char>('a' + g_wfname_counter / 26 % 26),
                       static_cast<char>('a' + g_wfname_counter % 26), '\0'};
    std::string candidate = join_name(dir, letters) + digits + ext;
    std::string host;
    if (!to_host(candidate.c_str(), host)) return 1;
    // Created exclusively and never through a link: a name someone else
    // holds (or has planted) is simply taken, and the next one is tried.
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      // Nothing is cut here, as the length was checked on entry; a shortened name would not be
      // that of the file just made.
      copy_path(name, candidate);
      return 0;
    }
    // Only a taken name is worth another try. A missing or unwritable directory would refuse the
    // other names as well.
    if (errno != EEXIST) {
      sys::set_errno_error(errno);
      return 1;
    }
  }
  sys::set_error(SYS_ERR_OTHER);
  return 1;
}

}  // extern "C"
