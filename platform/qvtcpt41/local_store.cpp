/*
 * Keeps the table of open files behind the handles of this library, and turns caller paths into
 * host paths. A handle stands either for a local descriptor or for a file that a server holds
 * open; read, write, seek and close look it up by kind and number, then work locally or send a
 * request. A local file opened for replacement is written under a temporary name, and only its
 * close puts it in the target's place. Apart from the files, it counts procedure calls and holds
 * fault codes set for them.
 */
#include "platform/qvtcpt41/local_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>

#include "common/result_codes.h"
#include "common/drive_table.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"
#include "platform/qvtcpt41/service_errors.h"
#include "platform/qvtcpt41/wire.h"

namespace qvstore {

namespace {

struct OpenFile {
  Kind kind;
  // A value of -1 marks a file of the server; each operation chooses its branch by this sign.
  int fd;
  std::string path;  // the target
  std::string temp;  // the temporary file that replaces it on close, if any
  std::string host;  // a file of the server: its host and handle there
  int32_t remote = 0;
  int failed = 0;       // the code of a write that failed: the close fails too
  bool written = false; // a write came (a replacing close without one keeps the target)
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
  // Tested after trimming, so a name of blanks only is refused as empty, and \". \" is refused
  // like \".\".
  if (out.empty() || out.size() > max || out == "." || out == "..") return false;
  return out.find_first_of("/\\:") == std::string::npos;
}

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A handle used with another kind counts as unknown. The pointer stays valid until the entry is
// erased, also when other files are opened.
OpenFile* find(Kind kind, int32_t handle) {
  auto it = g_files.find(handle);
  return it == g_files.end() || it->second.kind != kind ? nullptr : &it->second;
}

int32_t wire_kind(Kind kind) {
  return kind == Kind::Drawing ? qvwire::kDrawing
         : kind == Kind::ClientDrawing ? qvwire::kClientFile
                                       : qvwire::kGeneralFile;
}

// A call on a file of the server: the server's code, or 60.
int remote_call(const OpenFile& f, const qvwire::Builder& request, qvwire::Message& answer) {
  return qvaddr::ask(f.host.c_str(), request, answer);
}

// Fetches the length in blocks of at most kMaxBlock bytes. On an error, count still tells how many
// bytes had arrived before it.
int32_t remote_read(const OpenFile& f, char* p, int32_t length, int32_t* count) {
  int32_t got = 0;
  while (got < length) {
    int32_t want = std::min<int32_t>(length - got, static_cast<int32_t>(qvwire::kMaxBlock));
    qvwire::Message a;
    int code = remote_call(
        f, qvwire::Builder::request(qvwire::kRead).num(f.remote).num(wire_kind(f.kind)).num(want), a);
    if (code == DWG_OK && !a.is(0, qvwire::kBlock)) code = DWG_ERR_SERVER;
    if (code != DWG_OK) {
      *count = got;
      return code;
    }
    // An answer longer than asked for is cut to the wanted size, so the copy stays inside the
    // caller's buffer.
    size_t n = std::min(a.str(0).size(), static_cast<size_t>(want));
    std::memcpy(p + got, a.str(0).data(), n);
    got += static_cast<int32_t>(n);
    if (n < static_cast<size_t>(want)) break;
  }
  *count = got;
  return got == length ? DWG_OK : 100 + got;
}

int32_t remote_write(const OpenFile& f, const char* p, int32_t length, int32_t* count) {
  int32_t put = 0;
  int code = DWG_OK;
  while (put < length) {
    int32_t n = std::min<int32_t>(length - put, static_cast<int32_t>(qvwire::kMaxBlock));
    qvwire::Message a;
    code = remote_call(f,
                       qvwire::Builder::request(qvwire::kWrite)
                           .num(f.remote)
                           .num(wire_kind(f.kind))
                           .block(p + put, static_cast<size_t>(n)),
                       a);
    // The accepted count is taken even beside an error code, so that count covers a partly written
    // block. A number outside 0 to n is taken as 0.
    int32_t done = a.num(0);
    if (done < 0 || done > n) done = 0;
    put += done;
    // Stopping at a short count also keeps the loop from repeating a block that makes no progress.
    if (code != DWG_OK || done < n) break;
  }
  if (count) *count = put;
  return code;
}

}  // namespace

// The directory must exist, but the file need not. The path is set only on success.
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

// With replace the flags are not used: the file is a new temporary one beside the target. For
// /d/a.dat the pattern is /d/.a.dat.XXXXXX; the same directory lets the later rename stay within
// one file system.
int open_file(Kind kind, const std::string& path, int flags, bool replace, int32_t* handle) {
  if (!handle) return DWG_ERR_PARAM;
  OpenFile file{kind, -1, path, {}, {}, 0, 0, false};
  if (replace) {
    size_t slash = path.find_last_of('/');
    file.temp = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    file.fd = mkstemp(file.temp.data());
    // mkstemp creates the file with mode 0600, and the rename would carry that over to the target.
    if (file.fd >= 0) fchmod(file.fd, 0644);
  } else {
    file.fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  }
  if (file.fd < 0) return errno_code(errno);
  *handle = g_next_handle++;
  g_files[*handle] = file;
  return DWG_OK;
}

void add_remote(Kind kind, const char* host, int32_t remote, int32_t* handle) {
  OpenFile file{kind, -1, {}, {}, host ? host : "", remote, 0, false};
  *handle = g_next_handle++;
  g_files[*handle] = file;
}

int32_t read_file(Kind kind, int32_t handle, void* buffer, int32_t length, int32_t* count) {
  OpenFile* f = find(kind, handle);
  if (!f || !buffer || !count || length < 0) return DWG_ERR_PARAM;
  if (f->fd < 0) return remote_read(*f, static_cast<char*>(buffer), length, count);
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
  // A short read reports its size in the code: 30 bytes left of 80 wanted give 130, and end of
  // file at once gives 100.
  return got == length ? DWG_OK : 100 + got;
}

int32_t write_file(Kind kind, int32_t handle, const void* buffer, int32_t length,
                   int32_t* count) {
  OpenFile* f = find(kind, handle);
  if (!f || !buffer || length < 0) return DWG_ERR_PARAM;
  if (f->fd < 0) return remote_write(*f, static_cast<const char*>(buffer), length, count);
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
  // Set for a write of length 0 too, so a caller can replace a target with an empty file.
  f->written = true;
  // A later write that succeeds does not clear the code, so the close still discards the temporary
  // file.
  if (code != DWG_OK) f->failed = code;
  return code;
}

int seek_file(Kind kind, int32_t handle, int32_t origin, int32_t offset, int32_t* position) {
  OpenFile* f = find(kind, handle);
  if (!f || origin < 0 || origin > 2) return DWG_ERR_PARAM;
  if (f->fd < 0) {
    qvwire::Message a;
    int code = remote_call(*f,
                           qvwire::Builder::request(qvwire::kSeek)
                               .num(f->remote)
                               .num(wire_kind(kind))
                               .num(origin)
                               .num(offset),
                           a);
    if (code == DWG_OK && position) *position = a.num(0);
    return code;
  }
  off_t at = lseek(f->fd, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
  if (at < 0) return DWG_ERR_PARAM;
  // The position is handed out in 32 bits, so a larger one is reported as an overflow.
  if (at > INT32_MAX) return DWG_ERR_OVERFLOW;
  if (position) *position = static_cast<int32_t>(at);
  return DWG_OK;
}

int close_file(Kind kind, int32_t handle) {
  OpenFile* f = find(kind, handle);
  if (!f) return DWG_ERR_PARAM;
  if (f->fd < 0) {
    qvwire::Message a;
    int code = remote_call(
        *f, qvwire::Builder::request(qvwire::kClose).num(f->remote).num(wire_kind(kind)), a);
    // The handle is given up whatever the server answers, so a failed close cannot be repeated.
    g_files.erase(handle);
    return code;
  }
  // A replacing write installs its temporary file only when every write
  // went well, and an existing target that nothing was written for stays.
  int code = f->failed;
  // True when a replacement got no write and the target exists: the target stays untouched. If it
  // does not exist, the empty temporary file is installed.
  bool keep = !f->temp.empty() && !f->written && access(f->path.c_str(), F_OK) == 0;
  // The data is flushed before the rename, so that the target's name does not come to stand for
  // contents not yet on disk.
  if (!f->temp.empty() && code == DWG_OK && !keep && fsync(f->fd) != 0) code = errno_code(errno);
  if (close(f->fd) != 0 && code == DWG_OK) code = errno_code(errno);
  if (!f->temp.empty()) {
    if (code == DWG_OK && !keep && rename(f->temp.c_str(), f->path.c_str()) != 0) code = errno_code(errno);
    // Also removes the temporary file after a failed rename, as the line before has then set the
    // code.
    if (code != DWG_OK || keep) unlink(f->temp.c_str());
  }
  g_files.erase(handle);
  return code;
}

// Counts the call even when a fault is set. The code is written only when the result is true.
bool enter(const char* procedure, int32_t* code) {
  ++g_calls[procedure];
  auto it = g_faults.find(procedure);
  if (it == g_faults.end()) return false;
  *code = it->second;
  return true;
}

}  // namespace qvstore

// Looks up without inserting, so asking for a procedure that was never called leaves no entry.
extern "C" int32_t qvtcpt41_call_count(const char* procedure) {
  auto it = qvstore::g_calls.find(procedure ? procedure : "");
  return it == qvstore::g_calls.end() ? 0 : it->second;
}

// Drops the faults together with the counts; open files and their handles are not touched.
extern "C" void qvtcpt41_reset_journal(void) {
  qvstore::g_calls.clear();
  qvstore::g_faults.clear();
}

// The fault holds for every later call until the journal is reset; setting it again replaces the
// code.
extern "C" void qvtcpt41_set_fault(const char* procedure, int32_t code) {
  if (procedure) qvstore::g_faults[procedure] = code;
}
