#include "pdmlaunch/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pdmlaunch/queue_file.h"

namespace pdm {

namespace {

PdmIoHooks g_io_hooks{};

ssize_t io_write(int fd, const void* buffer, size_t count) {
  return g_io_hooks.write ? g_io_hooks.write(fd, buffer, count) : write(fd, buffer, count);
}
int io_fsync(int fd) { return g_io_hooks.fsync ? g_io_hooks.fsync(fd) : fsync(fd); }
int io_rename(const char* from, const char* to) {
  return g_io_hooks.rename ? g_io_hooks.rename(from, to) : rename(from, to);
}

bool write_whole(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = io_write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// The directory that holds a host path ("." for a bare name).
std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The characters mkostemp puts in place of the X's.
constexpr size_t kFreshSuffix = 6;
// True for a name that pdm_replace_file gives a fresh file of `base`.
bool fresh_name_of(const char* name, const std::string& base) {
  size_t n = std::strlen(name);
  if (n != base.size() + 1 + kFreshSuffix || base.compare(0, base.size(), name, base.size()) != 0 ||
      name[base.size()] != '.')
    return false;
  for (size_t i = base.size() + 1; i < n; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

bool sync_directory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = io_fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace

void pdm_io_hooks_set(const PdmIoHooks* hooks) { g_io_hooks = hooks ? *hooks : PdmIoHooks{}; }

int pdm_replace_file(const std::string& host_path, const std::string& text, mode_t mode) {
  // mkostemp creates the name exclusively, so a link planted under it is
  // never followed.
  std::string temp = host_path + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return PDM_QUEUE_OPEN;
  bool written = fchmod(fd, mode & 0777) == 0 && write_whole(fd, text) && io_fsync(fd) == 0;
  if (close(fd) != 0) written = false;
  if (!written || io_rename(temp.c_str(), host_path.c_str()) != 0) {
    unlink(temp.c_str());
    return PDM_QUEUE_WRITE;
  }
  return sync_directory(directory_of(host_path)) ? PDM_QUEUE_OK : PDM_QUEUE_CLOSE;
}

void pdm_remove_stale_replacements(const std::string& host_path) {
  const std::string dir = directory_of(host_path);
  size_t slash = host_path.rfind('/');
  const std::string base = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  DIR* d = fdopendir(dfd);
  if (d == nullptr) {
    close(dfd);
    return;
  }
  // Names are collected first: removing while the directory is read may
  // skip entries.
  std::vector<std::string> stale;
  while (dirent* e = readdir(d)) {
    if (!fresh_name_of(e->d_name, base)) continue;
    // Only a regular file of this user: a link, or another user's file
    // planted under such a name in a shared TEMP, is none of ours.
    struct stat st;
    if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == geteuid())
      stale.emplace_back(e->d_name);
  }
  for (const std::string& name : stale) unlinkat(dfd, name.c_str(), 0);
  closedir(d);
}

}  // namespace pdm
