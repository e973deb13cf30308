#include "pdmlaunch/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

}  // namespace pdm
