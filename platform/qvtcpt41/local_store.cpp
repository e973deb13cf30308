#include "platform/qvtcpt41/local_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "common/result_codes.h"
#include "common/drive_table.h"
#include "platform/qvtcpt41/qvtcpt41.h"

namespace qvstore {

namespace {

struct OpenFile {
  Kind kind;
  int fd;
  std::string path;  // the target
  std::string temp;  // the temporary file that replaces it on close, if any
};

std::map<int32_t, OpenFile> g_files;
int32_t g_next_handle = 1;

std::map<std::string, int32_t> g_calls;
std::map<std::string, int32_t> g_faults;

// A name of the address: trailing blanks dropped; no separators, no
// parent or self reference, at most `max` characters.
bool clean_name(const char* name, size_t max, std::string& out) {
  if (!name) return false;
  out = name;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.empty() || out.size() > max || out == "." || out == "..") return false;
  return out.find_first_of("/\\:") == std::string::npos;
}

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int errno_code(int err) {
  switch (err) {
    case ENOENT: return DWG_ERR_FILE_NOT_FOUND;
    case ENOTDIR: return DWG_ERR_PATH;
    case EACCES:
    case EPERM:
    case EROFS: return DWG_ERR_ACCESS;
    case EBUSY:
    case ETXTBSY: return DWG_ERR_BUSY;
    case ENOSPC:
    case ENOMEM: return DWG_ERR_NO_MEMORY;
    default: return DWG_ERR_IO;
  }
}

OpenFile* find(Kind kind, int32_t handle) {
  auto it = g_files.find(handle);
  return it == g_files.end() || it->second.kind != kind ? nullptr : &it->second;
}

}  // namespace

int drawing_path(const char* dir, const char* group, const char* user, const char* name,
                 std::string& out) {
  std::string g, u, m, root;
  if (!dir || !clean_name(group, 4, g) || !clean_name(user, 6, u) || !clean_name(name, 40, m))
    return DWG_ERR_PARAM;
  if (!sys::path_to_host(dir, root) || !is_dir(root)) return DWG_ERR_PATH;
  std::string user_dir = root + "/" + g + "/" + u;
  if (!is_dir(user_dir)) return DWG_ERR_PATH;
  out = user_dir + "/" + m + ".dwg";
  return DWG_OK;
}

int client_path(const char* dir, const char* file, std::string& out) {
  std::string f, root;
  if (!dir || !clean_name(file, 255, f)) return DWG_ERR_PARAM;
  if (!sys::path_to_host(dir, root) || !is_dir(root)) return DWG_ERR_PATH;
  out = root + "/" + f;
  return DWG_OK;
}

int general_path(const char* path, std::string& out) {
  if (!path || !*path) return DWG_ERR_PARAM;
  if (!sys::path_to_host(path, out)) return DWG_ERR_PATH;
  return DWG_OK;
}

int open_file(Kind kind, const std::string& path, int flags, bool replace, int32_t* handle) {
  if (!handle) return DWG_ERR_PARAM;
  OpenFile file{kind, -1, path, {}};
  if (replace) {
    size_t slash = path.find_last_of('/');
    file.temp = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    file.fd = mkstemp(file.temp.data());
    if (file.fd >= 0) fchmod(file.fd, 0644);
  } else {
    file.fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  }
  if (file.fd < 0) return errno_code(errno);
  *handle = g_next_handle++;
  g_files[*handle] = file;
  return DWG_OK;
}

int32_t read_file(Kind kind, int32_t handle, void* buffer, int32_t length, int32_t* count) {
  OpenFile* f = find(kind, handle);
  if (!f || !buffer || !count || length < 0) return DWG_ERR_PARAM;
  int32_t got = 0;
  char* p = static_cast<char*>(buffer);
  while (got < length) {
    ssize_t n = read(f->fd, p + got, static_cast<size_t>(length - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      *count = got;
      return DWG_ERR_IO;
    }
    if (n == 0) break;
    got += static_cast<int32_t>(n);
  }
  *count = got;
  return got == length ? DWG_OK : 100 + got;
}

int32_t write_file(Kind kind, int32_t handle, const void* buffer, int32_t length,
                   int32_t* count) {
  OpenFile* f = find(kind, handle);
  if (!f || !buffer || length < 0) return DWG_ERR_PARAM;
  int32_t put = 0;
  const char* p = static_cast<const char*>(buffer);
  int code = DWG_OK;
  while (put < length) {
    ssize_t n = write(f->fd, p + put, static_cast<size_t>(length - put));
    if (n < 0) {
      if (errno == EINTR) continue;
      code = errno_code(errno);
      break;
    }
    put += static_cast<int32_t>(n);
  }
  if (count) *count = put;
  return code;
}

int seek_file(Kind kind, int32_t handle, int32_t origin, int32_t offset, int32_t* position) {
  OpenFile* f = find(kind, handle);
  if (!f || origin < 0 || origin > 2) return DWG_ERR_PARAM;
  off_t at = lseek(f->fd, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
  if (at < 0) return DWG_ERR_PARAM;
  if (at > INT32_MAX) return DWG_ERR_OVERFLOW;
  if (position) *position = static_cast<int32_t>(at);
  return DWG_OK;
}

int close_file(Kind kind, int32_t handle) {
  OpenFile* f = find(kind, handle);
  if (!f) return DWG_ERR_PARAM;
  int code = DWG_OK;
  if (!f->temp.empty() && fsync(f->fd) != 0) code = errno_code(errno);
  if (close(f->fd) != 0 && code == DWG_OK) code = errno_code(errno);
  if (!f->temp.empty()) {
    if (code == DWG_OK && rename(f->temp.c_str(), f->path.c_str()) != 0) code = errno_code(errno);
    if (code != DWG_OK) unlink(f->temp.c_str());
  }
  g_files.erase(handle);
  return code;
}

bool enter(const char* procedure, int32_t* code) {
  ++g_calls[procedure];
  auto it = g_faults.find(procedure);
  if (it == g_faults.end()) return false;
  *code = it->second;
  return true;
}

}  // namespace qvstore

extern "C" int32_t qvtcpt41_call_count(const char* procedure) {
  auto it = qvstore::g_calls.find(procedure ? procedure : "");
  return it == qvstore::g_calls.end() ? 0 : it->second;
}

extern "C" void qvtcpt41_reset_journal(void) {
  qvstore::g_calls.clear();
  qvstore::g_faults.clear();
}

extern "C" void qvtcpt41_set_fault(const char* procedure, int32_t code) {
  if (procedure) qvstore::g_faults[procedure] = code;
}
