// Local and server archive files.
#include "idmsys/idm/archive_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/drive_table.h"
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/service_error_map.h"

namespace {

// Archive files open; counted while traced.
long g_open_archives = 0;

// Asked anew at each call, so tracing can be switched while files are open; the open count moves
// only while it is on.
bool archive_trace() { return (IDM_idm_idmerr_query_debug() & DEBUG_FILE) != 0; }

// Tell idm_svcerr_gfile which operation failed, so that it can choose the map for the service
// code.
constexpr int kGfileOpen = 1, kGfileRead = 2, kGfileWrite = 3, kGfileClose = 4;
constexpr int kServiceIo = 31;

// The directory of a path: cut at its last backslash or colon, a root
// keeping its separator ("C:\" of "C:\A", "C:" of "C:A").
std::string archive_directory(const std::string& path) {
  // "C:\A\B" is cut at index 4 and gives "C:\A"; a name without a separator gives ".".
  size_t cut = path.find_last_of("\\:");
  if (cut == std::string::npos) return ".";
  bool root = cut == 0 || path[cut] == ':' || (cut == 2 && path[1] == ':');
  return path.substr(0, root ? cut + 1 : cut);
}

// The local open's code: 0 with the descriptor, or the refusal.
int open_local(const char* path, int mode, int* handle) {
  std::string host;
  // A null path counts as unmapped and ends in the refusal of its mode, before anything is opened.
  bool mapped = path && sys::path_to_host(path, host);
  if (mode == 1) {
    std::string dir_host;
    if (!mapped || !sys::path_to_host(archive_directory(path).c_str(), dir_host)) return IDM_PATH_NO_EXIST;
    // errno must be read straight after access(), before another call can change it.
    if (access(dir_host.c_str(), F_OK) != 0) return errno == EACCES ? IDM_DIR_PERMISSION_ERROR : IDM_PATH_NO_EXIST;
    // An existing file loses its content here. O_CLOEXEC keeps the descriptor out of programs
    // started by exec.
    int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return IDM_OPEN_ERROR;
    *handle = fd;
    return 0;
  }
  // A mode outside 1 to 3 is answered like a missing file; handle is written only on success.
  if (mode != 2 && mode != 3) return IDM_FILE_NO_EXIST;
  if (!mapped) return IDM_FILE_NO_EXIST;
  if (access(host.c_str(), mode == 2 ? R_OK : R_OK | W_OK) != 0)
    return errno == EACCES ? IDM_FILE_PERMISSION_ERROR : IDM_FILE_NO_EXIST;
  int fd = ::open(host.c_str(), (mode == 2 ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return IDM_FILE_NO_EXIST;
  *handle = fd;
  return 0;
}

}  // namespace

extern "C" {

int idm_arcfile_open(int local, const char* host, const char* path, int mode, int* handle) {
  int code;
  if (local) {
    code = open_local(path, mode, handle);
    if (archive_trace()) {
      // The success line may print path as it is, because a null path has already given a code
      // other than 0.
      if (code != 0) std::printf("LOCAL RUZUZO FILE OPEN ERROR %ld\n", static_cast<long>(code));
      else std::printf("LOCAL RUZUZO FILE  OPEN: %s. Open count %ld\n", path, ++g_open_archives);
    }
    return code;
  }
  int rc = C_gfl_open(host, path, mode, handle);
  if (archive_trace()) {
    if (rc != 0) std::printf("C_gfl_open Error code %ld\n", static_cast<long>(rc));
    else std::printf("SERVER RUZUZO FILE  OPEN: %s. Open count %ld\n", path ? path : "", ++g_open_archives);
  }
  return rc == 0 ? 0 : idm_svcerr_gfile(kGfileOpen, rc);
}

int idm_arcfile_close(int local, int handle) {
  // A failed local close is turned into service code 31, so both kinds of file pass through the
  // same map below.
  int rc = local ? (::close(handle) == 0 ? 0 : kServiceIo) : C_gfl_close(handle);
  if (archive_trace()) std::printf("RUZUZO FILE  CLOSE     Open count %ld\n", --g_open_archives);
  return rc == 0 ? 0 : idm_svcerr_gfile(kGfileClose, rc);
}

int idm_arcfile_read(int local, int handle, int size, void* buffer, int* count) {
  if (local) {
    size_t got = 0;
    while (size > 0 && got < static_cast<size_t>(size)) {
      ssize_t n = ::read(handle, static_cast<char*>(buffer) + got, static_cast<size_t>(size) - got);
      // A read interrupted by a signal is tried again; the bytes already gathered stay in the
      // buffer.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return idm_svcerr_gfile(kGfileRead, kServiceIo);
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    *count = static_cast<int>(got);
    // With 60 bytes left and a size of 100, count is 60 and the answer -1, so the caller must look
    // at count to use the tail. A size of 0 answers 1.
    return got == static_cast<size_t>(size) ? 1 : -1;
  }
  int rc = C_gfl_read(handle, buffer, size, count);
  if (rc == 0) return 1;
  // Server codes from 100 up give the same -1 as a local short read and do not go through the
  // error map.
  if (rc >= 100) return -1;
  return idm_svcerr_gfile(kGfileRead, rc);
}

int idm_arcfile_write(int local, int handle, int size, const void* buffer, int* count) {
  if (local) {
    ssize_t n = size > 0 ? ::write(handle, buffer, static_cast<size_t>(size)) : 0;
    // A partial write is a failure: count is 0 although some bytes may already be in the file.
    if (n != size) {
      *count = 0;
      return IDM_WRITE_ERROR;
    }
    *count = size;
    return 0;
  }
  int rc = C_gfl_write(handle, buffer, size, count);
  return rc == 0 ? 0 : idm_svcerr_gfile(kGfileWrite, rc);
}

int idm_arcfile_seek(int local, int handle, int whence, int offset, int* position) {
  if (local) {
    // A whence other than 0 or 1 is taken as the end.
    off_t at = ::lseek(handle, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
    if (at < 0) return IDM_RUZUZO_FILE_ERROR;
    *position = static_cast<int>(at);
    return 0;
  }
  int rc = C_gfl_seek(handle, whence, offset, position);
  return rc == 0 ? 0 : idm_svcerr_gfile(kGfileRead, rc);
}

}  // extern "C"
