// Temporary files renamed over their targets, and the change lock.
//
// The temporaries follow one rule that makes them safe to clean up: a
// writer creates its file exclusively, locks it, and checks that the name
// still leads to the file it locked before it writes a byte; a cleaner
// removes a name only while it holds that file's lock.  A locked file is
// in use; a file whose lock anyone can take was left by a writer that died
// (open-file-description locks end with the process), or was given up.
#include "idmsys/dwgformat/file_replace.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "idmsys/dwgformat/port_files.h"
#include "idmsys/dwgformat/service_codes.h"
#include "idmsys/sys/sys_clock.h"

// The file's own helpers, named apart from those of the files it may be
// compiled with.
namespace dwgfmt::replace_detail {

DwgIoHooks g_hooks{nullptr, nullptr, nullptr};

constexpr char kTempPrefix[] = "~dw";
constexpr char kTempSuffix[] = ".tmp";

int last_code() {
  int code = dwg_errcode_get();
  return code != DWG_OK ? code : DWG_ERR_IO;
}

// 1 when the open file is still the one the path names.
bool still_named(int fd, const std::string& path) {
  DwgFileId open_id, named_id;
  return dwg_os_fd_id(fd, &open_id) == 0 && dwg_os_file_id(path.c_str(), &named_id) == 0 &&
         dwg_os_same_file(open_id, named_id);
}

// The directory part of a path with its separator ("T:\", "/srv/c/"), or
// "" for a bare name.
std::string directory_of(const char* path) {
  const char* end = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') end = p + 1;
  return std::string(path, end);
}

bool ends_with(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Removes the temporaries of writers that are gone.  Links, pipes and
// devices under such a name are not opened as files.
void remove_stale(const std::string& dir) {
  std::vector<std::string> names;
  if (dwg_os_list(dir.empty() ? "." : dir.c_str(), kTempPrefix, &names) != 0) return;
  for (const std::string& name : names) {
    if (!ends_with(name, kTempSuffix)) continue;
    std::string path = dir + name;
    int fd = dwg_os_open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0) continue;
    DwgFileId id;
    if (dwg_os_fd_id(fd, &id) == 0 && id.regular && dwg_os_lock(fd) == 0) dwg_os_remove(path.c_str());
    dwg_os_close(fd);
  }
}

}  // namespace dwgfmt::replace_detail

extern "C" void dwg_io_hooks_set(const DwgIoHooks* hooks) {
  dwgfmt::replace_detail::g_hooks = hooks ? *hooks : DwgIoHooks{nullptr, nullptr, nullptr};
}

int dwg_io_write(int fd, const void* buffer, int count) {
  const DwgIoHooks& h = dwgfmt::replace_detail::g_hooks;
  return h.write ? h.write(fd, buffer, count) : dwg_os_write(fd, buffer, count);
}

int dwg_io_rename(const char* from, const char* to) {
  const DwgIoHooks& h = dwgfmt::replace_detail::g_hooks;
  return h.rename ? h.rename(from, to) : dwg_os_rename(from, to);
}

int dwg_io_fsync(int fd) {
  const DwgIoHooks& h = dwgfmt::replace_detail::g_hooks;
  return h.fsync ? h.fsync(fd) : dwg_os_fsync(fd);
}

namespace dwgfmt {

using replace_detail::directory_of;
using replace_detail::kTempPrefix;
using replace_detail::kTempSuffix;
using replace_detail::last_code;
using replace_detail::remove_stale;
using replace_detail::still_named;

int open_for_change(const char* path, int* fd) {
  *fd = -1;
  const int64_t deadline = SYS_clock_now_ms() + kChangeWaitMs;
  for (;;) {
    int f = dwg_os_open(path, O_RDWR, 0600);
    if (f < 0) return last_code();
    int state = 0;
    if (dwg_os_lock(f) == 0) {
      if (still_named(f, path)) {
        *fd = f;
        dwg_errcode_set(DWG_OK);
        return DWG_OK;
      }
      state = 1;  // replaced while this changer waited: open what the name holds now
    } else if (dwg_os_testlock(f, &state) != 0) {
      dwg_os_close(f);
      dwg_errcode_set(DWG_ERR_IO);
      return DWG_ERR_IO;
    }
    dwg_os_close(f);
    if (state == 0) continue;  // released in between
    if (SYS_clock_now_ms() >= deadline) {
      dwg_errcode_set(DWG_ERR_BUSY);
      return DWG_ERR_BUSY;
    }
    SYS_clock_sleep_ms(kChangePollMs);
  }
}

Replacement::~Replacement() {
  if (fd_ < 0) return;
  int code = dwg_errcode_get();  // the failure's code outlives the clean-up
  if (!renamed_) dwg_os_remove(temp_.c_str());
  dwg_os_close(fd_);
  dwg_errcode_set(code);
}

int Replacement::create(const char* target) {
  static unsigned counter = 0;
  target_ = target;
  dir_ = directory_of(target);
  remove_stale(dir_);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "%s%05d%04x%s", kTempPrefix, dwg_os_getpid() % 100000,
                  counter++ & 0xFFFF, kTempSuffix);
    temp_ = dir_ + leaf;
    int old = dwg_os_umask(0);
    int fd = dwg_os_open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    dwg_os_umask(old);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return last_code();
    }
    // A cleaner that took the name between the create and the lock has
    // removed it, or is about to: the name is no longer this writer's.
    if (dwg_os_lock(fd) == 0 && still_named(fd, temp_)) {
      fd_ = fd;
      dwg_errcode_set(DWG_OK);
      return DWG_OK;
    }
    dwg_os_close(fd);
  }
  dwg_errcode_set(DWG_ERR_IO);
  return DWG_ERR_IO;
}

int Replacement::commit() {
  if (dwg_io_fsync(fd_) != 0) {
    dwg_errcode_set(DWG_ERR_IO);
    return DWG_ERR_IO;
  }
  if (dwg_io_rename(temp_.c_str(), target_.c_str()) != 0) return last_code();
  renamed_ = true;
  // The rename lasts only once the directory is on the disk too.
  int code = DWG_OK;
  int dir = dwg_os_open(dir_.empty() ? "." : dir_.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (dir < 0 || dwg_io_fsync(dir) != 0) code = DWG_ERR_IO;
  if (dir >= 0) dwg_os_close(dir);
  dwg_os_close(fd_);
  fd_ = -1;
  dwg_errcode_set(code);
  return code;
}

}  // namespace dwgfmt
