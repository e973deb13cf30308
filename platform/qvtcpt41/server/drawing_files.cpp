/*
 * Builds the paths of stored drawings and does the file work beneath them: reading, copying,
 * replacing, scanning and patching headers in place. New content goes into a temporary file from
 * make_temp and reaches its final name through the rename in install_temp, so a reader of that
 * name finds the old file or the new one. Temporaries left by an interrupted write carry
 * kTempPrefix, by which remove_temps and scan_user_dir find and unlink them. The header functions
 * change a version-3 file only after whole_v3_header accepts it.
 */
#include "platform/qvtcpt41/server/drawing_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/result_codes.h"
#include "idmsys/dwgformat/drawing_header.h"
#include "platform/qvtcpt41/server/server_core.h"
#include "platform/qvtcpt41/server/store_names.h"

namespace qvserver {

// Follows symbolic links, unlike regular_file, so a link to a directory counts as one.
bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A symbolic link is refused even when it leads to a regular file; out is written only on success.
bool regular_file(const std::string& path, struct stat* out) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (out) *out = st;
  return true;
}

int64_t free_bytes(const std::string& path) {
  struct statvfs vfs;
  if (statvfs(path.c_str(), &vfs) != 0) return -1;
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
  // 4096 bytes give 4096000.
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

std::string drawing_file(const std::string& root, const std::string& host, const std::string& volume,
                         const std::string& group, const std::string& user, const std::string& name) {
  // For kLocalHost the volume is itself the leading path; other hosts lie under root. Only host
  // and name are escaped here, so volume, group and user must arrive fit for a path.
  std::string dir = host == kLocalHost ? volume : root + "/" + escape_name(host) + "/volumes/" + volume;
  return dir + "/" + group + "/" + user + "/" + escape_name(name) + kDrawingSuffix;
}

bool make_dirs(const std::string& path) {
  // The recursion climbs until it meets an existing directory, then makes the missing levels on
  // the way back. An empty path fails.
  if (path.empty() || is_dir(path)) return !path.empty();
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_dirs(path.substr(0, slash))) return false;
  // EEXIST is success when a directory is there, which covers another process making it first and
  // a path with a trailing slash.
  return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && is_dir(path));
}

int make_temp(const std::string& dir, const std::string& tag, const std::string& base, std::string& temp_path) {
  static unsigned long serial = 0;
  for (int tries = 0; tries < 100; ++tries) {
    // The process id separates concurrent processes and the serial separates calls within one;
    // O_EXCL catches what is left over from an earlier process with the same id, and the next
    // serial is tried.
    temp_path = dir + "/" + kTempPrefix + tag + "." + base + "." + std::to_string(getpid()) + "." +
                std::to_string(++serial);
    int fd = open(temp_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
// A flag of the flag field that is either its letter or unset.
bool flag_or_unset(char c, const char* letters) {
  return c == ' ' || c == '0' || c == '\0' || std::strchr(letters, c) != nullptr;
}

// A version-3 header that checks in full, not merely by the first
// character of its version text and its kind byte: "3" and a digit (the
// rest blank) with a kind byte of 1 to 4 or 129 to 132, or "LD" and two
// digits with one of 16 to 31; and a flag field whose read status already
// holds one of its states and whose other flags are theirs or unset.
bool whole_v3_header(const DwgHeaderV3& h) {
  const char* v = h.version_text;
  unsigned kind = h.field_400.kind;
  bool three = v[0] == '3' && digit(v[1]) && (v[2] == ' ' || v[2] == '\0') && (v[3] == ' ' || v[3] == '\0') &&
               ((kind >= 1 && kind <= 4) || (kind >= 129 && kind <= 132));
  bool ld = (v[0] == 'L' || v[0] == 'l') && (v[1] == 'D' || v[1] == 'd') && digit(v[2]) && digit(v[3]) &&
            kind >= 16 && kind <= 31;
  const char* f = h.flags;
  return (three || ld) && f[1] >= '1' && f[1] <= '4' && flag_or_unset(f[0], "P") &&
         flag_or_unset(f[2], "O") && flag_or_unset(f[3], "1M");
}

}  // namespace

// Best effort: an unreadable or unrecognised header is left alone and nothing is reported. The
// status must be a single digit, and 1 to 4 for whole_v3_header to accept the file again. pread
// and pwrite leave the descriptor's offset where it was.
void stamp_status(int fd, int status) {
  unsigned char head[DWG_HDR_V3_OFFSET + DWG_HDR_V3_SIZE];
  ssize_t n = pread(fd, head, sizeof head, 0);
  if (n < 0) return;
  char flag = static_cast<char>('0' + status);
  off_t at = -1;
  DwgHeaderV3 v3;
  if (n >= DWG_HDR_V2_SIZE && dwg_hdr_is_ver2(head)) {
    at = offsetof(DwgHeaderV2, flags) + 1;
  } else if (n == sizeof head) {
    std::memcpy(&v3, head + DWG_HDR_V3_OFFSET, sizeof v3);
    if (whole_v3_header(v3)) at = DWG_HDR_V3_OFFSET + offsetof(DwgHeaderV3, flags) + 1;
  }
  // An equal flag is not rewritten, which spares the file a new modification time.
  if (at >= 0 && static_cast<char>(head[at]) != flag) (void)!pwrite(fd, &flag, 1, at);
}

// Works on a buffer holding the first n bytes of a file; one too short for its header version
// stays unchanged. After a version-3 header is blanked its read status is zero, so whole_v3_header
// no longer accepts it.
void blank_header_fields(char* head, size_t n) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(head);
  if (n >= DWG_HDR_V2_SIZE && dwg_hdr_is_ver2(bytes)) {
    std::memset(head + offsetof(DwgHeaderV2, name), 0, sizeof DwgHeaderV2::name);
    std::memset(head + offsetof(DwgHeaderV2, flags), 0, sizeof DwgHeaderV2::flags);
  } else if (n >= DWG_HDR_V3_OFFSET + DWG_HDR_V3_SIZE) {
    DwgHeaderV3 v3;
    std::memcpy(&v3, bytes + DWG_HDR_V3_OFFSET, sizeof v3);
    if (!whole_v3_header(v3)) return;
    std::memset(head + DWG_HDR_V3_OFFSET + offsetof(DwgHeaderV3, name), 0, sizeof DwgHeaderV3::name);
    std::memset(head + DWG_HDR_V3_OFFSET + offsetof(DwgHeaderV3, flags), 0, sizeof DwgHeaderV3::flags);
  }
}

void sync_dir(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// On failure out may already be resized and partly filled, so only DWG_OK makes it usable.
int read_whole_file(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno_code(errno);
  struct stat st;
  int code = DWG_OK;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX) {
    code = DWG_ERR_IO;
  } else {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
      ssize_t n = read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      // End of file before the size from fstat means the file shrank meanwhile, which counts as an
      // I/O error.
      if (n <= 0) {
        code = DWG_ERR_IO;
        break;
      }
      got += static_cast<size_t>(n);
    }
  }
  close(fd);
  return code;
}

// Takes over both fd and temp: the descriptor is closed on every path, and the temporary is either
// renamed or unlinked. Both paths must lie on one file system, or the rename fails.
int install_temp(int fd, const std::string& temp, const std::string& target, bool durable) {
  int code = DWG_OK;
  // The data is flushed before the rename, so that after a crash the target name does not lead to
  // unwritten content.
  if (durable && fsync(fd) != 0) code = errno_code(errno);
  if (close(fd) != 0 && code == DWG_OK) code = errno_code(errno);
  if (code == DWG_OK && rename(temp.c_str(), target.c_str()) != 0) code = errno_code(errno);
  if (code != DWG_OK) {
    unlink(temp.c_str());
    return code;
  }
  // The rename itself lasts through a crash only once the directory is flushed too.
  if (durable) sync_dir(target.substr(0, target.find_last_of('/')));
  return DWG_OK;
}

int write_through_temp(const std::string& dir, const std::string& tag, const std::string& base,
                       const std::string& target, const char* data, size_t size, bool durable) {
  std::string temp;
  int fd = make_temp(dir, tag, base, temp);
  if (fd < 0) return errno_code(errno);
  size_t put = 0;
  while (put < size) {
    ssize_t n = write(fd, data + put, size - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The code is taken before close and unlink, which may overwrite errno.
      int code = errno_code(errno);
      close(fd);
      unlink(temp.c_str());
      return code;
    }
    put += static_cast<size_t>(n);
  }
  return install_temp(fd, temp, target, durable);
}

int rename_noreplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two errors mean that the kernel or file system lacks the flag. The fallback is link,
  // which also refuses an existing target; both names exist until the unlink.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (link(from.c_str(), to.c_str()) != 0) return -1;
  if (unlink(from.c_str()) != 0) {
    // The new name is withdrawn so that a failed move leaves only the old one, and the caller sees
    // the errno of the first failure.
    int err = errno;
    unlink(to.c_str());
    errno = err;
    return -1;
  }
  return 0;
}

// Copies from the current offset of each descriptor and closes neither.
int copy_file(int from, int to) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(from, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno_code(errno);
    if (n == 0) return DWG_OK;
    // A write may be short: 40000 of 65536 bytes taken leaves 25536 for the next turn.
    for (ssize_t put = 0; put < n;) {
      ssize_t w = write(to, buf + put, static_cast<size_t>(n - put));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno_code(errno);
      put += w;
    }
  }
}

void remove_temps(const std::string& dir, const std::string& tag) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  // The dot ends the tag, so that "ab" does not match temporaries of "abc". An empty tag matches
  // every temporary and also descends into subdirectories.
  const std::string mine = std::string(kTempPrefix) + (tag.empty() ? "" : tag + ".");
  std::vector<std::string> below;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name, path = dir + "/" + name;
    struct stat st;
    if (name == "." || name == ".." || lstat(path.c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode) && name.compare(0, mine.size(), mine) == 0) unlink(path.c_str());
    else if (S_ISDIR(st.st_mode) && tag.empty()) below.push_back(path);
  }
  closedir(d);
  // Descending after closedir keeps one directory stream open at a time, however deep the tree.
  for (const std::string& sub : below) remove_temps(sub, tag);
}

void scan_user_dir(const std::string& dir,
                   const std::function<void(const std::string&, const struct stat&)>& found) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  const size_t prefix = sizeof kTempPrefix - 1, suffix = sizeof kDrawingSuffix - 1;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Scanning also sweeps temporaries, whatever their tag, so it must not overlap a write in the
    // same directory: the writer's rename would find its file gone.
    if (name.compare(0, prefix, kTempPrefix) == 0) {
      unlink(path.c_str());
    } else if (name.size() > suffix &&
               name.compare(name.size() - suffix, suffix, kDrawingSuffix) == 0) {
      // The name is passed on still in the escaped form that drawing_file gave it. A file named by
      // the bare suffix is skipped.
      found(name.substr(0, name.size() - suffix), st);
    }
  }
  closedir(d);
}

}  // namespace qvserver
